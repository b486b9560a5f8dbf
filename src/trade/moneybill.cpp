/*
 * Validates, posts, un-posts and reverses supplier payments and client receipts, with one
 * TradeMoneyRules per side driven by its MoneyTerms. prepare normalizes lines and totals by pay
 * type, and checkDocument refuses incomplete documents. audit, unAudit and redFlush all go through
 * post, which reads the stored settling lines and moves partner balances, advances and the
 * settlement account. Its forward flag decides whether each move is made or undone, so un-audit
 * mirrors audit.
 */
#include "trade/moneybill.h"

#include "book/session.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "sql/tableutils.h"

#include <QCoreApplication>

namespace
{

// A null or non-numeric PayType reads as 0, which checkDocument refuses as outside 1 to 5.
int payTypeOf(const Document& doc)
{
    return doc.value(QStringLiteral("PayType")).toInt();
}

// Only types 1 and 3 carry lines; prepare drops the lines of every other type.
bool keepsLines(int payType)
{
    return payType == PayOnAccount || payType == AdvanceOffsetsAccount;
}

// Types 3 and 4 move value only between the partner's balance and advance, so they need no
// settlement account.
bool usesAccount(int payType)
{
    return payType != AdvanceOffsetsAccount && payType != AccountToAdvance;
}

Decimal lineSum(const RecordSet& lines, const QString& column)
{
    Decimal sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        sum += Decimal::fromVariant(lines.value(row, column));
    return sum;
}

// Sales selects the receipt tables, otherwise the payment tables; lineKey PayOrderNo is the column
// that decides whether a line is blank.
DocumentKind moneyKind(bool sales)
{
    const QString table = sales ? QStringLiteral("XSReceive") : QStringLiteral("JHPay");
    return {.moduleNo = sales ? QStringLiteral("frmXSPay") : QStringLiteral("frmJHPay"),
            .caption = sales ? QStringLiteral("Gathering Bill") : QStringLiteral("Payment Bill"),
            .masterTable = table,
            .detailTable = table + QStringLiteral("Detail"),
            .masterSql = sales ? QStringLiteral("SQLXSPay") : QStringLiteral("SQLJHPay"),
            .detailSql =
                sales ? QStringLiteral("SQLXSPayDetail") : QStringLiteral("SQLJHPayDetail"),
            .billName = table,
            .lineKey = QStringLiteral("PayOrderNo")};
}

} // namespace

// Example: amount 150 over open lines of 100, 80 and 50 gives NowCollated 100, then 50 (80 exceeds
// the 50 left), then 0. Comparison is by absolute value, so a negative amount spreads over
// negative open values alike. Blank lines keep their values.
void AutoAllot(RecordSet& lines, Decimal amount)
{
    auto number = [&](int row, const char* column) {
        return Decimal::fromVariant(lines.value(row, QLatin1String(column)));
    };
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Document::isBlankLine(lines, row, QStringLiteral("PayOrderNo")))
            continue;
        const Decimal open = number(row, "NeedPayAmount") - number(row, "RealPayAmount");
        Decimal now;
        if (!amount.isZero()) {
            now = open.abs() > amount.abs() ? amount : open;
            amount -= now;
        }
        lines.setValue(row, QStringLiteral("NowCollated"), now.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("Amount"),
                                (now + number(row, "Adjust")).toVariant());
    }
}

// Function-local statics are built once, so the reference each TradeMoneyRules keeps stays valid
// for the program's life.
const MoneyTerms& PaymentTerms()
{
    static const MoneyTerms terms{.party = &PurchaseParty(),
                                  .kind = moneyKind(false),
                                  .context = "Payment",
                                  .partnerEmpty = Refused::PaymentSupplierEmpty,
                                  .payTypeMissing = Refused::PayTypeMissing,
                                  .accountMissing = Refused::PaymentAccountMissing,
                                  .amountMissing = Refused::PaymentAmountMissing,
                                  .notLines = Refused::PaymentNotLines,
                                  .fromBillUnAudit = Refused::PaymentFromReceiptUnAudit};
    return terms;
}

const MoneyTerms& ReceiptTerms()
{
    static const MoneyTerms terms{.party = &SalesParty(),
                                  .kind = moneyKind(true),
                                  .context = "Receipt",
                                  .partnerEmpty = Refused::ReceiptClientEmpty,
                                  .payTypeMissing = Refused::GatheringTypeMissing,
                                  .accountMissing = Refused::GatheringAccountMissing,
                                  .amountMissing = Refused::ReceiveAmountMissing,
                                  .notLines = Refused::ReceiveNotLines,
                                  .fromBillUnAudit = Refused::ReceiptFromDeliveryUnAudit};
    return terms;
}

TradeMoneyRules::TradeMoneyRules(const MoneyTerms& terms)
    : DocumentRules(terms.kind), m_terms(terms)
{
}

void TradeMoneyRules::prepare(Document& doc) const
{
    if (doc.isEmpty())
        return;
    const int payType = payTypeOf(doc);
    RecordSet& lines = doc.lines;
    if (!keepsLines(payType))
        lines.clear();
    // Walks backwards so removing a row does not shift rows not yet visited.
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (Document::isBlankLine(lines, row, kind().lineKey))
            lines.removeRow(row);
    // Each kept line's Amount becomes NowCollated plus Adjust, e.g. 95 plus 5 gives 100, so
    // checkDocument compares the header against current line values.
    for (int row = 0; row < lines.rowCount(); ++row)
        lines.setValueIfPresent(
            row, QStringLiteral("Amount"),
            (Decimal::fromVariant(lines.value(row, QStringLiteral("NowCollated"))) +
             Decimal::fromVariant(lines.value(row, QStringLiteral("Adjust"))))
                .toVariant());
    RecordSet& master = doc.master;
    // For types without lines the total is reset, so post does not subtract a stale adjustment
    // from the account move.
    master.setValueIfPresent(0, QStringLiteral("TAdjustAmount"),
                             keepsLines(payType) && lines.hasField(QStringLiteral("Adjust"))
                                 ? lineSum(lines, QStringLiteral("Adjust")).toVariant()
                                 : Decimal().toVariant());
    master.setValueIfPresent(0, QStringLiteral("RecordCount"), lines.rowCount());
    // Keeps a previously chosen account from staying on a document that moves none.
    if (!usesAccount(payType)) {
        master.setValueIfPresent(0, QStringLiteral("RePayType"), QVariant());
        master.setValueIfPresent(0, QStringLiteral("BankNo"), QVariant());
    }
}

Refused::Code TradeMoneyRules::checkDocument(const Document& doc) const
{
    // Checks run in a fixed order and return the first failure: date, partner, pay type, account,
    // amount, then lines.
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(m_terms.party->partnerColumn).isEmpty())
        return m_terms.partnerEmpty;
    const int payType = payTypeOf(doc);
    if (payType < PayOnAccount || payType > PayDirectly)
        return m_terms.payTypeMissing;
    if (usesAccount(payType) && doc.text(QStringLiteral("RePayType")).isEmpty())
        return m_terms.accountMissing;
    const QVariant amount = doc.value(QStringLiteral("Amount"));
    // Blank or whitespace-only text counts as missing like null; zero is accepted.
    if (amount.isNull() ||
        (amount.typeId() == QMetaType::QString && amount.toString().trimmed().isEmpty()))
        return m_terms.amountMissing;
    if (keepsLines(payType)) {
        if (doc.lines.rowCount() == 0)
            return Refused::ReceiptLinesEmpty;
        // Both sides are rounded to two places, so a header of 100.004 against lines totalling
        // 100.00 passes.
        if (doc.amount(QStringLiteral("Amount")).rounded(2) !=
            lineSum(doc.lines, QStringLiteral("Amount")).rounded(2))
            return m_terms.notLines;
    }
    return Refused::None;
}

RecordSet TradeMoneyRules::settlingLines(Connection& conn, const QString& orderNo) const
{
    const TradeParty& party = *m_terms.party;
    // TableType is 1 when PayOrderNo names one of the party's bills, 2 when it names an expense,
    // null otherwise; bills are checked first. The order number is bound as a parameter.
    SqlRows q = conn.exec(
        QStringLiteral("SELECT d.*, CASE WHEN EXISTS (SELECT 1 FROM %2 b WHERE b.OrderNo = "
                       "d.PayOrderNo) THEN 1 WHEN EXISTS (SELECT 1 FROM %3 e WHERE e.OrderNo = "
                       "d.PayOrderNo) THEN 2 END AS TableType FROM %1 d WHERE d.OrderNo = ? "
                       "ORDER BY d.SerialNo")
            .arg(kind().detailTable, checkedIdentifier(party.bills),
                 checkedIdentifier(party.expenses)),
        {orderNo});
    return RecordSet::fromQuery(q);
}

void TradeMoneyRules::post(Session& s, const Document& doc, const RecordSet& lines,
                           bool forward) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString partner = doc.text(party.partnerColumn);
    const QString account = doc.text(QStringLiteral("RePayType"));
    const Decimal amount = doc.amount(QStringLiteral("Amount"));
    const Decimal adjusted = doc.amount(QStringLiteral("TAdjustAmount"));
    // Money paid to a supplier leaves the account; money from a client comes in.
    const bool accountAdds = party.moneyComesIn(true) == forward;
    // Every call below passes forward or its negation, so un-audit repeats the same moves with
    // each direction reversed.
    switch (payTypeOf(doc)) {
    case PayOnAccount:
        party.allocate(conn, lines, forward);
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, !forward);
        // The account moves amount less adjustment: 100 with TAdjustAmount 5 moves 95, while the
        // payable balance takes the full 100.
        AddAccountBalance(conn, account, accountAdds, amount - adjusted);
        return;
    case PayInAdvance:
        party.addPartnerBalance(conn, partner, PartnerBalance::Advance, amount, forward);
        AddAccountBalance(conn, account, accountAdds, amount);
        return;
    case AdvanceOffsetsAccount:
        party.allocate(conn, lines, forward);
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, !forward);
        party.addPartnerBalance(conn, partner, PartnerBalance::Advance, amount, !forward);
        return;
    case AccountToAdvance:
        party.addPartnerBalance(conn, partner, PartnerBalance::Advance, amount, forward);
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, forward);
        return;
    case PayDirectly:
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, !forward);
        AddAccountBalance(conn, account, accountAdds, amount);
        return;
    }
    // Reached only for a pay type outside 1 to 5, which checkDocument also refuses.
    throw Refusal(m_terms.payTypeMissing);
}

void TradeMoneyRules::audit(Session& s, const Document& doc) const
{
    // Posts the lines stored under the order number, with their TableType, not the in-memory
    // doc.lines.
    MarkAuditedToday(s, kind().masterTable, doc.orderNo());
    post(s, doc, settlingLines(s.conn, doc.orderNo()), true);
}

void TradeMoneyRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString orderNo = doc.orderNo();
    if (doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        throw Refusal(Refused::MoneyNotAudited);
    // Refused while FindPaidFollower finds a party bill linked to this document through
    // billMoneyLink.
    if (FindPaidFollower(conn, party.billMoneyLink, party.bills, party.money, orderNo))
        throw Refusal(m_terms.fromBillUnAudit);
    // An order's advance or an expense paid at once is taken back by its source.
    for (const QString& sources : {party.orders, party.returnOrders, party.expenses}) {
        // Any audited order, return order or expense whose moneyLink names this document blocks
        // un-audit, and the refusal names that source.
        const QString source =
            conn.scalar(QStringLiteral("SELECT OrderNo FROM %1 WHERE %2 = ? AND "
                                       "COALESCE(CheckFlag, 0) = 1")
                            .arg(checkedIdentifier(sources), checkedIdentifier(party.moneyLink)),
                        {orderNo})
                .toString();
        if (!source.isEmpty())
            throw Refusal(Refused::MoneyFromSourceUnAudit, {source});
    }
    MarkUnAudited(conn, kind().masterTable, orderNo, Refused::MoneyNotAudited);
    post(s, doc, settlingLines(conn, orderNo), false);
}

QString TradeMoneyRules::redFlush(Session& s, const Document& doc) const
{
    const QStringList negatedLines{QStringLiteral("NowCollated"), QStringLiteral("Adjust"),
                                   QStringLiteral("Amount")};
    const Document copy = StoreRedCopy(
        s, kind(), doc,
        {kind().billName,
         QCoreApplication::translate(m_terms.context, "Invalided bill [%1]").arg(doc.orderNo()),
         {QStringLiteral("Amount"), QStringLiteral("TAdjustAmount")},
         negatedLines,
         {},
         {}});
    // Re-read under the copy's own number; posting the negated values forward undoes the original,
    // e.g. an audited 100 is reversed by a copy of -100.
    RecordSet lines = settlingLines(s.conn, copy.orderNo());
    post(s, copy, lines, true);
    return copy.orderNo();
}
