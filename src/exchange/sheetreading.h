#pragma once

// What the readers of each spreadsheet format share: the failures they stop
// with and the rows they fill. Used by sheetreader.cpp only.

#include "exchange/sheetreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

class QFile;

namespace sheet
{

inline QString tr(const char* text)
{
    return QCoreApplication::translate("SheetReader", text);
}

// Stops reading; the text is what the caller gets as the error.
struct SheetFailure {
    QString text;
};

class Failures
{
public:
    explicit Failures(const QString& path) : m_file(QDir::toNativeSeparators(path)) {}

    SheetFailure missing() const { return {tr("The file %1 does not exist.").arg(m_file)}; }
    SheetFailure cannotOpen(const QString& reason) const
    {
        return {tr("The file %1 cannot be opened: %2").arg(m_file, reason)};
    }
    SheetFailure empty() const { return {tr("The file %1 is empty.").arg(m_file)}; }
    SheetFailure noRows() const { return {tr("The file %1 contains no rows.").arg(m_file)}; }
    SheetFailure notSheet() const
    {
        return {tr("The file %1 is not a spreadsheet (.xlsx, .xls or .csv).").arg(m_file)};
    }
    SheetFailure password() const
    {
        return {tr("The file %1 is protected by a password. Save it without the password and "
                   "import it again.")
                    .arg(m_file)};
    }
    SheetFailure tooLarge() const
    {
        return {tr("The file %1 is too large: it unpacks to more than %2 MB.")
                    .arg(m_file)
                    .arg(MaxSheetBytes / (1024 * 1024))};
    }
    SheetFailure tooManyRows(int limit) const
    {
        return {tr("The sheet in %1 has more than %2 rows; at most %2 rows can be imported.")
                    .arg(m_file, QLocale().toString(limit))};
    }
    SheetFailure tooManyColumns(int limit) const
    {
        return {tr("The sheet in %1 has more than %2 columns; at most %2 columns can be "
                   "imported.")
                    .arg(m_file, QLocale().toString(limit))};
    }
    SheetFailure tooManyCells(qint64 limit) const
    {
        return {tr("The sheet in %1 has more than %2 cells (rows times columns); at most %2 "
                   "cells can be imported.")
                    .arg(m_file, QLocale().toString(limit))};
    }
    SheetFailure damaged(const QString& detail) const
    {
        return {tr("The file %1 is damaged and cannot be read (%2).").arg(m_file, detail)};
    }
    SheetFailure noWorksheet() const
    {
        return {tr("The workbook %1 has no worksheet.").arg(m_file)};
    }
    SheetFailure noXlsReader(const QString& program, const QString& reason) const
    {
        return {tr("The file %1 cannot be read: the reader of .xls files %2 does not start "
                   "(%3).")
                    .arg(m_file, QDir::toNativeSeparators(program), reason)};
    }

private:
    QString m_file;
};

// The rows a record set is made of, gathered in the sheet's order: a row's cells
// are set, then the row ends. Blank rows are left out as they end and the limits
// are checked as the rows grow, so a sheet past them is refused before more than
// they allow is held.
class SheetRows
{
public:
    SheetRows(const SheetOptions& options, const Failures& fail) : m_options(options), m_fail(fail)
    {
    }

    // A cell of the current row (0 = column A); a null value is an empty cell.
    void set(int column, const QVariant& value);
    void endRow();
    // The first row names the fields, every later one is a record. Ends the
    // current row; the rows are given up as they are copied.
    RecordSet toRecordSet();

private:
    const SheetOptions& m_options;
    const Failures& m_fail;
    QVariantList m_current;
    QList<QVariantList> m_rows; // each up to its last value that is not blank
    int m_width = 0;            // the widest row's
};

// A number as the file writes it: integral values up to 15 digits as qlonglong,
// longer ones as their digits, the rest as double.
QVariant numberValue(const QString& text);

// The readers of each format, filling the rows.
void readXlsx(const QString& path, SheetRows& rows, const Failures& fail);
void readXls(const QString& path, const SheetOptions& options, SheetRows& rows,
             const Failures& fail);
void readCsv(QFile& file, SheetRows& rows, const Failures& fail);

} // namespace sheet
