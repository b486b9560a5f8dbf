/*
 * Builds the purchase receiving and return window on top of TfrmRootOrderBill. The constructor
 * creates the header editors and binds each one to a master field through HeaderFields. It then
 * lays them out three to a row in the header grid. The "Paid" check box drives payment:
 * CollateMoneyClicked writes CollateType into the master record and either copies the footer's
 * Amount total into the payment amount or clears the amount and the account, and enablePayment
 * switches those two editors on or off. editingChanged keeps them disabled unless the bill is
 * being edited and is paid, and beforeSave zeroes the payment amount of an unpaid bill.
 * registerTradeWindows makes the window available to the registry under its class name.
 */
#include "trade/ui/purchasereceiptwindow.h"

#include "app/ui/windowregistry.h"
#include "basedata/ui/partnertypes.h"
#include "common/context.h"
#include "common/decimal.h"
#include "common/messages.h"
#include "common/rights.h"
#include "documents/ui/gridfooter.h"
#include "documents/ui/headerfields.h"
#include "trade/purchasereceipt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

// One rules object is shared by every window. It is built on the first call as a function-local
// static, so its initialization is thread-safe. It is passed to the base constructor by reference
// and lives until the program ends.
const PurchaseReceiptRules& receiptRules()
{
    static const PurchaseReceiptRules rules;
    return rules;
}

// Returns a line edit owned by parent, so Qt deletes it with the window. Its object name is the
// same as the member it is stored in.
QLineEdit* namedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Writes the field on the master's first row only. It does nothing when the master has no rows yet
// or has no such field, so callers need not check either case.
void setMaster(RecordSet& master, const char* field, const QVariant& value)
{
    if (master.rowCount() > 0 && master.hasField(QLatin1String(field)))
        master.setValue(0, QLatin1String(field), value);
}

} // namespace

// Members are initialized in their order in the header. Each editor is created with this window as
// parent before the body binds and places it.
TfrmCKJHOrder::TfrmCKJHOrder(QWidget* parent)
    : TfrmRootOrderBill(QStringLiteral("frmCKJHOrder"), receiptRules(), parent),
      suidbSupplierName(namedEdit(this, "suidbSupplierName")),
      suidbStoreName(namedEdit(this, "suidbStoreName")), suiCmbInStoreType(new QComboBox(this)),
      suidbBillOrderNo(namedEdit(this, "suidbBillOrderNo")),
      suidbDepartmentName(namedEdit(this, "suidbDepartmentName")),
      suidbEmployeeName(namedEdit(this, "suidbEmployeeName")),
      chkCollateMoney(new QCheckBox(tr("Paid"), this)),
      suidbPatchAmount(namedEdit(this, "suidbPatchAmount")),
      suidbPayAmount(namedEdit(this, "suidbPayAmount")),
      suidbRePayName(namedEdit(this, "suidbRePayName")), suidbMemo(namedEdit(this, "suidbMemo"))
{
    setWindowTitle(tr("Purchase Bill"));
    suiCmbInStoreType->setObjectName(QStringLiteral("suiCmbInStoreType"));
    suiCmbInStoreType->addItems({tr("Purchase receiving"), tr("Purchase return")});
    chkCollateMoney->setObjectName(QStringLiteral("chkCollateMoney"));
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                      QStringLiteral("BuyAmount"), QStringLiteral("TaxAmount"),
                      QStringLiteral("Amount")};

    HeaderFields* fields = header();
    // Asks HeaderFields for a lookup button bound to the edit, then packs the edit and the button
    // into one widget with no margins or spacing. The grid below places that widget as a single
    // cell. The lambda captures fields by reference, so it is only valid inside this constructor.
    auto picker = [&](QLineEdit* edit, const HeaderPicker& p) {
        QToolButton* button = fields->addPicker(edit, p);
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(edit);
        row->addWidget(button);
        return box;
    };
    // The leading number of each HeaderPicker (1, 3, 4, 5, 6) is the key that setDirectPick uses
    // below. For example, 5 is the department picker.
    QWidget* supplier =
        picker(suidbSupplierName, {1,
                                   LookupKind::Supplier,
                                   QStringLiteral("SupplierCode"),
                                   QStringLiteral("SupplierNo"),
                                   QStringLiteral("SupplierName"),
                                   {QStringLiteral("SupplierCode"), QStringLiteral("Address"),
                                    QStringLiteral("TelePhone"), QStringLiteral("LinkMan")},
                                   {}});
    QWidget* store = picker(suidbStoreName, {3,
                                             LookupKind::Store,
                                             QStringLiteral("StoreCode"),
                                             QStringLiteral("StoreNo"),
                                             QStringLiteral("StoreName"),
                                             {QStringLiteral("StoreCode")},
                                             {}});
    // This picker shows no extra fields. Instead it pairs the bill's RePayType and RePayName with
    // the lookup's AccSubjectNo and AccSubjectName.
    QWidget* account =
        picker(suidbRePayName, {4,
                                LookupKind::PaymentAccount,
                                QStringLiteral("AccSubjectCode"),
                                QStringLiteral("RePayType"),
                                QStringLiteral("RePayName"),
                                {},
                                {{QStringLiteral("RePayType"), QStringLiteral("AccSubjectNo")},
                                 {QStringLiteral("RePayName"), QStringLiteral("AccSubjectName")}}});
    QWidget* department = picker(suidbDepartmentName, {5,
                                                       LookupKind::Employee,
                                                       {},
                                                       QStringLiteral("DepartmentNo"),
                                                       QStringLiteral("DepartmentName"),
                                                       {},
                                                       {}});
    QWidget* salesman = picker(suidbEmployeeName, {6,
                                                   LookupKind::Counterman,
                                                   QStringLiteral("EmployeeCode"),
                                                   QStringLiteral("EmployeeNo"),
                                                   QStringLiteral("EmployeeName"),
                                                   {},
                                                   {}});
    // Picker 5 opens a modal TfrmDepartMent in pick mode instead of the generic lookup. An empty
    // returned number is treated as a cancelled choice and yields nullopt. Otherwise the chosen
    // number and name are returned under the bill's DepartmentNo and DepartmentName keys.
    fields->setDirectPick(5, [this](const QString&) -> std::optional<QVariantMap> {
        TfrmDepartMent chooser(this);
        chooser.setPickMode(true);
        chooser.exec();
        if (chooser.strReturnTypeNo.isEmpty())
            return std::nullopt;
        return QVariantMap{{QStringLiteral("DepartmentNo"), chooser.strReturnTypeNo},
                           {QStringLiteral("DepartmentName"), chooser.strReturnTypeName}};
    });
    // Combo index 0 maps to PurchaseReceiving and index 1 to PurchaseReturn. This matches the
    // order of the items added above, so the two lists must be kept in step.
    fields->addChoice(suiCmbInStoreType, QStringLiteral("InOutTypeNo"),
                      {PurchaseReceiving, PurchaseReturn});
    fields->addShown(suidbBillOrderNo, QStringLiteral("BillOrderNo"));
    fields->addCheck(chkCollateMoney, QStringLiteral("CollateType"));
    fields->addNumber(suidbPatchAmount, QStringLiteral("PatchAmount"));
    fields->addShown(suidbPayAmount, QStringLiteral("PayAmount"));
    fields->addText(suidbMemo, QStringLiteral("Memo"));

    QGridLayout* grid = headerGrid();
    const QList<std::pair<QString, QWidget*>> cells{{tr("Supplier"), supplier},
                                                    {tr("Warehouse"), store},
                                                    {tr("Purchase Type"), suiCmbInStoreType},
                                                    {tr("Order Bill No."), suidbBillOrderNo},
                                                    {tr("Department"), department},
                                                    {tr("Salesman"), salesman},
                                                    {QString(), chkCollateMoney},
                                                    {tr("Payment amount"), suidbPatchAmount},
                                                    {tr("Payment account"), account},
                                                    {tr("Total payment"), suidbPayAmount},
                                                    {tr("Memo"), suidbMemo}};
    // Each cell takes a label column and an editor column, three cells to a row, starting at grid
    // row 1. For example, i = 4 (Department) gives row 1 + 4/3 = 2 and column (4 % 3) * 2 = 2, so
    // the label goes in column 2 and the editor in column 3.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const int row = 1 + int(i / 3);
        const int column = int(i % 3) * 2;
        // The check box has an empty caption, so its label column stays blank.
        if (!cells[i].first.isEmpty())
            grid->addWidget(new QLabel(cells[i].first, this), row, column);
        grid->addWidget(cells[i].second, row, column + 1);
    }
    // QAbstractButton::clicked is emitted only on user interaction, not by setChecked. Because of
    // this, the setChecked(false) inside CollateMoneyClicked does not call the handler again.
    connect(chkCollateMoney, &QCheckBox::clicked, this, &TfrmCKJHOrder::CollateMoneyClicked);
    // The payment editors start disabled; editingChanged enables them once the bill is being
    // edited and is paid.
    enablePayment(false);
}

void TfrmCKJHOrder::afterNewBill()
{
    // The base runs first, so the defaults below are written after its new-bill setup: a new bill
    // is a receipt and is unpaid.
    TfrmRootOrderBill::afterNewBill();
    RecordSet& master = document().master;
    setMaster(master, "InOutTypeNo", PurchaseReceiving);
    setMaster(master, "CollateType", 0);
}

void TfrmCKJHOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The payment editors are enabled only while editing with "Paid" ticked. For example, leaving
    // edit mode with "Paid" ticked disables them again.
    enablePayment(editing && chkCollateMoney->isChecked());
}

void TfrmCKJHOrder::enablePayment(bool paid)
{
    // Only the account and the payment amount are toggled; the total payment stays a shown-only
    // field.
    for (QWidget* w : {suidbRePayName, suidbPatchAmount})
        w->setEnabled(paid);
}

void TfrmCKJHOrder::CollateMoneyClicked(bool checked)
{
    // Clicks are ignored while the bill is only being browsed.
    if (state() == BrowseState)
        return;
    // Ticking needs the current user's "bCollate" right for this module. Without it, a hint is
    // shown and the box is unticked again. Unticking needs no right.
    if (checked && !HasOperatorRight(ctx().strUserNo, strModuleNo, QStringLiteral("bCollate"))) {
        ShowHintBox(QStringLiteral("对不起，你没有权限使用改功能!"));
        chkCollateMoney->setChecked(false);
        return;
    }
    RecordSet& master = document().master;
    setMaster(master, "CollateType", checked ? 1 : 0);
    if (checked) {
        // A paid bill takes the footer's Amount total text as its payment amount. For example, a
        // footer showing 1250.00 puts 1250.00 in the payment amount.
        suidbPatchAmount->setText(footer()->textOf(QStringLiteral("Amount")));
    } else {
        // An unpaid bill gets zero paid, and the account is cleared both in the master record and
        // in its editor.
        suidbPatchAmount->setText(QStringLiteral("0"));
        setMaster(master, "RePayType", QVariant());
        setMaster(master, "RePayName", QString());
        suidbRePayName->clear();
    }
    enablePayment(checked);
}

void TfrmCKJHOrder::beforeSave()
{
    // An unpaid bill is saved with a zero payment amount, even if an amount was typed earlier.
    if (!chkCollateMoney->isChecked())
        suidbPatchAmount->setText(QStringLiteral("0"));
}

void registerTradeWindows()
{
    // The factory builds a new window with the given parent each time the registry is asked for
    // "TfrmCKJHOrder".
    WindowRegistry::add(QStringLiteral("TfrmCKJHOrder"),
                        [](QWidget* parent) { return new TfrmCKJHOrder(parent); });
}
