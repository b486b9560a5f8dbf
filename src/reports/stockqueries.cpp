/*
 * Builds the definitions of the stock query windows and returns them in a fixed order: two limit
 * alarms, six bill list and summary pairs, the in-and-out list and summary, the current stock list
 * and the beginning-stock pair. Each definition starts from a Window or BillListAndSummary result
 * and is then changed field by field. The helpers in the anonymous namespace supply the panel
 * shapes that several windows share. Only the in-and-out summary refers to another window: its
 * drill opens the in-and-out list by class name.
 */
#include "reports/cataloguebuilders.h"

using namespace Catalogue;

namespace
{

// Both in-and-out windows use this as their missing-dates message, since their panels begin with
// the two period dates.
const QString DatesMissing = QStringLiteral("Please choose the beginning date and ending date!");

// The panel for the other in-and-out, assembling, teardown, abandon, check and beginning-stock
// pairs: the period, one store and the bill number.
QList<PanelControl> StorePanel()
{
    return {BeginDate(), EndDate(), StoreControl(), BillNoControl()};
}

// Every BillListAndSummary call here takes these goods filters as its last argument, and the alarm
// and current-stock panels reuse them.
QList<PanelControl> GoodsControls()
{
    return {GoodsNameControl(), GoodsCodeControl()};
}

// The stock limits: goods only, and no period.
QueryWindowDef LimitAlarm(const QString& className, const QString& caption,
                          const QString& statement, const QString& beyond)
{
    // The footer holds the goods code, the current quantity and the column given as beyond, for
    // example "LackQuantity" for the lack alarm.
    QueryWindowDef def = Window(className, caption, statement, QueryType::Plain,
                                {"GoodsCode", "NowQuantity", beyond});
    // Cleared because these windows have no period, and the panel below has no date controls.
    def.dateColumn.clear();
    // The panel is replaced rather than added to, so it holds goods name, goods code and goods
    // type.
    def.panel = GoodsControls() << GoodsTypeControl();
    return def;
}

// The in-and-out windows: named parameters over every movement of stock.
QueryWindowDef InAndOut(const QString& className, const QString& caption, const QString& statement,
                        QueryType type, const QStringList& footer)
{
    QueryWindowDef def = Window(className, caption, statement, type, footer);
    // The date column is cleared here as well, because the period comes through the BeginDate and
    // EndDate controls and the named parameters below.
    def.dateColumn.clear();
    def.panel = {BeginDate(),
                 EndDate(),
                 TextControl("GoodsTypeCode", "Goods Type", 4, Picker::GoodsType),
                 TextControl("GoodsCode", "Goods Code"),
                 GoodsNameControl(),
                 StoreControl()};
    // These names are shared by the list and the summary, and the summary appends ShowExecute
    // after them.
    def.parameters = {"BeginDate", "EndDate",        "GoodsTypeCode", "GoodsTypeName", "GoodsCode",
                      "GoodsName", "DepartmentName", "EmployeeName",  "BrandNAme",     "StoreName"};
    def.missingDatesMessage = DatesMissing;
    return def;
}

} // namespace

// Windows appear in the result in the order of the appends below.
QList<QueryWindowDef> StockQueryWindows()
{
    QList<QueryWindowDef> windows;
    // Both alarms come from LimitAlarm and differ only in class, caption, statement and the beyond
    // column.
    windows << LimitAlarm("TfrmQryCKGoodsLack", "Stock lack alarm", "SQLQryCKGoodsLack",
                          "LackQuantity")
            << LimitAlarm("TfrmQryCKOverTotal", "Over stock alarm", "SQLQryCKGoodsAlarm",
                          "OverQuantity");

    // An allocation moves stock between two stores, so this panel replaces the single store of
    // StorePanel with an out-warehouse picker and an in-warehouse picker.
    const QList<PanelControl> allocationPanel{
        BeginDate(), EndDate(), TextControl("OutStoreName", "Out warehouse", 21, Picker::Store),
        TextControl("InStoreName", "In warehouse", 21, Picker::Store), BillNoControl()};
    // The last string of each first argument names the same document class that the in-and-out
    // drill below uses for that bill type, for example TfrmCKMove for allocations.
    windows << BillListAndSummary(
        {"TfrmQryCKMoveDetail", "Warehouse Allocation Bill list", "SQLQryCKMoveDetail",
         "TfrmQryCKMoveTotal", "Warehouse Allocation Bill summary", "SQLQryCKMoveTotal",
         "TfrmCKMove"},
        {"Quantity", "CKAmount", "Amount"}, allocationPanel, GoodsControls());
    windows << BillListAndSummary({"TfrmQryCKOtherInOutDetail", "Other In-and-Out Bill list",
                                   "SQLQryCKOtherInOutDetail", "TfrmQryCKOtherInOutTotal",
                                   "Other In-and-Out Bill summary", "SQLQryCKOtherInOutTotal",
                                   "TfrmCKOtherInOut"},
                                  {"Quantity", "CKAmount"}, StorePanel(), GoodsControls());
    windows << BillListAndSummary({"TfrmQryCKCombineDetail", "Assembling   bill list",
                                   "SQLQryCKCombineDetail", "TfrmQryCKCombineTotal",
                                   "Assembling   bill summary", "SQLQryCKCombineTotal",
                                   "TfrmCKCombine"},
                                  {"Quantity", "CkAmount"}, StorePanel(), GoodsControls());
    windows << BillListAndSummary({"TfrmQryCKDepartDetail", "Teardown bill list",
                                   "SQLQryCKDepartdetail", "TfrmQryCKDepartTotal",
                                   "Teardown bill summary", "SQLQryCKDepartTotal", "TfrmCKDepart"},
                                  {"Quantity", "CkAmount"}, StorePanel(), GoodsControls());
    windows << BillListAndSummary({"TfrmQryCKLoseDetail", "Abandon bill list",
                                   "SQLQryCKCloseDetail", "TfrmQryCKLoseTotal",
                                   "Abandon bill summary", "SQLQryCKCloseTotal", "TfrmCKLose"},
                                  {"Quantity", "CkAmount"}, StorePanel(), GoodsControls());
    // A count of the first method has "PD" in its number.
    windows << BillListAndSummary(
        {"TfrmQryCKCheckDetail", "Check bill list", "SQLQryCKCheckDetail", "TfrmQryCKCheckTotal",
         "Check bill summary", "SQLQryCKCheckTotal", "TfrmCKCheck/TfrmCKAllCheck"},
        {"RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}, StorePanel(), GoodsControls());

    // The list's footer is only OrderDate; rows lead to their documents through the Type column.
    QueryWindowDef inOutList = InAndOut("TfrmQryCKDetail", "Warehouse in-and-out list",
                                        "SQLQryCKDetail", QueryType::Plain, {"OrderDate"});
    const QString allocation = QStringLiteral("TfrmCKMove");
    // Several types share one document class: purchase receiving and return both open
    // TfrmCKJHOrder, both allocation directions use the allocation constant, and check loss and
    // check profit open the same class string as the check bill pair above.
    inOutList.drill =
        DocumentByColumn("Type", {{"Purchase receiving", "TfrmCKJHOrder"},
                                  {"Purchase return", "TfrmCKJHOrder"},
                                  {"Sales return", "TfrmCKXSOrder"},
                                  {"Sales deliver", "TfrmCKXSOrder"},
                                  {"Allocation in-warehouse", allocation},
                                  {"Allocation out-warehouse", allocation},
                                  {"Other in-warehouse", "TfrmCKOtherInOut"},
                                  {"Ohter out-warehouse", "TfrmCKOtherInOut"},
                                  {"Assembling in-warehouse", "TfrmCKCombine"},
                                  {"Assembling out-warehouse", "TfrmCKCombine"},
                                  {"Teardown in-warehouse", "TfrmCKDepart"},
                                  {"Teardown out-warehouse", "TfrmCKDepart"},
                                  {"Check loss out-warehouse", "TfrmCKCheck/TfrmCKAllCheck"},
                                  {"Check proft in-warehouse", "TfrmCKCheck/TfrmCKAllCheck"},
                                  {"Input Beginning Stock", "TfrmInitStoreGoods"},
                                  {"Returned-material", "TfrmReturnMaterial"},
                                  {"生产加工验收入库", "TfrmSCInStoreOrder"},
                                  {"Taken-material", "TfrmSCTakeMaterial"},
                                  {"Abandon out-warehouse", "TfrmCKLose"}});
    windows << inOutList;

    // A summary over the period, with beginning, bought, not-bought, sold, not-sold and ending
    // quantities and amounts per goods code.
    QueryWindowDef inOutSummary = InAndOut(
        "TfrmQryCKTotal", "Warehouse in-and-out summary", "SQLQryCKTotal", QueryType::Summary,
        {"GoodsCode", "BeginQuantity", "BeginAmount", "TBuyQuantity", "TBuyAmount",
         "TNotBuyQuantity", "TNotBuyAmount", "TSaleQuantity", "TSaleAmount", "TNotSaleQuantity",
         "TNotSaleAmount", "EndQuantity", "EndAmount"});
    // Adds a check box after the six InAndOut controls, and the next statement appends its
    // parameter name, so both lists end with ShowExecute.
    inOutSummary.panel << PanelControl{
        "ShowExecute", "Only goods related to business  will be displayed in the current period", 0,
        Picker::None, PanelInput::Check};
    inOutSummary.parameters << "ShowExecute";
    // A summary row opens the in-and-out list built above, passing that row's GoodsCode and
    // GoodsName.
    inOutSummary.drill = WithRowValues("TfrmQryCKDetail", {"GoodsCode", "GoodsName"});
    windows << inOutSummary;

    // Current stock has no period, so the date column is cleared and the panel starts with the
    // store.
    QueryWindowDef currentStock =
        Window("TfrmQryCKCurrStoreDetail", "Current stock list", "SQLQryCKCurrStore",
               QueryType::Plain, {"GoodsCode", "Quantity", "LoseQty", "Amount"});
    currentStock.dateColumn.clear();
    // The + and << chain yields store, goods name, goods code and goods type, in that order.
    currentStock.panel = QList<PanelControl>{StoreControl()} + GoodsControls()
                         << GoodsTypeControl();
    windows << currentStock;

    // The beginning-stock pair uses the same StorePanel and goods controls as the stock bill
    // pairs.
    windows << BillListAndSummary({"TfrmQryInitStoreDetail", "Input Beginning Stock list",
                                   "SQLQryInitStoreDetail", "TfrmQryInitStoreTotal",
                                   "Input Beginning Stock summary", "SQLQryInitStoreTotal",
                                   "TfrmInitStoreGoods"},
                                  {"Quantity", "CKAmount"}, StorePanel(), GoodsControls());
    return windows;
}
