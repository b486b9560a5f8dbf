/*
 * Collects the cells that the format readers hand over into rows and turns them into a RecordSet.
 * Readers call set for each cell of the current row and endRow when the row ends. endRow trims
 * trailing blanks, drops blank rows and enforces the row and cell limits as rows are kept.
 * toRecordSet names the fields from the first kept row. numberValue is shared by the readers to
 * type number text.
 */
#include "exchange/sheetreading.h"

#include <QSet>
#include <cmath>

namespace sheet
{

namespace
{

bool isBlank(const QVariant& v)
{
    // Text holding only whitespace counts as blank, like a null value.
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
QStringList fieldNames(const QVariantList& header, int width)
{
    // Holds every header text, so a generated name never equals a real header that appears later.
    // For headers "" and "Column1", column A gets "Column1_2" and column B keeps "Column1".
    QSet<QString> taken; // lower case: record set fields compare case-insensitively
    for (const QVariant& v : header)
        taken.insert(headerText(v).toLower());
    QSet<QString> used;
    QStringList names;
    for (int col = 0; col < width; ++col) {
        // value() gives a null QVariant past the header's end, so columns wider than the header
        // row get generated names.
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
    // With "1.5E+17", the integer length 1 plus 17 gives 18 digits: "15" is padded with 16 zeros.
    // A negative exponent can make the length 0, which gives "0".
    integerLength += exponent;
    if (integerLength > digits.size())
        digits += QString(integerLength - digits.size(), u'0');
    else
        digits.truncate(std::max<qsizetype>(integerLength, 0));
    // Leading zeros are dropped, but one digit is always kept.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : sign + digits;
}

} // namespace

void SheetRows::set(int column, const QVariant& value)
{
    if (value.isNull())
        return;
    // Past the column limit, blank values are ignored; only a value that isn't blank is refused.
    if (column >= m_options.maxColumns) {
        if (isBlank(value))
            return; // would be cut off as it ends the row anyway
        throw m_fail.tooManyColumns(m_options.maxColumns);
    }
    if (column >= m_current.size())
        m_current.resize(column + 1);
    m_current[column] = value;
}

void SheetRows::endRow()
{
    // Finds the last cell that isn't blank; the row is cut there, or dropped when every cell is
    // blank.
    qsizetype last = m_current.size() - 1;
    while (last >= 0 && isBlank(m_current[last]))
        --last;
    if (last < 0) {
        m_current.clear();
        return;
    }
    m_current.resize(last + 1);
    m_width = std::max(m_width, int(last + 1));
    m_rows << std::exchange(m_current, {});
    // The header row is not counted: with maxRows 1,000,000, the refusal comes when the
    // 1,000,002nd kept row, the 1,000,001st record, arrives.
    if (m_rows.size() - 1 > m_options.maxRows)
        throw m_fail.tooManyRows(m_options.maxRows);
    // Every kept row, the header's included, is counted at the current widest width. Three rows of
    // width 2 followed by one of width 4 count 4 × 4 = 16 cells.
    if (qint64(m_rows.size()) * m_width > m_options.maxCells)
        throw m_fail.tooManyCells(m_options.maxCells);
}

RecordSet SheetRows::toRecordSet()
{
    // Ends a row a reader left open; when nothing is pending this does nothing.
    endRow();
    if (m_rows.isEmpty())
        throw m_fail.noRows();
    const QStringList fields = fieldNames(m_rows.first(), m_width);
    RecordSet rs(fields);
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        // Each row is taken out as it is copied, so the rows are freed while the record set grows.
        const QVariantList row = std::exchange(m_rows[i], {});
        const int record = rs.appendRow();
        for (int col = 0; col < row.size(); ++col)
            if (!row[col].isNull())
                rs.setValue(record, fields[col], row[col]);
    }
    m_rows.clear();
    return rs;
}

QVariant numberValue(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return text;
    // A fraction stays a double.
    if (d != std::trunc(d))
        return d;
    // Integral values below 1e15 are exact in a double and fit in qlonglong.
    if (std::fabs(d) < 1e15)
        return qlonglong(d);
    // Larger integral values keep their digits from the text: "1234567890123456" becomes the
    // QString of those digits.
    return integerDigits(text);
}

} // namespace sheet
