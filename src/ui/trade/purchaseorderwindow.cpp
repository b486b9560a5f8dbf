/*
 * Builds the purchase order window and, through the protected flag constructor, the purchase
 * return order window from the same code. The flag picks the rules object, the header rows, the
 * title and the search list. A three-option settlement group is placed under the header and tied
 * to the advance amount and payment account fields. The group holds a pointer to the document's
 * master record set, so it is pointed at the master again and reloaded after every open and every
 * new bill. Whether it can be edited follows the window's editing state.
 */
#include "ui/trade/purchaseorderwindow.h"

#include "documents/documentlist.h"
#include "trade/purchaseorder.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/settlementgroup.h"

#include <QGridLayout>
#include <QToolButton>

namespace
{

// Returns one of two function-local statics built on the first call, so every window of a kind
// shares one rules object and the reference stays valid for the program's lifetime.
const PurchaseOrderRules& orderRules(bool isReturn)
{
    static const PurchaseOrderRules order(false);
    static const PurchaseOrderRules returnOrder(true);
    return isReturn ? returnOrder : order;
}

QList<HeaderRow> orderRows(bool isReturn)
{
    // The delivery date sits at index 2 and the draw-from row is last; the removal below depends
    // on those positions, so inserting a row before index 2 changes which row a return loses.
    QList<HeaderRow> rows{
        {.name = "suidbSupplierName",
         .label = TfrmBuyOrder::tr("Supplier"),
         .kind = HeaderRow::Picker,
         .picker = SupplierPicker()},
        {.name = "suidbStoreName",
         .label = TfrmBuyOrder::tr("Warehouse"),
         .kind = HeaderRow::Picker,
         .picker = StorePicker()},
        {.name = "dbDeliveryDate",
         .label = TfrmBuyOrder::tr("Delivery date"),
         .field = "DeliveryDate",
         .kind = HeaderRow::Date},
        {.name = "suidbDepartmentName",
         .label = TfrmBuyOrder::tr("Department"),
         .kind = HeaderRow::Picker,
         .picker = DepartmentPicker()},
        {.name = "suidbEmployeeName",
         .label = TfrmBuyOrder::tr("Salesman"),
         .kind = HeaderRow::Picker,
         .picker = SalesmanPicker()},
        {.name = "suidbPreAmount",
         .label = TfrmBuyOrder::tr("Advance payment"),
         .field = "PreAmount",
         .kind = HeaderRow::Number},
        {.name = "suidbRePayName",
         .label = TfrmBuyOrder::tr("Payment account"),
         .kind = HeaderRow::Picker,
         .picker = AccountPicker()},
        {.name = "suidbMemo", .label = TfrmBuyOrder::tr("Memo"), .field = "Memo"},
        {.name = "suidbReturnOrderNo",
         .label = TfrmBuyOrder::tr("Order Bill No."),
         .field = "ReturnOrderNo",
         .kind = HeaderRow::DrawFrom,
         .draw = ReturnOrderDrawSource()},
    };
    // A return has no delivery date; only a return is drawn from an order.
    rows.removeAt(isReturn ? 2 : rows.size() - 1);
    return rows;
}

} // namespace

// The plain order window delegates to the shared constructor with isReturn false.
TfrmBuyOrder::TfrmBuyOrder(QWidget* parent) : TfrmBuyOrder(false, parent) {}

TfrmBuyOrder::TfrmBuyOrder(bool isReturn, QWidget* parent)
    : TfrmRootOrderBill(isReturn ? QStringLiteral("frmBuyReturnOrder")
                                 : QStringLiteral("frmBuyOrder"),
                        orderRules(isReturn), parent)
{
    setWindowTitle(isReturn ? tr("Purchase Return Order") : tr("Purchase Order"));
    slstFieldNames = PurchaseLineFooter();
    setHeaderRows(orderRows(isReturn));
    setSearchList(isReturn ? QStringLiteral("TfrmSelectReBOrder")
                           : QStringLiteral("TfrmSelectBOrder"),
                  notStoppedDocuments());
    // The three captions are tied to the advance amount (its field and label) and to the payment
    // account (its field, its label and the picker's tool button found inside its header cell), so
    // the group can act on them for each option. These rows are looked up by name, so this must
    // come after setHeaderRows.
    grbSelectType = new SettlementGroup(
        strModuleNo, {tr("Stock-in "), tr("Advance payment"), tr("Stock-in  and Paid")},
        {field("suidbPreAmount"),
         {headerLabel("suidbPreAmount")},
         field("suidbRePayName"),
         {headerLabel("suidbRePayName"), headerCell("suidbRePayName")->findChild<QToolButton*>()}},
        this);
    // Binds the group to the master of the document that exists at construction; afterOpen and
    // afterNewBill bind it again to the current master.
    grbSelectType->setMaster(&document().master);
    // Adds the group in a new last row of the header grid, spanning every column (column span -1).
    headerGrid()->addWidget(grbSelectType, headerGrid()->rowCount(), 0, 1, -1);
}

void TfrmBuyOrder::afterOpen()
{
    // The base open runs first, so the master holds the loaded bill before the group is rebound
    // and load() reads it.
    TfrmRootOrderBill::afterOpen();
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::afterNewBill()
{
    // As with opening, the base sets up the new bill's master before the group is rebound and
    // reloaded.
    TfrmRootOrderBill::afterNewBill();
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The group follows the window's editing state after the base has switched the header.
    grbSelectType->setEditable(editing);
}

// The return order passes isReturn true to the shared protected constructor.
TfrmBuyReturnOrder::TfrmBuyReturnOrder(QWidget* parent) : TfrmBuyOrder(true, parent) {}
