/*
 * Maps the engine-neutral requests of Dialect to SQL text for SQLite and for PostgreSQL. These
 * cover column types for DDL, the statement that opens a transaction, row-lock suffixes for
 * SELECT, read-only switches and catalogue lookups of tables and columns. Dialect::of hands out
 * one shared instance per engine with no state of its own, so callers keep a reference and never
 * own it.
 */
#include "sql/dialect.h"

#include "sql/connection.h"

#include <QSqlRecord>

namespace
{

class SqliteDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    // SQLite ignores the length and stores dates and times as text; every kind maps onto one of
    // its storage classes.
    QString columnType(ColumnType type, int) const override
    {
        switch (type) {
        case ColumnType::Text:
        case ColumnType::Date:
        case ColumnType::DateTime:
            return QStringLiteral("TEXT");
        case ColumnType::CiText:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnType::Integer:
        case ColumnType::BigInt:
        case ColumnType::Flag:
        case ColumnType::Serial:
            return QStringLiteral("INTEGER");
        case ColumnType::Decimal:
            return QStringLiteral("NUMERIC");
        case ColumnType::Blob:
            return QStringLiteral("BLOB");
        }
        // Reached only for a value outside the enumerators, giving an empty type.
        return {};
    }
    // IMMEDIATE takes the write lock when the transaction opens, so a busy file shows at BEGIN
    // instead of at the first write.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Empty, so a SELECT with the suffix appended stays as it was; SQLite has no row locks.
    QString forUpdate() const override { return {}; }
    QString forNoKeyUpdate() const override { return {}; }
    // The connection's setting, not the transaction's.
    QString readOnly() const override { return QStringLiteral("PRAGMA query_only = 1"); }
    QString endReadOnly() const override { return QStringLiteral("PRAGMA query_only = 0"); }
    QStringList tableNames(Connection& conn) const override
    {
        // QSql::Tables lists user tables only, without views or system tables.
        return conn.database().tables(QSql::Tables);
    }
    QStringList columnNames(Connection& conn, const QString& table) const override
    {
        QStringList names;
        const QSqlRecord rec = conn.database().record(table);
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        return names;
    }
};

// Derives from SqliteDialect yet overrides every virtual member, so none of the SQLite text is
// used on PostgreSQL.
class PostgresDialect : public SqliteDialect
{
public:
    Engine engine() const override { return Engine::Postgres; }
    QString columnType(ColumnType type, int length) const override
    {
        switch (type) {
        case ColumnType::Text:
            // A length of 40 gives "VARCHAR(40)"; zero or less gives unbounded TEXT.
            return length > 0 ? QStringLiteral("VARCHAR(%1)").arg(length) : QStringLiteral("TEXT");
        case ColumnType::CiText:
            return QStringLiteral("CITEXT");
        case ColumnType::Integer:
        case ColumnType::Serial:
            return QStringLiteral("INTEGER");
        case ColumnType::BigInt:
            return QStringLiteral("BIGINT");
        case ColumnType::Flag:
            return QStringLiteral("SMALLINT");
        case ColumnType::Decimal:
            // Six decimal places and thirteen digits before the point.
            return QStringLiteral("NUMERIC(19,6)");
        case ColumnType::Date:
            return QStringLiteral("DATE");
        case ColumnType::DateTime:
            // Precision 0 keeps whole seconds.
            return QStringLiteral("TIMESTAMP(0)");
        case ColumnType::Blob:
            return QStringLiteral("BYTEA");
        }
        return {};
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    // The leading space lets callers append it straight after the SELECT text.
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString forNoKeyUpdate() const override { return QStringLiteral(" FOR NO KEY UPDATE"); }
    QString readOnly() const override { return QStringLiteral("SET TRANSACTION READ ONLY"); }
    // Empty because rolling the transaction back already ends its read-only mode.
    QString endReadOnly() const override { return {}; }
    QStringList tableNames(Connection& conn) const override
    {
        QStringList names;
        SqlRows q = conn.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema()"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    QStringList columnNames(Connection& conn, const QString& table) const override
    {
        QStringList names;
        SqlRows q = conn.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                             "WHERE table_schema = current_schema() AND "
                                             "table_name = ? ORDER BY ordinal_position"),
                              {table.toLower()});
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

} // namespace

const Dialect& Dialect::of(Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    // The cast gives both branches of the conditional the same type; any engine other than Sqlite
    // gets the PostgreSQL dialect.
    return engine == Engine::Sqlite ? static_cast<const Dialect&>(sqlite) : postgres;
}
