#include "ui/trade/purchasereceiptwindow.h"

#include "ui/framework/windowregistry.h"
#include "ui/framework/context.h"
#include "base/decimal.h"
#include "ui/framework/messages.h"
#include "common/rights.h"
#include "ui/framework/tdmfm.h"
#include "documents/documentlist.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/linesmodel.h"
#include "common/baselist.h"
#include "trade/purchasereceipt.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/purchaseorderwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace
{

const PurchaseReceiptRules& receiptRules()
{
    static const PurchaseReceiptRules rules;
    return rules;
}

} // namespace

TfrmCKJHOrder::TfrmCKJHOrder(QWidget* parent)
    : TfrmRootOrderBill(QStringLiteral("frmCKJHOrder"), receiptRules(), parent),
      suidbSupplierName(NamedEdit(this, "suidbSupplierName")),
      suidbStoreName(NamedEdit(this, "suidbStoreName")), suiCmbInStoreType(new QComboBox(this)),
      suidbBillOrderNo(NamedEdit(this, "suidbBillOrderNo")),
      suidbDepartmentName(NamedEdit(this, "suidbDepartmentName")),
      suidbEmployeeName(NamedEdit(this, "suidbEmployeeName")),
      chkCollateMoney(new QCheckBox(tr("Paid"), this)),
      suidbPatchAmount(NamedEdit(this, "suidbPatchAmount")),
      suidbPayAmount(NamedEdit(this, "suidbPayAmount")),
      suidbRePayName(NamedEdit(this, "suidbRePayName")), suidbMemo(NamedEdit(this, "suidbMemo"))
{
    setWindowTitle(tr("Purchase Bill"));
    suiCmbInStoreType->setObjectName(QStringLiteral("suiCmbInStoreType"));
    suiCmbInStoreType->addItems({tr("Purchase receiving"), tr("Purchase return")});
    chkCollateMoney->setObjectName(QStringLiteral("chkCollateMoney"));
    slstFieldNames = PurchaseLineFooter();

    HeaderFields* fields = header();
    QWidget* supplier = AddPickerBox(fields, suidbSupplierName, SupplierPicker(), this);
    QWidget* store = AddPickerBox(fields, suidbStoreName, StorePicker(), this);
    QWidget* account = AddPickerBox(fields, suidbRePayName, AccountPicker(), this);
    QWidget* department = AddPickerBox(fields, suidbDepartmentName, DepartmentPicker(), this);
    QWidget* salesman = AddPickerBox(fields, suidbEmployeeName, SalesmanPicker(), this);
    fields->addChoice(suiCmbInStoreType, QStringLiteral("InOutTypeNo"),
                      {PurchaseReceiving, PurchaseReturn});
    fields->addShown(suidbBillOrderNo, QStringLiteral("BillOrderNo"));
    fields->addCheck(chkCollateMoney, QStringLiteral("CollateType"));
    fields->addNumber(suidbPatchAmount, QStringLiteral("PatchAmount"));
    fields->addShown(suidbPayAmount, QStringLiteral("PayAmount"));
    fields->addText(suidbMemo, QStringLiteral("Memo"));

    btSelectOrder = new QToolButton(this);
    btSelectOrder->setObjectName(QStringLiteral("btSelectOrder"));
    btSelectOrder->setText(QStringLiteral("..."));
    auto* orderBox = new QWidget(this);
    auto* orderRow = new QHBoxLayout(orderBox);
    orderRow->setContentsMargins(0, 0, 0, 0);
    orderRow->setSpacing(0);
    orderRow->addWidget(suidbBillOrderNo);
    orderRow->addWidget(btSelectOrder);
    connect(btSelectOrder, &QToolButton::clicked, this, &TfrmCKJHOrder::ChooseOrder);
    LayOutHeaderCells(headerGrid(), 1,
                      {{tr("Supplier"), supplier},
                       {tr("Warehouse"), store},
                       {tr("Purchase Type"), suiCmbInStoreType},
                       {tr("Order Bill No."), orderBox},
                       {tr("Department"), department},
                       {tr("Salesman"), salesman},
                       {QString(), chkCollateMoney},
                       {tr("Payment amount"), suidbPatchAmount},
                       {tr("Payment account"), account},
                       {tr("Total payment"), suidbPayAmount},
                       {tr("Memo"), suidbMemo}},
                      this);
    connect(chkCollateMoney, &QCheckBox::clicked, this, &TfrmCKJHOrder::CollateMoneyClicked);
    enablePayment(false);
    setBillList([](QWidget* parent) { return SelectDocument<TfrmSelectCKJHOrder>(parent); });
}

void TfrmCKJHOrder::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    RecordSet& master = document().master;
    master.setValueIfPresent(0, QStringLiteral("InOutTypeNo"), PurchaseReceiving);
    master.setValueIfPresent(0, QStringLiteral("CollateType"), 0);
}

void TfrmCKJHOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    enablePayment(editing && chkCollateMoney->isChecked());
}

void TfrmCKJHOrder::enablePayment(bool paid)
{
    for (QWidget* w : {suidbRePayName, suidbPatchAmount})
        w->setEnabled(paid);
}

void TfrmCKJHOrder::CollateMoneyClicked(bool checked)
{
    if (state() == BrowseState)
        return;
    if (checked && !HasOperatorRight(ctx().strUserNo, strModuleNo, QStringLiteral("bCollate"))) {
        ShowHintBox(QStringLiteral("对不起，你没有权限使用改功能!"));
        chkCollateMoney->setChecked(false);
        return;
    }
    RecordSet& master = document().master;
    master.setValueIfPresent(0, QStringLiteral("CollateType"), checked ? 1 : 0);
    if (checked) {
        suidbPatchAmount->setText(footer()->textOf(QStringLiteral("Amount")));
    } else {
        suidbPatchAmount->setText(QStringLiteral("0"));
        master.setValueIfPresent(0, QStringLiteral("RePayType"), QVariant());
        master.setValueIfPresent(0, QStringLiteral("RePayName"), QString());
        suidbRePayName->clear();
    }
    enablePayment(checked);
}

void TfrmCKJHOrder::ChooseOrder()
{
    if (state() != NewState) {
        ShowHintBox(tr("The bill is not in editor state! You can't choose order!"));
        return;
    }
    if (suiCmbInStoreType->currentIndex() < 0) {
        ShowErrorBox(tr("Please choose the Purchase Type!"));
        suiCmbInStoreType->setFocus();
        return;
    }
    RecordSet& master = document().master;
    header()->store(master);
    // Audited orders of this supplier and warehouse that still take goods.
    SqlCondition condition{
        QStringLiteral("(COALESCE(a.FinishFlag, 0) = 0 AND "
                       "COALESCE(a.StopFlag, 0) = 0 AND "
                       "COALESCE(a.RedFlag, 0) = 0 AND COALESCE(a.HasRed, 0) = 0)"),
        {}};
    for (const char* field : {"SupplierNo", "StoreNo"}) {
        const QString value = master.value(0, QLatin1String(field)).toString();
        if (!value.isEmpty())
            condition = andCondition(
                condition, {QStringLiteral("(a.%1 = ?)").arg(QLatin1String(field)), {value}});
    }
    const DocumentListRequest request{condition, true};
    const QString orderNo = suiCmbInStoreType->currentIndex() == 0
                                ? SelectDocument<TfrmSelectBOrder>(this, request)
                                : SelectDocument<TfrmSelectReBOrder>(this, request);
    if (orderNo.isEmpty())
        return;
    try {
        DrawReceiptFromOrder(mainConnection(), document(), orderNo);
    } catch (const DocumentRefusal& refusal) {
        ShowErrorBox(refusal.message());
        return;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    intSeria = document().lines.rowCount();
    header()->load(master);
    linesModel()->linesReset();
    editingChanged(true);
}

void TfrmCKJHOrder::beforeSave()
{
    if (!chkCollateMoney->isChecked())
        suidbPatchAmount->setText(QStringLiteral("0"));
}

void registerTradeWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKJHOrder"),
                        [](QWidget* parent) { return new TfrmCKJHOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyOrder"),
                        [](QWidget* parent) { return new TfrmBuyOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyReturnOrder"),
                        [](QWidget* parent) { return new TfrmBuyReturnOrder(parent); });
    registerDocumentLists();
}
