/*
 * Builds the purchase order window on the generic order window. It adds supplier, warehouse,
 * department, salesman and account pickers, and delivery date, advance and memo fields bound to
 * header columns. A settlement group offers the three settlement options. The group stays bound to
 * the master row of the document shown and is editable only while the window is.
 */
#include "trade/ui/purchaseorderwindow.h"

#include "documents/documentlist.h"
#include "documents/ui/headerfields.h"
#include "documents/ui/headerpickers.h"
#include "documents/ui/settlementgroup.h"
#include "trade/purchaseorder.h"
#include "trade/ui/documentlists.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

const PurchaseOrderRules& orderRules()
{
    // One set of purchase order rules, built on first use, serves every window.
    static const PurchaseOrderRules rules;
    return rules;
}

QLineEdit* namedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfrmBuyOrder::TfrmBuyOrder(QWidget* parent)
    : TfrmRootOrderBill(QStringLiteral("frmBuyOrder"), orderRules(), parent),
      suidbSupplierName(namedEdit(this, "suidbSupplierName")),
      suidbStoreName(namedEdit(this, "suidbStoreName")), dbDeliveryDate(new QDateEdit(this)),
      suidbDepartmentName(namedEdit(this, "suidbDepartmentName")),
      suidbEmployeeName(namedEdit(this, "suidbEmployeeName")),
      suidbPreAmount(namedEdit(this, "suidbPreAmount")),
      suidbRePayName(namedEdit(this, "suidbRePayName")), suidbMemo(namedEdit(this, "suidbMemo"))
{
    setWindowTitle(tr("Purchase Order"));
    // The bill list offers only documents that are not stopped.
    setBillList([](QWidget* parent) {
        return SelectDocument<TfrmSelectBOrder>(parent, {notStoppedDocuments()});
    });
    dbDeliveryDate->setObjectName(QStringLiteral("dbDeliveryDate"));
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("BuyAmount"), QStringLiteral("TaxAmount"),
                      QStringLiteral("Amount")};
    HeaderFields* fields = header();
    QWidget* supplier = AddPickerBox(fields, suidbSupplierName, SupplierPicker(), this);
    QWidget* store = AddPickerBox(fields, suidbStoreName, StorePicker(), this);
    QWidget* department = AddPickerBox(fields, suidbDepartmentName, DepartmentPicker(), this);
    QWidget* salesman = AddPickerBox(fields, suidbEmployeeName, SalesmanPicker(), this);
    QWidget* account = AddPickerBox(fields, suidbRePayName, AccountPicker(), this);
    fields->addDate(dbDeliveryDate, QStringLiteral("DeliveryDate"));
    fields->addNumber(suidbPreAmount, QStringLiteral("PreAmount"));
    fields->addText(suidbMemo, QStringLiteral("Memo"));

    auto* lblPreAmount = new QLabel(tr("Advance payment"), this);
    auto* lblRePayType = new QLabel(tr("Payment account"), this);
    // Besides the three option texts, the group gets the advance edit with its label and the
    // account edit with its label and the account picker's button.
    grbSelectType = new SettlementGroup(
        strModuleNo, {tr("Stock-in "), tr("Advance payment"), tr("Stock-in  and Paid")},
        {suidbPreAmount,
         {lblPreAmount},
         suidbRePayName,
         {lblRePayType, account->findChild<QToolButton*>()}},
        this);
    grbSelectType->setMaster(&document().master);

    LayOutHeaderCells(headerGrid(), 1,
                      {{tr("Supplier"), supplier},
                       {tr("Warehouse"), store},
                       {tr("Delivery date"), dbDeliveryDate},
                       {tr("Department"), department},
                       {tr("Salesman"), salesman},
                       {QString(), grbSelectType}},
                      this);
    // The advance, account and memo cells go on a row of their own, below every row
    // LayOutHeaderCells filled, in columns 0 to 5.
    const int row = headerGrid()->rowCount();
    headerGrid()->addWidget(lblPreAmount, row, 0);
    headerGrid()->addWidget(suidbPreAmount, row, 1);
    headerGrid()->addWidget(lblRePayType, row, 2);
    headerGrid()->addWidget(account, row, 3);
    headerGrid()->addWidget(new QLabel(tr("Memo"), this), row, 4);
    headerGrid()->addWidget(suidbMemo, row, 5);
}

void TfrmBuyOrder::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    // The group is rebound before loading, so it reads the master of the document just opened
    // rather than the one bound before.
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    // Rebinds the same way for a new document, so the group loads the new master's settlement.
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The settlement choice is editable only while the window is editing.
    grbSelectType->setEditable(editing);
}
