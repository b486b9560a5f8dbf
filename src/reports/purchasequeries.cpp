/*
 * Defines the purchase report windows in the order they are appended: orders, expenses, payments,
 * purchase bills and their breakdowns, payables, order states, unpaid bills, price analysis and
 * the mobile summary. Local builders each fix one shape. documentPair and orderPair join a list to
 * a per-document summary, and billPair derives all four class and statement names from one word.
 * billSummary serves both the desktop and the mobile summary, and payable passes dates as named
 * parameters. Summaries open their lists by class name, so those names must agree across builders.
 */
#include "reports/cataloguebuilders.h"

#include <algorithm>

using namespace Catalogue;

namespace
{

// The two order footers differ only in their first column: OrderNo for the list and SupplierCode
// for the summary.
const QStringList orderFooter{"OrderNo",   "Quantity",  "InStoreQty",
                              "BuyAmount", "TaxAmount", "Amount"};
const QStringList orderSummaryFooter{"SupplierCode", "Quantity",  "InStoreQty",
                                     "BuyAmount",    "TaxAmount", "Amount"};
const QStringList billFooter{"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"};
// Keyed by GoodsCode rather than by bill; only orderState uses it.
const QStringList finishFooter{"GoodsCode", "Quantity", "InStoreQty", "NotInQty"};

// A window's class, caption and statement.
struct Named {
    QString className;
    QString caption;
    QString statement;
};

// A list opening its documents and its summary by document, opening the list
// restricted to the document.
QList<QueryWindowDef> documentPair(const Named& list, const Named& summary,
                                   const QString& documentWindow, const QStringList& listFooter,
                                   const QStringList& summaryFooter,
                                   const QList<PanelControl>& listPanel,
                                   const QList<PanelControl>& summaryPanel)
{
    // The list opens each row's document through the default OrderNo column.
    QueryWindowDef detail =
        Window(list.className, list.caption, list.statement, QueryType::List, listFooter);
    detail.panel = listPanel;
    detail.drill = OpenDocument(documentWindow);

    QueryWindowDef total = Window(summary.className, summary.caption, summary.statement,
                                  QueryType::Summary, summaryFooter);
    total.panel = summaryPanel;
    // The list's class comes from `list` itself, so the summary always opens the list built just
    // above.
    total.drill = RestrictBy(list.className, "OrderNo");
    return {detail, total};
}

// The order lists and their summaries.
QList<QueryWindowDef> orderPair(const Named& list, const Named& summary,
                                const QString& documentWindow)
{
    // The goods controls go only on the list, and the summary keeps the bare SupplierPanel. Each
    // SupplierPanel() call returns a fresh list, and the appended controls land on that temporary
    // before it is bound to the parameter.
    return documentPair(list, summary, documentWindow, orderFooter, orderSummaryFooter,
                        SupplierPanel() << GoodsNameControl() << GoodsCodeControl(),
                        SupplierPanel());
}

// A list and its summary over the purchase bills, by one column: the summary
// sums the goods and opens the list restricted to the row's `restrictBy`; the
// list also filters by goods.
QList<QueryWindowDef> billPair(const QString& name, const QString& listCaption,
                               const QString& summaryCaption, const QString& totalColumn,
                               const QString& restrictBy, const QList<PanelControl>& panel,
                               bool nullMatchesEmpty = false)
{
    // For name "Supplier" this yields TfrmQryCKSupplierDetail with statement
    // SQLQryCKSupplierDetail; the summary below becomes TfrmQryCKSupplierTotal with
    // SQLQryCKSupplierTotal.
    const QString list = QStringLiteral("TfrmQryCK") + name + QStringLiteral("Detail");
    QueryWindowDef detail =
        Window(list, listCaption, QStringLiteral("SQLQryCK") + name + QStringLiteral("Detail"),
               QueryType::List, {totalColumn, "Quantity", "BuyAmount", "TaxAmount", "Amount"});
    detail.panel = panel;
    // Keeps the goods controls from appearing twice. The Goods pair's panel already has
    // GoodsNameControl, so its list takes the panel as is, while the Supplier and Employee lists
    // get GoodsName and GoodsCode appended. Only the column is compared, so any control on
    // GoodsName counts.
    const bool byGoods = std::any_of(panel.cbegin(), panel.cend(), [](const PanelControl& c) {
        return c.column == QLatin1String("GoodsName");
    });
    if (!byGoods)
        detail.panel << GoodsNameControl() << GoodsCodeControl();
    // Every list built here opens its rows in TfrmCKJHOrder, whatever `name` is.
    detail.drill = OpenDocument("TfrmCKJHOrder");

    QueryWindowDef summary =
        Window(QStringLiteral("TfrmQryCK") + name + QStringLiteral("Total"), summaryCaption,
               QStringLiteral("SQLQryCK") + name + QStringLiteral("Total"), QueryType::Summary,
               {totalColumn, "BuyAmount", "Quantity", "TaxAmount", "Amount"});
    // The summary gets `panel` without the goods controls appended to the list.
    summary.panel = panel;
    // In the calls below, restrictBy is a name column (SupplierName, GoodsName, EmployeeName),
    // while the footer is keyed by the code column. Only the Employee pair passes nullMatchesEmpty
    // as true.
    summary.drill = RestrictBy(list, restrictBy, nullMatchesEmpty);
    return {detail, summary};
}

// The purchase bill summary; the mobile users' summary is the same window on
// their own bills.
QueryWindowDef billSummary(const QString& className, const QString& caption)
{
    // Its drill names TfrmQryCKJHCheckDetail, the list built in PurchaseQueryWindows, and every
    // copy returned from here keeps that target.
    QueryWindowDef def =
        Window(className, caption, "SQLQryCKJHCheckTotal", QueryType::Summary, billFooter);
    def.panel = SupplierPanel();
    def.drill = RestrictBy("TfrmQryCKJHCheckDetail", "OrderNo");
    return def;
}

// A summary of the purchase bills by a category of their lines, without a list.
QueryWindowDef plainBillSummary(const QString& className, const QString& caption,
                                const QString& statement, const QString& totalColumn,
                                const QList<PanelControl>& panel)
{
    QueryWindowDef def = Window(className, caption, statement, QueryType::Plain,
                                {totalColumn, "BuyAmount", "Quantity", "TaxAmount", "Amount"});
    def.panel = panel;
    return def;
}

// The state of the order lines: ordered, received and still open.
QueryWindowDef orderState(const QString& className, const QString& caption,
                          const QString& statement, const QString& documentWindow)
{
    // Each order-state list opens the same document window as its order pair.
    QueryWindowDef def = Window(className, caption, statement, QueryType::List, finishFooter);
    def.panel = SupplierPanel() << GoodsNameControl() << GoodsCodeControl();
    def.drill = OpenDocument(documentWindow);
    return def;
}

// The payable ledger and its summary: the supplier's opening payable before
// the first day and what moved it up to the last.
QueryWindowDef payable(const QString& className, const QString& caption, const QString& statement,
                       QueryType type, const QStringList& footer, const QString& missingDates)
{
    QueryWindowDef def = Window(className, caption, statement, type, footer);
    // As in the account windows, the dates go as the BeginDate and EndDate parameters.
    // SupplierCode and SupplierName are the columns of the two supplier controls, which are also
    // where the summary's WithRowValues drill writes.
    def.dateColumn.clear();
    def.panel = {BeginDate(), EndDate(), TextControl("SupplierCode", "Supplier Code"),
                 SupplierControl()};
    def.parameters = {"BeginDate", "EndDate", "SupplierCode", "SupplierName"};
    def.missingDatesMessage = missingDates;
    return def;
}

} // namespace

QList<QueryWindowDef> PurchaseQueryWindows()
{
    QList<QueryWindowDef> windows;

    windows << orderPair({"TfrmQryJHOrderDetail", "Purchase order list", "SQLQryJHOrderDetail"},
                         {"TfrmQryJHOrderTotal", "Purchase order summary", "SQLQryJHOrderTotal"},
                         "TfrmBuyOrder");
    windows << orderPair(
        {"TfrmQryJHReturnOrderDetail", "Purchase return order list", "SQLQryJHReturnOrderDetail"},
        {"TfrmQryJHReOederTatol", "Purchase return order summary", "SQLQryJHReOrderTotal"},
        "TfrmBuyReturnOrder");

    // Unlike ExpenseNameControl(), this ExpenseName control is built with no picker.
    const QList<PanelControl> expensePanel{BeginDate(), EndDate(), SupplierControl(),
                                           TextControl("ExpenseName", "Expense Name", 23),
                                           BillNoControl()};
    // A bill has one expense type, so its number alone restricts the list to it.
    windows << documentPair(
        {"TfrmQryJHExpenseDetail", "Purchase expense bill list", "SQLQryJHExpenseDetail"},
        {"TfrmQryJHExpenseTotal", "Purchase expense bill summary", "SQLQryJHExpenseTotal"},
        "TfrmJHExpense", {"OrderNo", "Amount"}, {"SupplierCode", "Amount"}, expensePanel,
        expensePanel);

    // This is the control AccountControl("Payment account") returns, since both pass the same
    // arguments to TextControl.
    const QList<PanelControl> payPanel{
        BeginDate(), EndDate(), SupplierControl(),
        TextControl("AccSubjectName", "Payment account", 21, Picker::Account), BillNoControl()};
    windows << documentPair({"TfrmQryJHPayDetail", "Payment bill list", "SQLQryJHPayDetail"},
                            {"TfrmQryJHPayTotal", "Payment bill sumammary", "SQLQryJHPayTotal"},
                            "TfrmJHPay", {"OrderNo", "Amount", "Adjust", "NowCollated"},
                            {"SupplierCode", "Amount"}, payPanel, payPanel);

    // billSummary's drill names this class, so the two must change together.
    QueryWindowDef billList = Window("TfrmQryCKJHCheckDetail", "Purchase bill  list",
                                     "SQLQryCKJHCheckDetail", QueryType::List, billFooter);
    billList.panel = SupplierPanel() << GoodsNameControl() << GoodsCodeControl();
    billList.drill = OpenDocument("TfrmCKJHOrder");
    windows << billList;
    windows << billSummary("TfrmQryCKJHCheckTotal", "Purchase bill  summary");

    windows << billPair("Supplier", "Supplier purchase list", "Supplier purchase summary",
                        "SupplierCode", "SupplierName", SupplierPanel());
    windows << billPair(
        "Goods", "Goods Purchase list", "Goods purchase summary", "GoodsCode", "GoodsName",
        SupplierPanel() << GoodsTypeControl() << GoodsNameControl() << GoodsCodeControl());
    windows << billPair("Employee", "Seller purchase list", "Seller purchase summary ",
                        "EmployeeCode", "EmployeeName", SupplierPanel() << SellerControl(), true);

    // These two summaries have no list behind them and no drill, and are keyed by GoodsTypeCode
    // and StoreCode.
    windows << plainBillSummary(
        "TfrmQryCKGoodsTypeTotal", "Goods type purchase  summary", "SQLQryCKGoodsTypeTotal",
        "GoodsTypeCode",
        {BeginDate(), EndDate(), GoodsTypeControl(), SupplierControl(), StoreControl()});
    windows << plainBillSummary("TfrmQryCKJHStoreTotal", "Warehouse purchase summary ",
                                "SQLQryCKJHStoreTotal", "StoreCode", SupplierPanel());

    QueryWindowDef payableList =
        payable("TfrmQryPayDetail", "Payable  list", "SQLQryPayDetail", QueryType::Plain,
                {"SupplierCode", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount"},
                "Please choose the beginning date and ending date!");
    // The running balance is set on the list only; the summary has none.
    payableList.balance = RunningBalance::Payable;
    // Nine row types map to three windows: receiving and return open TfrmCKJHOrder, the two
    // on-behalf kinds open TfrmJHExpense, and the five payment kinds open TfrmJHPay.
    payableList.drill =
        DocumentByColumn("Type", {{"Purchase receiving", "TfrmCKJHOrder"},
                                  {"Purchase return", "TfrmCKJHOrder"},
                                  {"we pay on behalf of supplier", "TfrmJHExpense"},
                                  {"supplier pay on behalf of us", "TfrmJHExpense"},
                                  {"Account payable", "TfrmJHPay"},
                                  {"Advance payment", "TfrmJHPay"},
                                  {"Advance payment offset account payable", "TfrmJHPay"},
                                  {"Account payable turn advance paymen", "TfrmJHPay"},
                                  {"Direct payment", "TfrmJHPay"}});
    windows << payableList;

    QueryWindowDef payableSummary =
        payable("TfrmQryPayTotal", "Payable  summary", "SQLQryPayTotal", QueryType::Summary,
                {"SupplierCode", "BeAmount", "HKAmount", "FYAmount", "YFAmount", "FKAmount",
                 "AdjustAmount", "EnAmount"},
                "Please choose the beginning date and  ending date!");
    // Writes the row's supplier into the list's SupplierCode and SupplierName controls, which
    // payable() gave it.
    payableSummary.drill = WithRowValues("TfrmQryPayDetail", {"SupplierCode", "SupplierName"});
    windows << payableSummary;

    windows << orderState("TfrmQryJHOrderFinish", "State of purchase order  summary",
                          "SQLQryJHOrderFinish", "TfrmBuyOrder");
    windows << orderState("TfrmQryJHReOrderFinish", "State of purchase return order  summary",
                          "SqyQryJHReOrderFinish", "TfrmBuyReturnOrder");

    // Opened by the kind of the unpaid document: the book numbers its documents
    // with prefixes of its own choosing, so the statement names the kind.
    QueryWindowDef unpaid =
        Window("TfrmQrySupplierTotal", "Purchase un-payment Bill ", "SqlQrySupplierTotal",
               QueryType::List, {"OrderNO", "Amount", "PayAmount", "FKAmount", "AdjustAmount"});
    // Besides the usual fields, a control on OrderDate takes PanelInput::DaysSince under the
    // caption "Arrearage  days".
    unpaid.panel = {
        BeginDate(), EndDate(), SupplierControl(), BillNoControl(),
        PanelControl{"OrderDate", "Arrearage  days", 15, Picker::None, PanelInput::DaysSince}};
    // These rows are keyed by BillKind rather than Type: purchase bills open TfrmCKJHOrder and
    // purchase expense bills open TfrmJHExpense.
    unpaid.drill = DocumentByColumn("BillKind", {{"Purchase Bill", "TfrmCKJHOrder"},
                                                 {"Purchase Expense Bill", "TfrmJHExpense"}});
    windows << unpaid;

    QueryWindowDef prices = Window("TfrmQryCKJHCheckAlas", "Purchase price analysis",
                                   "SqlQryCKJHCheckAlas", QueryType::Plain, {"GoodsCode"});
    // Built like payable(): dateColumn is cleared, and the dates and both goods fields go as named
    // parameters, GoodsCode and GoodsName in the panel's control order.
    prices.dateColumn.clear();
    prices.panel = {BeginDate(), EndDate(), GoodsCodeControl(), GoodsNameControl()};
    prices.parameters = {"BeginDate", "EndDate", "GoodsCode", "GoodsName"};
    prices.missingDatesMessage =
        QStringLiteral("Please choose the beginning date and ending date!");
    windows << prices;

    QueryWindowDef mobile = billSummary("TfrmMBQryJHTotal", "Purchase summery");
    // This is the desktop summary with Operator fixed to "Mobile User"; its drill still opens the
    // shared TfrmQryCKJHCheckDetail list.
    mobile.fixedColumn = QStringLiteral("Operator");
    mobile.fixedValue = QStringLiteral("Mobile User");
    windows << mobile;

    return windows;
}
