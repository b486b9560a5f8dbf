/*
 * Checks that a text holds one statement and learns its result columns without letting it write.
 * SingleStatement finds the first semicolon outside quotes and comments. ProbeStatementColumns
 * wraps the text in a SELECT that returns no rows and runs it inside a ReadOnlyProbe. That probe
 * opens a transaction, sets it read-only, and rolls it back when it goes out of scope.
 */
#include "common/statementprobe.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/transaction.h"

#include <QSqlRecord>
#include <exception>

namespace
{

// Ends the connection's read-only state however the probe ends.
class ReadOnlyProbe
{
public:
    // The Transaction member is built before this body, so the read-only statement runs inside the
    // open transaction.
    explicit ReadOnlyProbe(Connection& conn) : m_conn(conn), m_transaction(conn)
    {
        conn.exec(conn.dialect().readOnly());
    }
    ~ReadOnlyProbe()
    {
        // No exception may leave a destructor, so a DbError from the rollback or the reset is
        // swallowed.
        try {
            m_transaction.rollback();
            if (!m_conn.dialect().endReadOnly().isEmpty())
                m_conn.exec(m_conn.dialect().endReadOnly());
        } catch (const DbError&) {
            // The connection reports its own failure on its next use.
        }
    }
    ReadOnlyProbe(const ReadOnlyProbe&) = delete;
    ReadOnlyProbe& operator=(const ReadOnlyProbe&) = delete;

private:
    Connection& m_conn;
    Transaction m_transaction;
};

} // namespace

QString SingleStatement(const QString& text)
{
    QString body = text.trimmed();
    qsizetype end = -1; // where the first semicolon outside quotes and comments stands
    QChar quote;
    // The loop stops at the first semicolon outside quotes. For "select ';' from t;" it returns
    // "select ';' from t", and for "a; b" it returns empty.
    for (qsizetype i = 0; i < body.size() && end < 0; ++i) {
        const QChar c = body[i];
        const QChar next = i + 1 < body.size() ? body[i + 1] : QChar();
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'-' && next == u'-') {
            const qsizetype lineEnd = body.indexOf(u'\n', i);
            // i lands on the newline and the loop's ++i passes it. After a block comment, i sits
            // on the closing '/'.
            i = lineEnd < 0 ? body.size() : lineEnd;
        } else if (c == u'/' && next == u'*') {
            const qsizetype close = body.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? body.size() : close + 1;
        } else if (c == u';') {
            end = i;
        }
    }
    if (end < 0)
        return body;
    if (!body.mid(end + 1).trimmed().isEmpty())
        return {};
    return body.left(end).trimmed();
}

QStringList ProbeStatementColumns(Session& s, const QString& statement)
{
    RequireSystemOperator(s);
    QString single = SingleStatement(statement);
    if (single.isEmpty())
        throw Refusal(Refused::StatementNotSingle);
    single.replace(QStringLiteral("%s"), QStringLiteral("1=0"));
    QStringList columns;
    try {
        ReadOnlyProbe probe(s.conn);
        // WHERE 1=0 fetches no rows, yet the record still names the columns. The probe ends with
        // this block, before any catch runs.
        SqlRows rows =
            s.conn.exec(QStringLiteral("SELECT * FROM (%1) probe WHERE 1=0").arg(single));
        const QSqlRecord record = rows.record();
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
    } catch (const DbError&) {
        // The database's own words stay with the refusal for whoever logs it.
        std::throw_with_nested(Refusal(Refused::StatementSyntax));
    }
    return columns;
}
