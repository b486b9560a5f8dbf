/*
 * Writes tables of values into a single-worksheet .xlsx workbook through libxlsxwriter. Both
 * exports give writeWorkbook a callback that yields one row of values per call. writeWorkbook
 * passes each row to Workbook, which writes it into a ".part" file beside the target, and renames
 * that file over the target only when the workbook closed without error and the callback did not
 * cancel. Workbook picks each cell's kind from the value's type and creates the date, date-time
 * and bold header formats once per workbook.
 */
#include "exchange/excelexport.h"

#include "base/decimal.h"
#include "sql/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <xlsxwriter.h>

namespace
{

// writeText cuts a longer text to this many QString units rather than refusing the row.
constexpr int MaxCellText = 32767; // the format's limit for one cell

bool isNumber(const QVariant& v)
{
    // Decimal is a user type, so it is tested by its own type id; the other numeric types are left
    // to IsNumberType.
    return v.userType() == qMetaTypeId<Decimal>() || IsNumberType(v.typeId());
}

double numberOf(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toDouble();
    return v.toDouble();
}

lxw_datetime toLxw(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Only whole seconds are kept, so milliseconds are dropped: 12:30:45.678 becomes 45.0 seconds.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

class Workbook
{
public:
    // When the file can't be created, workbook_new yields null and the constructor stops early, so
    // m_sheet stays null and isValid reports false.
    explicit Workbook(const QString& file)
        : m_book(workbook_new(QFile::encodeName(file).constData()))
    {
        if (!m_book)
            return;
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
        m_header = workbook_add_format(m_book);
        format_set_bold(m_header);
    }
    ~Workbook()
    {
        // close() nulls m_book, so this only closes a workbook whose close() was never called.
        if (m_book)
            workbook_close(m_book);
    }
    // True only when both the workbook and its worksheet were created.
    bool isValid() const { return m_sheet; }

    void writeHeader(lxw_row_t row, const QStringList& captions)
    {
        for (int col = 0; col < captions.size(); ++col)
            writeText(row, col, captions[col], m_header);
    }

    // The column is the value's position in the list; a shorter list leaves the cells after it
    // empty.
    void writeRow(lxw_row_t row, const QVariantList& values)
    {
        for (int col = 0; col < values.size(); ++col)
            writeValue(row, col, values[col]);
    }

    // Writes the file; false with the reason when that fails.
    bool close(QString* error)
    {
        const lxw_error result = workbook_close(m_book);
        m_book = nullptr;
        if (result != LXW_NO_ERROR && error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return result == LXW_NO_ERROR;
    }

private:
    void writeText(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format = nullptr)
    {
        worksheet_write_string(m_sheet, row, col, text.left(MaxCellText).toUtf8().constData(),
                               format);
    }

    void writeValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        // A null value writes nothing, leaving the cell empty.
        if (v.isNull())
            return;
        if (isNumber(v)) {
            worksheet_write_number(m_sheet, row, col, numberOf(v), nullptr);
        } else if (v.typeId() == QMetaType::Bool) {
            worksheet_write_boolean(m_sheet, row, col, v.toBool(), nullptr);
        } else if ((v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) &&
                   v.toDate().year() >= 1900) {
            // Only dates from 1900 on get here; earlier ones fall through to the text branch, so
            // 1899-12-31 is written as its string. A QDate becomes midnight of that day and is
            // shown with the date-only format.
            lxw_datetime dt = toLxw(v.toDateTime());
            worksheet_write_datetime(m_sheet, row, col, &dt,
                                     v.typeId() == QMetaType::QDate ? m_date : m_dateTime);
        } else if (v.typeId() != QMetaType::QByteArray) { // blobs have no cell form
            writeText(row, col, v.toString());
        }
    }

    lxw_workbook* m_book;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    lxw_format* m_header = nullptr;
};

// Returns false so that callers can return its result directly.
bool noData(QString* error)
{
    if (error)
        *error = QLatin1String(NoDataToExport);
    return false;
}

// Feeds rows to the workbook until `nextRow` returns false.
template <typename NextRow>
bool writeWorkbook(const QString& file, bool withHeader, const QStringList& headers,
                   NextRow nextRow, QString* error)
{
    // Written beside the file first, so that a failed or cancelled export leaves
    // what was there.
    const QString part = file + QStringLiteral(".part");
    bool written = false;
    {
        // Scoped so the workbook is closed and destroyed before the part file is renamed or
        // removed.
        Workbook book(part);
        if (!book.isValid()) {
            if (error)
                *error = QStringLiteral("Cannot create %1").arg(file);
            return false;
        }
        lxw_row_t row = 0;
        if (withHeader)
            book.writeHeader(row++, headers);
        QVariantList values;
        bool complete = true;
        while (nextRow(values, complete))
            book.writeRow(row++, values);
        // close() runs first, even after a cancel, so the part file is finished before it is
        // discarded; a cancel sets complete to false, which makes the result false.
        written = book.close(error) && complete;
    }
    if (written) {
        // The old file is removed first because QFile::rename does not replace an existing file.
        QFile::remove(file);
        written = QFile::rename(part, file);
        if (!written && error)
            *error = QStringLiteral("Cannot create %1").arg(file);
    }
    // After a successful rename there is nothing left to remove; otherwise this discards the
    // unfinished workbook.
    QFile::remove(part);
    return written;
}

} // namespace

bool ExportDataSetToXls(const QString& file, bool withHeader, const ExportTable& table,
                        QString* error, const ExportProgress& progress)
{
    // With no rows no file is created at all.
    if (table.rows.isEmpty())
        return noData(error);
    qsizetype next = 0;
    return writeWorkbook(
        file, withHeader, table.headers,
        [&](QVariantList& values, bool& complete) {
            if (next == table.rows.size())
                return false;
            // Progress is reported before every 1000th row, starting at the first: with 2500 rows
            // it is called with (0, 2500), (1000, 2500) and (2000, 2500). On cancel *error is
            // cleared, so the caller gets false with an empty reason.
            if (progress && next % 1000 == 0 && !progress(next, table.rows.size())) {
                complete = false;
                if (error)
                    error->clear();
                return false;
            }
            values = table.rows[next++];
            return true;
        },
        error);
}

bool ExportQueryToExcel(const QString& file, QSqlQuery& query, bool withHeader, QString* error)
{
    // This moves the query onto its first row; a query with no rows left gives NoDataToExport. The
    // callback reads that row before it advances the query.
    if (!query.next())
        return noData(error);
    const QSqlRecord record = query.record();
    QStringList headers;
    QList<bool> numeric;
    for (int i = 0; i < record.count(); ++i) {
        headers << record.fieldName(i);
        // The flag comes from the column's declared type, using a default value of that type.
        numeric << isNumber(QVariant(record.field(i).metaType()));
    }
    bool first = true;
    return writeWorkbook(
        file, withHeader, headers,
        [&](QVariantList& values, bool&) {
            // The first call uses the row that was fetched before the header; every later call
            // advances the query first.
            if (!first && !query.next())
                return false;
            first = false;
            values.clear();
            for (int i = 0; i < record.count(); ++i) {
                QVariant v = query.value(i);
                // Exact numbers arrive as text under high precision.
                if (numeric[i] && !v.isNull() && v.typeId() == QMetaType::QString)
                    v = Decimal::fromVariant(v).toVariant();
                values << v;
            }
            return true;
        },
        error);
}
