/*
 * Holds query results and edited rows in memory as a list of fields, one QVariantList per row
 * sized to those fields, and an optional row filter. fromQuery fills a set from SqlRows, and the
 * shared routines edit or scan it through value and setValue. BuildInsertSql and InsertAllRecords
 * write a set back by binding its values to an INSERT over the columns the table and the set
 * share.
 */
#include "sql/recordset.h"

#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include "sql/sqlrows.h"
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <stdexcept>

RecordSet::RecordSet(const QStringList& fields) : m_fields(fields) {}

bool IsNumberType(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool IsIntegerType(int metaTypeId)
{
    return IsNumberType(metaTypeId) && metaTypeId != QMetaType::Double &&
           metaTypeId != QMetaType::Float;
}

RecordSet RecordSet::fromQuery(SqlRows& query, int trailing, QVariantList* firstRowTrailing)
{
    const QSqlRecord rec = query.record();
    // Clamped so a trailing count above the column count gives a set with no fields rather than a
    // negative size.
    const int columns = std::max(0, rec.count() - trailing);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << rec.fieldName(i);
    RecordSet rs(names);
    for (int i = 0; i < columns; ++i)
        rs.m_types << rec.field(i).metaType().id();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        // A null comes as one plain null on both engines: the drivers type it
        // after the column (the PostgreSQL one as a number that grids show as 0).
        for (int i = 0; i < columns; ++i)
            row << (query.isNull(i) ? QVariant() : query.value(i));
        // The list is filled only while no row is stored yet, that is from the first row; it is
        // appended to, not cleared.
        if (firstRowTrailing && rs.m_rows.isEmpty()) {
            for (int i = columns; i < rec.count(); ++i)
                *firstRowTrailing << query.value(i);
        }
        rs.m_rows << std::move(row);
    }
    return rs;
}

int RecordSet::fieldIndex(const QString& field) const
{
    // Most names are asked for as they were given: the exact match is cheap.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field)
            return i;
    // This second pass ignores case, so an exact match wins over an earlier name that differs only
    // in case.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(int row, const QString& field) const
{
    return valueAt(row, fieldIndex(field));
}

QVariant RecordSet::valueAt(int row, int column) const
{
    // Rows built by appendRow or fromQuery hold one entry per field, so checking the column
    // against the fields keeps the index inside the row.
    if (column < 0 || column >= m_fields.size() || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row][column];
}

void RecordSet::setValueAt(int row, int column, const QVariant& value)
{
    if (column >= 0 && column < m_fields.size() && row >= 0 && row < m_rows.size())
        m_rows[row][column] = value;
}

void RecordSet::setValue(int row, const QString& field, const QVariant& value)
{
    const int column = fieldIndex(field);
    if (column < 0 || row < 0 || row >= m_rows.size())
        throw std::out_of_range(
            QStringLiteral("no field %1 in row %2").arg(field).arg(row).toStdString());
    m_rows[row][column] = value;
}

bool RecordSet::setValueIfPresent(int row, const QString& field, const QVariant& value)
{
    const int column = fieldIndex(field);
    if (column < 0 || row < 0 || row >= m_rows.size())
        return false;
    m_rows[row][column] = value;
    return true;
}

int RecordSet::appendRow()
{
    // The new row holds one null QVariant per field; its index is returned.
    m_rows << QVariantList(m_fields.size());
    return int(m_rows.size()) - 1;
}

void RecordSet::removeRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

QList<int> RecordSet::visibleRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(*this, i))
            rows << i;
    return rows;
}

void SetDataSetFilter(RecordSet& rs, RecordSet::Filter filter)
{
    rs.setFilter(std::move(filter));
}

void DeleteEmptyRows(RecordSet& rs, const QString& field)
{
    // Walks from the last row so that removing one does not shift the rows still to visit. A field
    // the set lacks reads as null on every row, so every row is removed.
    for (int row = rs.rowCount() - 1; row >= 0; --row) {
        const QVariant v = rs.value(row, field);
        if (v.isNull() || v.toString().isEmpty())
            rs.removeRow(row);
    }
}

void PadDataSetRows(RecordSet& rs, int n)
{
    while (rs.rowCount() < n)
        rs.appendRow();
}

void ClearDataSet(RecordSet& rs)
{
    rs.clear();
}

void SetFlagOnAllRows(RecordSet& rs, bool on, const QString& field)
{
    for (int row = 0; row < rs.rowCount(); ++row)
        rs.setValue(row, field, on ? 1 : 0);
}

void CopyFieldValues(const RecordSet& source, int sourceRow, RecordSet& target, int targetRow)
{
    for (const QString& field : source.fields())
        if (target.hasField(field))
            target.setValue(targetRow, field, source.value(sourceRow, field));
}

int MaxIntInDataSet(const RecordSet& rs, const QString& field)
{
    // Because it starts at 0, negative values and a set without rows both give 0; a value that is
    // not a number reads as 0.
    int best = 0;
    for (int row = 0; row < rs.rowCount(); ++row)
        best = std::max(best, rs.value(row, field).toInt());
    return best;
}

bool HasDuplicateValue(const RecordSet& rs, const QString& field, const QVariant& value)
{
    int seen = 0;
    for (int row = 0; row < rs.rowCount(); ++row)
        if (rs.value(row, field) == value && ++seen > 1)
            return true;
    return false;
}

InsertStatement BuildInsertSql(Connection& conn, const QString& table, const RecordSet& rs)
{
    // Refuses a table name that is not a plain identifier before it is pasted into the SQL text.
    checkedIdentifier(table);
    InsertStatement statement;
    QStringList marks;
    // Columns come in the table's order and with the table's spelling, kept only where the set has
    // a field of that name in any case.
    for (const QString& column : conn.dialect().columnNames(conn, table)) {
        if (rs.hasField(column)) {
            statement.columns << column;
            marks << QStringLiteral("?");
        }
    }
    if (!statement.columns.isEmpty())
        statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, statement.columns.join(u", "), marks.join(u", "));
    return statement;
}

void InsertAllRecords(Connection& conn, const QString& table, const RecordSet& rs)
{
    if (rs.rowCount() == 0)
        return;
    const InsertStatement statement = BuildInsertSql(conn, table, rs);
    if (statement.sql.isEmpty())
        return;
    // Many rows per statement (one round trip each), below every engine's limit
    // of bound values; at most two statement texts, so both stay prepared.
    constexpr int MaxBoundValues = 900;
    // With 7 columns, 900 / 7 gives 128 rows per statement, so 300 rows go in statements of 128,
    // 128 and 44. More than 900 columns still give one row each.
    const int perStatement = std::max(1, MaxBoundValues / int(statement.columns.size()));
    // The text from the last "(" is the placeholder group of one row, such as "(?, ?, ?)".
    const QString oneRow = statement.sql.mid(statement.sql.lastIndexOf(QStringLiteral("(")));
    QList<int> fields;
    for (const QString& column : statement.columns)
        fields << rs.fieldIndex(column);
    Transaction t(conn);
    for (int first = 0; first < rs.rowCount(); first += perStatement) {
        const int end = std::min(rs.rowCount(), first + perStatement);
        QVariantList values;
        values.reserve((end - first) * fields.size());
        for (int row = first; row < end; ++row)
            for (int field : fields)
                values << rs.valueAt(row, field);
        // The first group is already in the statement, so n rows add n - 1 more; values are bound
        // row by row in column order.
        conn.exec(statement.sql + QString(QStringLiteral(", ") + oneRow).repeated(end - first - 1),
                  values);
    }
    t.commit();
}
