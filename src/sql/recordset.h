#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class Connection;
class SqlRows;

// Rows of named values held in memory: what a window edits before saving (the
// lines of a document, a list being marked), and what a query returned. Field
// names compare case-insensitively, as the engines return them in either case.
class RecordSet
{
public:
    RecordSet() = default;
    explicit RecordSet(const QStringList& fields);
    // Every row of an executed query; a null value is an invalid QVariant on
    // either engine.
    // The last `trailing` columns are left out of the set; those of the first row
    // go to `firstRowTrailing` (a statement's totals beside its rows).
    static RecordSet fromQuery(SqlRows& query, int trailing = 0,
                               QVariantList* firstRowTrailing = nullptr);

    const QStringList& fields() const { return m_fields; }
    // The type the query gave a column (a QMetaType id); UnknownType for rows
    // made by hand.
    int fieldType(int column) const { return m_types.value(column, 0); }
    int fieldIndex(const QString& field) const; // -1 when missing
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    int rowCount() const { return int(m_rows.size()); }

    QVariant value(int row, const QString& field) const;
    // The value in a column by its index, for readers that resolved the field
    // once; null outside the rows and fields.
    QVariant valueAt(int row, int column) const;
    // The value in a column by its index, for writers that resolved the field
    // once; nothing outside the rows and fields.
    void setValueAt(int row, int column, const QVariant& value);
    // Throws std::out_of_range for an unknown field or row.
    void setValue(int row, const QString& field, const QVariant& value);
    // Sets the value where the row and the field exist; false (nothing set) otherwise.
    bool setValueIfPresent(int row, const QString& field, const QVariant& value);
    int appendRow();
    void removeRow(int row);
    void clear() { m_rows.clear(); }

    // Rows the filter lets through, in order; all rows without a filter.
    using Filter = std::function<bool(const RecordSet&, int row)>;
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    QList<int> visibleRows() const;

private:
    QStringList m_fields;
    QList<int> m_types;
    QList<QVariantList> m_rows;
    Filter m_filter;
};

// Whether values of the type (a QMetaType id) are numbers, and whole numbers.
bool IsNumberType(int metaTypeId);
bool IsIntegerType(int metaTypeId);

// The data-set routines the windows share.
void SetDataSetFilter(RecordSet& rs, RecordSet::Filter filter);
// Removes the rows whose field is null or empty text.
void DeleteEmptyRows(RecordSet& rs, const QString& field);
// Appends blank rows until there are n.
void PadDataSetRows(RecordSet& rs, int n);
void ClearDataSet(RecordSet& rs);
void SetFlagOnAllRows(RecordSet& rs, bool on, const QString& field);
// Copies every field the two share from a source row into a target row.
void CopyFieldValues(const RecordSet& source, int sourceRow, RecordSet& target, int targetRow);
// Greatest integer value of the field; 0 when none is positive.
int MaxIntInDataSet(const RecordSet& rs, const QString& field);
// True when the value occurs in the field on more than one row.
bool HasDuplicateValue(const RecordSet& rs, const QString& field, const QVariant& value);

// "INSERT INTO table (columns) VALUES (?, ...)" over the columns the table and the
// record set share, in the table's order; empty when they share none. The table
// name must be a plain identifier (std::invalid_argument otherwise).
struct InsertStatement {
    QString sql;
    QStringList columns;
};
InsertStatement BuildInsertSql(Connection& conn, const QString& table, const RecordSet& rs);
// Inserts every row, values bound, many rows a statement, in one transaction
// (inside the caller's, if any).
void InsertAllRecords(Connection& conn, const QString& table, const RecordSet& rs);
