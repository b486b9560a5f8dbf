#include "ui/trade/purchaseorderwindow.h"

#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "documents/documentlist.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/settlementgroup.h"
#include "common/baselist.h"
#include "trade/purchaseorder.h"
#include "ui/trade/documentlists.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

const PurchaseOrderRules& orderRules(bool isReturn)
{
    static const PurchaseOrderRules order(false);
    static const PurchaseOrderRules returnOrder(true);
    return isReturn ? returnOrder : order;
}

} // namespace

TfrmBuyOrder::TfrmBuyOrder(QWidget* parent) : TfrmBuyOrder(false, parent) {}

TfrmBuyOrder::TfrmBuyOrder(bool isReturn, QWidget* parent)
    : TfrmRootOrderBill(isReturn ? QStringLiteral("frmBuyReturnOrder")
                                 : QStringLiteral("frmBuyOrder"),
                        orderRules(isReturn), parent),
      suidbSupplierName(NamedEdit(this, "suidbSupplierName")),
      suidbStoreName(NamedEdit(this, "suidbStoreName")), dbDeliveryDate(new QDateEdit(this)),
      suidbDepartmentName(NamedEdit(this, "suidbDepartmentName")),
      suidbEmployeeName(NamedEdit(this, "suidbEmployeeName")),
      suidbPreAmount(NamedEdit(this, "suidbPreAmount")),
      suidbRePayName(NamedEdit(this, "suidbRePayName")), suidbMemo(NamedEdit(this, "suidbMemo"))
{
    setWindowTitle(isReturn ? tr("Purchase Return Order") : tr("Purchase Order"));
    setBillList([isReturn](QWidget* parent) {
        return isReturn ? SelectDocument<TfrmSelectReBOrder>(parent, {notStoppedDocuments()})
                        : SelectDocument<TfrmSelectBOrder>(parent, {notStoppedDocuments()});
    });
    dbDeliveryDate->setObjectName(QStringLiteral("dbDeliveryDate"));
    slstFieldNames = PurchaseLineFooter();
    HeaderFields* fields = header();
    QWidget* supplier = AddPickerBox(fields, suidbSupplierName, SupplierPicker(), this);
    QWidget* store = AddPickerBox(fields, suidbStoreName, StorePicker(), this);
    QWidget* department = AddPickerBox(fields, suidbDepartmentName, DepartmentPicker(), this);
    QWidget* salesman = AddPickerBox(fields, suidbEmployeeName, SalesmanPicker(), this);
    QWidget* account = AddPickerBox(fields, suidbRePayName, AccountPicker(), this);
    if (isReturn)
        dbDeliveryDate->hide();
    else
        fields->addDate(dbDeliveryDate, QStringLiteral("DeliveryDate"));
    fields->addNumber(suidbPreAmount, QStringLiteral("PreAmount"));
    fields->addText(suidbMemo, QStringLiteral("Memo"));

    auto* lblPreAmount = new QLabel(tr("Advance payment"), this);
    auto* lblRePayType = new QLabel(tr("Payment account"), this);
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
                       {isReturn ? QString() : tr("Delivery date"), dbDeliveryDate},
                       {tr("Department"), department},
                       {tr("Salesman"), salesman},
                       {QString(), grbSelectType}},
                      this);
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
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    grbSelectType->setMaster(&document().master);
    grbSelectType->load();
}

void TfrmBuyOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    grbSelectType->setEditable(editing);
}

TfrmBuyReturnOrder::TfrmBuyReturnOrder(QWidget* parent)
    : TfrmBuyOrder(true, parent), suidbReturnOrderNo(NamedEdit(this, "suidbReturnOrderNo")),
      btSelectOrder(new QToolButton(this))
{
    btSelectOrder->setObjectName(QStringLiteral("btSelectOrder"));
    btSelectOrder->setText(QStringLiteral("..."));
    header()->addShown(suidbReturnOrderNo, QStringLiteral("ReturnOrderNo"));
    const int row = headerGrid()->rowCount();
    headerGrid()->addWidget(new QLabel(tr("Order Bill No."), this), row, 0);
    headerGrid()->addWidget(suidbReturnOrderNo, row, 1);
    headerGrid()->addWidget(btSelectOrder, row, 2);
    connect(btSelectOrder, &QToolButton::clicked, this, &TfrmBuyReturnOrder::ChooseOrder);
}

void TfrmBuyReturnOrder::ChooseOrder()
{
    if (state() != NewState) {
        ShowHintBox(tr("The bill is not in editor state! You can't choose order"));
        return;
    }
    RecordSet& master = document().master;
    header()->store(master);
    SqlCondition condition{QStringLiteral("(COALESCE(a.StopFlag, 0) = 0 AND COALESCE(a.RedFlag, "
                                          "0) = 0 AND COALESCE(a.HasRed, 0) = 0)"),
                           {}};
    for (const char* field : {"SupplierNo", "StoreNo"}) {
        const QString value = master.value(0, QLatin1String(field)).toString();
        if (!value.isEmpty())
            condition = andCondition(
                condition, {QStringLiteral("(a.%1 = ?)").arg(QLatin1String(field)), {value}});
    }
    const QString orderNo = SelectDocument<TfrmSelectBOrder>(this, {condition, true});
    if (orderNo.isEmpty())
        return;
    try {
        DrawReturnOrderFromOrder(mainConnection(), document(), orderNo);
    } catch (const std::exception& e) {
        const auto* refusal = dynamic_cast<const DocumentRefusal*>(&e);
        ShowHintBox(refusal ? refusal->message() : QString::fromUtf8(e.what()));
        return;
    }
    intSeria = document().lines.rowCount();
    header()->load(master);
    linesModel()->linesReset();
    editingChanged(true);
}
