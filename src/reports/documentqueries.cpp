/*
 * Defines the one cross-document report: a list of every bill, filtered by period, number, type
 * and operator. A double-click opens the bill in the window that the table below pairs with the
 * row's OrderType value.
 */
#include "reports/cataloguebuilders.h"

using namespace Catalogue;

QList<QueryWindowDef> DocumentQueryWindows()
{
    // Every kind of document by the type name the statement gives it.
    const QList<QPair<QString, QString>> windows{
        {"Purchase Order", "TfrmBuyOrder"},
        {"Purchase Return Order", "TfrmBuyReturnOrder"},
        {"Sales Order", "TfrmSaleOrder"},
        {"Sales Return Order", "TfrmSaleReturnOrder"},
        {"Purchase receiving in-warehouse", "TfrmCKJHOrder"},
        {"Purchase return out-warehouse", "TfrmCKJHOrder"},
        {"Sales deliver out-warehouse", "TfrmCKXSOrder"},
        {"Sales return in-warehouse", "TfrmCKXSOrder"},
        {"Purchase Expense Bill", "TfrmJHExpense"},
        {"Payment Bill", "TfrmJHPay"},
        {"Sales Expense Bill", "TfrmXSExpense"},
        {"Gathering Bill", "TfrmXSPay"},
        {"Input Beginning Stock", "TfrmInitStoreGoods"},
        {"Warehouse Allocation Bill", "TfrmCKMove"},
        {"Other In-and-Out Bill", "TfrmCKOtherInOut"},
        {"Assembling Bill", "TfrmCKCombine"},
        {"Teardown Bill", "TfrmCKDepart"},
        {"Abandon Bill", "TfrmCKLose"},
        {"Cehck Bill(first method)", "TfrmCKCheck"},
        {"Check Bill(second method)", "TfrmCKAllCheck"},
        {"Input Quantity Bill( sencond method)", "TfrmCKInputCheck"},
        {"Other-Expense Bill", "TfrmCWExpense"},
        {"Other-Income Bill", "TfrmCWIncome"},
        {"Saving && Drawing", "TfrmCWBank"},
    };
    QueryWindowDef documents =
        Window("TfrmQryAllOrderMsg", "Bill report", "SQLQryAllOrderMsg", QueryType::List, {});
    // The Bill Type control is on the same OrderType column the drill reads, so the operator
    // narrows the list by the very values mapped in `windows`.
    documents.panel = {BeginDate(), EndDate(), BillNoControl(),
                       TextControl("OrderType", "Bill Type", 21),
                       TextControl("Operator", "Operator", 21)};
    // Several types share a window; purchase receiving and purchase return, for example, both open
    // TfrmCKJHOrder. The bill number comes from the default OrderNo column.
    documents.drill = DocumentByColumn("OrderType", windows);
    return {documents};
}
