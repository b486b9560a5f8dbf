/*
 * Builds the price-look-up records of electronic scales and writes them as one GBK file.
 * ScaleFileBytes checks the goods codes of the whole list first. For each row it gathers the code,
 * name and parsed sale price into a ScaleRow, checks the name and price for the chosen format, and
 * appends the formatted record through AnsiLines. Any refusal throws before WriteScaleFile hands
 * the bytes to ReplaceFiles.
 */
#include "labels/scalefiles.h"

#include "base/decimal.h"
#include "labels/ansitext.h"
#include "labels/labellist.h"
#include "labels/labelrefusal.h"

#include <QCoreApplication>
#include <algorithm>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Labels", text);
}

using Reason = LabelRefusal::Reason;

constexpr int CodeLength = 5;

bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool hasFixedWidthPrice(ScaleFormat format)
{
    return format == ScaleFormat::CommaNumberedSevenDigitPrice ||
           format == ScaleFormat::FixedWidthSevenDigitPrice;
}

// The price as "00000.00" without its point: seven digits, two of them decimals.
QString sevenDigitPrice(Decimal price)
{
    // toString(2) fixes two decimals; the point is removed and zeros are padded on the left. For
    // example, 12.5 gives "12.50", then "1250", then "0001250". A price that would need more than
    // seven digits is refused by checkPrice first.
    return price.toString(2).remove(u'.').rightJustified(7, u'0');
}

struct ScaleRow {
    // The row's position in the list plus one; only the numbered comma format uses it.
    int number; // from 1
    QString code, name;
    Decimal price;
};

QString recordOf(ScaleFormat format, const ScaleRow& r)
{
    const QString plain = r.price.toString();
    switch (format) {
    case ScaleFormat::CommaPlainPrice:
        return r.code + u',' + r.code + QStringLiteral(",0,") + plain +
               QStringLiteral(",0,0,0,0,0,0,0,0,0,") + r.name + u',';
    case ScaleFormat::CommaNumberedSevenDigitPrice:
        return QString::number(r.number) + u',' + r.name + QStringLiteral(",0,") + r.code +
               QStringLiteral(",0,") + sevenDigitPrice(r.price) +
               QStringLiteral(",4,0,0.000,0,0,0.000,0,0,0,0,0,0,0");
    case ScaleFormat::FixedWidthSevenDigitPrice: {
        const QString price7 = sevenDigitPrice(r.price);
        // price7.left(5) keeps the whole units: for "0001250" it is "00012". Nothing separates the
        // parts, so only the fixed widths of the code and price7 delimit them.
        return u'0' + r.code + price7 + QStringLiteral("01") + QStringLiteral("39") + r.code +
               price7.left(5) + u'0' + QStringLiteral("000") + r.name + QStringLiteral("@ @");
    }
    case ScaleFormat::CommaPlainPriceWithBarcode:
        return r.code + QStringLiteral(",39") + r.code + u',' + r.name + u',' + plain +
               QStringLiteral(",0,0,0,0,0,22,0,0,0,0,0,????????");
    case ScaleFormat::CommaHundredthsPrice:
        return r.code + QStringLiteral(",0,39,") + (r.price * 100).toString() +
               QStringLiteral(",0,") + r.code + QStringLiteral(",2,") + r.name;
    case ScaleFormat::Unformatted:
        break;
    }
    // Reached only for Unformatted, which ScaleFileBytes refuses before it asks for any record.
    return {};
}

// What would break a record apart: its separator, and line breaks everywhere.
void checkName(ScaleFormat format, const ScaleRow& r)
{
    // The fixed-width format ends its record with '@' text, so '@' is its separator; the comma
    // formats break on a comma.
    const QString separator = format == ScaleFormat::FixedWidthSevenDigitPrice
                                  ? QStringLiteral("@")
                                  : QStringLiteral(",");
    for (const QString& bad : {separator, QStringLiteral("\r"), QStringLiteral("\n")})
        if (r.name.contains(bad))
            throw LabelRefusal(
                Reason::Separator,
                tr("%1: the goods name \"%2\" holds \"%3\", which separates the "
                   "scale file's records or fields.")
                    .arg(r.code, r.name, bad == separator ? bad : tr("a line break")));
}

void checkPrice(ScaleFormat format, const ScaleRow& r)
{
    if (!hasFixedWidthPrice(format))
        return;
    // The bound is tested after rounding to cents, the two decimals sevenDigitPrice writes. A
    // price that rounds to 100000.00 would need eight digits and is refused.
    const Decimal cents = r.price.rounded(2);
    if (cents.isNegative() || cents >= Decimal(100000))
        throw LabelRefusal(Reason::PriceField,
                           tr("%1: the sale price %2 does not fit the scale's price field (0 to "
                              "99999.99).")
                               .arg(r.code, r.price.toString()));
}

} // namespace

QString ScaleFileSuffix(ScaleFormat format)
{
    switch (format) {
    case ScaleFormat::CommaNumberedSevenDigitPrice:
        return QStringLiteral("csv");
    case ScaleFormat::FixedWidthSevenDigitPrice:
        return QStringLiteral("scl");
    default:
        return QStringLiteral("txt");
    }
}

void CheckScaleCodes(const RecordSet& list)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString code = list.value(row, QStringLiteral("GoodsCode")).toString();
        // Length is checked before digits, so a short code that also holds letters reports the
        // length.
        if (code.size() != CodeLength)
            throw LabelRefusal(Reason::CodeLength, code + tr(" 长度不为5位，不能导出！"));
        if (!allDigits(code))
            throw LabelRefusal(Reason::CodeNotNumber, tr("电子称导出必须为数字！"));
    }
}

QByteArray ScaleFileBytes(const RecordSet& list, ScaleFormat format)
{
    // Codes are checked before the format, so a list with bad codes reports them even for
    // Unformatted.
    CheckScaleCodes(list);
    if (format == ScaleFormat::Unformatted)
        throw LabelRefusal(Reason::NoRecordFormat,
                           tr("导出失败！货品代码有非数字编码。电子秤货品代码只能用数字编码。"));
    AnsiLines lines;
    for (int row = 0; row < list.rowCount(); ++row) {
        const ScaleRow r{row + 1, list.value(row, QStringLiteral("GoodsCode")).toString(),
                         list.value(row, QStringLiteral("GoodsName")).toString(),
                         LabelPrice(list, row, QStringLiteral("SRefPrice"))};
        checkName(format, r);
        checkPrice(format, r);
        if (!lines.append(recordOf(format, r)))
            throw LabelRefusal(Reason::Encoding,
                               tr("%1: the goods name \"%2\" holds characters the scale's "
                                  "character set (GBK) can not hold.")
                                   .arg(r.code, r.name));
    }
    return lines.bytes();
}

void WriteScaleFile(const QString& path, const RecordSet& list, ScaleFormat format)
{
    // ScaleFileBytes finishes, or throws, before any file is opened, so a refusal leaves no file
    // behind.
    ReplaceFiles({{path, ScaleFileBytes(list, format)}});
}
