/*
 * Defines the sales family of query windows as data, assembled by SalesQueryWindows in an order
 * that becomes their place in the catalogue. Each Add helper appends to one shared list, mostly a
 * list window followed by its summary. A summary's double-click usually restricts its list by a
 * row key, and a list's double-click opens the row's document. Named-parameter windows list their
 * parameters in panel-column terms, decide whether the window keeps a starting month through
 * dateColumn, and give their own refusal text for missing dates.
 */
#include "reports/cataloguebuilders.h"

using namespace Catalogue;

namespace
{

// Refusal text of the receivable windows; PanelParameters throws it when a required Date parameter
// is blank.
const QString BeginAndEndDate = QStringLiteral("Please choose the beginning date and ending date!");

// The panel of the goods lines' windows: the client's with the goods.
QList<PanelControl> ClientGoodsPanel()
{
    // The client panel's controls followed by goods name and code, so the line windows' statements
    // are filtered on those goods columns too.
    return ClientPanel() << GoodsNameControl() << GoodsCodeControl();
}

PanelControl ClientCodeControl()
{
    // A plain text control that also serves, by its column name, as the ClientCode parameter of
    // the named-parameter windows.
    return TextControl(QStringLiteral("ClientCode"), QStringLiteral("Client Code"), 21);
}

// A named-parameter window's goods category: the chosen category's path.
PanelControl GoodsTypeParameter()
{
    // Its GoodsType picker makes PanelCondition hand it over with tag 4, while PanelParameters
    // binds its trimmed entry to GoodsTypeName.
    return TextControl(QStringLiteral("GoodsTypeName"), QStringLiteral("Goods Type"), 21,
                       Picker::GoodsType);
}

// The windows listing sales documents or their lines, and their summaries.
void AddDocumentWindows(QList<QueryWindowDef>& windows)
{
    // Sums shared by the order list and its summary; each footer puts its label column first, so
    // these follow OrderNo or ClientCode.
    const QStringList orderSums{"Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"};
    // Each entry pairs a list window and its summary with the document window the list's rows
    // open, for orders and for return orders.
    const struct {
        const char *list, *listCaption, *listStatement, *summary, *summaryCaption,
            *summaryStatement, *document;
    } orders[] = {{"TfrmQryXSOrderDetail", "Sales order list", "SQLQryXSOrderDetail",
                   "TfrmQryXSOrderTatol", "Sales order summary", "SQLXSOrderTotal",
                   "TfrmSaleOrder"},
                  {"TfrmQryXSReOrderDetail", "Sales return order list", "SQLQryXSReOrderDetail",
                   "TfrmQryXSReOrderTotal", "Sales return order summary", "SQLQryXSReOrderTotal",
                   "TfrmSaleReturnOrder"}};
    // The summary's drill names its list by class name, so renaming a list window means changing
    // its summary's target as well.
    for (const auto& o : orders) {
        QueryWindowDef list = Window(o.list, o.listCaption, o.listStatement, QueryType::List,
                                     QStringList{"OrderNo"} + orderSums);
        list.panel = ClientGoodsPanel();
        list.drill = OpenDocument(o.document);
        QueryWindowDef summary = Window(o.summary, o.summaryCaption, o.summaryStatement,
                                        QueryType::Summary, QStringList{"ClientCode"} + orderSums);
        summary.panel = ClientPanel();
        // A double-click on a summary row opens the list under the summary's condition plus that
        // row's OrderNo.
        summary.drill = RestrictBy(o.list, "OrderNo");
        windows << list << summary;
    }

    // Tag 23 differs from the default 21; only the expense list filters on the expense name, and
    // the summary's panel leaves it out.
    const PanelControl expenseName =
        TextControl(QStringLiteral("ExpenseName"), QStringLiteral("Expense Name"), 23);
    QueryWindowDef expenses =
        Window("TfrmQryXSExpenseDetail", "Sales expense bill list", "SQLQryXSExpenseDetail",
               QueryType::List, {"OrderNo", "Amount"});
    expenses.panel = {BeginDate(), EndDate(), ClientControl(), BillNoControl(), expenseName};
    expenses.drill = OpenDocument("TfrmXSExpense");
    QueryWindowDef expenseSummary =
        Window("TfrmQryXSExpenseTotal", "Sales expense bill summary", "SQLQryXSExpenseTotal",
               QueryType::Summary, {"ClientCode", "Amount"});
    expenseSummary.panel = {BeginDate(), EndDate(), ClientControl(), BillNoControl()};
    expenseSummary.drill = RestrictBy("TfrmQryXSExpenseDetail", "OrderNo");
    windows << expenses << expenseSummary;

    const PanelControl account = TextControl(
        QStringLiteral("AccSubjectName"), QStringLiteral("Gathering account"), 21, Picker::Account);
    QueryWindowDef receipts =
        Window("TfrmQryXSReceiveDetail", "Gathering bill list", "SQLQryXSReceiveDetail",
               QueryType::List, {"OrderNo", "Amount", "Adjust", "NowCollated"});
    receipts.panel = {BeginDate(), EndDate(), ClientControl(), account, BillNoControl()};
    receipts.drill = OpenDocument("TfrmXSPay");
    QueryWindowDef receiptSummary =
        Window("TfrmQryXSReceiveTotal", "Gathering bill summary", "SQLQryXSReceiveTotal",
               QueryType::Summary, {"OrderNo", "Amount"});
    // The receipt summary reuses the list's panel, account control included, so both statements
    // are filtered on the same columns.
    receiptSummary.panel = receipts.panel;
    receiptSummary.drill = RestrictBy("TfrmQryXSReceiveDetail", "OrderNo");
    windows << receipts << receiptSummary;

    // Bill sums add CKAmount, which the order sums lack, and drop OutStoreQty.
    const QStringList billSums{"Quantity", "SaleAmount", "CKAmount", "TaxAmount", "Amount"};
    QueryWindowDef bills =
        Window("TfrmQryCKXSCheckDetail", "Sales bill list", "SQLQryCKXSCheckDetail",
               QueryType::List, QStringList{"OrderNo"} + billSums);
    bills.panel = ClientGoodsPanel();
    bills.drill = OpenDocument("TfrmCKXSOrder");
    QueryWindowDef billSummary =
        Window("TfrmQryCKXSCheckTotal", "Sales bill summary", "SQLQryCKXSCheckTotal",
               QueryType::Summary, QStringList{"OrderNo"} + billSums);
    billSummary.panel = ClientPanel();
    billSummary.drill = RestrictBy("TfrmQryCKXSCheckDetail", "OrderNo");
    windows << bills << billSummary;
}

// Sales by client, goods, seller, goods type and warehouse.
void AddAnalysisWindows(QList<QueryWindowDef>& windows)
{
    // The same four sums in two orders: summaries use the first and lists the second, each after
    // the window's own label column.
    const QStringList sums{"SaleAmount", "Quantity", "TaxAmount", "Amount"};
    const QStringList lineSums{"Quantity", "SaleAmount", "TaxAmount", "Amount"};
    const QList<PanelControl> goods{GoodsNameControl(), GoodsCodeControl(), GoodsTypeControl()};
    // Each entry gives a list with its footer label column, a summary with its own, the name
    // column its summary restricts by, and the summary's panel.
    const struct {
        const char *list, *listCaption, *listStatement, *listTotal, *summary, *summaryCaption,
            *summaryStatement, *summaryTotal, *name;
        QList<PanelControl> summaryPanel;
    } byWhom[] = {
        {"TfrmQryCKXSClientDetail",
         "Client sales list",
         "SQLQryCKXSClientDetail",
         "ClientCode",
         "TfrmQryCKXSClientTotal",
         "Client sales summary",
         "SQLQryCKXSClientTotal",
         "ClientCode",
         "ClientName",
         {BeginDate(), EndDate(), ClientControl(), StoreControl()}},
        {"TfrmQryCKXSGoodsDetail", "Goods sales list", "SQLQryCKXSGoodsDetail", "GoodsCode",
         "TfrmQryCKXSGoodsTotal", "Goods sales summary", "SQLQryCKXSGoodsTotal", "GoodsCode",
         "GoodsName",
         QList<PanelControl>{BeginDate(), EndDate(), StoreControl(), ClientControl()} + goods},
        {"TfrmQryCKXSEmployeeDetail",
         "Seller sales list",
         "SQLQryCKXSEmployeeDetail",
         "GoodsCode",
         "TfrmQryCKXSEmployeeTotal",
         "Seller sales summary",
         "SQLQryCKXSEmployeeTotal",
         "EmployeeCode",
         "EmployeeName",
         {BeginDate(), EndDate(), SellerControl(), StoreControl()}},
    };
    // Every list here shares one panel with seller and goods type added, and opens the sales bill,
    // whatever its summary groups by.
    for (const auto& w : byWhom) {
        QueryWindowDef list = Window(w.list, w.listCaption, w.listStatement, QueryType::List,
                                     QStringList{w.listTotal} + lineSums);
        list.panel = ClientGoodsPanel() << SellerControl() << GoodsTypeControl();
        list.drill = OpenDocument("TfrmCKXSOrder");
        QueryWindowDef summary = Window(w.summary, w.summaryCaption, w.summaryStatement,
                                        QueryType::Summary, QStringList{w.summaryTotal} + sums);
        summary.panel = w.summaryPanel;
        // A row without a client (goods, seller) shows the rows whose name is empty.
        summary.drill = RestrictBy(w.list, w.name, true);
        windows << list << summary;
    }

    // Plain windows have no drill, so a double-click opens nothing.
    QueryWindowDef byType =
        Window("TfrmQryCKXSGoodsTypeTotal", "Goods type sales  summary", "SQLQryCKXSGoodsType",
               QueryType::Plain, QStringList{"GoodsTypeCode"} + sums);
    byType.panel = {BeginDate(), EndDate(), GoodsTypeControl(), StoreControl(), ClientControl()};
    QueryWindowDef byStore =
        Window("TfrmQryCKXSStoreTotal", "Warehouse sales summary ", "SQLQryCKXSStoreTotal",
               QueryType::Plain, QStringList{"StoreCode"} + sums);
    byStore.panel = {BeginDate(), EndDate(), StoreControl(), ClientControl()};
    windows << byType << byStore;
}

// Gross profit: what the goods sold for against what they cost.
void AddProfitWindows(QList<QueryWindowDef>& windows)
{
    // The sale amount, its cost and the profit, summed after each window's label column.
    const QStringList profit{"Amount", "CKAmount", "ProfitAmount"};
    QueryWindowDef byClient =
        Window("TfrmQryXSMLClientTotal", "Client sales gross profit summary",
               "SQLQryXSMLClientTotal", QueryType::Plain, QStringList{"ClientCode"} + profit);
    byClient.panel = {BeginDate(), EndDate(), ClientControl(), StoreControl()};

    QueryWindowDef lines =
        Window("TfrmQryXSMLDetail", "Sales gross profit list", "SQLQryXSMLDetail", QueryType::List,
               QStringList{"GoodsCode", "Quantity"} + profit);
    lines.panel = ClientGoodsPanel();
    lines.drill = OpenDocument("TfrmCKXSOrder");

    QueryWindowDef byBill =
        Window("TfrmQryXSMLOrderDetail", "Per business sales gross profit bill ",
               "SQLQryXSMLOrderDetail", QueryType::List, QStringList{"Type"} + profit);
    byBill.panel = ClientPanel();
    byBill.drill = OpenDocument("TfrmCKXSOrder");

    QueryWindowDef byGoods =
        Window("TfrmQryXSMLGoosTotal", "Goods sales gross profit summary", "SQLQryXSGoodsTotal",
               QueryType::Plain, QStringList{"GoodsCode"} + profit);
    byGoods.panel = {BeginDate(),        EndDate(),          StoreControl(),
                     GoodsNameControl(), GoodsCodeControl(), GoodsTypeControl()};
    // A double-click opens the profit list with the row's GoodsCode and GoodsName written into the
    // list panel's controls on those columns.
    byGoods.drill = WithRowValues("TfrmQryXSMLDetail", {"GoodsCode", "GoodsName"});
    windows << byClient << lines << byBill << byGoods;
}

// What is left to deliver or take back on the audited orders.
void AddOrderStateWindows(QList<QueryWindowDef>& windows)
{
    // GoodsCode labels the footer and the three quantities are summed.
    const QStringList footer{"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"};
    QueryWindowDef orders = Window("TfrmQryXSOrderFinish", "State of sales order  summary",
                                   "SqlQryXSOrderFinish", QueryType::List, footer);
    orders.panel = ClientGoodsPanel();
    orders.drill = OpenDocument("TfrmSaleOrder");
    QueryWindowDef returns =
        Window("TfrmQryXSReOrderFinish", "State of sales  return order  summary",
               "SqlQryXSReOrderFinish", QueryType::List, footer);
    // Return orders reuse the order panel but open the return order document.
    returns.panel = orders.panel;
    returns.drill = OpenDocument("TfrmSaleReturnOrder");
    windows << orders << returns;
}

// The clients' balances: each client's opening row and movements, and their sums.
void AddReceivableWindows(QList<QueryWindowDef>& windows)
{
    // Parameters in panel-column terms: BeginDate and EndDate come from the date controls,
    // ClientCode and ClientName from the controls on those columns.
    const QStringList parameters{"BeginDate", "EndDate", "ClientCode", "ClientName"};
    const QList<PanelControl> panel{BeginDate(), EndDate(), ClientCodeControl(), ClientControl()};
    QueryWindowDef ledger =
        Window("TfrmQryRecDetail", "Receivable list", "SQLQryRecDetail", QueryType::Plain,
               {"ClientCode", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"});
    // Cleared so the window neither opens on this month nor pre-fills its dates; until the user
    // picks both, PanelParameters refuses with BeginAndEndDate.
    ledger.dateColumn.clear();
    ledger.panel = panel;
    ledger.parameters = parameters;
    ledger.missingDatesMessage = BeginAndEndDate;
    // After reading, each client's rows continue from its opening row, with HKAmount and FYAmount
    // added and SKAmount, YSAmount and AdjustAmount subtracted.
    ledger.balance = RunningBalance::Receivable;
    const QString bill = QStringLiteral("TfrmCKXSOrder");
    const QString expense = QStringLiteral("TfrmXSExpense");
    const QString gathering = QStringLiteral("TfrmXSPay");
    // A row's Type text picks the document window, and several types share one; a type not listed,
    // such as an opening row's, opens nothing.
    ledger.drill =
        DocumentByColumn("Type", {{"Sales deliver", bill},
                                  {"Sales return", bill},
                                  {"we pay on behalf of client", expense},
                                  {"client pay on behalf of us", expense},
                                  {"Account receivable", gathering},
                                  {"Advance gathering", gathering},
                                  {"Advance gathering offset account receivable", gathering},
                                  {"Acccount receivable turn advance gathering", gathering},
                                  {"Direct gathering", gathering}});

    QueryWindowDef summary =
        Window("TfrmQryRecTotal", "Receivable summary", "SQLQryRecTotal", QueryType::Summary,
               {"ClientCode", "BeAmount", "HKAmount", "FYAmount", "YSAmount", "SKAmount",
                "AdjustAmount", "EnAmount"});
    summary.dateColumn.clear();
    summary.panel = panel;
    summary.parameters = parameters;
    summary.missingDatesMessage = BeginAndEndDate;
    // A double-click opens the ledger with the row's client code and name written into its panel.
    summary.drill = WithRowValues("TfrmQryRecDetail", {"ClientCode", "ClientName"});

    // Deliveries and expenses laid out for clients that are not gathered yet.
    QueryWindowDef owed =
        Window("TfrmQryClientTotal", "Sales un-gathering bill", "SqlQryClientQKTotal",
               QueryType::List, {"OrderNo", "Amount", "PayAmount", "QKAmount", "AdjustAmount"});
    // The days-since control ignores its tag; an entry of 30 keeps the documents dated 30 or more
    // days before today.
    owed.panel = {
        BeginDate(), EndDate(), ClientControl(), BillNoControl(),
        PanelControl{"OrderDate", "Arrearage  days", 15, Picker::None, PanelInput::DaysSince}};
    // Only deliveries, returns and client expenses open here; any other Type opens nothing.
    owed.drill = DocumentByColumn(
        "Type",
        {{"Sales deliver", bill}, {"Sales return", bill}, {"we pay on behalf of client", expense}});
    windows << ledger << summary << owed;
}

// The goods windows: prices, slow sellers, new goods and the month's sales.
void AddGoodsWindows(QList<QueryWindowDef>& windows)
{
    QueryWindowDef prices = Window("TfrmQryCKXSCheckAlas", "Salse price analysis",
                                   "SqlQryCKXSCheckAlas", QueryType::Plain, {"GoodsCode"});
    prices.panel = {BeginDate(), EndDate(), GoodsCodeControl(), GoodsNameControl()};
    // dateColumn keeps its default, so the date controls start on this month and PanelParameters
    // reads them, though no date condition is applied at the start.
    prices.parameters = {"BeginDate", "EndDate", "GoodsCode", "GoodsName"};
    prices.missingDatesMessage =
        QStringLiteral("Please choose the beginning date and  ending date!");

    QueryWindowDef unsalable =
        Window("TfrmQryXSZSTotal", "Unsalable goods summary", "SQLQryXSZSTotal", QueryType::Plain,
               {"GoodsCode", "Quantity", "Amount", "OutQuantity", "OutCKAmount"});
    unsalable.dateColumn.clear();
    unsalable.panel = {BeginDate(),
                       EndDate(),
                       StoreControl(),
                       TextControl("DepartmentName", "Department", 21, Picker::Department),
                       SellerControl(),
                       GoodsCodeControl(),
                       GoodsNameControl(),
                       GoodsTypeParameter(),
                       ClientCodeControl(),
                       ClientControl(),
                       TextControl("OutQuantity", "Sales qty less than", 14),
                       TextControl("Quantity", "Stock qty greater than", 13)};
    unsalable.parameters = {"BeginDate",    "EndDate",    "StoreName",   "DepartmentName",
                            "EmployeeName", "GoodsCode",  "GoodsName",   "GoodsTypeName",
                            "ClientCode",   "ClientName", "OutQuantity", "Quantity"};
    // Blank date controls bind null BeginDate and EndDate instead of being refused; with
    // dateColumn cleared they also start blank.
    unsalable.datesOptional = true;

    QueryWindowDef newGoods = Window(
        "TfrmQryNewGoodsTotal", "New goods Purchase-Sale-Store integrative bill",
        "SQLQryNewGoodsTotal", QueryType::Plain,
        {"GoodsCode", "InQuantity", "InAmount", "OutQuantity", "OutAmount", "Quantity", "Amount"});
    // With no parameters and no date column, it opens with no condition, and its panel has no
    // dates.
    newGoods.dateColumn.clear();
    newGoods.panel = {GoodsCodeControl(), GoodsNameControl(), GoodsTypeControl()};
    // Each goods' stock at the start and the end of the month around what it sold.
    QueryWindowDef monthly = Window(
        "TfrmQryCKXSMonthTotal", "Monthly sales summary", "SQLQryCKXSMonthTotal", QueryType::Plain,
        {"GoodsCode", "BeQuantity", "BeAmount", "SaleQuantity", "SaleCKAmount", "SaleReQuantity",
         "SaleReCKAmount", "RealSaleQuantity", "RealSaleCKAmount", "EnQuantity", "EnAmount"});
    monthly.dateColumn.clear();
    // The Month control feeds MonthDate, moved to the month's first day; since the name ends in
    // Date, a blank month is refused with this window's message.
    monthly.panel = {PanelControl{"MonthDate", "Month", 0, Picker::None, PanelInput::Month},
                     GoodsCodeControl(), GoodsNameControl(), GoodsTypeParameter()};
    monthly.parameters = {"MonthDate", "GoodsCode", "GoodsName", "GoodsTypeName"};
    monthly.missingDatesMessage = QStringLiteral("Please choose month!");
    windows << prices << unsalable << newGoods << monthly;
}

} // namespace

QList<QueryWindowDef> SalesQueryWindows()
{
    QList<QueryWindowDef> windows;
    // The order of these calls fixes the order of these windows within the catalogue.
    AddDocumentWindows(windows);
    AddAnalysisWindows(windows);
    AddProfitWindows(windows);
    AddOrderStateWindows(windows);
    AddReceivableWindows(windows);
    AddGoodsWindows(windows);

    // The documents the mobile sales client entered, on the sales bill summary.
    QueryWindowDef mobile =
        Window("TfrmQryMBSaleTotal", "Sales summery", "SQLQryCKXSCheckTotal", QueryType::Summary,
               {"OrderNo", "Quantity", "SaleAmount", "CKAmount", "TaxAmount", "Amount"});
    mobile.panel = ClientPanel();
    mobile.drill = RestrictBy("TfrmQryCKXSCheckDetail", "OrderNo");
    // ReportStatement always adds Operator = "Mobile User", bound, beside whatever the user
    // filters.
    mobile.fixedColumn = QStringLiteral("Operator");
    mobile.fixedValue = QStringLiteral("Mobile User");
    windows << mobile;
    return windows;
}
