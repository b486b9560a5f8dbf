/*
 * Runs the life steps of a document (save, audit, anti-audit, red flush) and holds the guarded
 * single-row state changes they rest on. Each public step goes through runStep, which checks the
 * operator's right, then in one transaction rereads the document for change, hands it to a
 * DocumentRules hook and logs success. Any Refusal or DbError becomes the outcome's error and a
 * failure log line. The Mark* helpers all end in changeState, which refuses unless exactly one row
 * was in the expected state, so two clients cannot post the same step twice.
 */
#include "documents/lifecycle.h"

#include "base/decimal.h"
#include "book/session.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

namespace
{

// Shared guard of every state change. The binds fill the placeholders of `assignments` first and
// OrderNo last, matching their order in the statement, so `expected` must hold no placeholders.
// Red copies (RedFlag) and red-flushed documents (HasRed) never match, and a missing or already
// changed row gives 0 affected rows and the refusal.
void changeState(Connection& conn, const QString& table, const QString& orderNo,
                 const QString& assignments, const QString& expected, const QVariantList& binds,
                 Refused::Code refusal)
{
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo = ? AND %3 AND COALESCE(RedFlag, 0) = 0 "
                       "AND COALESCE(HasRed, 0) = 0")
            .arg(checkedIdentifier(table), assignments, expected),
        QVariantList(binds) << orderNo);
    if (changed != 1)
        throw Refusal(refusal);
}

enum class Step { Audit, UnAudit, RedFlush };

struct StepTexts {
    const char* right;
    const char* success; // %1 module, %2 number
    const char* failure; // %1 module, %2 number; the reason follows
};

// The RedFlush case breaks out so that the final return serves it.
StepTexts textsOf(Step step)
{
    switch (step) {
    case Step::Audit:
        return {"bCheck", "Audit[%1 ] ,the bill number is (%2)",
                "Audit[%1]has failed,the bill number is(%2,reason:"};
    case Step::UnAudit:
        return {"bUnCheck", "Anti-audit[%1 ],the bill number is (%2)",
                "Anti-audit[%1]has failed,the bill number (%2,reason:"};
    case Step::RedFlush:
        break;
    }
    return {"bRed", "Invaild[%1 ],the bill number(%2)",
            "Invailding[%1]has failed,the bill number(%2,Reason:"};
}

// Runs one step of a document's life in a transaction and logs it.
DocumentOutcome runStep(Session& s, const DocumentRules& rules, const QString& orderNo, Step step,
                        const std::function<QString(const Document&)>& work)
{
    // The right is checked before the transaction starts, so a refused right neither reads nor
    // locks the document.
    const DocumentKind& kind = rules.kind();
    const StepTexts texts = textsOf(step);
    DocumentOutcome outcome;
    try {
        RequireOperatorRight(s, kind.moduleNo, QLatin1String(texts.right));
        QString resultNo;
        inTransaction(s.conn, [&] {
            const Document doc = ReadDocument(s.conn, kind, orderNo, DocumentRead::ToChange);
            // A document gone before audit gets its own refusal; the other steps report it as
            // gone.
            if (doc.isEmpty())
                throw Refusal(step == Step::Audit ? Refused::EmptyDocumentAudit
                                                  : Refused::DocumentGone);
            resultNo = work(doc);
            // The success line is written inside the transaction, so it is kept only when the step
            // commits.
            LogWithinAction(s, QString::fromUtf8(texts.success).arg(kind.caption, orderNo));
        });
        outcome = {true, resultNo, {}};
    } catch (const Refusal& refusal) {
        outcome.error = refusal.message();
        outcome.refusal = refusal.code();
    } catch (const DbError& e) {
        outcome.error = e.message();
    }
    // The failure line is written after the rollback, outside the transaction, so it stays.
    if (!outcome.ok)
        WriteUserLog(s,
                     QString::fromUtf8(texts.failure).arg(kind.caption, orderNo) + outcome.error);
    return outcome;
}

} // namespace

Refused::Code DocumentRules::checkDocument(const Document&) const
{
    return Refused::None;
}

void DocumentRules::audit(Session& s, const Document& doc) const
{
    // Audit stamps the operator and the full server time; kinds that post money or stock use
    // MarkAuditedToday instead.
    MarkAudited(s, m_kind.masterTable, doc.orderNo(), s.conn.serverTime(), Refused::AlreadyAudited);
}

void DocumentRules::unAudit(Session& s, const Document& doc) const
{
    MarkUnAudited(s.conn, m_kind.masterTable, doc.orderNo(), Refused::NotAudited);
}

QString DocumentRules::redFlush(Session&, const Document&) const
{
    // A kind that keeps this base version can never be red-flushed through RedFlushDocument.
    throw Refusal(Refused::CannotRedFlush);
}

Document MakeRedCopy(Session& s, const Document& doc, const RedCopyRules& rules)
{
    // The new number is taken in the caller's transaction, so it is given back if the red flush
    // rolls back.
    const QString copyNo = NewOrderNo(s, rules.billName, true);
    Document copy = doc;
    RecordSet& master = copy.master;
    master.setValue(0, QStringLiteral("OrderNo"), copyNo);
    master.setValue(0, QStringLiteral("RedFlag"), 1);
    master.setValue(0, QStringLiteral("RedMan"), s.user.strUserName);
    master.setValue(0, QStringLiteral("RedDate"), s.conn.serverTime());
    master.setValue(0, QStringLiteral("HasRed"), 0);
    master.setValue(0, QStringLiteral("Memo"), rules.memo);
    // Master columns are cleared to null, whereas cleared line columns are set to 0.
    for (const QString& column : rules.clearedMaster)
        master.setValue(0, column, QVariant());
    for (const QString& column : rules.negatedMaster)
        master.setValue(0, column, (-Decimal::fromVariant(master.value(0, column))).toVariant());
    for (int row = 0; row < copy.lines.rowCount(); ++row) {
        copy.lines.setValue(row, QStringLiteral("OrderNo"), copyNo);
        // Negation goes through Decimal, e.g. a Quantity of 5 becomes -5; a line column listed
        // both negated and cleared ends as 0 because clearing comes second.
        for (const QString& column : rules.negatedLines)
            copy.lines.setValue(row, column,
                                (-Decimal::fromVariant(copy.lines.value(row, column))).toVariant());
        for (const QString& column : rules.clearedLines)
            copy.lines.setValue(row, column, 0);
    }
    return copy;
}

Document StoreRedCopy(Session& s, const DocumentKind& kind, const Document& doc,
                      const RedCopyRules& rules)
{
    // This check runs first so an already red-flushed document gets its own refusal; MarkHasRed
    // would otherwise refuse it as not audited.
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(Refused::AlreadyRedFlushed);
    MarkHasRed(s.conn, kind.masterTable, doc.orderNo(), Refused::OnlyAuditedRedFlush);
    const Document copy = MakeRedCopy(s, doc, rules);
    InsertDocumentRows(s.conn, kind, copy);
    return copy;
}

void InsertDocumentRows(Connection& conn, const DocumentKind& kind, const Document& doc)
{
    InsertAllRecords(conn, kind.masterTable, doc.master);
    InsertAllRecords(conn, kind.detailTable, doc.lines);
}

void MarkAudited(Session& s, const QString& table, const QString& orderNo, const QDateTime& when,
                 Refused::Code refusal)
{
    changeState(s.conn, table, orderNo,
                QStringLiteral("CheckFlag = 1, CheckMan = ?, CheckDate = ?"),
                QStringLiteral("COALESCE(CheckFlag, 0) = 0"), {s.user.strUserName, when}, refusal);
}

void MarkAuditedToday(Session& s, const QString& table, const QString& orderNo,
                      Refused::Code refusal)
{
    // Midnight of the server's date, e.g. a server time of 15:42 is recorded as 00:00 of that day.
    MarkAudited(s, table, orderNo, QDateTime(s.conn.serverTime().date(), QTime(0, 0)), refusal);
}

void MarkUnAudited(Connection& conn, const QString& table, const QString& orderNo,
                   Refused::Code refusal)
{
    changeState(conn, table, orderNo,
                QStringLiteral("CheckFlag = 0, CheckMan = '', CheckDate = NULL"),
                QStringLiteral("CheckFlag = 1"), {}, refusal);
}

void MarkHasRed(Connection& conn, const QString& table, const QString& orderNo,
                Refused::Code refusal)
{
    changeState(conn, table, orderNo, QStringLiteral("HasRed = 1"), QStringLiteral("CheckFlag = 1"),
                {}, refusal);
}

DocumentOutcome SaveDocument(Session& s, const DocumentRules& rules, Document& doc, SaveMode mode)
{
    // Preparing and checking work on a copy, so a refused or failed save leaves the window's
    // document untouched; it is replaced only on success, carrying the prepared shape and whatever
    // the store wrote.
    Document prepared = doc; // the caller's document stays as it was on failure
    rules.prepare(prepared);
    const Refused::Code problem = rules.checkDocument(prepared);
    // A check refusal returns before any transaction or log line.
    if (problem != Refused::None)
        return {false, doc.orderNo(), RefusalText(problem), problem};
    // Hands on to the DocumentKind overload, running beforeStore within its saving transaction.
    const DocumentOutcome outcome = SaveDocument(
        s, rules.kind(), prepared, mode, [&](Document& saved) { rules.beforeStore(s, saved); });
    if (outcome.ok)
        doc = prepared;
    return outcome;
}

DocumentOutcome AuditDocument(Session& s, const DocumentRules& rules, const QString& orderNo)
{
    return runStep(s, rules, orderNo, Step::Audit, [&](const Document& doc) {
        rules.audit(s, doc);
        // The outcome reports the audited document's own number.
        return doc.orderNo();
    });
}

DocumentOutcome UnAuditDocument(Session& s, const DocumentRules& rules, const QString& orderNo)
{
    return runStep(s, rules, orderNo, Step::UnAudit, [&](const Document& doc) {
        rules.unAudit(s, doc);
        return doc.orderNo();
    });
}

DocumentOutcome RedFlushDocument(Session& s, const DocumentRules& rules, const QString& orderNo)
{
    return runStep(s, rules, orderNo, Step::RedFlush,
                   [&](const Document& doc) { return rules.redFlush(s, doc); });
}
