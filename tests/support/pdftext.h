#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The words of a PDF as a real reader extracts them (poppler's pdftotext -bbox),
// with their boxes in points from the page's top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
    // The words line by line, each line from the left, joined by single spaces.
    QString text() const;
    // The words whose box lies between the two heights.
    QList<PdfWord> wordsBetween(double top, double bottom) const;
    // The first word with the text; none: an empty word.
    PdfWord find(const QString& text) const;
};

// Throws std::runtime_error when the reader fails or is missing.
QList<PdfPage> ReadPdfWords(const QString& path);
