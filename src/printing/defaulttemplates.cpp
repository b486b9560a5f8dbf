/*
 * Builds the program's default report templates from bands of positioned text, field, expression
 * and barcode objects. placeColumns turns grid pixel widths into page positions, choosing
 * landscape and a smaller font when the table is wide, and sets the page orientation that the
 * callers read right after it. captionRow, detailRow and totalsRow then place one framed cell per
 * column at those positions. Text in square brackets is an expression filled in at layout, so
 * captions and titles have "[" doubled, while header fields and the page footer use bracketed
 * expressions such as [PAGE].
 */
#include "printing/defaulttemplates.h"

namespace
{

// One table row, in the page's units, which placeColumns compares with millimetre widths.
constexpr double RowHeight = 6;
// Four grid pixels to a millimetre: a column 80 pixels wide is 20 mm at its natural size.
constexpr double MillimetresPerPixel = 0.25;
// The same values as Qt's alignment flags.
constexpr int AlignLeft = 0x0001, AlignRight = 0x0002, AlignHCenter = 0x0004, AlignVCenter = 0x0080;

ReportObject text(const QRectF& rect, const QString& content, int align = AlignLeft)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = rect;
    o.text = content;
    // Every text object built here is vertically centred, whatever horizontal alignment is given.
    o.alignment = align | AlignVCenter;
    return o;
}

ReportObject boldText(const QRectF& rect, const QString& content, double size, int align)
{
    ReportObject o = text(rect, content, align);
    o.font.pointSize = size;
    o.font.bold = true;
    return o;
}

ReportBand band(BandKind kind, double height, QList<ReportObject> objects = {})
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// The columns' left edges and widths on the page, in their grid proportions.
struct ColumnPlaces {
    QList<double> left, width;
    double fontSize = 9;
};

ColumnPlaces placeColumns(const QList<TemplateColumn>& columns, ReportPage& page)
{
    // Widths under 20 pixels, including 0, count as 20.
    double pixels = 0;
    for (const TemplateColumn& c : columns)
        pixels += std::max(c.width, 20);
    const double natural = pixels * MillimetresPerPixel;
    const double upright = page.size.width() - page.marginLeft - page.marginRight;
    // Landscape is chosen when the natural width exceeds the upright usable width. This sets the
    // page that callers then read through orientedSize, so it must run before they measure.
    page.landscape = natural > upright;
    const double available = page.orientedSize().width() - page.marginLeft - page.marginRight;
    ColumnPlaces places;
    // The columns are stretched or shrunk to fill the usable width exactly. For example, ten
    // 80-pixel columns are 800 pixels, or 200 mm; with 190 mm upright the page turns landscape,
    // and with 277 mm there each column gets 27.7 mm. With no columns, scale is 0 and both lists
    // stay empty.
    const double scale = pixels > 0 ? available / pixels : 0;
    // The font drops to 7 points only when the table would be shrunk by more than 1.4 times to fit
    // the chosen page.
    if (natural > available * 1.4)
        places.fontSize = 7;
    double x = 0;
    for (const TemplateColumn& c : columns) {
        places.left << x;
        places.width << std::max(c.width, 20) * scale;
        x += places.width.last();
    }
    return places;
}

ReportObject cell(const ColumnPlaces& at, int i, double height, ObjectKind kind,
                  const QString& content, int align)
{
    // Cells sit at the band's top; their x and width come from the places, and their font size
    // from places.fontSize.
    ReportObject o = text(QRectF(at.left[i], 0, at.width[i], height), content, align);
    o.kind = kind;
    o.frame = FrameAll;
    o.font.pointSize = at.fontSize;
    return o;
}

QList<ReportObject> captionRow(const QList<TemplateColumn>& columns, const ColumnPlaces& at)
{
    QList<ReportObject> row;
    for (int i = 0; i < columns.size(); ++i) {
        ReportObject o =
            cell(at, i, RowHeight + 1, ObjectKind::Text, columns[i].caption, AlignHCenter);
        o.font.bold = true;
        // A bracket in a caption is doubled so it prints as itself instead of opening an
        // expression.
        o.text.replace(u'[', QStringLiteral("[["));
        row << o;
    }
    return row;
}

QList<ReportObject> detailRow(const QList<TemplateColumn>& columns, const ColumnPlaces& at)
{
    QList<ReportObject> row;
    for (int i = 0; i < columns.size(); ++i) {
        // For a field cell the content is the field name, and numeric columns align right.
        ReportObject o = cell(at, i, RowHeight, ObjectKind::Field, columns[i].field,
                              columns[i].numeric ? AlignRight : AlignLeft);
        o.format = columns[i].format;
        row << o;
    }
    return row;
}

// "Total" (or another caption) in the first column, the sums under the summed ones.
QList<ReportObject> totalsRow(const QList<TemplateColumn>& columns, const ColumnPlaces& at,
                              const QString& caption)
{
    QList<ReportObject> row;
    for (int i = 0; i < columns.size(); ++i) {
        // If the first column is itself summed, its sum takes the caption's place and the caption
        // is not shown.
        if (columns[i].summed) {
            ReportObject o = cell(at, i, RowHeight, ObjectKind::Expression,
                                  QStringLiteral("SUM(%1)").arg(columns[i].field), AlignRight);
            o.format = columns[i].format;
            row << o;
        } else {
            row << cell(at, i, RowHeight, ObjectKind::Text, i == 0 ? caption : QString(),
                        AlignLeft);
        }
    }
    return row;
}

bool anySummed(const QList<TemplateColumn>& columns)
{
    return std::any_of(columns.begin(), columns.end(),
                       [](const TemplateColumn& c) { return c.summed; });
}

ReportBand pageFooter(const ReportPage& page, QList<ReportObject> above = {})
{
    const double width = page.orientedSize().width() - page.marginLeft - page.marginRight;
    // With totals above, they take the first row and the footer line moves down: the band is 7
    // high without them and 13 with them.
    const double top = above.isEmpty() ? 1 : RowHeight + 1;
    above << text(QRectF(0, top, width / 3, RowHeight), QStringLiteral("Operator: [操作员]"))
          << text(QRectF(width / 3, top, width / 3, RowHeight), QStringLiteral("Printed: [DATE]"),
                  AlignHCenter)
          << text(QRectF(width * 2 / 3, top, width / 3, RowHeight),
                  QStringLiteral("Page [PAGE] of [PAGES]"), AlignRight);
    return band(BandKind::PageFooter, top + RowHeight, above);
}

ReportBand titleBand(const QString& title, double width, double extra)
{
    QString escaped = title;
    escaped.replace(u'[', QStringLiteral("[["));
    // The title is 10 high in 16-point bold; the band adds the caller's extra space for the lines
    // under it.
    return band(BandKind::Title, 12 + extra,
                {boldText(QRectF(0, 0, width, 10), escaped, 16, AlignHCenter)});
}

} // namespace

ReportTemplate DefaultListTemplate(const QString& title, const QList<TemplateColumn>& columns,
                                   const QString& subtitle)
{
    ReportTemplate t;
    t.title = title;
    const ColumnPlaces at = placeColumns(columns, t.page);
    const double width = t.page.orientedSize().width() - t.page.marginLeft - t.page.marginRight;
    // A subtitle gets one extra row, placed at 11 below the title text.
    ReportBand head = titleBand(title, width, subtitle.isEmpty() ? 0 : RowHeight);
    if (!subtitle.isEmpty())
        head.objects << text(QRectF(0, 11, width, RowHeight), subtitle);
    t.bands << head << band(BandKind::PageHeader, RowHeight + 1, captionRow(columns, at))
            << band(BandKind::Detail, RowHeight, detailRow(columns, at));
    // A list gets a totals band only when some column is summed.
    if (anySummed(columns))
        t.bands << band(BandKind::Summary, RowHeight,
                        totalsRow(columns, at, QStringLiteral("Total")));
    t.bands << pageFooter(t.page);
    return t;
}

ReportTemplate DefaultDocumentTemplate(const QString& title,
                                       const QList<TemplateHeaderField>& header,
                                       const QList<TemplateColumn>& lines,
                                       const QString& amountColumn)
{
    ReportTemplate t;
    t.title = title;
    const ColumnPlaces at = placeColumns(lines, t.page);
    const double width = t.page.orientedSize().width() - t.page.marginLeft - t.page.marginRight;
    // The header fields three to a line under the title.
    constexpr int PerLine = 3;
    // Rounds up: seven header fields need three lines, which makes the title band 12 + 18 + 2 = 32
    // high.
    const int headerLines = int((header.size() + PerLine - 1) / PerLine);
    ReportBand head = titleBand(title, width, headerLines * RowHeight + 2);
    for (int i = 0; i < header.size(); ++i) {
        QString caption = header[i].caption;
        caption.replace(u'[', QStringLiteral("[["));
        // Field i goes to column i % 3 and line i / 3, so the fifth field (i = 4) sits in the
        // middle column at 18. The caption is escaped; the expression is placed inside brackets
        // unescaped.
        head.objects << text(QRectF(width / PerLine * (i % PerLine), 12 + RowHeight * (i / PerLine),
                                    width / PerLine, RowHeight),
                             caption + QStringLiteral(": [") + header[i].expression + u']');
    }
    t.bands << head << band(BandKind::PageHeader, RowHeight + 1, captionRow(lines, at))
            << band(BandKind::Detail, RowHeight, detailRow(lines, at));
    // The summary band is always added; with nothing summed it holds only the "Total" caption.
    ReportBand summary =
        band(BandKind::Summary, RowHeight, totalsRow(lines, at, QStringLiteral("Total")));
    if (!amountColumn.isEmpty()) {
        // The amount in words goes on a second line under the totals, so the band grows by one
        // row.
        summary.objects << text(
            QRectF(0, RowHeight, width, RowHeight),
            QStringLiteral("Amount in words: [ChangeToCh(SUM(%1))]").arg(amountColumn));
        summary.height += RowHeight;
    }
    t.bands << summary;
    QList<ReportObject> pageTotals;
    if (anySummed(lines))
        pageTotals = totalsRow(lines, at, QStringLiteral("Page total"));
    t.bands << pageFooter(t.page, pageTotals);
    return t;
}

ReportTemplate DefaultLabelTemplate(const QString& title)
{
    ReportTemplate t;
    t.title = title;
    ReportObject barcode;
    barcode.kind = ObjectKind::Barcode;
    barcode.rect = QRectF(5, 12, 50, 20);
    barcode.text = QStringLiteral("BarCode");
    barcode.barcodeType = QStringLiteral("AUTO");
    // The label is one detail band 40 high: the name, code and price as text, with the barcode
    // below them.
    t.bands << band(BandKind::Detail, 40,
                    {boldText(QRectF(5, 1, 70, 5), QStringLiteral("[GoodsName]"), 10, AlignLeft),
                     text(QRectF(5, 6, 35, 5), QStringLiteral("[GoodsCode]")),
                     text(QRectF(40, 6, 35, 5), QStringLiteral("[SRefPrice]"), AlignRight),
                     barcode});
    // Index 2 is the [SRefPrice] text, by its place in the list above; text() takes no format, so
    // the format is set here.
    t.bands.last().objects[2].format = QStringLiteral("0.00");
    return t;
}
