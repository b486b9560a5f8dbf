#pragma once

#include <QString>

class QFont;
class QPainter;
class QRectF;

// The symbology for a barcode type of a template: "EAN13", "EAN8", "UPCA",
// "CODE128", "CODE39", "QR", or "AUTO" (and empty): EAN-13, EAN-8 or UPC-A for
// digits of those lengths with a valid check digit, Code 128 for anything else.
// Returns the libzint symbology number.
int BarcodeSymbology(const QString& type, const QString& data);

// Draws the data as a barcode filling the rectangle (device pixels), its text
// underneath when `withText`; data the symbology refuses is drawn as text in a
// frame so that the label shows what could not be encoded.
void PaintBarcode(QPainter& painter, const QRectF& rect, const QString& type, const QString& data,
                  bool withText, const QFont& font);
