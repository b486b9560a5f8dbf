#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;
enum class Engine;

// A database failure, classified so callers can word their message for what
// really happened (a duplicate, a record in use, a lost connection, ...).
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        UniqueViolation,
        ForeignKeyViolation,
        NotNullViolation,
        Conflict, // serialization failure, deadlock or a busy SQLite file: retry
        ConnectionLost,
        StateChanged, // a guarded update touched no row: someone else got there first
        InvalidValue, // refused before reaching SQL: a text the column can't store
    };

    DbError(Kind kind, const QString& message, const QString& sql = {});
    static DbError fromSqlError(const QSqlError& error, Engine engine, const QString& sql);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    Kind m_kind;
    QString m_message;
    QString m_sql;
};
