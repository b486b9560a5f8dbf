#include "reports/cataloguebuilders.h"

using namespace Catalogue;

QList<QueryWindowDef> PurchaseQueryWindows()
{
    const QStringList orderFooter{"OrderNo",   "Quantity",  "InStoreQty",
                                  "BuyAmount", "TaxAmount", "Amount"};
    QList<QueryWindowDef> windows;

    QueryWindowDef orderList = Window("TfrmQryJHOrderDetail", "Purchase order list",
                                      "SQLQryJHOrderDetail", QueryType::List, orderFooter);
    orderList.panel = SupplierPanel() << GoodsNameControl() << GoodsCodeControl();
    orderList.drill = OpenDocument("TfrmBuyOrder");
    windows << orderList;

    QueryWindowDef orderSummary = Window(
        "TfrmQryJHOrderTotal", "Purchase order summary", "SQLQryJHOrderTotal", QueryType::Summary,
        {"SupplierCode", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"});
    orderSummary.panel = SupplierPanel();
    orderSummary.drill = RestrictBy("TfrmQryJHOrderDetail", "OrderNo");
    windows << orderSummary;

    return windows;
}
