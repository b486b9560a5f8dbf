/*
 * Builds the goods bill windows of both trade sides on one base, TfrmTradeBill. The purchase bill
 * and the sales bill differ only in their rules object, partner row, captions, draw source, footer
 * amount column, search list, and whether a client credit panel is shown. billRows assembles the
 * shared header from a BillTexts set of captions. The base handles the settled-at-once box,
 * following the same rules as elsewhere: the bCollate right for ticking, the footer Amount as the
 * proposal, the account cleared when unticked, and a zero amount saved when unticked. Any credit
 * panel is refreshed after an open, after a new bill and after the lines are replaced.
 */
#include "ui/trade/tradebillwindow.h"

#include "book/session.h"
#include "common/rights.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/trade/clientcredit.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/expensewindow.h"
#include "ui/trade/moneywindow.h"
#include "ui/trade/tradeorderwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace
{

// The partner row and the captions that differ between the purchase side and the sales side; every
// other row in billRows is fixed.
struct BillTexts {
    HeaderRow partner;
    // The caption of the type box; types holds its two choices, forward caption first, then
    // return.
    QString type;
    QStringList types;
    // The captions of the settled-at-once box, of its amount and of its account.
    QString settled;
    QString settledAmount;
    QString account;
};

// The header of a goods bill: partner, warehouse, type, source order, staff,
// settlement at once and what was paid, memo.
QList<HeaderRow> billRows(const BillTexts& texts, const DrawSource& draw)
{
    // The type values map the first choice to BillForward and the second to BillReturn, so
    // texts.types must list the forward caption first.
    return {
        texts.partner,
        {.name = "suidbStoreName",
         .label = TfrmTradeBill::tr("Warehouse"),
         .kind = HeaderRow::Picker,
         .picker = StorePicker()},
        {.name = "suiCmbInStoreType",
         .label = texts.type,
         .field = "InOutTypeNo",
         .kind = HeaderRow::Choice,
         .choices = texts.types,
         .values = {BillForward, BillReturn}},
        {.name = "suidbBillOrderNo",
         .label = TfrmTradeBill::tr("Order Bill No."),
         .field = "BillOrderNo",
         .kind = HeaderRow::DrawFrom,
         .draw = draw},
        {.name = "suidbDepartmentName",
         .label = TfrmTradeBill::tr("Department"),
         .kind = HeaderRow::Picker,
         .picker = DepartmentPicker()},
        {.name = "suidbEmployeeName",
         .label = TfrmTradeBill::tr("Salesman"),
         .kind = HeaderRow::Picker,
         .picker = SalesmanPicker()},
        {.name = "chkCollateMoney",
         .label = texts.settled,
         .field = "CollateType",
         .kind = HeaderRow::Check},
        {.name = "suidbPatchAmount",
         .label = texts.settledAmount,
         .field = "PatchAmount",
         .kind = HeaderRow::Number},
        {.name = "suidbRePayName",
         .label = texts.account,
         .kind = HeaderRow::Picker,
         .picker = AccountPicker()},
        {.name = "suidbPayAmount",
         .label = TfrmTradeBill::tr("Total payment"),
         .field = "PayAmount",
         .kind = HeaderRow::Shown},
        {.name = "suidbMemo", .label = TfrmTradeBill::tr("Memo"), .field = "Memo"},
    };
}

// Built once on the first call and shared by every window of each kind.
const PurchaseReceiptRules& receiptRules()
{
    static const PurchaseReceiptRules rules;
    return rules;
}

const SalesDeliveryRules& deliveryRules()
{
    static const SalesDeliveryRules rules;
    return rules;
}

} // namespace

TfrmTradeBill::TfrmTradeBill(const TradeBillRules& rules, const View& view, QWidget* parent)
    : TfrmRootOrderBill(rules.kind().moduleNo, rules, parent)
{
    setWindowTitle(view.title);
    slstFieldNames = view.footer;
    setHeaderRows(view.rows);
    setSearchList(view.searchList);
    // Qt emits clicked on a user click but not on setChecked, so unticking on refusal does not
    // call the slot again.
    connect(field<QCheckBox>("chkCollateMoney"), &QCheckBox::clicked, this,
            &TfrmTradeBill::CollateMoneyClicked);
    // A newly built window is not editing, so the payment fields start disabled.
    enablePayment(false);
    // Only a view that asks for it gets a panel; otherwise creditPanel stays null and
    // refreshCredit does nothing.
    if (view.creditPanel)
        creditPanel = ClientCreditPanel::addTo(this);
}

void TfrmTradeBill::refreshCredit()
{
    // The null check lets purchase bills, which have no panel, share the same hooks.
    if (creditPanel)
        creditPanel->refreshFor(document());
}

void TfrmTradeBill::afterOpen()
{
    TfrmRootOrderBill::afterOpen();
    // Refreshes after the base open so the panel sees the loaded document.
    refreshCredit();
}

void TfrmTradeBill::afterNewBill()
{
    TfrmRootOrderBill::afterNewBill();
    RecordSet& master = document().master;
    // A new bill starts as forward with the settled box off; the credit panel is then refreshed
    // for this new document.
    master.setValueIfPresent(0, QStringLiteral("InOutTypeNo"), BillForward);
    master.setValueIfPresent(0, QStringLiteral("CollateType"), 0);
    refreshCredit();
}

void TfrmTradeBill::linesReplaced()
{
    // Once the base has put in the new lines, the panel is refreshed for the document as it now
    // stands.
    TfrmRootOrderBill::linesReplaced();
    refreshCredit();
}

void TfrmTradeBill::editingChanged(bool editing)
{
    TfrmRootOrderBill::editingChanged(editing);
    // The payment fields are enabled only while editing with the box ticked.
    enablePayment(editing && field<QCheckBox>("chkCollateMoney")->isChecked());
}

void TfrmTradeBill::enablePayment(bool paid)
{
    field("suidbPatchAmount")->setEnabled(paid);
    field("suidbRePayName")->setEnabled(paid);
}

void TfrmTradeBill::CollateMoneyClicked(bool checked)
{
    // In browse state a click leaves the master and the payment fields untouched.
    if (state() == BrowseState)
        return;
    auto* paid = field<QCheckBox>("chkCollateMoney");
    // Only ticking needs bCollate for this window's module, so clearing is always allowed. On
    // refusal the box is unticked again and nothing else changes.
    if (checked && !CurrentOperatorMay(mainSession(), strModuleNo, QStringLiteral("bCollate"))) {
        ShowHintBox(QStringLiteral("对不起，你没有权限使用改功能!"));
        paid->setChecked(false);
        return;
    }
    RecordSet& master = document().master;
    master.setValueIfPresent(0, QStringLiteral("CollateType"), checked ? 1 : 0);
    if (checked) {
        // Ticking proposes the footer's whole Amount total; for example, lines totalling 800 give
        // a settled amount of 800, which stays editable.
        field("suidbPatchAmount")->setText(footer()->textOf(QStringLiteral("Amount")));
    } else {
        field("suidbPatchAmount")->setText(QStringLiteral("0"));
        // Clearing removes the account from both the master and the field, so an unsettled bill
        // keeps no account.
        master.setValueIfPresent(0, QStringLiteral("RePayType"), QVariant());
        master.setValueIfPresent(0, QStringLiteral("RePayName"), QString());
        field("suidbRePayName")->clear();
    }
    enablePayment(checked);
}

void TfrmTradeBill::beforeSave()
{
    // This also zeroes any amount entered while the box was off.
    if (!field<QCheckBox>("chkCollateMoney")->isChecked())
        field("suidbPatchAmount")->setText(QStringLiteral("0"));
}

// Purchase side: supplier as partner, ReceiptDrawSource, footer on BuyAmount, and no credit panel,
// since creditPanel defaults to false.
TfrmCKJHOrder::TfrmCKJHOrder(QWidget* parent)
    : TfrmTradeBill(receiptRules(),
                    {.title = tr("Purchase Bill"),
                     .rows = billRows({.partner = {.name = "suidbSupplierName",
                                                   .label = tr("Supplier"),
                                                   .kind = HeaderRow::Picker,
                                                   .picker = SupplierPicker()},
                                       .type = tr("Purchase Type"),
                                       .types = {tr("Purchase receiving"), tr("Purchase return")},
                                       .settled = tr("Paid"),
                                       .settledAmount = tr("Payment amount"),
                                       .account = tr("Payment account")},
                                      ReceiptDrawSource()),
                     .footer = TradeLineFooter(QStringLiteral("BuyAmount")),
                     .searchList = QStringLiteral("TfrmSelectCKJHOrder")},
                    parent)
{
}

// Sales side: client as partner, DeliveryDrawSource, footer on SaleAmount, and a credit panel.
TfrmCKXSOrder::TfrmCKXSOrder(QWidget* parent)
    : TfrmTradeBill(deliveryRules(),
                    {.title = tr("Sales Bill"),
                     .rows = billRows({.partner = {.name = "suidbClientName",
                                                   .label = tr("Client"),
                                                   .kind = HeaderRow::Picker,
                                                   .picker = ClientPicker()},
                                       .type = tr("Sales Type"),
                                       .types = {tr("Sales deliver"), tr("Sales return")},
                                       .settled = tr("Gathering"),
                                       .settledAmount = tr("Pay ment"),
                                       .account = tr("Gathering account")},
                                      DeliveryDrawSource()),
                     .footer = TradeLineFooter(QStringLiteral("SaleAmount")),
                     .searchList = QStringLiteral("TfrmSelectCKXSOrder"),
                     .creditPanel = true},
                    parent)
{
}

// Maps each trade window class name to a factory that takes the parent, so the menu can open a
// window by name; the list windows come from TradeDocumentLists.
void registerTradeWindows()
{
    WindowRegistry::add(QStringLiteral("TfrmCKJHOrder"),
                        [](QWidget* parent) { return new TfrmCKJHOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyOrder"),
                        [](QWidget* parent) { return new TfrmBuyOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmBuyReturnOrder"),
                        [](QWidget* parent) { return new TfrmBuyReturnOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmCKXSOrder"),
                        [](QWidget* parent) { return new TfrmCKXSOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSaleOrder"),
                        [](QWidget* parent) { return new TfrmSaleOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmSaleReturnOrder"),
                        [](QWidget* parent) { return new TfrmSaleReturnOrder(parent); });
    WindowRegistry::add(QStringLiteral("TfrmJHPay"),
                        [](QWidget* parent) { return new TfrmJHPay(parent); });
    WindowRegistry::add(QStringLiteral("TfrmXSPay"),
                        [](QWidget* parent) { return new TfrmXSPay(parent); });
    WindowRegistry::add(QStringLiteral("TfrmJHExpense"),
                        [](QWidget* parent) { return new TfrmJHExpense(parent); });
    WindowRegistry::add(QStringLiteral("TfrmXSExpense"),
                        [](QWidget* parent) { return new TfrmXSExpense(parent); });
    RegisterDocumentLists(TradeDocumentLists());
}
