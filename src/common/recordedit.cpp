/*
 * Reads back and writes the one record a dialog edits. Both writers run checkedColumns first,
 * which checks names and text widths against the column list the dialect reports. They then run
 * valuesToWrite, which drops the key and any supplied DownLogNo and appends a newly numbered
 * DownLogNo where the table has that column. The SQL is built only from checked names, with every
 * value bound.
 */
#include "common/recordedit.h"

#include "book/textwidths.h"
#include "common/numbering.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <QStringList>
#include <stdexcept>

namespace
{

const QString DownLogNo = QStringLiteral("DownLogNo");

// The table's columns, after checking that every written column is one of them
// and that its text fits the declared width.
QStringList checkedColumns(Connection& conn, const RecordTarget& target, const ColumnValues& values)
{
    checkedIdentifier(target.table);
    checkedIdentifier(target.keyField);
    const QStringList columns = conn.dialect().columnNames(conn, target.table);
    auto require = [&](const QString& column) {
        if (!columns.contains(checkedIdentifier(column), Qt::CaseInsensitive))
            throw std::invalid_argument(
                QStringLiteral("%1 is not a column of %2").arg(column, target.table).toStdString());
    };
    require(target.keyField);
    for (const auto& [column, value] : values) {
        require(column);
        CheckTextWidth(target.table, column, value);
    }
    return columns;
}

// The values to write: the given ones, without the key (which is the caller's to
// set), plus the next DownLogNo where the table keeps one.
ColumnValues valuesToWrite(Connection& conn, const RecordTarget& target,
                           const QStringList& tableColumns, const ColumnValues& values)
{
    ColumnValues out;
    for (const auto& cv : values) {
        // The key is left out because InsertRecord puts the generated key first and UpdateRecord
        // finds the row by it. A caller's DownLogNo is dropped so it cannot override the computed
        // one.
        if (cv.first.compare(target.keyField, Qt::CaseInsensitive) != 0 &&
            cv.first.compare(DownLogNo, Qt::CaseInsensitive) != 0)
            out << cv;
    }
    // For example, a maximum of 41 gives the row DownLogNo 42. Both callers reach this after their
    // Transaction is open.
    if (tableColumns.contains(DownLogNo, Qt::CaseInsensitive))
        out.append({DownLogNo, MaxIntInTable(conn, target.table, DownLogNo) + 1});
    return out;
}

} // namespace

std::optional<QSqlRecord> LoadRecord(Connection& conn, const QString& baseSql,
                                     const QString& keyField, const QVariant& keyValue)
{
    // baseSql must already carry a WHERE condition because the key test is joined to it with AND.
    // When several rows match, only the first is returned.
    SqlRows q = conn.exec(baseSql + QStringLiteral(" AND ") + checkedIdentifier(keyField) +
                                QStringLiteral(" = ?"),
                            {keyValue});
    if (!q.next())
        return std::nullopt;
    return q.record();
}

QString InsertRecord(Connection& conn, const RecordTarget& target, const ColumnValues& values,
                     const std::function<QString(Connection&)>& newKey)
{
    const QStringList tableColumns = checkedColumns(conn, target, values);
    Transaction t(conn);
    // newKey runs after the transaction opens, so what it reads or writes commits together with
    // the INSERT.
    const QString key = newKey(conn);
    if (key.isEmpty())
        throw std::runtime_error("no key could be made for the new record");
    ColumnValues row{{target.keyField, key}};
    row += valuesToWrite(conn, target, tableColumns, values);
    QStringList columns;
    QVariantList binds;
    for (const auto& [column, value] : row) {
        columns << column;
        binds << value;
    }
    // With values {Name: "A"} on a table whose greatest DownLogNo is 7, this runs INSERT INTO T
    // (Id, Name, DownLogNo) VALUES (?, ?, ?) bound to {key, "A", 8}.
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(target.table, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
              binds);
    t.commit();
    return key;
}

void UpdateRecord(Connection& conn, const RecordTarget& target, const QVariant& keyValue,
                  const ColumnValues& values)
{
    const QStringList tableColumns = checkedColumns(conn, target, values);
    Transaction t(conn);
    const ColumnValues row = valuesToWrite(conn, target, tableColumns, values);
    // An empty row runs no UPDATE, and so makes no existence check.
    if (!row.isEmpty()) {
        QStringList assignments;
        QVariantList binds;
        for (const auto& [column, value] : row) {
            assignments << column + QStringLiteral(" = ?");
            binds << value;
        }
        binds << keyValue;
        const int changed = conn.execAffected(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(target.table, assignments.join(QStringLiteral(", ")), target.keyField),
            binds);
        // Any count but one is reported as StateChanged: zero when the record is gone, more when
        // the key matches several rows. The commit is then never reached.
        if (changed != 1)
            throw DbError(DbError::Kind::StateChanged,
                          QStringLiteral("The record no longer exists."));
    }
    t.commit();
}
