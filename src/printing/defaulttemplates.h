#pragma once

#include "printing/reporttemplate.h"

// The templates delivered with every window, made from what the window shows:
// its title, its grid's visible columns and, for a document, its header fields.

struct TemplateColumn {
    QString field;
    QString caption;
    int width = 80; // the grid column's width in pixels, for the proportions
    bool numeric = false;
    bool summed = false; // a total under the column (page and report)
    QString format;      // of the values and totals: "#,##0.00", "0.000"; empty: as they are
};

struct TemplateHeaderField {
    QString caption;
    QString expression; // e.g. "Header.OrderNo"
};

// A table of the rows: the title (and the `subtitle` text, which may hold
// [expressions]) on the first page, the column captions on every page, a line
// per row, the totals of the summed columns under the last row, and the
// operator, the date and "page of pages" at the foot of each page. The columns
// share the page's width in their grid proportions; a table too wide for an
// upright page is printed across.
ReportTemplate DefaultListTemplate(const QString& title, const QList<TemplateColumn>& columns,
                                   const QString& subtitle = {});

// A document: its title and header fields, its lines as in the list, each page's
// totals at its foot, and after the last line the totals with the amount in
// words of `amountColumn` (none when empty).
ReportTemplate DefaultDocumentTemplate(const QString& title,
                                       const QList<TemplateHeaderField>& header,
                                       const QList<TemplateColumn>& lines,
                                       const QString& amountColumn);

// One barcode label a row on a sheet: name, code, price and the barcode of the
// row's "BarCode" column.
ReportTemplate DefaultLabelTemplate(const QString& title);
