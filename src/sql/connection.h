#pragma once

#include "sql/engine.h"
#include "sql/sqlrows.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

class Dialect;

// One database connection of the program: the catalogue or one account book, on
// either engine. Every statement goes through exec() with bound values; errors
// are thrown as DbError, never swallowed. A bound text that neither engine can
// store (a NUL character, a lone UTF-16 surrogate) is refused before any SQL runs.
// A statement with bound values is prepared once per connection and kept: later
// runs of the same SQL only bind and execute (one round trip on a server).
class Connection
{
public:
    // `connectionName` says what the connection is for; each object registers
    // with the driver under a name of its own made from it.
    explicit Connection(const QString& connectionName);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens `database` ("" or "MSDB" = the catalogue) on the server; closes first
    // when open. Returns false with the reason in *error when it does not open.
    bool open(const ServerAddress& address, const QString& database, int timeoutSeconds = 53,
              QString* error = nullptr);
    // The same, throwing std::runtime_error with the reason when it does not open.
    void openOrThrow(const ServerAddress& address, const QString& database,
                     int timeoutSeconds = 53);
    void close();
    bool isOpen() const;
    // Exchanges everything with `other`: used to switch the program's connection
    // only after a new one has been opened and the login on it succeeded.
    void swap(Connection& other);

    Engine engine() const { return m_address.engine(); }
    const Dialect& dialect() const;
    const ServerAddress& address() const { return m_address; }
    // The logical name as given to open() (the catalogue is reported as "MSDB").
    QString databaseName() const { return m_database; }
    bool isCatalog() const;
    QSqlDatabase database() const;

    // Without binds the SQL runs as it stands (DDL, transaction control, PRAGMA)
    // and is not kept.
    SqlRows exec(const QString& sql, const QVariantList& binds = {});
    // Rows changed by an INSERT, UPDATE or DELETE.
    int execAffected(const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or a null QVariant without rows.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    bool hasRows(const QString& sql, const QVariantList& binds = {});

    // Server clock on PostgreSQL, local clock on the embedded engine, to the second.
    // Within a transaction it is read once: every stamp of the transaction is the
    // same (as the server's transaction time is) and costs no further round trip.
    QDateTime serverTime();

    int transactionDepth() const { return m_transactionDepth; }

    // Values read from the open database and kept in memory (dictionaries,
    // rights), one object of each type per connection. They are dropped, with the
    // prepared statements, when the connection opens, closes or is swapped, and by
    // forgetCached() after the database changed under them (an upgrade).
    template <class T> T& derived()
    {
        std::shared_ptr<void>& slot = m_derived[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    void forgetCached();
    // Statements kept prepared now, and statements run since the connection was
    // made (for tests and diagnostics).
    int preparedStatementCount() const;
    qint64 statementsRun() const { return m_statementsRun; }

private:
    friend class Transaction;
    // The value as the engine's driver takes it; throws DbError (Kind::InvalidValue)
    // for a text that can't be stored.
    QVariant bindable(const QVariant& value, const QString& sql) const;
    // A statement on this connection, marked in use, not yet prepared.
    std::shared_ptr<PreparedStatement> newStatement() const;
    // A prepared statement of `sql` that no SqlRows is reading, marked in use.
    std::shared_ptr<PreparedStatement> preparedFor(const QString& sql);
    void forgetStatements();

    QString m_connectionName;
    ServerAddress m_address;
    QString m_database;
    int m_transactionDepth = 0;
    std::optional<QDateTime> m_transactionTime; // of the open transaction
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_derived;
    QHash<QString, QList<std::shared_ptr<PreparedStatement>>> m_prepared;
    int m_preparedCount = 0;
    qint64 m_statementsRun = 0;
};

// Reads dates written by either engine ("2026-12-12", "2026-12-12 10:00:00",
// ISO with "T", or a native date value).
QDateTime toDateTime(const QVariant& value);
QDate toDate(const QVariant& value);
