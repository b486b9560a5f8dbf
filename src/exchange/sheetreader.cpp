/*
 * Chooses the reader for a spreadsheet file and turns that reader's failures into an error text.
 * readSheet checks that the file exists, opens, is not empty and is within MaxSheetBytes. It then
 * tells the format from the first 64 KiB and lets that format's reader fill a SheetRows, which
 * builds the record set. Any step throws a SheetFailure, which ReadSheet catches and turns into
 * *error and an empty RecordSet.
 */
#include "exchange/sheetreader.h"
#include "exchange/sheetreading.h"

#include <QFile>
#include <QFileInfo>

using namespace sheet;

namespace
{

const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray EmptyZipSignature("PK\x05\x06", 4);
const QByteArray OleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// ---- format -----------------------------------------------------------------

enum class Format { Xlsx, Xls, Csv, Unknown };

Format formatOf(const QString& path, const QByteArray& content)
{
    // The signatures win over the name: a "report.csv" that starts with ZipSignature is read as
    // .xlsx.
    if (content.startsWith(ZipSignature) || content.startsWith(EmptyZipSignature))
        return Format::Xlsx;
    if (content.startsWith(OleSignature))
        return Format::Xls;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls")
        return Format::Unknown; // named a workbook, but neither kind of workbook inside
    // UTF-16 text holds NUL bytes in most characters, so its byte order mark is checked before the
    // NUL test below.
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF"))
        return Format::Csv;
    // Text has no NUL bytes; anything else is no spreadsheet we can read.
    return content.left(65536).contains('\0') ? Format::Unknown : Format::Csv;
}

// The sheet's rows, read by the reader of the file's format.
RecordSet readSheet(const QString& path, const SheetOptions& options, const Failures& fail)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw fail.missing();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw fail.cannotOpen(info.isFile() ? file.errorString() : tr("not a file"));
    // Size is checked before any reader runs, so an oversized file is refused without being read.
    if (file.size() == 0)
        throw fail.empty();
    if (file.size() > MaxSheetBytes)
        throw fail.tooLarge();
    SheetRows rows(options, fail);
    // peek leaves the read position alone, and formatOf sees at most the first 65536 bytes.
    switch (formatOf(path, file.peek(65536))) {
    case Format::Xlsx:
        readXlsx(path, rows, fail);
        break;
    case Format::Xls:
        readXls(path, options, rows, fail);
        break;
    case Format::Csv:
        readCsv(file, rows, fail);
        break;
    case Format::Unknown:
        throw fail.notSheet();
    }
    return rows.toRecordSet();
}

} // namespace

RecordSet ReadSheet(const QString& path, QString* error, const SheetOptions& options)
{
    const Failures fail(path);
    try {
        // readSheet throws SheetFailure for every refusal, so on success *error is cleared below.
        RecordSet rs = readSheet(path, options, fail);
        if (error)
            error->clear();
        return rs;
    } catch (const SheetFailure& f) {
        if (error)
            *error = f.text;
        return {};
    }
}
