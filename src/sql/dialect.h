#pragma once

#include "sql/engine.h"

#include <QString>
#include <QStringList>

class Connection;

enum class ColumnType {
    Text,
    CiText,
    Integer,
    BigInt,
    Decimal,
    Flag,
    Date,
    DateTime,
    Blob,
    Serial
};

// The few places where the two engines really differ.
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;
    // Column type for DDL; length applies to text columns.
    virtual QString columnType(ColumnType type, int length) const = 0;
    virtual QString beginTransaction() const = 0;
    // Appended to a SELECT that must lock the rows it reads until commit.
    virtual QString forUpdate() const = 0;
    // The same for rows whose key columns the transaction leaves as they are: it
    // neither waits for nor blocks the key-share locks that inserting rows which
    // refer to them takes, so an insert of lines never deadlocks with a posting.
    virtual QString forNoKeyUpdate() const = 0;
    // Statements that make the open transaction refuse every write, and that
    // end this once it is rolled back (empty when the rollback ends it).
    virtual QString readOnly() const = 0;
    virtual QString endReadOnly() const = 0;
    virtual QStringList tableNames(Connection& conn) const = 0;
    virtual QStringList columnNames(Connection& conn, const QString& table) const = 0;

    static const Dialect& of(Engine engine);
};
