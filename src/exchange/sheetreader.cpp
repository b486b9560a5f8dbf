#include "exchange/sheetreader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <map>
#include <zip.h>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("SheetReader", text);
}

// Stops reading; the text is what the caller gets as the error.
struct SheetFailure {
    QString text;
};

// The cells of one sheet row by column (0 = A); empty cells are absent.
using Row = QMap<int, QVariant>;

const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray EmptyZipSignature("PK\x05\x06", 4);
const QByteArray OleSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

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
    SheetFailure damaged(const QString& detail) const
    {
        return {tr("The file %1 is damaged and cannot be read (%2).").arg(m_file, detail)};
    }
    SheetFailure noWorksheet() const
    {
        return {tr("The workbook %1 has no worksheet.").arg(m_file)};
    }

private:
    QString m_file;
};

bool isBlank(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QString headerText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString().trimmed();
    }
}

// Field names from the header row: the texts, else "Column<n>" for an empty or
// repeated one (n counted from 1), never clashing with another header.
QStringList fieldNames(const Row& header, int width)
{
    QSet<QString> taken; // lower case: record set fields compare case-insensitively
    for (const QVariant& v : header)
        taken.insert(headerText(v).toLower());
    QSet<QString> used;
    QStringList names;
    for (int col = 0; col < width; ++col) {
        QString name = headerText(header.value(col));
        if (name.isEmpty() || used.contains(name.toLower())) {
            const QString base = QStringLiteral("Column%1").arg(col + 1);
            name = base;
            for (int n = 2; taken.contains(name.toLower()) || used.contains(name.toLower()); ++n)
                name = QStringLiteral("%1_%2").arg(base).arg(n);
        }
        used.insert(name.toLower());
        names << name;
    }
    return names;
}

RecordSet toRecordSet(const QList<Row>& rows, const Failures& fail)
{
    QList<const Row*> kept;
    int width = 0;
    for (const Row& row : rows) {
        int last = -1;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!isBlank(it.value()))
                last = it.key();
        if (last < 0)
            continue;
        kept << &row;
        width = std::max(width, last + 1);
    }
    if (kept.isEmpty())
        throw fail.noRows();
    const QStringList fields = fieldNames(*kept.first(), width);
    RecordSet rs(fields);
    for (qsizetype i = 1; i < kept.size(); ++i) {
        const int record = rs.appendRow();
        for (auto it = kept[i]->cbegin(); it != kept[i]->cend(); ++it)
            if (it.key() < width && !it.value().isNull())
                rs.setValue(record, fields[it.key()], it.value());
    }
    return rs;
}

// ---- values -----------------------------------------------------------------

// The digits of an integral number written with or without an exponent
// ("6.901234567892123E+15" -> "6901234567892123").
QString integerDigits(const QString& text)
{
    QString t = text.trimmed();
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        if (t[0] == u'-')
            sign = QStringLiteral("-");
        t.remove(0, 1);
    }
    int exponent = 0;
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = t.mid(e + 1).toInt();
        t.truncate(e);
    }
    const qsizetype point = t.indexOf(u'.');
    qsizetype integerLength = point < 0 ? t.size() : point;
    QString digits = t;
    if (point >= 0)
        digits.remove(point, 1);
    integerLength += exponent;
    if (integerLength > digits.size())
        digits += QString(integerLength - digits.size(), u'0');
    else
        digits.truncate(std::max<qsizetype>(integerLength, 0));
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : sign + digits;
}

// A number as the file writes it: integral values up to 15 digits as qlonglong,
// longer ones as their digits, the rest as double.
QVariant numberValue(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return text;
    if (d != std::trunc(d))
        return d;
    if (std::fabs(d) < 1e15)
        return qlonglong(d);
    return integerDigits(text);
}

// Number: a number; Date, DateTime, Time: a point in time shown as such;
// Duration: elapsed time ("[h]:mm"), which stays a number of days.
enum class Kind { Number, Date, DateTime, Time, Duration };

// The date and time formats built into the format, the East Asian ones included.
Kind builtinKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
        id == 57 || id == 58)
        return Kind::Date;
    if (id == 22)
        return Kind::DateTime;
    if (id == 46)
        return Kind::Duration;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 ||
        id == 56)
        return Kind::Time;
    return Kind::Number;
}

// What a number format code shows: its first section is looked at, quoted
// literals, escaped characters and bracketed colours or locales left out.
Kind formatKind(const QString& code)
{
    QString plain;
    bool elapsed = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is a literal, a width or a fill
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            static const QRegularExpression elapsedTime(QStringLiteral("^[hHmMsS]+$"));
            if (elapsedTime.match(inside).hasMatch())
                elapsed = true;
            i = end < 0 ? code.size() : end;
        } else {
            plain += c.toLower();
        }
    }
    plain.remove(QStringLiteral("am/pm"));
    plain.remove(QStringLiteral("a/p"));
    if (plain == QStringLiteral("general"))
        return Kind::Number;
    if (elapsed)
        return Kind::Duration;
    const bool time = plain.contains(u'h') || plain.contains(u's');
    const bool date =
        plain.contains(u'y') || plain.contains(u'd') || (plain.contains(u'm') && !time);
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    return time ? Kind::Time : Kind::Number;
}

// A date serial number as the cell's format shows it; numbers out of the date
// range stay numbers.
QVariant dateValue(const QString& text, Kind kind, bool date1904)
{
    bool ok = false;
    const double serial = text.toDouble(&ok);
    if (!ok || serial < 0 || serial >= 2958466) // up to 9999-12-31
        return numberValue(text);
    qint64 days = qint64(std::floor(serial));
    qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (kind == Kind::Time && days == 0)
        return time;
    // The 1900 system counts a 29 February 1900 that never was.
    const QDate date = date1904    ? QDate(1904, 1, 1).addDays(days)
                       : days < 60 ? QDate(1899, 12, 31).addDays(days)
                                   : QDate(1899, 12, 30).addDays(days);
    if (kind == Kind::Date)
        return date;
    return QDateTime(date, time); // a time format on a whole date shows its time of day
}

// ---- .xlsx ------------------------------------------------------------------

// The parts of a zip archive, read within one budget of unpacked bytes.
class ZipArchive
{
public:
    ZipArchive(const QString& path, const Failures& fail) : m_fail(fail)
    {
        int code = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (m_zip)
            return;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        // The content began like a zip archive, so one that libzip can't
        // open (no central directory, say) is a damaged file.
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw fail.cannotOpen(reason);
        throw fail.damaged(reason);
    }
    ~ZipArchive() { zip_discard(m_zip); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const QString& name) const { return locate(name) >= 0; }

    // The unpacked part; empty when there is no such part.
    QByteArray read(const QString& name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            return {};
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(m_budget))
            throw m_fail.tooLarge();
        zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            throw failure(zip_get_error(m_zip));
        QByteArray data;
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
            if (n < 0) {
                const SheetFailure f = failure(zip_file_get_error(file));
                zip_fclose(file);
                throw f;
            }
            if (n == 0)
                break;
            if (n > m_budget) { // whatever the archive claims about its size
                zip_fclose(file);
                throw m_fail.tooLarge();
            }
            m_budget -= n;
            data.append(chunk.constData(), qsizetype(n));
        }
        zip_fclose(file);
        return data;
    }

private:
    zip_int64_t locate(const QString& name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    SheetFailure failure(zip_error_t* error) const
    {
        const int code = zip_error_code_zip(error);
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return m_fail.password();
        return m_fail.damaged(QString::fromUtf8(zip_error_strerror(error)));
    }

    const Failures& m_fail;
    zip_t* m_zip = nullptr;
    qint64 m_budget = MaxSheetBytes;
};

struct Relationship {
    QString type;   // the last segment of the type URI ("worksheet", "styles", ...)
    QString target; // the part's path in the archive
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString relsPath(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

QString attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1StringView(name)).toString();
}

// An attribute in the relationships namespace (r:id), whichever its prefix.
QString relationshipId(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

void checkXml(const QXmlStreamReader& xml, const QString& part, const Failures& fail)
{
    if (xml.hasError())
        throw fail.damaged(QStringLiteral("%1: %2").arg(part, xml.errorString()));
}

// The relationships of a part by id, their targets resolved against the part's folder.
QHash<QString, Relationship> readRelationships(ZipArchive& zip, const QString& part,
                                               const Failures& fail)
{
    const QString path = relsPath(part);
    const QByteArray data = zip.read(path);
    QHash<QString, Relationship> rels;
    if (data.isEmpty())
        return rels;
    QXmlStreamReader xml(data);
    const QString folder = part.left(part.lastIndexOf(u'/') + 1);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        if (attribute(xml, "TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
            continue;
        const QString target = attribute(xml, "Target");
        const QString type = attribute(xml, "Type");
        rels.insert(attribute(xml, "Id"),
                    {type.mid(type.lastIndexOf(u'/') + 1),
                     QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : folder + target)});
    }
    checkXml(xml, path, fail);
    return rels;
}

// The text of a shared or inline string: its runs, without phonetic guides.
QString richText(QXmlStreamReader& xml)
{
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.name() == u"r")
            text += richText(xml);
        else
            xml.skipCurrentElement(); // rPh, phoneticPr, rPr
    }
    return text;
}

QStringList readSharedStrings(ZipArchive& zip, const QString& part, const Failures& fail)
{
    QStringList strings;
    if (part.isEmpty())
        return strings;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << richText(xml);
    }
    checkXml(xml, part, fail);
    return strings;
}

// What each cell style (the s attribute of a cell) shows its number as.
QList<Kind> readStyleKinds(ZipArchive& zip, const QString& part, const Failures& fail)
{
    QList<Kind> kinds;
    if (part.isEmpty())
        return kinds;
    QXmlStreamReader xml(zip.read(part));
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"numFmt") {
            codes.insert(attribute(xml, "numFmtId").toInt(), attribute(xml, "formatCode"));
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = attribute(xml, "numFmtId").toInt();
            kinds << (codes.contains(id) ? formatKind(codes.value(id)) : builtinKind(id));
        }
    }
    checkXml(xml, part, fail);
    return kinds;
}

// "BC12" -> column 54 (0-based); -1 when the reference has no letters.
int columnOf(const QString& ref)
{
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return -1;
    }
    return i == 0 ? -1 : col - 1;
}

struct XlsxBook {
    QStringList strings;
    QList<Kind> styles;
    bool date1904 = false;
};

QVariant cellValue(const QString& type, int style, const QString& value, const QString& inlineText,
                   const XlsxBook& book, const Failures& fail)
{
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= book.strings.size())
            throw fail.damaged(tr("string %1 is missing").arg(value));
        return book.strings[index].isEmpty() ? QVariant() : QVariant(book.strings[index]);
    }
    if (type == u"inlineStr" || (value.isEmpty() && !inlineText.isEmpty()))
        return inlineText.isEmpty() ? QVariant() : QVariant(inlineText);
    if (value.isEmpty())
        return {};
    if (type == u"str" || type == u"e")
        return value;
    if (type == u"b")
        return value.trimmed() == u"1" || value.trimmed() == u"true";
    if (type == u"d") {
        if (value.contains(u'T')) {
            const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
            return dt.isValid() ? QVariant(dt) : QVariant(value);
        }
        const QDate d = QDate::fromString(value, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(value);
    }
    const Kind kind = style >= 0 && style < book.styles.size() ? book.styles[style] : Kind::Number;
    return kind == Kind::Number || kind == Kind::Duration ? numberValue(value)
                                                          : dateValue(value, kind, book.date1904);
}

QList<Row> readWorksheet(ZipArchive& zip, const QString& part, const XlsxBook& book,
                         const Failures& fail)
{
    QXmlStreamReader xml(zip.read(part));
    std::map<int, Row> rows;
    int row = -1;
    int col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"sheetData")
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = attribute(xml, "r").toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            col = -1;
        } else if (xml.name() == u"c") {
            const int c = columnOf(attribute(xml, "r"));
            col = c >= 0 ? c : col + 1;
            const QString type = attribute(xml, "t");
            bool hasStyle = false;
            const int style = attribute(xml, "s").toInt(&hasStyle);
            QString value;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.name() == u"is")
                    inlineText = richText(xml);
                else
                    xml.skipCurrentElement(); // f, extLst
            }
            const QVariant v = cellValue(type, hasStyle ? style : 0, value, inlineText, book, fail);
            if (!v.isNull())
                rows[std::max(row, 0)].insert(col, v);
        }
    }
    checkXml(xml, part, fail);
    QList<Row> list;
    for (auto& [r, cells] : rows)
        list << std::move(cells);
    return list;
}

QList<Row> readXlsx(const QString& path, const Failures& fail)
{
    ZipArchive zip(path, fail);
    // The package says where its workbook is; files that lack the package
    // relationships keep it in the usual place.
    QString workbook;
    for (const Relationship& rel : readRelationships(zip, QString(), fail))
        if (rel.type == u"officeDocument")
            workbook = rel.target;
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbook))
        throw fail.notSheet();

    const QHash<QString, Relationship> rels = readRelationships(zip, workbook, fail);
    XlsxBook book;
    QString sheet;
    QXmlStreamReader xml(zip.read(workbook));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookPr") {
            const QString v = attribute(xml, "date1904");
            book.date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet" && sheet.isEmpty()) {
            const Relationship rel = rels.value(relationshipId(xml));
            if (rel.type == u"worksheet")
                sheet = rel.target; // the first worksheet, not a chart sheet
        }
    }
    checkXml(xml, workbook, fail);
    if (sheet.isEmpty())
        throw fail.noWorksheet();

    QString stringsPart, stylesPart;
    for (const Relationship& rel : rels) {
        if (rel.type == u"sharedStrings")
            stringsPart = rel.target;
        else if (rel.type == u"styles")
            stylesPart = rel.target;
    }
    book.strings = readSharedStrings(zip, stringsPart, fail);
    book.styles = readStyleKinds(zip, stylesPart, fail);
    if (!zip.contains(sheet))
        throw fail.damaged(tr("%1 is missing").arg(sheet));
    return readWorksheet(zip, sheet, book, fail);
}

// ---- .xls -------------------------------------------------------------------

class FreeXl
{
public:
    ~FreeXl()
    {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

QVariant xlsValue(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return qlonglong(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberValue(QString::number(cell.value.double_value, 'g', 17));
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                 QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

QList<Row> readXls(const QString& path, const Failures& fail)
{
    FreeXl xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (opened != FREEXL_OK) {
        // A workbook saved with a password to open is an encrypted package in
        // the compound file, without any workbook stream.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) &&
            file.readAll().contains(
                QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32)))
            throw fail.password();
        if (opened == FREEXL_FILE_NOT_FOUND)
            throw fail.cannotOpen(tr("read error"));
        if (opened == FREEXL_INSUFFICIENT_MEMORY)
            throw fail.tooLarge();
        if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            throw fail.notSheet();
        throw fail.damaged(tr("error %1").arg(opened));
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        throw fail.password();
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw fail.noWorksheet();
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle, &rowCount, &colCount) != FREEXL_OK)
        throw fail.damaged(tr("the first worksheet cannot be read"));
    QList<Row> rows;
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        Row row;
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(xls.handle, r, c, &cell);
            if (got != FREEXL_OK)
                throw fail.damaged(tr("error %1 in row %2").arg(got).arg(r + 1));
            const QVariant v = xlsValue(cell);
            if (!v.isNull())
                row.insert(c, v);
        }
        rows << row;
    }
    return rows;
}

// ---- CSV --------------------------------------------------------------------

QString decodeText(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE);
        return utf16.decode(data.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: the Chinese code page spreadsheet programs save CSV in here.
    QStringDecoder gb18030("GB18030");
    return gb18030.isValid() ? QString(gb18030.decode(data)) : QString::fromLatin1(data);
}

// The comma, semicolon or tab that occurs most often in the first line, outside quotes.
QChar guessSeparator(const QString& text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    bool seenContent = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'\n' || c == u'\r') {
            if (seenContent)
                break;
            continue;
        }
        seenContent = true;
        comma += c == u',';
        semicolon += c == u';';
        tab += c == u'\t';
    }
    if (semicolon > comma && semicolon >= tab)
        return u';';
    return tab > comma ? QChar(u'\t') : QChar(u',');
}

QList<Row> readCsv(const QByteArray& data)
{
    const QString text = decodeText(data);
    const QChar separator = guessSeparator(text);
    QList<Row> rows;
    Row row;
    QString field;
    bool quoted = false;
    int col = 0;
    const auto flushField = [&] {
        if (!field.isEmpty())
            row.insert(col, field);
        field.clear();
        ++col;
    };
    const auto flushRow = [&] {
        flushField();
        rows << row;
        row.clear();
        col = 0;
    };
    bool atFieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != u'"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == u'"' && atFieldStart) {
            quoted = true;
            atFieldStart = false;
        } else if (c == separator) {
            flushField();
            atFieldStart = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            flushRow();
            atFieldStart = true;
        } else {
            field += c;
            atFieldStart = false;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        flushRow();
    return rows;
}

// ---- format -----------------------------------------------------------------

enum class Format { Xlsx, Xls, Csv, Unknown };

Format formatOf(const QString& path, const QByteArray& content)
{
    if (content.startsWith(ZipSignature) || content.startsWith(EmptyZipSignature))
        return Format::Xlsx;
    if (content.startsWith(OleSignature))
        return Format::Xls;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls")
        return Format::Unknown; // named a workbook, but neither kind of workbook inside
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF"))
        return Format::Csv;
    // Text has no NUL bytes; anything else is no spreadsheet we can read.
    return content.left(65536).contains('\0') ? Format::Unknown : Format::Csv;
}

QList<Row> readRows(const QString& path, const Failures& fail)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw fail.missing();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw fail.cannotOpen(info.isFile() ? file.errorString() : tr("not a file"));
    if (file.size() == 0)
        throw fail.empty();
    if (file.size() > MaxSheetBytes)
        throw fail.tooLarge();
    switch (formatOf(path, file.peek(65536))) {
    case Format::Xlsx:
        return readXlsx(path, fail);
    case Format::Xls:
        return readXls(path, fail);
    case Format::Csv:
        return readCsv(file.readAll());
    case Format::Unknown:
        break;
    }
    throw fail.notSheet();
}

} // namespace

RecordSet ReadSheet(const QString& path, QString* error)
{
    const Failures fail(path);
    try {
        RecordSet rs = toRecordSet(readRows(path, fail), fail);
        if (error)
            error->clear();
        return rs;
    } catch (const SheetFailure& f) {
        if (error)
            *error = f.text;
        return {};
    }
}
