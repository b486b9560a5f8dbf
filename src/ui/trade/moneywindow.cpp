/*
 * Builds the payment and receipt windows from one shared class that settles money against a
 * partner's open documents. The header holds the partner, a pay type, the amount, a settlement
 * account, a bank bill number and a shown adjust amount; each line is one document with what is
 * owed, what has been paid and what is collated now. The pay type decides whether the account is
 * used and whether lines are kept. Import fills lines from the partner's open documents picked in
 * a list window, Auto allot spreads the header amount over the lines, and editing NowCollated or
 * Adjust recomputes that line's Amount.
 */
#include "ui/trade/moneywindow.h"

#include "base/decimal.h"
#include "common/baselist.h"
#include "documents/documentlist.h"
#include "sql/connection.h"
#include "trade/moneybill.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/headerpickers.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace
{

// The columns an imported document's line takes from its list.
const QStringList ImportedColumns{QStringLiteral("TableType"), QStringLiteral("CollateType"),
                                  QStringLiteral("StoreName"), QStringLiteral("NeedPayAmount"),
                                  QStringLiteral("RealPayAmount")};
// Each pair is a line column and the list column it is filled from under a different name; for
// example, the list's OrderDate goes into PDOrderDate.
const QList<std::pair<const char*, const char*>> RenamedColumns{
    {"PDOrderDate", "OrderDate"},   {"PDRelateOrderNo", "BillOrderNo"},
    {"PDOperator", "Operator"},     {"PDCheckMan", "CheckMan"},
    {"PDCheckDate", "CheckDate"},   {"PDDptNAme", "DepartmentName"},
    {"PDEployName", "EmployeeName"}};

const PaymentRules& paymentRules()
{
    static const PaymentRules rules;
    return rules;
}

const ReceiptRules& receiptRules()
{
    static const ReceiptRules rules;
    return rules;
}

// payType() reads the combo position plus one and compares it with these values, so the captions
// in View::payTypes must follow this order.
QList<HeaderRow> moneyRows(const TfrmTradeMoney::View& view)
{
    return QList<HeaderRow>{
               view.partner,
               {.name = "suicmbPayType",
                .label = TfrmTradeMoney::tr("Type"),
                .field = "PayType",
                .kind = HeaderRow::Choice,
                .choices = view.payTypes,
                .values = {PayOnAccount, PayInAdvance, AdvanceOffsetsAccount, AccountToAdvance,
                           PayDirectly}},
               {.name = "suidbAmount",
                .label = view.amountLabel,
                .field = "Amount",
                .kind = HeaderRow::Number},
               {.name = "suidbRePayName",
                .label = TfrmTradeMoney::tr("Settlement account"),
                .kind = HeaderRow::Picker,
                .picker = AccountPicker()},
               {.name = "suidbBankNo",
                .label = TfrmTradeMoney::tr("Bank Bill No."),
                .field = "BankNo"},
               {.name = "suidbTAdjustAmount",
                .label = TfrmTradeMoney::tr("Adjust amount"),
                .field = "TAdjustAmount",
                .kind = HeaderRow::Shown},
           } +
           StaffAndMemoRows(TfrmTradeMoney::tr("Salesman"));
}

} // namespace

TfrmTradeMoney::TfrmTradeMoney(const TradeMoneyRules& rules, const View& view, QWidget* parent)
    : TfrmRootOrder(rules.kind().moduleNo, rules, parent),
      spbtAutoPay(new QPushButton(tr("Auto allot"), this)), btBB(new QAction(tr("Import"), this)),
      m_view(view)
{
    setWindowTitle(view.title);
    slstFieldNames = {QStringLiteral("PayOrderNo"),  QStringLiteral("NeedPayAmount"),
                      QStringLiteral("Amount"),      QStringLiteral("RealPayAmount"),
                      QStringLiteral("NowCollated"), QStringLiteral("Adjust")};
    setHeaderRows(moneyRows(view));
    setSearchList(view.searchList);
    spbtAutoPay->setObjectName(QStringLiteral("spbtAutoPay"));
    // The Auto allot button takes a new row under the header rows added just above, and Import is
    // put on the toolbar just before bQuit.
    headerGrid()->addWidget(spbtAutoPay, headerGrid()->rowCount(), 0);
    btBB->setObjectName(QStringLiteral("btBB"));
    suitbHead->insertAction(bQuit, btBB);
    connect(spbtAutoPay, &QPushButton::clicked, this, &TfrmTradeMoney::AutoPay);
    connect(btBB, &QAction::triggered, this, &TfrmTradeMoney::ImportBills);
    // activated fires only on a user's choice, so loading a bill into the combo does not clear its
    // lines. afterOpen applies the pay type itself.
    connect(field<QComboBox>("suicmbPayType"), &QComboBox::activated, this,
            [this] { payTypeChanged(); });
    connect(linesModel(), &DocumentLinesModel::cellEdited, this,
            [this](int row, const QString& field, const QVariant&) { lineEdited(row, field); });
}

int TfrmTradeMoney::payType() const
{
    return field<QComboBox>("suicmbPayType")->currentIndex() + 1;
}

bool TfrmTradeMoney::keepsLines() const
{
    // Lines are kept only when paying on account or offsetting an advance against the account. For
    // the other types payTypeChanged clears the lines and ImportBills does nothing.
    return payType() == PayOnAccount || payType() == AdvanceOffsetsAccount;
}

void TfrmTradeMoney::afterOpen()
{
    payTypeChanged();
}

void TfrmTradeMoney::afterNewBill()
{
    document().master.setValueIfPresent(0, QStringLiteral("PayType"), PayOnAccount);
}

void TfrmTradeMoney::editingChanged(bool editing)
{
    spbtAutoPay->setEnabled(editing);
    btBB->setEnabled(editing);
    // Entering edit mode re-applies the pay type so the account fields and lines match it. Leaving
    // edit mode only disables the two buttons.
    if (editing)
        payTypeChanged();
}

void TfrmTradeMoney::payTypeChanged()
{
    // Nothing is written in browse state, so opening a saved bill never alters its record or its
    // lines.
    if (state() == BrowseState)
        return;
    RecordSet& master = document().master;
    // The combo choice is written back so the master's PayType follows the screen.
    master.setValueIfPresent(0, QStringLiteral("PayType"), payType());
    // An offset and a turn into advance move no money through an account.
    const bool usesAccount = payType() != AdvanceOffsetsAccount && payType() != AccountToAdvance;
    QWidget* account = headerCell("suidbRePayName");
    account->setEnabled(usesAccount);
    if (!usesAccount) {
        for (const char* column : {"RePayType", "RePayName", "BankNo"})
            master.setValueIfPresent(0, QLatin1String(column), QVariant());
        field("suidbRePayName")->clear();
        field("suidbBankNo")->clear();
    }
    // Choosing a type that keeps no lines discards every line and refreshes the grid and footer.
    // For example, two imported lines followed by a switch to an advance payment leave no lines.
    if (!keepsLines() && document().lines.rowCount() > 0) {
        document().lines.clear();
        linesModel()->linesReset();
        footer()->refresh();
    }
}

void TfrmTradeMoney::lineEdited(int row, const QString& field)
{
    // Only edits of NowCollated or Adjust matter, and the field name is matched ignoring case.
    if (field.compare(u"NowCollated", Qt::CaseInsensitive) != 0 &&
        field.compare(u"Adjust", Qt::CaseInsensitive) != 0)
        return;
    RecordSet& lines = document().lines;
    // Amount is NowCollated plus Adjust. For example, 100.00 collated with an adjust of -2.50
    // gives 97.50.
    lines.setValue(row, QStringLiteral("Amount"),
                   (Decimal::fromVariant(lines.value(row, QStringLiteral("NowCollated"))) +
                    Decimal::fromVariant(lines.value(row, QStringLiteral("Adjust"))))
                       .toVariant());
    linesModel()->rowsChanged(row, row);
    footer()->refresh();
}

void TfrmTradeMoney::AutoPay()
{
    // An advance payment has no documents to allot to, and in browse state the lines must not
    // change.
    if (state() == BrowseState || payType() == PayInAdvance)
        return;
    const Decimal amount = Decimal::fromString(field("suidbAmount")->text().trimmed());
    // The amount is parsed from the header box's text, not from the master record. A zero amount
    // shows the window's own message and puts the cursor back in the box.
    if (amount.isZero()) {
        ShowErrorBox(m_view.amountMissingText);
        field("suidbAmount")->setFocus();
        return;
    }
    // AutoAllot rewrites the lines in place, so the whole model is reset and the cursor goes to
    // the first cell.
    AutoAllot(document().lines, amount);
    linesModel()->linesReset();
    footer()->refresh();
    dbgDetail->setCurrentIndex(linesModel()->index(0, 0));
}

void TfrmTradeMoney::ImportBills()
{
    // Types that keep no lines ignore the request silently; only a browsing window gets a hint.
    if (!keepsLines())
        return;
    if (state() == BrowseState) {
        ShowHintBox(m_view.notEditingText);
        return;
    }
    // The header is stored into the master first, so a partner picked but not yet saved is the one
    // used.
    header()->store(document().master);
    const QString partnerColumn = m_view.partner.picker->keyField;
    const QString partner = document().text(partnerColumn);
    if (partner.isEmpty()) {
        ShowHintBox(RefusalText(m_view.partnerMissing));
        return;
    }
    // The list window is owned here and destroyed on return. If the registered class is not a
    // document list, nothing happens.
    std::unique_ptr<QWidget> window(WindowRegistry::create(m_view.settleList, this));
    auto* list = qobject_cast<TfrmRootSelectOrder*>(window.get());
    if (!list)
        return;
    list->setMultiSelect(true);
    // Audited documents of the partner, not reversed, with something still open.
    list->choose({SqlCondition{QStringLiteral("(a.%1 = ? AND COALESCE(a.RedFlag, 0) = 0 AND "
                                              "COALESCE(a.HasRed, 0) = 0 AND "
                                              "ABS(COALESCE(a.NeedPayAmount, 0)) > "
                                              "ABS(COALESCE(a.PayAmount, 0) + "
                                              "COALESCE(a.AdjustAmount, 0)))")
                                   .arg(partnerColumn),
                               {partner}},
                  true});
    // Closing the list with nothing chosen leaves the lines untouched.
    if (list->strOrderNos.isEmpty())
        return;
    // One placeholder is made per chosen number; for example, three documents give IN (?,?,?),
    // bound in the order of strOrderNos.
    QStringList marks;
    for (int i = 0; i < list->strOrderNos.size(); ++i)
        marks << QStringLiteral("?");
    // The chosen documents are read again through the list's own master query, limited to the
    // chosen numbers.
    const RecordSet chosen =
        OpenBaseList(mainConnection(), list->strMDataSQL,
                     {QStringLiteral("(a.OrderNo IN (%1))").arg(marks.join(u',')),
                      QVariantList(list->strOrderNos.cbegin(), list->strOrderNos.cend())});

    RecordSet& lines = document().lines;
    // Lines without a PayOrderNo are removed first. Walking backwards keeps each removal from
    // shifting rows not yet checked.
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (Document::isBlankLine(lines, row, QStringLiteral("PayOrderNo")))
            lines.removeRow(row);
    int serial = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        serial = std::max(serial, lines.value(row, QStringLiteral("SerialNo")).toInt());
    for (int c = 0; c < chosen.rowCount(); ++c) {
        const QString number = chosen.value(c, QStringLiteral("OrderNo")).toString();
        bool already = false;
        // A document already in the lines gets one hint and is skipped, and the remaining
        // documents still import.
        for (int row = 0; row < lines.rowCount() && !already; ++row)
            already = lines.value(row, QStringLiteral("PayOrderNo")).toString() == number;
        if (already) {
            ShowHintBox(tr("The bill《%1》has impoted!").arg(number));
            continue;
        }
        const int row = lines.appendRow();
        lines.setValueIfPresent(row, QStringLiteral("SerialNo"), ++serial);
        lines.setValueIfPresent(row, QStringLiteral("PayOrderNo"), number);
        for (const QString& column : ImportedColumns)
            lines.setValueIfPresent(row, column, chosen.value(c, column));
        for (const auto& [line, listed] : RenamedColumns)
            lines.setValueIfPresent(row, QLatin1String(line),
                                    chosen.value(c, QLatin1String(listed)));
        // The whole open amount is collated by default. For example, 500 owed with 300 paid gives
        // NowCollated and Amount of 200 and an Adjust of zero.
        const Decimal open =
            Decimal::fromVariant(chosen.value(c, QStringLiteral("NeedPayAmount"))) -
            Decimal::fromVariant(chosen.value(c, QStringLiteral("RealPayAmount")));
        lines.setValueIfPresent(row, QStringLiteral("NowCollated"), open.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("Adjust"), Decimal().toVariant());
        lines.setValueIfPresent(row, QStringLiteral("Amount"), open.toVariant());
    }
    // The grid and the footer totals are refreshed once, after all rows are added.
    linesModel()->linesReset();
    footer()->refresh();
}

// The pay type captions follow the order of the pay type values. settleList names the unpaid-bill
// list that Import opens, and the supplier picker's key column is the one that list is filtered
// on.
TfrmJHPay::TfrmJHPay(QWidget* parent)
    : TfrmTradeMoney(
          paymentRules(),
          {.title = tr("Payment Bill"),
           .partner = {.name = "suidbSupplierName",
                       .label = tr("Supplier"),
                       .kind = HeaderRow::Picker,
                       .picker = SupplierPicker()},
           .payTypes = {tr("Account payable"), tr("Advance payment"),
                        tr("Advance payment offset account payable"),
                        tr("Account payable turn advance payment"), tr("Direct payment")},
           .amountLabel = tr("Payment amount"),
           .searchList = QStringLiteral("TfrmSelectJHPay"),
           .settleList = QStringLiteral("TfrmSelectPayDetail"),
           .partnerMissing = Refused::SupplierEmpty,
           .notEditingText = tr("The bill is not in editor state! You can't choose Purchase bill!"),
           .amountMissingText = tr("Please input payment amount!")},
          parent)
{
}

// Receipts use the client picker's key column to filter the un-gathered bill list that Import
// opens.
TfrmXSPay::TfrmXSPay(QWidget* parent)
    : TfrmTradeMoney(
          receiptRules(),
          {.title = tr("Gathering Bill"),
           .partner = {.name = "suidbClientName",
                       .label = tr("Client"),
                       .kind = HeaderRow::Picker,
                       .picker = ClientPicker()},
           .payTypes = {tr("Account receivable"), tr("Advance gathering"),
                        tr("Advance gathering offset account receivable"),
                        tr("Acccount receivable turn advance gathering"), tr("Direct gathering")},
           .amountLabel = tr("Receive amount"),
           .searchList = QStringLiteral("TfrmSelectXSPay"),
           .settleList = QStringLiteral("TfrmSelectReciveDetail"),
           .partnerMissing = Refused::ReturnOrderClientEmpty,
           .notEditingText = tr("The bill is not in editor state! You can't choose Sales bill!"),
           .amountMissingText = tr("Please input receive amount!")},
          parent)
{
}
