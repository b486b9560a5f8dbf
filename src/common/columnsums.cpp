/*
 * Adds up numeric columns of a module statement, either in SQL over all its rows or in memory over
 * a RecordSet already read. The SQL totals wrap the statement as a subquery t, keep its binds, and
 * sum each column as a rounded whole number of Decimal::One units that Decimal::fromRaw turns back
 * into a Decimal.
 */
#include "common/columnsums.h"

#include "sql/connection.h"
#include "sql/recordset.h"
#include "sql/tableutils.h"

namespace
{

// A column's total counted in millionths as a whole number.
QString millionthsSum(const QString& column)
{
    return QStringLiteral("SUM(CAST(ROUND(COALESCE(t.%1, 0) * %2) AS BIGINT))")
        .arg(checkedIdentifier(column))
        .arg(Decimal::One);
}

} // namespace

QList<Decimal> ColumnSums(Connection& conn, const ModuleStatement& statement,
                          const QStringList& columns)
{
    if (columns.isEmpty())
        return {};
    QStringList sums;
    for (const QString& column : columns)
        sums << millionthsSum(column);
    SqlRows totals =
        conn.exec(QStringLiteral("SELECT %1 FROM (%2) t").arg(sums.join(u", "), statement.sql),
                  statement.binds);
    QList<Decimal> out;
    const bool read = totals.next();
    // A query that returns no row gives a zero total for each column.
    for (int i = 0; i < columns.size(); ++i)
        out << (read ? Decimal::fromRaw(totals.value(i).toLongLong()) : Decimal());
    return out;
}

QList<Decimal> RowSums(const RecordSet& rows, const QStringList& columns)
{
    QList<Decimal> out;
    for (const QString& column : columns) {
        const int field = rows.fieldIndex(column);
        Decimal sum;
        // A column missing from the rows has index -1, so the loop does not run and its total
        // stays 0.
        for (int row = 0; field >= 0 && row < rows.rowCount(); ++row)
            sum += Decimal::fromVariant(rows.valueAt(row, field));
        out << sum;
    }
    return out;
}

PageWithTotals OpenPageWithTotals(Connection& conn, const ModuleStatement& statement,
                                  const QStringList& columns, int maxRows)
{
    if (columns.isEmpty())
        return {OpenStatementPage(conn, statement, maxRows), {}};
    QStringList sums;
    for (int i = 0; i < columns.size(); ++i)
        sums << millionthsSum(columns[i]) + QStringLiteral(" OVER () AS page_total_%1").arg(i);
    // One row past the page tells whether there are more.
    SqlRows q = conn.exec(
        QStringLiteral("SELECT t.*, %1 FROM (%2) t LIMIT ?").arg(sums.join(u", "), statement.sql),
        statement.binds + QVariantList{maxRows + 1});
    QVariantList totals;
    PageWithTotals out{{RecordSet::fromQuery(q, int(columns.size()), &totals)}, {}};
    for (int i = 0; i < columns.size(); ++i)
        out.totals << Decimal::fromRaw(totals.value(i).toLongLong());
    RecordSet& rows = out.page.rows;
    if (rows.rowCount() > maxRows) {
        // The extra row at index maxRows is dropped, and its presence marks the page incomplete.
        rows.removeRow(maxRows);
        out.page.complete = false;
    }
    return out;
}
