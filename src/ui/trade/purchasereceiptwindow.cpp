/*
 * Builds the purchase bill window: supplier, warehouse, a receiving-or-return type, the order the
 * bill may be drawn from, staff, and a "Paid" box with payment amount and account. The payment
 * amount and account fields are enabled only while the window is editing and the box is ticked.
 * Ticking needs the bCollate right; it sets CollateType and proposes the footer's Amount total as
 * the payment amount. Clearing the box sets the amount to zero and empties the account. Before
 * saving, an unticked bill is given a zero amount, and the file also registers the purchase
 * windows and the trade document lists.
 */
#include "ui/trade/purchasereceiptwindow.h"

#include "book/session.h"
#include "common/rights.h"
#include "trade/purchasereceipt.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerpickers.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/purchaseorderwindow.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// A single rules object, built on the first call and shared by every purchase bill window.
const PurchaseReceiptRules& receiptRules()
{
    static const PurchaseReceiptRules rules;
    return rules;
}

} // namespace

TfrmCKJHOrder::TfrmCKJHOrder(QWidget* parent)
    : TfrmRootOrderBill(QStringLiteral("frmCKJHOrder"), receiptRules(), parent)
{
    setWindowTitle(tr("Purchase Bill"));
    slstFieldNames = PurchaseLineFooter();
    // The Choice row maps its two captions, in order, to PurchaseReceiving and PurchaseReturn and
    // stores the value in InOutTypeNo.
    setHeaderRows({
        {.name = "suidbSupplierName",
         .label = tr("Supplier"),
         .kind = HeaderRow::Picker,
         .picker = SupplierPicker()},
        {.name = "suidbStoreName",
         .label = tr("Warehouse"),
         .kind = HeaderRow::Picker,
         .picker = StorePicker()},
        {.name = "suiCmbInStoreType",
         .label = tr("Purchase Type"),
         .field = "InOutTypeNo",
         .kind = HeaderRow::Choice,
         .choices = {tr("Purchase receiving"), tr("Purchase return")},
         .values = {PurchaseReceiving, PurchaseReturn}},
        {.name = "suidbBillOrderNo",
         .label = tr("Order Bill No."),
         .field = "BillOrderNo",
         .kind = HeaderRow::DrawFrom,
         .draw = ReceiptDrawSource()},
        {.name = "suidbDepartmentName",
         .label = tr("Department"),
         .kind = HeaderRow::Picker,
         .picker = DepartmentPicker()},
        {.name = "suidbEmployeeName",
         .label = tr("Salesman"),
         .kind = HeaderRow::Picker,
         .picker = SalesmanPicker()},
        {.name = "chkCollateMoney",
         .label = tr("Paid"),
         .field = "CollateType",
         .kind = HeaderRow::Check},
        {.name = "suidbPatchAmount",
         .label = tr("Payment amount"),
         .field = "PatchAmount",
         .kind = HeaderRow::Number},
        {.name = "suidbRePayName",
         .label = tr("Payment account"),
         .kind = HeaderRow::Picker,
         .picker = AccountPicker()},
        {.name = "suidbPayAmount",
         .label = tr("Total payment"),
         .field = "PayAmount",
         .kind = HeaderRow::Shown},
        {.name = "suidbMemo", .label = tr("Memo"), .field = "Memo"},
    });
    setSearchList(QStringLiteral("TfrmSelectCKJHOrder"));
    // Qt emits clicked on a user click but not on setChecked, so the setChecked(false) inside
    // CollateMoneyClicked does not call it again.
    connect(field<QCheckBox>("chkCollateMoney"), &QCheckBox::clicked, this,
            &TfrmCKJHOrder::CollateMoneyClicked);
    // A newly built window is not editing, so the payment fields start disabled.
    enablePayment(false);
}

void TfrmCKJHOrder::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    RecordSet& master = document().master;
    // A new bill starts as a receiving with the Paid flag off, written to row 0 of the master.
    master.setValueIfPresent(0, QStringLiteral("InOutTypeNo"), PurchaseReceiving);
    master.setValueIfPresent(0, QStringLiteral("CollateType"), 0);
}

void TfrmCKJHOrder::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The payment fields are enabled only while editing with Paid ticked; leaving edit mode
    // disables them whatever the box shows.
    enablePayment(editing && field<QCheckBox>("chkCollateMoney")->isChecked());
}

void TfrmCKJHOrder::enablePayment(bool paid)
{
    field("suidbPatchAmount")->setEnabled(paid);
    field("suidbRePayName")->setEnabled(paid);
}

void TfrmCKJHOrder::CollateMoneyClicked(bool checked)
{
    // In browse state a click leaves the master and the payment fields untouched.
    if (state() == BrowseState)
        return;
    auto* paid = field<QCheckBox>("chkCollateMoney");
    // Only ticking is checked against the right, so clearing is always allowed. On refusal the box
    // is unticked again and nothing else changes.
    if (checked && !CurrentOperatorMay(mainSession(), strModuleNo, QStringLiteral("bCollate"))) {
        ShowHintBox(QStringLiteral("对不起，你没有权限使用改功能!"));
        paid->setChecked(false);
        return;
    }
    RecordSet& master = document().master;
    master.setValueIfPresent(0, QStringLiteral("CollateType"), checked ? 1 : 0);
    if (checked) {
        // Ticking proposes the footer's whole Amount total as the payment, which stays editable;
        // for example, lines totalling 1200 give a payment amount of 1200.
        field("suidbPatchAmount")->setText(footer()->textOf(QStringLiteral("Amount")));
    } else {
        field("suidbPatchAmount")->setText(QStringLiteral("0"));
        // Clearing also drops the chosen account from both the master and the field, so an unpaid
        // bill keeps no account.
        master.setValueIfPresent(0, QStringLiteral("RePayType"), QVariant());
        master.setValueIfPresent(0, QStringLiteral("RePayName"), QString());
        field("suidbRePayName")->clear();
    }
    enablePayment(checked);
}

void TfrmCKJHOrder::beforeSave()
{
    // This also zeroes any amount typed or loaded while the box was off.
    if (!field<QCheckBox>("chkCollateMoney")->isChecked())
        field("suidbPatchAmount")->setText(QStringLiteral("0"));
}

// Maps each window class name to a factory that takes the parent; the list windows come from
// TradeDocumentLists.
void registerTradeWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKJHOrder"),
                        [](QWidget* parent) { return new TfrmCKJHOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyOrder"),
                        [](QWidget* parent) { return new TfrmBuyOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyReturnOrder"),
                        [](QWidget* parent) { return new TfrmBuyReturnOrder(parent); });
    RegisterDocumentLists(TradeDocumentLists());
}
