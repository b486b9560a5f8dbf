/*
 * Builds the four order windows (purchase order, sales order and the return order of each) on one
 * base, TfrmTradeOrder. Each window is fed a View built for its side and a return flag. orderRows
 * drops the delivery date for a return and the draw-from row otherwise. The constructor adds a
 * settlement group tied to the advance and account rows named in the View, plus a client credit
 * panel for sales orders only. After an open or a new bill, the group is pointed at the current
 * master and reloaded and the panel is refreshed. The group's editability follows the editing
 * state, and replaced lines refresh the panel.
 */
#include "ui/trade/tradeorderwindow.h"

#include "book/session.h"
#include "documents/documentlist.h"
#include "trade/purchaseorder.h"
#include "trade/salesorder.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/settlementgroup.h"
#include "ui/framework/tdmfm.h"
#include "ui/trade/clientcredit.h"

#include <QGridLayout>
#include <QToolButton>

namespace
{

// The header of an order: the partner, warehouse, delivery date (orders only),
// staff, advance, account, memo, and the order a return order is drawn from.
QList<HeaderRow> orderRows(bool isReturn, HeaderRow partner, const QString& deliveryDate,
                           const QString& advance, const QString& account, const DrawSource& draw)
{
    // The delivery date sits at index 2 and the draw-from row is last; the removal below depends
    // on those positions, so inserting a row before index 2 changes which row a return loses.
    QList<HeaderRow> rows{
        std::move(partner),
        {.name = "suidbStoreName",
         .label = TfrmTradeOrder::tr("Warehouse"),
         .kind = HeaderRow::Picker,
         .picker = StorePicker()},
        {.name = "dbDeliveryDate",
         .label = deliveryDate,
         .field = "DeliveryDate",
         .kind = HeaderRow::Date},
        {.name = "suidbDepartmentName",
         .label = TfrmTradeOrder::tr("Department"),
         .kind = HeaderRow::Picker,
         .picker = DepartmentPicker()},
        {.name = "suidbEmployeeName",
         .label = TfrmTradeOrder::tr("Salesman"),
         .kind = HeaderRow::Picker,
         .picker = SalesmanPicker()},
        {.name = "suidbPreAmount",
         .label = advance,
         .field = "PreAmount",
         .kind = HeaderRow::Number},
        {.name = "suidbRePayName",
         .label = account,
         .kind = HeaderRow::Picker,
         .picker = AccountPicker()},
        {.name = "suidbMemo", .label = TfrmTradeOrder::tr("Memo"), .field = "Memo"},
        {.name = "suidbReturnOrderNo",
         .label = TfrmTradeOrder::tr("Order Bill No."),
         .field = "ReturnOrderNo",
         .kind = HeaderRow::DrawFrom,
         .draw = draw},
    };
    // A return has no delivery date; only a return is drawn from an order.
    rows.removeAt(isReturn ? 2 : rows.size() - 1);
    return rows;
}

// Purchase side: supplier as partner, returns drawn through ReturnOrderDrawSource, footer on
// BuyAmount, and no credit panel, since creditPanel defaults to false.
TfrmTradeOrder::View purchaseView(bool isReturn)
{
    // The settlement captions keep the order goods move, advance, goods move with money; the
    // group's options follow this order.
    return {.title = isReturn ? TfrmTradeOrder::tr("Purchase Return Order")
                              : TfrmTradeOrder::tr("Purchase Order"),
            .rows = orderRows(isReturn,
                              {.name = "suidbSupplierName",
                               .label = TfrmTradeOrder::tr("Supplier"),
                               .kind = HeaderRow::Picker,
                               .picker = SupplierPicker()},
                              TfrmTradeOrder::tr("Delivery date"),
                              TfrmTradeOrder::tr("Advance payment"),
                              TfrmTradeOrder::tr("Payment account"), ReturnOrderDrawSource()),
            .footer = TradeLineFooter(QStringLiteral("BuyAmount")),
            .searchList = isReturn ? QStringLiteral("TfrmSelectReBOrder")
                                   : QStringLiteral("TfrmSelectBOrder"),
            .settleCaptions = isReturn ? QStringList{TfrmTradeOrder::tr("Stock-in"),
                                                     TfrmTradeOrder::tr("Advance payment"),
                                                     TfrmTradeOrder::tr("Stock-in and Paid")}
                                       : QStringList{TfrmTradeOrder::tr("Stock-in "),
                                                     TfrmTradeOrder::tr("Advance payment"),
                                                     TfrmTradeOrder::tr("Stock-in  and Paid")},
            .advanceRow = "suidbPreAmount",
            .accountRow = "suidbRePayName"};
}

// Sales side: client as partner, returns drawn through SalesReturnOrderDrawSource, footer on
// SaleAmount; a sales order shows the credit panel and a sales return order does not.
TfrmTradeOrder::View salesView(bool isReturn)
{
    return {
        .title =
            isReturn ? TfrmTradeOrder::tr("Sales Return Order") : TfrmTradeOrder::tr("Sales Order"),
        .rows =
            orderRows(isReturn,
                      {.name = "suidbClientName",
                       .label = TfrmTradeOrder::tr("Client"),
                       .kind = HeaderRow::Picker,
                       .picker = ClientPicker()},
                      TfrmTradeOrder::tr("Delivery Date"), TfrmTradeOrder::tr("Advance gathering"),
                      TfrmTradeOrder::tr("Gathering account"), SalesReturnOrderDrawSource()),
        .footer = TradeLineFooter(QStringLiteral("SaleAmount")),
        .searchList =
            isReturn ? QStringLiteral("TfrmSelectReSOrder") : QStringLiteral("TfrmSelectSOrder"),
        .settleCaptions = {TfrmTradeOrder::tr("Stock-out"), TfrmTradeOrder::tr("Advance gathering"),
                           TfrmTradeOrder::tr("Stock-out and Gathering")},
        .advanceRow = "suidbPreAmount",
        .accountRow = "suidbRePayName",
        .creditPanel = !isReturn};
}

// Two statics per side, one for each isReturn value, built on the first call and shared by every
// window of that kind.
const PurchaseOrderRules& purchaseRules(bool isReturn)
{
    static const PurchaseOrderRules order(false);
    static const PurchaseOrderRules returnOrder(true);
    return isReturn ? returnOrder : order;
}

const SalesOrderRules& salesRules(bool isReturn)
{
    static const SalesOrderRules order(false);
    static const SalesOrderRules returnOrder(true);
    return isReturn ? returnOrder : order;
}

} // namespace

// Each concrete window pairs a rules object and a view with the same isReturn value.
TfrmBuyOrder::TfrmBuyOrder(QWidget* parent)
    : TfrmTradeOrder(purchaseRules(false), purchaseView(false), parent)
{
}

TfrmBuyReturnOrder::TfrmBuyReturnOrder(QWidget* parent)
    : TfrmTradeOrder(purchaseRules(true), purchaseView(true), parent)
{
}

TfrmSaleOrder::TfrmSaleOrder(QWidget* parent)
    : TfrmTradeOrder(salesRules(false), salesView(false), parent)
{
}

TfrmSaleReturnOrder::TfrmSaleReturnOrder(QWidget* parent)
    : TfrmTradeOrder(salesRules(true), salesView(true), parent)
{
}

TfrmTradeOrder::TfrmTradeOrder(const TradeOrderRules& rules, const View& view, QWidget* parent)
    : TfrmRootOrderBill(rules.kind().moduleNo, rules, parent)
{
    setWindowTitle(view.title);
    slstFieldNames = view.footer;
    setHeaderRows(view.rows);
    // The search list is given notStoppedDocuments() as its filter.
    setSearchList(view.searchList, notStoppedDocuments());
    // Created after setHeaderRows because it looks up the field, label and header cell of the
    // advance and account rows by name; the account's tool button is the picker button found
    // inside that cell. view.advanceRow and view.accountRow must therefore name rows present in
    // view.rows.
    grbSelectType = new SettlementGroup(
        strModuleNo, view.settleCaptions,
        {field(view.advanceRow),
         {headerLabel(view.advanceRow)},
         field(view.accountRow),
         {headerLabel(view.accountRow), headerCell(view.accountRow)->findChild<QToolButton*>()}},
        this);
    // Binds the group to the master at construction; afterOpen and afterNewBill bind it again to
    // the current master.
    grbSelectType->setMaster(&document().master);
    // Adds the group in a new last row of the header grid, spanning every column (column span -1).
    headerGrid()->addWidget(grbSelectType, headerGrid()->rowCount(), 0, 1, -1);
    // Only sales orders ask for a panel; otherwise creditPanel stays null and refreshCredit does
    // nothing.
    if (view.creditPanel)
        creditPanel = ClientCreditPanel::addTo(this);
}

void TfrmTradeOrder::refreshCredit()
{
    if (creditPanel)
        creditPanel->refreshFor(document());
}

void TfrmTradeOrder::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    // The order matters: the base open loads the document, then the group is bound to that master
    // and reads it, and then the panel refreshes.
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
    refreshCredit();
}

void TfrmTradeOrder::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    // As with opening, the base sets up the new bill before the group is rebound, reloaded and the
    // panel refreshed.
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
    refreshCredit();
}

void TfrmTradeOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The group follows the window's editing state after the base has switched the header.
    grbSelectType->setEditable(editing);
}

void TfrmTradeOrder::linesReplaced()
{
    TfrmRootOrderBill::linesReplaced();
    // Once the base has put in the new lines, the panel is refreshed for the document as it now
    // stands.
    refreshCredit();
}
