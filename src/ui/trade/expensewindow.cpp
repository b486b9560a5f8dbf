/*
 * Builds the purchase and sales expense windows from one shared class. Each subclass passes its
 * rule object and a View of captions, partner picker and search list, and the base turns those
 * into header rows and signal wiring. The header holds the partner, an expense type choice, a
 * settled check box, an account picker and a shown total. The account picker is enabled only while
 * editing with the box checked, and unchecking it while editing also clears the chosen account.
 */
#include "ui/trade/expensewindow.h"

#include "book/session.h"
#include "trade/expensebill.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/framework/tdmfm.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// Each rule object is a function-local static, created on first use and shared by every window of
// its kind.
const PurchaseExpenseRules& purchaseRules()
{
    static const PurchaseExpenseRules rules;
    return rules;
}

const SalesExpenseRules& salesRules()
{
    static const SalesExpenseRules rules;
    return rules;
}

// The choice row maps combo positions to the listed expense type values in order, so
// View::expenseTypes must give its captions in that same order. The check box writes CollateType,
// while the account picker names no field of its own.
QList<HeaderRow> expenseRows(const TfrmTradeExpense::View& view)
{
    return QList<HeaderRow>{
               view.partner,
               {.name = "suidbExpenseType",
                .label = TfrmTradeExpense::tr("Expense Type"),
                .field = "ExpenseType",
                .kind = HeaderRow::Choice,
                .choices = view.expenseTypes,
                .values = {PartnerPaidForUs, WePaidForPartner, SelfOperationFee}},
               {.name = "chkCollateMoney",
                .label = view.settledLabel,
                .field = "CollateType",
                .kind = HeaderRow::Check},
               {.name = "suidbRePayName",
                .label = view.accountLabel,
                .kind = HeaderRow::Picker,
                .picker = AccountPicker()},
               {.name = "suidbPayAmount",
                .label = TfrmTradeExpense::tr("Total payment"),
                .field = "PayAmount",
                .kind = HeaderRow::Shown},
           } +
           StaffAndMemoRows(TfrmTradeExpense::tr("Salesman"));
}

} // namespace

TfrmTradeExpense::TfrmTradeExpense(const TradeExpenseRules& rules, const View& view,
                                   QWidget* parent)
    : TfrmLookupLinesBill(rules.kind().moduleNo, rules, parent)
{
    setLineLookups(ExpenseItemLookups());
    setWindowTitle(view.title);
    slstFieldNames = {QStringLiteral("ExpenseName"), QStringLiteral("Amount")};
    setHeaderRows(expenseRows(view));
    setSearchList(view.searchList);
    // The picker follows the check box as soon as it is toggled, not only when the editing state
    // changes.
    connect(field<QCheckBox>("chkCollateMoney"), &QCheckBox::toggled, this,
            [this] { enableAccount(); });
}

void TfrmTradeExpense::enableAccount()
{
    const bool paid = field<QCheckBox>("chkCollateMoney")->isChecked();
    // In browse state the picker stays disabled whatever the box shows, and nothing is cleared, so
    // a saved bill keeps its account.
    headerCell("suidbRePayName")->setEnabled(state() != BrowseState && paid);
    if (!paid && state() != BrowseState) {
        // Unchecking while editing drops RePayType from the master record and empties the picker
        // text, so an unsettled bill carries no account.
        document().master.setValueIfPresent(0, QStringLiteral("RePayType"), QVariant());
        field("suidbRePayName")->clear();
    }
}

void TfrmTradeExpense::afterOpen()
{
    enableAccount();
}

void TfrmTradeExpense::afterNewBill()
{
    RecordSet& master = document().master;
    // A new bill starts unsettled with the partner paying on our behalf. Each value is set only if
    // the master has that column.
    master.setValueIfPresent(0, QStringLiteral("CollateType"), 0);
    master.setValueIfPresent(0, QStringLiteral("ExpenseType"), PartnerPaidForUs);
}

void TfrmTradeExpense::editingChanged(bool editing)
{
    // The base class handles the change first; then the picker's enabling is recomputed for the
    // new state.
    TfrmLookupLinesBill::editingChanged(editing);
    enableAccount();
}

// The three captions follow the order of the expense type values. The search list names the list
// window of saved purchase expense bills.
TfrmJHExpense::TfrmJHExpense(QWidget* parent)
    : TfrmTradeExpense(
          purchaseRules(),
          {.title = tr("Purchase Expense Bill"),
           .partner = {.name = "suidbSupplierName",
                       .label = tr("Supplier"),
                       .kind = HeaderRow::Picker,
                       .picker = SupplierPicker()},
           .expenseTypes = {tr("supplier pay on behalf of us"), tr("we pay on behalf of supplier"),
                            tr("self-operation fee")},
           .settledLabel = tr("Paid"),
           .accountLabel = tr("Payment account"),
           .searchList = QStringLiteral("TfrmSelectJHExpense")},
          parent)
{
}

TfrmXSExpense::TfrmXSExpense(QWidget* parent)
    : TfrmTradeExpense(
          salesRules(),
          {.title = tr("Sales Expense Bill"),
           .partner = {.name = "suidbClientName",
                       .label = tr("Client"),
                       .kind = HeaderRow::Picker,
                       .picker = ClientPicker()},
           .expenseTypes = {tr("client pay on behalf of us"), tr("we pay on behalf of client"),
                            tr("self-operation fee")},
           .settledLabel = tr("Gathering"),
           .accountLabel = tr("Gathering account"),
           .searchList = QStringLiteral("TfrmSelectXSExpense")},
          parent)
{
}
