/*
 * Implements the purchase and sales expense bills with one rules class, set up by an ExpenseTerms
 * record. That record holds the trading party, the document kind, a translation context, refusal
 * codes and memo templates. Audit and red copy both go through post, which skips a self-operation
 * fee. For a bill not paid at once, post moves the partner's payable balance; otherwise it inserts
 * a money document, records the payment and moves the account balance. The money document's number
 * is stored in the party's moneyLink column, which unAudit and redFlush read back. Un-audit undoes
 * what post did, refusing once the bill is settled or its money document has changed.
 */
#include "trade/expensebill.h"

#include "book/session.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "sql/connection.h"

#include <QCoreApplication>

namespace
{

int expenseTypeOf(const Document& doc)
{
    return doc.value(QStringLiteral("ExpenseType")).toInt();
}

// CollateType 1 means paid at once. Any other value, null included, means the bill is on account.
bool paidAtOnce(const Document& doc)
{
    return doc.value(QStringLiteral("CollateType")).toInt() == 1;
}

DocumentKind expenseKind(bool sales)
{
    const QString table = sales ? QStringLiteral("XSExpense") : QStringLiteral("JHExpense");
    // The table, detail table and both SQL names are derived from one base name; only the bill
    // name and the settlement link differ further.
    return {.moduleNo = sales ? QStringLiteral("frmXSExpense") : QStringLiteral("frmJHExpense"),
            .caption = sales ? QStringLiteral("Sales Expense Bill")
                             : QStringLiteral("Purchase Expense Bill"),
            .masterTable = table,
            .detailTable = table + QStringLiteral("Detail"),
            .masterSql = QStringLiteral("SQL") + table,
            .detailSql = QStringLiteral("SQL") + table + QStringLiteral("Detail"),
            // The sales expense is numbered under a name of eight letters.
            .billName = sales ? QStringLiteral("XSExpens") : table,
            .lineKey = QStringLiteral("ExpenseNo"),
            .masterSums = {QStringLiteral("Amount")},
            .postedColumns = {QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"),
                              sales ? QStringLiteral("XSReceiveOrderNO")
                                    : QStringLiteral("JHPayOrderNO")}};
}

} // namespace

const ExpenseTerms& PurchaseExpenseTerms()
{
    // Built once on the first call and returned by reference. QT_TRANSLATE_NOOP only marks the
    // texts for translation. They are translated where they are used, with
    // QCoreApplication::translate and the same context.
    static const ExpenseTerms terms{
        .party = &PurchaseParty(),
        .kind = expenseKind(false),
        .context = "PurchaseExpense",
        .partnerEmpty = Refused::ReceiptSupplierEmpty,
        .typeMissing = Refused::ExpenseTypeMissing,
        .accountMissing = Refused::ExpensePaymentAccountMissing,
        .settled = Refused::ExpensePaid,
        .redMemo = QT_TRANSLATE_NOOP("PurchaseExpense", "Invalided Bill [%1]"),
        .settledMemo = QT_TRANSLATE_NOOP("PurchaseExpense",
                                         "The bill is generated from Paid  of Purchase Expense "
                                         "Bill  '%1'"),
        .redSettledMemo =
            QT_TRANSLATE_NOOP("PurchaseExpense", "The bill is generated from Paid  of Invalided "
                                                 "Purchase Expense Bill  '%1'")};
    return terms;
}

const ExpenseTerms& SalesExpenseTerms()
{
    static const ExpenseTerms terms{
        .party = &SalesParty(),
        .kind = expenseKind(true),
        .context = "SalesExpense",
        .partnerEmpty = Refused::ExpenseClientEmpty,
        .typeMissing = Refused::SalesExpenseTypeMissing,
        .accountMissing = Refused::ExpenseGatheringAccountMissing,
        .settled = Refused::ExpenseReceived,
        .redMemo = QT_TRANSLATE_NOOP("SalesExpense", "Invalided bill [%1]"),
        .settledMemo = QT_TRANSLATE_NOOP("SalesExpense",
                                         "The bill is generated from Gathering  of Sales Expense "
                                         "Bill  '%1'"),
        .redSettledMemo =
            QT_TRANSLATE_NOOP("SalesExpense", "The bill is generated from Gathering  of invalided "
                                              "Sales Expense Bill  '%1'")};
    return terms;
}

TradeExpenseRules::TradeExpenseRules(const ExpenseTerms& terms)
    : DocumentRules(terms.kind), m_terms(terms)
{
}

// Refuses on the first failing test, in this order: date, partner, expense type, lines, account.
// Types from PartnerPaidForUs through SelfOperationFee are accepted. The line search stops at the
// first line with a non-blank ExpenseNo. The account in RePayType is required only when the bill
// is paid at once.
Refused::Code TradeExpenseRules::checkDocument(const Document& doc) const
{
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(m_terms.party->partnerColumn).isEmpty())
        return m_terms.partnerEmpty;
    const int type = expenseTypeOf(doc);
    if (type < PartnerPaidForUs || type > SelfOperationFee)
        return m_terms.typeMissing;
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return Refused::ReceiptLinesEmpty;
    if (paidAtOnce(doc) && doc.text(QStringLiteral("RePayType")).isEmpty())
        return m_terms.accountMissing;
    return Refused::None;
}

// When goodsComeIn is set, this is true only for PartnerPaidForUs. When it is clear, this is true
// for every other type.
bool TradeExpenseRules::partnerOwedMore(const Document& doc) const
{
    // A supplier that paid for us is owed more; a client is owed more... by us when
    // it paid for us, so it owes us more when we paid for it.
    return (expenseTypeOf(doc) == PartnerPaidForUs) == m_terms.party->goodsComeIn;
}

QString TradeExpenseRules::post(Session& s, const Document& doc, const QString& memo,
                                bool red) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    // A self-operation fee moves no balance and returns no number, so audit stores no money link.
    if (expenseTypeOf(doc) == SelfOperationFee)
        return {};
    const bool owed = partnerOwedMore(doc);
    const Decimal amount = doc.amount(QStringLiteral("Amount"));
    const QString partner = doc.text(party.partnerColumn);
    // On account, only the partner's Payable balance moves, in the direction given by owed, and no
    // money document is made.
    if (!paidAtOnce(doc)) {
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, owed);
        return {};
    }
    GeneratedMoneyDocument money;
    money.accountNo = doc.text(QStringLiteral("RePayType"));
    money.departmentNo = doc.text(QStringLiteral("DepartmentNo"));
    money.employeeNo = doc.text(QStringLiteral("EmployeeNo"));
    // The money document is signed by direction. For example, an amount of 200 with owed false
    // gives -200.
    money.amount = owed ? amount : -amount;
    money.memo = memo;
    money.sourceNo = doc.orderNo();
    money.settledNo = doc.orderNo();
    money.red = red;
    const QString moneyNo = party.insertMoney(s, partner, money);
    // The flag is true here; unAudit passes false with the same amount to take the payment back
    // off.
    SetPaidAmount(conn, kind().masterTable, doc.orderNo(), true, amount);
    // Paying what a supplier laid out for us, or being paid back what we laid
    // out for a client: the partner's way of the money.
    AddAccountBalance(conn, money.accountNo, party.moneyComesIn(owed), amount);
    return moneyNo;
}

// Marks the bill audited first, then posts, formatting the settled memo with the bill's number.
// The money number is stored only when post made a money document.
void TradeExpenseRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    MarkAuditedToday(s, kind().masterTable, orderNo);
    const QString moneyNo =
        post(s, doc, QCoreApplication::translate(m_terms.context, m_terms.settledMemo).arg(orderNo),
             false);
    if (!moneyNo.isEmpty())
        SetDocField(conn, kind().masterTable, orderNo, moneyNo, m_terms.party->moneyLink);
}

void TradeExpenseRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString orderNo = doc.orderNo();
    const QString moneyNo = doc.text(party.moneyLink);
    // The bill must be audited, which means a CheckFlag of 1.
    if (doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        throw Refusal(Refused::MoneyNotAudited);
    // A bill on account is refused once anything has been paid or adjusted against it.
    if (!paidAtOnce(doc) && (!doc.amount(QStringLiteral("PayAmount")).isZero() ||
                             !doc.amount(QStringLiteral("AdjustAmount")).isZero()))
        throw Refusal(m_terms.settled);
    // Its generated money document changed on its own is not the expense's to undo.
    if (!moneyNo.isEmpty() &&
        (DocFlagIsSet(conn, party.money, QStringLiteral("HasRed"), moneyNo) ||
         !DocFlagIsSet(conn, party.money, QStringLiteral("CheckFlag"), moneyNo)))
        throw Refusal(Refused::OrderFollowerChanged);
    // The refusals above run before the flag changes, so a refused un-audit leaves the bill as it
    // was.
    MarkUnAudited(conn, kind().masterTable, orderNo, Refused::MoneyNotAudited);
    // Mirrors post: a self-operation fee moved no balance, so only the link is cleared.
    if (expenseTypeOf(doc) == SelfOperationFee) {
        SetDocField(conn, kind().masterTable, orderNo, QVariant(), party.moneyLink);
        return;
    }
    const bool owed = partnerOwedMore(doc);
    const Decimal amount = doc.amount(QStringLiteral("Amount"));
    // Passing !owed moves the partner's balance back the other way.
    if (!paidAtOnce(doc)) {
        party.addPartnerBalance(conn, doc.text(party.partnerColumn), PartnerBalance::Payable,
                                amount, !owed);
        return;
    }
    // Reverses the payment and the account balance even when no money number is stored. The money
    // document's rows are deleted only when it has one.
    SetPaidAmount(conn, kind().masterTable, orderNo, false, amount);
    AddAccountBalance(conn, doc.text(QStringLiteral("RePayType")), !party.moneyComesIn(owed),
                      amount);
    if (!moneyNo.isEmpty()) {
        DeleteOrderRows(conn, party.money, party.money + QStringLiteral("Detail"), moneyNo, true);
        SetDocField(conn, kind().masterTable, orderNo, QVariant(), party.moneyLink);
    }
}

QString TradeExpenseRules::redFlush(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString orderNo = doc.orderNo();
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(Refused::AlreadyRedFlushed);
    // The HasRed test comes first, so a bill that is already red-flushed gets AlreadyRedFlushed
    // rather than the refusal from MarkHasRed.
    MarkHasRed(conn, kind().masterTable, orderNo, Refused::OnlyAuditedRedFlush);
    Document copy =
        MakeRedCopy(s, doc,
                    {kind().billName,
                     QCoreApplication::translate(m_terms.context, m_terms.redMemo).arg(orderNo),
                     {QStringLiteral("Amount")},
                     {QStringLiteral("Amount")},
                     {party.moneyLink},
                     {}});
    // The red copy is settled by its own red money document, if any, below.
    copy.master.setValue(0, QStringLiteral("PayAmount"), 0);
    copy.master.setValue(0, QStringLiteral("AdjustAmount"), 0);
    const QString moneyNo = doc.text(party.moneyLink);
    // A money document that was already red-flushed on its own has had its money taken back, so it
    // must not be reversed a second time.
    const bool moneyReversed =
        !moneyNo.isEmpty() && DocFlagIsSet(conn, party.money, QStringLiteral("HasRed"), moneyNo);
    // Its money taken back on its own already: only the partner's balance remains
    // to be corrected, as for an expense not paid at once.
    if (moneyReversed)
        copy.master.setValue(0, QStringLiteral("CollateType"), 0);
    // The copy is stored before it is posted, so the red money document can refer to the copy's
    // number.
    InsertDocumentRows(conn, kind(), copy);
    const QString redMoney = post(
        s, copy, QCoreApplication::translate(m_terms.context, m_terms.redSettledMemo).arg(orderNo),
        true);
    // The red money number is stored on the copy, not on the original bill.
    if (!redMoney.isEmpty())
        SetDocField(conn, kind().masterTable, copy.orderNo(), redMoney, party.moneyLink);
    // The original money document is flagged HasRed here only when it was not reversed already;
    // the bill's own number is returned afterwards as the copy's.
    if (!moneyNo.isEmpty() && !moneyReversed)
        SetDocField(conn, party.money, moneyNo, 1, QStringLiteral("HasRed"));
    return copy.orderNo();
}
