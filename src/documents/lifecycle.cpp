#include "documents/lifecycle.h"

#include "ui/framework/context.h"
#include "base/decimal.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "sql/tableutils.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"
#include "common/userlog.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Documents", text);
}

void changeState(Connection& conn, const QString& table, const QString& orderNo,
                 const QString& assignments, const QString& expected, const QVariantList& binds,
                 const QString& refusal)
{
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo = ? AND %3 AND COALESCE(RedFlag, 0) = 0 "
                       "AND COALESCE(HasRed, 0) = 0")
            .arg(checkedIdentifier(table), assignments, expected),
        QVariantList(binds) << orderNo);
    if (changed != 1)
        throw DocumentRefusal(refusal);
}

enum class Step { Audit, UnAudit, RedFlush };

struct StepTexts {
    const char* right;
    const char* success; // %1 module, %2 number
    const char* failure; // %1 module, %2 number; the reason follows
};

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
DocumentOutcome runStep(Connection& conn, const DocumentRules& rules, const QString& orderNo,
                        Step step, const std::function<QString(const Document&)>& work)
{
    const DocumentKind& kind = rules.kind();
    const StepTexts texts = textsOf(step);
    DocumentOutcome outcome;
    try {
        if (!CurrentOperatorMay(conn, kind.moduleNo, QLatin1String(texts.right)))
            throw DocumentRefusal(NotAuthorizedMessage());
        QString resultNo;
        inTransaction(conn, [&] {
            const Document doc = ReadDocument(conn, kind, orderNo);
            if (doc.isEmpty())
                throw DocumentRefusal(step == Step::Audit
                                          ? tr("The empty bill can not be audited!")
                                          : tr("The bill no longer exists; it was deleted by "
                                               "another user."));
            resultNo = work(doc);
        });
        outcome = {true, resultNo, {}};
    } catch (const DocumentRefusal& refusal) {
        outcome.error = refusal.message();
    } catch (const DbError& e) {
        outcome.error = e.message();
    }
    const QString& user = ctx().strUserName;
    if (outcome.ok)
        WriteUserLog(conn, user, QString::fromUtf8(texts.success).arg(kind.caption, orderNo));
    else
        WriteUserLog(conn, user,
                     QString::fromUtf8(texts.failure).arg(kind.caption, orderNo) + outcome.error);
    return outcome;
}

} // namespace

QString DocumentRules::checkBill(const Document&) const
{
    return {};
}

void DocumentRules::audit(Connection& conn, const Document& doc) const
{
    MarkAudited(conn, m_kind.masterTable, doc.orderNo(), conn.serverTime(),
                tr("The bill  has  audited,it can not be audited again!"));
}

void DocumentRules::unAudit(Connection& conn, const Document& doc) const
{
    MarkUnAudited(conn, m_kind.masterTable, doc.orderNo(),
                  tr("The bill  has not  audited,, unable to anti-audit!"));
}

QString DocumentRules::redFlush(Connection&, const Document&) const
{
    throw DocumentRefusal(tr("This bill can not be invalided."));
}

Document MakeRedCopy(Connection& conn, const Document& doc, const RedCopyRules& rules)
{
    const QString copyNo = NewOrderNo(conn, rules.billName, true);
    if (copyNo.isEmpty())
        throw DocumentRefusal(tr("Fetch bill number failed! Please make sure whether the network "
                                 "connection is normal."));
    Document copy = doc;
    RecordSet& master = copy.master;
    master.setValue(0, QStringLiteral("OrderNo"), copyNo);
    master.setValue(0, QStringLiteral("RedFlag"), 1);
    master.setValue(0, QStringLiteral("RedMan"), ctx().strUserName);
    master.setValue(0, QStringLiteral("RedDate"), conn.serverTime());
    master.setValue(0, QStringLiteral("HasRed"), 0);
    master.setValue(0, QStringLiteral("Memo"), rules.memo);
    for (const QString& column : rules.clearedMaster)
        master.setValue(0, column, QVariant());
    for (const QString& column : rules.negatedMaster)
        master.setValue(0, column, (-Decimal::fromVariant(master.value(0, column))).toVariant());
    for (int row = 0; row < copy.lines.rowCount(); ++row) {
        copy.lines.setValue(row, QStringLiteral("OrderNo"), copyNo);
        for (const QString& column : rules.negatedLines)
            copy.lines.setValue(row, column,
                                (-Decimal::fromVariant(copy.lines.value(row, column))).toVariant());
        for (const QString& column : rules.clearedLines)
            copy.lines.setValue(row, column, 0);
    }
    return copy;
}

void InsertDocumentRows(Connection& conn, const DocumentKind& kind, const Document& doc)
{
    InsertAllRecords(conn, kind.masterTable, doc.master);
    InsertAllRecords(conn, kind.detailTable, doc.lines);
}

void MarkAudited(Connection& conn, const QString& table, const QString& orderNo,
                 const QDateTime& when, const QString& refusal)
{
    changeState(conn, table, orderNo, QStringLiteral("CheckFlag = 1, CheckMan = ?, CheckDate = ?"),
                QStringLiteral("COALESCE(CheckFlag, 0) = 0"), {ctx().strUserName, when}, refusal);
}

void MarkUnAudited(Connection& conn, const QString& table, const QString& orderNo,
                   const QString& refusal)
{
    changeState(conn, table, orderNo,
                QStringLiteral("CheckFlag = 0, CheckMan = '', CheckDate = NULL"),
                QStringLiteral("CheckFlag = 1"), {}, refusal);
}

void MarkHasRed(Connection& conn, const QString& table, const QString& orderNo,
                const QString& refusal)
{
    changeState(conn, table, orderNo, QStringLiteral("HasRed = 1"), QStringLiteral("CheckFlag = 1"),
                {}, refusal);
}

DocumentOutcome SaveDocument(Connection& conn, const DocumentRules& rules, Document& doc,
                             SaveMode mode)
{
    const QString problem = rules.checkBill(doc);
    if (!problem.isEmpty())
        return {false, doc.orderNo(), problem};
    return SaveDocument(conn, rules.kind(), doc, mode);
}

DocumentOutcome AuditDocument(Connection& conn, const DocumentRules& rules, const QString& orderNo)
{
    return runStep(conn, rules, orderNo, Step::Audit, [&](const Document& doc) {
        rules.audit(conn, doc);
        return doc.orderNo();
    });
}

DocumentOutcome UnAuditDocument(Connection& conn, const DocumentRules& rules,
                                const QString& orderNo)
{
    return runStep(conn, rules, orderNo, Step::UnAudit, [&](const Document& doc) {
        rules.unAudit(conn, doc);
        return doc.orderNo();
    });
}

DocumentOutcome RedFlushDocument(Connection& conn, const DocumentRules& rules,
                                 const QString& orderNo)
{
    return runStep(conn, rules, orderNo, Step::RedFlush,
                   [&](const Document& doc) { return rules.redFlush(conn, doc); });
}
