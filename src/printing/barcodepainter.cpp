/*
 * Chooses a libzint symbology for a template's barcode and paints the barcode with QPainter.
 * PaintBarcode encodes the data with zint, asks for a vector rendering and scales its rectangles
 * into the given area, reserving a strip below for the text. Anything zint refuses falls back to
 * framed text. The painter's state is saved and restored on both paths.
 */
#include "printing/barcodepainter.h"

#include <QFont>
#include <QPainter>
#include <memory>
#include <zint.h>

namespace
{

bool hasValidCheckDigit(const QString& digits)
{
    // GS1 check digit: weights 3 and 1 from the right, the check digit excluded.
    int sum = 0;
    // Callers pass only non-empty strings of digits, and the weight alternates 3, 1 as 4 - weight.
    // For example, "12345670" gives 7·3+6+5·3+4+3·3+2+1·3 = 60, and (10 - 0) % 10 = 0 matches the
    // last digit.
    for (int i = int(digits.size()) - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += digits[i].digitValue() * weight;
    return (10 - sum % 10) % 10 == digits.back().digitValue();
}

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

struct SymbolDeleter {
    // Lets the unique_ptr free the zint symbol on every return.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

int BarcodeSymbology(const QString& type, const QString& data)
{
    const QString t = type.toUpper();
    // A named type is used even when the data does not suit it, and zint's error then leads to the
    // framed text. Both EAN names map to one symbology, which tells the two apart by length.
    if (t == u"EAN13" || t == u"EAN8")
        return BARCODE_EANX_CHK;
    if (t == u"UPCA")
        return BARCODE_UPCA_CHK;
    if (t == u"CODE39")
        return BARCODE_CODE39;
    if (t == u"QR")
        return BARCODE_QRCODE;
    if (t == u"CODE128")
        return BARCODE_CODE128;
    const int n = int(data.size());
    // In detection, "12345670" becomes EAN-8, while 13 digits with a wrong check digit become Code
    // 128.
    if (allDigits(data) && (n == 13 || n == 8) && hasValidCheckDigit(data))
        return BARCODE_EANX_CHK;
    if (allDigits(data) && n == 12 && hasValidCheckDigit(data))
        return BARCODE_UPCA_CHK;
    return BARCODE_CODE128;
}

void PaintBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data,
                  bool withText, const QFont& font)
{
    painter.save();
    painter.setFont(font);
    // The text strip is at most 30% of the rectangle: a rectangle 100 high with a font 14 high
    // gives 14, and one 30 high gives 9.
    const double textHeight =
        withText ? std::min(rect.height() * 0.3, QFontMetricsF(font, painter.device()).height())
                 : 0;
    const QRectF bars(rect.x(), rect.y(), rect.width(), rect.height() - textHeight);
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = BarcodeSymbology(type, data);
    // zint's own text is off; the text is drawn separately below the bars.
    symbol->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    // Empty data is not encoded and takes the fallback path.
    const int error =
        data.isEmpty() ? ZINT_ERROR_INVALID_DATA
                       : ZBarcode_Encode(symbol.get(),
                                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                                         int(bytes.size()));
    if (error >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR ||
        !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        painter.drawRect(rect);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, data);
        painter.restore();
        return;
    }
    const zint_vector& v = *symbol->vector;
    // Scaled separately in x and y so the bars fill the area: a symbol 100 units wide in a
    // 300-pixel rectangle gets sx = 3.
    const double sx = bars.width() / v.width;
    const double sy = bars.height() / v.height;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
        painter.drawRect(
            QRectF(bars.x() + r->x * sx, bars.y() + r->y * sy, r->width * sx, r->height * sy));
    if (withText) {
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.x(), bars.bottom(), rect.width(), textHeight),
                         Qt::AlignCenter | Qt::TextSingleLine, data);
    }
    painter.restore();
}
