#include "exchange/sheetreading.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <optional>
#include <zip.h>

namespace sheet
{

namespace
{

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

// ---- the package ------------------------------------------------------------

SheetFailure zipFailure(zip_error_t* error, const Failures& fail)
{
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
        return fail.password();
    return fail.damaged(QString::fromUtf8(zip_error_strerror(error)));
}

// One part of the archive, unpacked as it is read, within the archive's budget of
// unpacked bytes. Its reader is not to be thrown through, so a failure ends the
// data and is kept for failure().
class ZipPart : public QIODevice
{
public:
    ZipPart(zip_file_t* file, qint64& budget, const Failures& fail)
        : m_file(file), m_budget(budget), m_fail(fail)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipPart() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_finished && QIODevice::atEnd(); }
    const std::optional<SheetFailure>& failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_finished)
            return -1;
        if (maxSize == 0)
            return 0; // a read of nothing is no end of the data
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0)
            m_failure = zipFailure(zip_file_get_error(m_file), m_fail);
        else if (n > m_budget) // whatever the archive claims about its size
            m_failure = m_fail.tooLarge();
        if (n <= 0 || m_failure) {
            m_finished = true;
            return -1;
        }
        m_budget -= n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64& m_budget;
    const Failures& m_fail;
    std::optional<SheetFailure> m_failure;
    bool m_finished = false;
};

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

    // The part to read; null when there is no such part.
    std::unique_ptr<ZipPart> open(const QString& name)
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            return nullptr;
        zip_stat_t st;
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size > zip_uint64_t(m_budget))
            throw m_fail.tooLarge();
        zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            throw zipFailure(zip_get_error(m_zip), m_fail);
        return std::make_unique<ZipPart>(file, m_budget, m_fail);
    }

private:
    zip_int64_t locate(const QString& name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    const Failures& m_fail;
    zip_t* m_zip = nullptr;
    qint64 m_budget = MaxSheetBytes;
};

// A part of the package read as XML, as it is unpacked.
class XmlPart
{
public:
    XmlPart(ZipArchive& zip, const QString& name) : m_name(name), m_device(zip.open(name))
    {
        if (m_device)
            m_xml.setDevice(m_device.get());
    }

    bool exists() const { return m_device != nullptr; }
    QXmlStreamReader& xml() { return m_xml; }

    // Throws when the part could not be unpacked to its end or is not well-formed.
    void check(const Failures& fail) const
    {
        if (m_device && m_device->failure())
            throw *m_device->failure();
        if (m_xml.hasError())
            throw fail.damaged(QStringLiteral("%1: %2").arg(m_name, m_xml.errorString()));
    }

private:
    QString m_name;
    std::unique_ptr<ZipPart> m_device;
    QXmlStreamReader m_xml;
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

// The relationships of a part by id, their targets resolved against the part's folder.
QHash<QString, Relationship> readRelationships(ZipArchive& zip, const QString& part,
                                               const Failures& fail)
{
    QHash<QString, Relationship> rels;
    XmlPart relsPart(zip, relsPath(part));
    if (!relsPart.exists())
        return rels;
    QXmlStreamReader& xml = relsPart.xml();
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
    relsPart.check(fail);
    return rels;
}

// Writers put runs side by side, never one in another; runs nested deeper than
// this are a damaged file, or one made to exhaust whoever follows them.
constexpr int MaxRunDepth = 16;

// The text of a shared or inline string: its runs, without phonetic guides.
QString richText(QXmlStreamReader& xml, const Failures& fail)
{
    QString text;
    int depth = 0; // the runs open inside the string
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (depth == 0)
                break; // the end of the string
            --depth;
        } else if (xml.isStartElement()) {
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() != u"r")
                xml.skipCurrentElement(); // rPh, phoneticPr, rPr
            else if (++depth > MaxRunDepth)
                throw fail.damaged(
                    tr("a text has runs nested more than %1 levels deep").arg(MaxRunDepth));
        }
    }
    return text;
}

QStringList readSharedStrings(ZipArchive& zip, const QString& name, const Failures& fail)
{
    QStringList strings;
    if (name.isEmpty())
        return strings;
    XmlPart part(zip, name);
    QXmlStreamReader& xml = part.xml();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << richText(xml, fail);
    }
    part.check(fail);
    return strings;
}

// What each cell style (the s attribute of a cell) shows its number as.
QList<Kind> readStyleKinds(ZipArchive& zip, const QString& name, const Failures& fail)
{
    QList<Kind> kinds;
    if (name.isEmpty())
        return kinds;
    XmlPart part(zip, name);
    QXmlStreamReader& xml = part.xml();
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
    part.check(fail);
    return kinds;
}

// ---- the sheet --------------------------------------------------------------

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

// The cells in the order the sheet writes them, a row ending with its element;
// row and cell numbers place nothing beyond their own row and column.
void readWorksheet(ZipArchive& zip, const QString& name, const XlsxBook& book, SheetRows& rows,
                   const Failures& fail)
{
    XmlPart part(zip, name);
    QXmlStreamReader& xml = part.xml();
    int col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row")
            rows.endRow();
        if (xml.isEndElement() && xml.name() == u"sheetData")
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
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
                    inlineText = richText(xml, fail);
                else
                    xml.skipCurrentElement(); // f, extLst
            }
            rows.set(col, cellValue(type, hasStyle ? style : 0, value, inlineText, book, fail));
        }
    }
    part.check(fail);
}

} // namespace

void readXlsx(const QString& path, SheetRows& rows, const Failures& fail)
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
    XmlPart workbookPart(zip, workbook);
    QXmlStreamReader& xml = workbookPart.xml();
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
    workbookPart.check(fail);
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
    readWorksheet(zip, sheet, book, rows, fail);
}

} // namespace sheet
