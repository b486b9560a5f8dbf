/*
 * Builds small SQL statements from table and field names that have passed checkedIdentifier,
 * always passing values as binds, and copies rows from one connection to another. CopyTableRows
 * and MergeReportTemplates follow the same path. selectRows reads the source, commonColumns
 * matches the source record against the target's catalogue columns, and insertStatement builds a
 * positional INSERT. Each row is then inserted inside a Transaction on the target, and before the
 * commit resyncIdentityColumns moves PostgreSQL identity sequences past the copied values. A
 * SqlCondition's SQL text is appended as given, with its binds passed alongside.
 */
#include "sql/tableutils.h"

#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <stdexcept>

namespace
{

// Columns read from a source row and the target columns they go to.
struct ColumnMap {
    // sourceIndexes[i] is the position in the source record whose value goes to targetNames[i].
    // Both lists are appended together, so they always have the same length.
    QList<int> sourceIndexes;
    QStringList targetNames;
};

// Walks the target's columns in catalogue order and keeps those the source record also has, so
// insert values follow the target's order. For example, source (A, B, C) and target (c, a, D) give
// targetNames (c, a) and sourceIndexes (2, 0). Each kept name is checked, so a catalogue name that
// is not a plain identifier throws.
ColumnMap commonColumns(const QSqlRecord& source, Connection& target, const QString& table)
{
    ColumnMap map;
    for (const QString& name : target.dialect().columnNames(target, table)) {
        const int index = source.indexOf(name); // case-insensitive
        if (index >= 0) {
            map.sourceIndexes << index;
            map.targetNames << checkedIdentifier(name);
        }
    }
    return map;
}

// The table must already be checked. For example, table T with columns (A, B) gives "INSERT INTO T
// (A, B) VALUES (?, ?)". Callers return before this when no column matches, so an empty list never
// reaches it.
QString insertStatement(const QString& table, const QStringList& columns)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

// Only the table name is checked here. The row order and column order are whatever the engine
// returns for SELECT *.
SqlRows selectRows(Connection& conn, const QString& table, const SqlCondition& condition)
{
    QString sql = QStringLiteral("SELECT * FROM ") + checkedIdentifier(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    return conn.exec(sql, condition.binds);
}

// PostgreSQL identity columns do not advance when rows bring their own values:
// move each sequence past the largest value now in the table.
void resyncIdentityColumns(Connection& conn, const QString& table)
{
    if (conn.engine() != Engine::Postgres)
        return;
    // The table is bound lower-cased because unquoted PostgreSQL identifiers are stored folded to
    // lower case.
    SqlRows q = conn.exec(QStringLiteral("SELECT column_name FROM information_schema.columns"
                                         " WHERE table_schema = current_schema()"
                                         " AND table_name = ? AND is_identity = 'YES'"),
                          {table.toLower()});
    while (q.next()) {
        const QString column = checkedIdentifier(q.value(0).toString());
        // Passing false as setval's third argument makes the next generated value exactly the one
        // given. A MAX of 41 gives 42, and an empty table gives COALESCE 0 + 1 = 1. Column and
        // table are spliced into the MAX subquery but bound for pg_get_serial_sequence.
        conn.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?),"
                                 " COALESCE((SELECT MAX(%1) FROM %2), 0) + 1, false)")
                      .arg(column, table),
                  {table.toLower(), column});
    }
}

} // namespace

// The \A and \z anchors force the whole string to match, so an empty name, a trailing newline, a
// space, a dot or a quote all throw. The returned reference is the argument itself.
const QString& checkedIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_]*\\z"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Not a valid table or field name: %1").arg(name).toStdString());
    return name;
}

bool RecordExists(Connection& conn, const QString& table, const QString& field,
                  const QVariant& value)
{
    return conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                            .arg(checkedIdentifier(table), checkedIdentifier(field)),
                        {value});
}

QString LookupFieldValue(Connection& conn, const QString& field, const QString& table,
                         const QString& keyField, const QVariant& keyValue)
{
    return conn
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(checkedIdentifier(field), checkedIdentifier(table),
                         checkedIdentifier(keyField)),
                {keyValue})
        .toString();
}

// With an empty condition no WHERE is added, so every row of the table is deleted.
void DeleteTableRows(Connection& conn, const QString& table, const SqlCondition& condition)
{
    QString sql = QStringLiteral("DELETE FROM ") + checkedIdentifier(table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    conn.exec(sql, condition.binds);
}

// The name is matched case-insensitively against the dialect's table list, so "jbuser" finds
// "JBUser". No statement touches the table itself.
bool TableExists(Connection& conn, const QString& table)
{
    return conn.dialect().tableNames(conn).contains(table, Qt::CaseInsensitive);
}

bool IsAccountDatabase(Connection& conn)
{
    // Asked of the catalogue rather than by a failing SELECT, which would spoil an
    // open PostgreSQL transaction.
    return TableExists(conn, QStringLiteral("JBUser")) &&
           conn.dialect()
               .columnNames(conn, QStringLiteral("JBUser"))
               .contains(QStringLiteral("UserNo"), Qt::CaseInsensitive);
}

int CopyTableRows(Connection& source, Connection& target, const QString& sourceTable,
                  const SqlCondition& condition, const QString& targetTable)
{
    // The target name is checked here; sourceTable is checked inside selectRows.
    const QString table = checkedIdentifier(targetTable.isEmpty() ? sourceTable : targetTable);
    // A missing target table, or no shared column, returns 0 before any transaction opens.
    if (!TableExists(target, table))
        return 0;
    SqlRows rows = selectRows(source, sourceTable, condition);
    const ColumnMap map = commonColumns(rows.record(), target, table);
    if (map.targetNames.isEmpty())
        return 0;
    const QString insert = insertStatement(table, map.targetNames);
    // The transaction is opened after the source SELECT. If an insert throws, t's destructor rolls
    // back every row copied so far (or only its savepoint, when nested).
    Transaction t(target);
    int copied = 0;
    while (rows.next()) {
        QVariantList values;
        for (int index : map.sourceIndexes)
            values << rows.value(index);
        target.exec(insert, values);
        ++copied;
    }
    // This runs before the commit, so the sequence move and the rows commit together.
    resyncIdentityColumns(target, table);
    t.commit();
    return copied;
}

// Reads the target's numbers and keys first, collects the unmatched source rows, and only then
// inserts them. Example: target numbers 1, 2 and 5 leave nextNumber at 6. Source rows numbered 2
// and 7 raise it to 8. Row 2 is taken, so it gets 8 and nextNumber becomes 9; row 7 keeps 7.
int MergeReportTemplates(Connection& source, Connection& target)
{
    const QString table = QStringLiteral("XTReport");
    Transaction t(target);
    QSet<QString> targetTemplates; // module + name, module case-insensitive
    QSet<QString> takenNumbers;
    long long nextNumber = 1;
    // The module is lower-cased and the name kept as is, joined by U+001F. So "Sales" and "sales"
    // with the same name match, but names differing only in case do not.
    auto templateKey = [](const QVariant& module, const QVariant& name) -> QString {
        return module.toString().toLower() + u'\x1f' + name.toString();
    };
    // toLongLong gives 0 for non-numeric text, so such a number is still marked taken but never
    // raises nextNumber.
    auto noteNumber = [&](const QString& number) {
        takenNumbers << number;
        nextNumber = std::max(nextNumber, number.toLongLong() + 1);
    };
    SqlRows existing =
        target.exec(QStringLiteral("SELECT ReportNo, ModuleNo, ReportName FROM XTReport"));
    while (existing.next()) {
        noteNumber(existing.value(0).toString());
        targetTemplates << templateKey(existing.value(1), existing.value(2));
    }
    SqlRows rows = selectRows(source, table, {});
    const QSqlRecord record = rows.record();
    const ColumnMap map = commonColumns(record, target, table);
    // Finds the position of ReportNo among the shared columns. The throw comes before any insert,
    // so t rolls back with nothing written.
    const qsizetype numberIndex = map.targetNames.indexOf(QRegularExpression(
        QStringLiteral("^reportno$"), QRegularExpression::CaseInsensitiveOption));
    if (numberIndex < 0)
        throw std::invalid_argument("MergeReportTemplates: XTReport has no ReportNo column");
    QList<QVariantList> added;
    while (rows.next()) {
        if (targetTemplates.contains(templateKey(rows.value(QStringLiteral("ModuleNo")),
                                                 rows.value(QStringLiteral("ReportName")))))
            continue;
        QVariantList values;
        for (int index : map.sourceIndexes)
            values << rows.value(index);
        added << values;
        nextNumber = std::max(nextNumber, rows.value(QStringLiteral("ReportNo")).toLongLong() + 1);
    }
    const QString insert = insertStatement(table, map.targetNames);
    // nextNumber already lies past every source and target number, so numbers handed out here
    // never collide with a number still waiting in added.
    for (QVariantList& values : added) {
        const QString number = values[numberIndex].toString();
        if (takenNumbers.contains(number))
            values[numberIndex] = QString::number(nextNumber++);
        // Each inserted number is marked taken, so a second source row carrying the same number as
        // an earlier one is renumbered.
        noteNumber(values[numberIndex].toString());
        target.exec(insert, values);
    }
    resyncIdentityColumns(target, table);
    t.commit();
    return int(added.size());
}
