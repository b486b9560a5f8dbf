/*
 * Reads grid columns from a module's field dictionary and saves a grid's column order and widths
 * back into it. Saving first checks the operator and reads the stored rows. newOrder then puts the
 * shown columns first and the rest after, and writeOrder renumbers every row inside one
 * transaction.
 */
#include "common/gridcolumns.h"

#include "base/refusal.h"
#include "common/moduledictionary.h"
#include "common/modulesql.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

namespace
{

struct StoredColumn {
    QString fieldName;
    int serialNo = 0;
};

QList<StoredColumn> storedColumns(Connection& conn, const QString& moduleNo)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT SqFieldName, SerialNo FROM XTSqlField"
                                         " WHERE DataNo = ? ORDER BY SerialNo"),
                          {moduleNo});
    QList<StoredColumn> rows;
    while (q.next())
        rows << StoredColumn{q.value(0).toString(), q.value(1).toInt()};
    return rows;
}

// The dictionary rows in their new order, each with the width to store (0 = keep).
QList<std::pair<StoredColumn, int>> newOrder(QList<StoredColumn> stored,
                                             const QList<ShownGridColumn>& shown)
{
    QList<std::pair<StoredColumn, int>> ordered;
    for (const ShownGridColumn& column : shown) {
        // Columns with tag 0 never match; erasing a matched row means a tag shown twice is stored
        // once and later duplicates are skipped.
        const auto it = std::find_if(stored.begin(), stored.end(), [&](const StoredColumn& s) {
            return column.serialNo > 0 && s.serialNo == column.serialNo;
        });
        if (it == stored.end())
            continue;
        ordered.append({*it, column.width});
        stored.erase(it);
    }
    // Example: stored A1 B2 C3 D4 and shown [3 width 120, 1 width 0] give C(120), A, B, D,
    // renumbered 1 to 4.
    for (const StoredColumn& rest : stored)
        ordered.append({rest, 0});
    return ordered;
}

void writeOrder(Connection& conn, const QString& moduleNo,
                const QList<std::pair<StoredColumn, int>>& ordered)
{
    Transaction t(conn);
    ModuleDictionaryChanged(conn);
    int serialNo = 0;
    for (const auto& [column, width] : ordered) {
        ++serialNo;
        // A positive width also updates ClientWidth; 0 or less changes only SerialNo.
        const int changed =
            width > 0 ? conn.execAffected(
                            QStringLiteral("UPDATE XTSqlField SET SerialNo = ?, ClientWidth = ?"
                                           " WHERE DataNo = ? AND SqFieldName = ?"),
                            {serialNo, width, moduleNo, column.fieldName})
                      : conn.execAffected(QStringLiteral("UPDATE XTSqlField SET SerialNo = ?"
                                                         " WHERE DataNo = ? AND SqFieldName = ?"),
                                          {serialNo, moduleNo, column.fieldName});
        // Each row must match exactly once; otherwise the throw leaves the transaction
        // uncommitted.
        if (changed != 1)
            throw DbError(DbError::Kind::StateChanged,
                          QStringLiteral("column %1 vanished while saving").arg(column.fieldName));
    }
    t.commit();
}

} // namespace

QList<GridColumnSpec> ReadGridColumns(Connection& conn, const QString& moduleNo)
{
    QList<GridColumnSpec> columns;
    for (const FieldDef& f : OpenModuleFields(conn, moduleNo)) {
        // A width below 1 falls back to 90.
        columns << GridColumnSpec{
            f.fieldName, f.clientCaption, f.clientWidth < 1 ? 90 : f.clientWidth,
            f.readOnly,  f.clientVisible, f.serialNo};
    }
    return columns;
}

void SaveGridColumns(Connection& conn, const QString& userNo, const QString& moduleNo,
                     const QList<ShownGridColumn>& shownInOrder)
{
    // The rights check comes before any dictionary read or write.
    if (!IsSystemOperator(conn, userNo))
        throw Refusal(Refused::OnlySystemAdministrator);
    const QList<StoredColumn> stored = storedColumns(conn, moduleNo);
    // An empty dictionary is refused rather than saved as nothing.
    if (stored.isEmpty())
        throw Refusal(Refused::NoFieldDictionary);
    writeOrder(conn, moduleNo, newOrder(stored, shownInOrder));
}
