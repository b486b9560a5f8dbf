/*
 * Describes the three finance document kinds and the rules that check them and move account
 * balances. FinanceDocumentKind builds each kind's tables, SQL names, bill name and line key once.
 * prepare runs before checkDocument so that saving-and-drawing lines missing an account are gone
 * before the lines are counted. audit, unAudit and redFlush all change balances through post:
 * audit posts the bill forward, unAudit posts it back, and redFlush posts its stored red copy
 * forward.
 */
#include "finance/financebill.h"

#include "book/session.h"
#include "documents/posting.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <QMap>

namespace
{

// Expense and income both use ExpenseNo as the line key. The Bank case only breaks out of the
// switch, so the bank kind after it is also what any value outside the three cases gets.
DocumentKind kindOf(FinanceKind kind)
{
    switch (kind) {
    case FinanceKind::Expense:
        return {.moduleNo = QStringLiteral("frmCWExpense"),
                .caption = QStringLiteral("Other-Expense Bill"),
                .masterTable = QStringLiteral("CWExpense"),
                .detailTable = QStringLiteral("CWExpenseDetail"),
                .masterSql = QStringLiteral("SQLCWExpense"),
                .detailSql = QStringLiteral("SQLCWExpenseDetail"),
                .billName = QStringLiteral("CWExpense"),
                .lineKey = QStringLiteral("ExpenseNo"),
                .masterSums = {QStringLiteral("Amount")}};
    case FinanceKind::Income:
        return {.moduleNo = QStringLiteral("frmCWIncome"),
                .caption = QStringLiteral("Other-Income Bill"),
                .masterTable = QStringLiteral("CWInCome"),
                .detailTable = QStringLiteral("CWInComeDetail"),
                .masterSql = QStringLiteral("SQLCWIncome"),
                .detailSql = QStringLiteral("SQLCWIncomeDetail"),
                .billName = QStringLiteral("CWInCome"),
                .lineKey = QStringLiteral("ExpenseNo"),
                .masterSums = {QStringLiteral("Amount")}};
    case FinanceKind::Bank:
        break;
    }
    // The bank line key is OutRePayType, so a saving-and-drawing line counts as not blank by its
    // outgoing account.
    return {.moduleNo = QStringLiteral("frmCWBank"),
            .caption = QStringLiteral("Saving && Drawing"),
            .masterTable = QStringLiteral("CWBank"),
            .detailTable = QStringLiteral("CWBankDetail"),
            .masterSql = QStringLiteral("SQLCWBank"),
            .detailSql = QStringLiteral("SQLCWBankDetail"),
            .billName = QStringLiteral("CWBank"),
            .lineKey = QStringLiteral("OutRePayType"),
            .masterSums = {QStringLiteral("Amount")}};
}

QString textAt(const RecordSet& lines, int row, const char* column)
{
    // Trimmed, so an account of spaces only counts as empty, both in prepare and in the
    // same-account check.
    return lines.value(row, QLatin1String(column)).toString().trimmed();
}

} // namespace

const DocumentKind& FinanceDocumentKind(FinanceKind kind)
{
    // Each kind is built once, on the first call, and lives for the rest of the program, so the
    // returned reference stays valid.
    static const DocumentKind expense = kindOf(FinanceKind::Expense);
    static const DocumentKind income = kindOf(FinanceKind::Income);
    static const DocumentKind bank = kindOf(FinanceKind::Bank);
    return kind == FinanceKind::Expense ? expense : kind == FinanceKind::Income ? income : bank;
}

FinanceRules::FinanceRules(FinanceKind kind)
    : DocumentRules(FinanceDocumentKind(kind)), m_kind(kind)
{
}

void FinanceRules::prepare(Document& doc) const
{
    if (m_kind != FinanceKind::Bank)
        return;
    RecordSet& lines = doc.lines;
    // Walks backwards so that removing a row does not shift the rows still to be visited.
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (textAt(lines, row, "OutRePayType").isEmpty() ||
            textAt(lines, row, "InRePayType").isEmpty())
            lines.removeRow(row);
}

Refused::Code FinanceRules::checkDocument(const Document& doc) const
{
    // The checks run in a fixed order and the first failure is returned. An undated bill with no
    // lines reports DocumentDateEmpty, not the empty lines.
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (m_kind != FinanceKind::Bank && doc.text(QStringLiteral("RePayType")).isEmpty())
        return m_kind == FinanceKind::Expense ? Refused::OtherExpenseAccountMissing
                                              : Refused::OtherIncomeAccountMissing;
    bool hasLine = false;
    // Stops at the first line that is not blank.
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return m_kind == FinanceKind::Bank ? Refused::DeliveryLinesEmpty
                                           : Refused::ReceiptLinesEmpty;
    for (int row = 0; row < doc.lines.rowCount(); ++row) {
        const QString out = textAt(doc.lines, row, "OutRePayType");
        // The match ignores case, so "Cash" out and "cash" in is refused. A row with no outgoing
        // account is not compared.
        if (!out.isEmpty() &&
            out.compare(textAt(doc.lines, row, "InRePayType"), Qt::CaseInsensitive) == 0)
            return Refused::BankSameAccount;
    }
    return Refused::None;
}

void FinanceRules::post(Connection& conn, const Document& doc, bool forward) const
{
    if (m_kind != FinanceKind::Bank) {
        // An expense leaves the account, an income comes in.
        AddAccountBalance(conn, doc.text(QStringLiteral("RePayType")),
                          (m_kind == FinanceKind::Income) == forward,
                          doc.amount(QStringLiteral("Amount")));
        return;
    }
    // Net change per account, applied in account order: bills moving money
    // between the same accounts the other way lock them alike.
    QMap<QString, Decimal> change;
    // For example, 100 from A to B plus 30 from B to A nets A −70 and B +70. Each account then
    // gets one call, in QMap key order. The change for an empty account name is dropped.
    for (int row = 0; row < doc.lines.rowCount(); ++row) {
        const Decimal amount = Decimal::fromVariant(doc.lines.value(row, QStringLiteral("Amount")));
        change[textAt(doc.lines, row, "OutRePayType")] -= amount;
        change[textAt(doc.lines, row, "InRePayType")] += amount;
    }
    for (auto it = change.cbegin(); it != change.cend(); ++it)
        if (!it.key().isEmpty())
            AddAccountBalance(conn, it.key(), forward, *it);
}

void FinanceRules::audit(Session& s, const Document& doc) const
{
    // The bill is marked audited before its balances move, both with the same session.
    MarkAuditedToday(s, kind().masterTable, doc.orderNo());
    post(s.conn, doc, true);
}

void FinanceRules::unAudit(Session& s, const Document& doc) const
{
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(), Refused::MoneyNotAudited);
    post(s.conn, doc, false);
}

QString FinanceRules::redFlush(Session& s, const Document& doc) const
{
    const Document copy = StoreRedCopy(
        s, kind(), doc,
        {kind().billName,
         QCoreApplication::translate("Finance", "Invalided bill [%1]").arg(doc.orderNo()),
         {QStringLiteral("Amount")},
         {QStringLiteral("Amount")},
         {},
         {}});
    // Only the red copy is posted, and forward, since it is a new bill of its own. Its order
    // number is what the caller gets back.
    post(s.conn, copy, true);
    return copy.orderNo();
}
