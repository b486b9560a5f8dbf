#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class Connection;

// Reading and writing the one record a record edit dialog shows. Table, key and
// column names are spliced into SQL text, so each must be a plain identifier and,
// for writing, a column of the table (std::invalid_argument otherwise); every
// value is bound. A text longer than its column's declared width is refused with
// DbError (Kind::InvalidValue) before anything is written.

using ColumnValues = QList<std::pair<QString, QVariant>>;

// The record of `baseSql` (a SELECT of the table that has a WHERE clause) whose
// key field equals `keyValue`; nothing when there is no such record.
std::optional<QSqlRecord> LoadRecord(Connection& conn, const QString& baseSql,
                                     const QString& keyField, const QVariant& keyValue);

struct RecordTarget {
    QString table;
    QString keyField;
};

// Inserts a record with the given column values, in one transaction (a savepoint
// of the caller's, if any). The key comes from `newKey`, called inside that
// transaction; DownLogNo, where the table has it, becomes its greatest value + 1.
// Returns the new key. Throws DbError, or std::runtime_error when no key is made.
QString InsertRecord(Connection& conn, const RecordTarget& target, const ColumnValues& values,
                     const std::function<QString(Connection&)>& newKey);

// Updates only the given columns (and DownLogNo, where the table has it) of the
// record with `keyValue`. Throws DbError (Kind::StateChanged when the record no
// longer exists).
void UpdateRecord(Connection& conn, const RecordTarget& target, const QVariant& keyValue,
                  const ColumnValues& values);
