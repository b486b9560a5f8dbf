#include "sql/dberror.h"

#include "sql/engine.h"

#include <QSqlError>

DbError::DbError(Kind kind, const QString& message, const QString& sql)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_sql(sql)
{
}

namespace
{

// PostgreSQL's primary message alone. The server goes on with the statement it
// failed on ("LINE 1: EXECUTE ... (the bound values)") and with details that may
// quote the whole row ("Failing row contains (...)"): not for the user's eyes.
// The statement stays in DbError::sql().
QString primaryMessage(const QString& text)
{
    QString first = text.section(u'\n', 0, 0).trimmed();
    if (first.startsWith(u"ERROR:"))
        first = first.mid(6).trimmed();
    return first;
}

} // namespace

DbError DbError::fromSqlError(const QSqlError& error, Engine engine, const QString& sql)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    Kind kind = Kind::Other;
    if (engine == Engine::Postgres) {
        if (code == u"23505")
            kind = Kind::UniqueViolation;
        else if (code == u"23503")
            kind = Kind::ForeignKeyViolation;
        else if (code == u"23502")
            kind = Kind::NotNullViolation;
        else if (code == u"40001" || code == u"40P01" || code == u"55P03")
            kind = Kind::Conflict;
        else if (code.startsWith(u"08") || code == u"57P01" ||
                 error.type() == QSqlError::ConnectionError)
            kind = Kind::ConnectionLost;
    } else {
        // The SQLite driver reports the primary or extended result code.
        const int n = code.toInt();
        if (text.contains(u"UNIQUE constraint failed") || n == 2067 || n == 1555)
            kind = Kind::UniqueViolation;
        else if (text.contains(u"FOREIGN KEY constraint failed") || n == 787)
            kind = Kind::ForeignKeyViolation;
        else if (text.contains(u"NOT NULL constraint failed") || n == 1299)
            kind = Kind::NotNullViolation;
        else if ((n & 0xff) == 5 || (n & 0xff) == 6)
            kind = Kind::Conflict;
        else if (error.type() == QSqlError::ConnectionError)
            kind = Kind::ConnectionLost;
    }
    return DbError(kind, engine == Engine::Postgres ? primaryMessage(text) : text.trimmed(), sql);
}
