#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlQuery;

// Writing tables of values to .xlsx workbooks (one worksheet). Integers,
// floating-point and Decimal values become number cells, QDate and QDateTime date
// cells, null values empty cells and everything else text.

struct ExportTable {
    QStringList headers;      // column captions
    QList<QVariantList> rows; // one value per column
};

// What *error says when there were no rows: shown as a hint, not an error.
inline const char* const NoDataToExport = "No data can be export";

// Told how many of how many rows are written; returns false to cancel.
using ExportProgress = std::function<bool(qsizetype written, qsizetype total)>;

// Writes the table to `file` (replacing it only once the workbook is complete),
// with the captions as the first row when `withHeader` is set. With no rows it
// writes nothing. Returns false when nothing was written; *error then says why
// (NoDataToExport without rows, empty when `progress` cancelled).
bool ExportDataSetToXls(const QString& file, bool withHeader, const ExportTable& table,
                        QString* error = nullptr, const ExportProgress& progress = {});

// Exports the remaining rows of an executed query, captioned with its column
// names. Numeric columns become number cells also where the driver delivers exact
// numbers as text.
bool ExportQueryToExcel(const QString& file, QSqlQuery& query, bool withHeader = true,
                        QString* error = nullptr);
