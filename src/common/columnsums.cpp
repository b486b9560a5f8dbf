#include "common/columnsums.h"

#include "sql/connection.h"
#include "sql/recordset.h"
#include "sql/tableutils.h"

QList<Decimal> ColumnSums(Connection& conn, const ModuleStatement& statement,
                          const QStringList& columns)
{
    if (columns.isEmpty())
        return {};
    QStringList sums;
    for (const QString& column : columns)
        sums << QStringLiteral("SUM(CAST(ROUND(COALESCE(t.%1, 0) * %2) AS BIGINT))")
                    .arg(checkedIdentifier(column))
                    .arg(Decimal::One);
    SqlRows totals =
        conn.exec(QStringLiteral("SELECT %1 FROM (%2) t").arg(sums.join(u", "), statement.sql),
                  statement.binds);
    QList<Decimal> out;
    const bool read = totals.next();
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
        for (int row = 0; field >= 0 && row < rows.rowCount(); ++row)
            sum += Decimal::fromVariant(rows.valueAt(row, field));
        out << sum;
    }
    return out;
}
