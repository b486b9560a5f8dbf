/*
 * Draws laid-out report pages with QPainter on printers, PDF writers or any paint device, turning
 * the layout's millimetres into device pixels through the device's logical DPI. PaintReportPage
 * walks a page's objects in order and draws each by kind as a line, rectangle, image, barcode or
 * text, adding frames afterwards; it changes pen and font only when they change. PaintReport sets
 * the page layout before painting begins and starts one device page per report page.
 * WriteReportPdf wraps it for a file at 600 dpi and turns any failure into an exception.
 */
#include "printing/reportrenderer.h"

#include "printing/barcodepainter.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace
{

// Scales each coordinate by pixels per millimetre; at 600 dpi perMm is about 23.62, so a 10 mm
// wide rectangle becomes about 236 pixels wide.
QRectF toDevice(const QRectF& mm, double perMm)
{
    return {mm.x() * perMm, mm.y() * perMm, mm.width() * perMm, mm.height() * perMm};
}

QFont fontOf(const ReportFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// A frame of all four sides is drawn as one rectangle; any other mix of FrameSide bits is drawn
// side by side.
void drawFrame(QPainter& painter, const QRectF& r, int frame)
{
    if (frame == FrameAll) {
        painter.drawRect(r);
        return;
    }
    if (frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

QPageLayout layoutOf(const LaidOutReport& report)
{
    // The page is described upright and turned, so printers feed it the right way.
    const QSizeF upright = report.landscape ? report.pageSize.transposed() : report.pageSize;
    // Example: a landscape A4 report whose pageSize is 297 × 210 is passed as 210 × 297 with
    // landscape orientation.
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

} // namespace

void PaintReportPage(QPainter& painter, const LaidOutPage& page)
{
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Pens and fonts change seldom between objects: set them only when they do.
    double penWidth = -1;
    std::optional<ReportFont> fontSet;
    // The -1 width and the empty optional match no object's values, so the first object always
    // sets both pen and font.
    for (const PlacedObject& o : page.objects) {
        const QRectF r = toDevice(o.rect, perMm);
        if (o.lineWidth != penWidth) {
            QPen pen(Qt::black);
            // A line is never thinner than one device pixel: 0.2 mm at 96 dpi would be about 0.76
            // pixels and is drawn as 1.
            pen.setWidthF(std::max(o.lineWidth * perMm, 1.0));
            painter.setPen(pen);
            penWidth = o.lineWidth;
        }
        switch (o.kind) {
        case ObjectKind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rectangle:
            painter.drawRect(r);
            break;
        case ObjectKind::Image: {
            const QImage image = QImage::fromData(o.image);
            // Image bytes that do not decode are skipped, leaving the place blank; a frame set on
            // the object is still drawn below.
            if (!image.isNull())
                painter.drawImage(r, image);
            break;
        }
        case ObjectKind::Barcode:
            PaintBarcode(painter, r, o.barcodeType, o.text, o.barcodeText, fontOf(o.font));
            break;
        // Text, Field and Expression objects land here; their text comes already evaluated in the
        // PlacedObject.
        default: {
            if (fontSet != o.font) {
                painter.setFont(fontOf(o.font));
                fontSet = o.font;
            }
            const int flags = o.alignment | (o.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
            // A little room inside the frame, as a grid cell has.
            const double pad = 0.5 * perMm;
            painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, o.text);
            break;
        }
        }
        // Line and Rectangle objects are their own outline, so a frame is added only around the
        // other kinds.
        if (o.frame != FrameNone && o.kind != ObjectKind::Line && o.kind != ObjectKind::Rectangle)
            drawFrame(painter, r, o.frame);
    }
    painter.restore();
}

bool PaintReport(QPagedPaintDevice& device, const LaidOutReport& report, int first, int last)
{
    const int pages = int(report.pages.size());
    // Clamps the range to existing pages: a first below 1 becomes 1, a last of 0 or less means the
    // last page; with no pages nothing is drawn, though the painter still begins and ends.
    first = std::max(first, 1);
    last = last <= 0 ? pages : std::min(last, pages);
    // Set before begin() so the first page already has the report's size and orientation.
    device.setPageLayout(layoutOf(report));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = first; page <= last; ++page) {
        // Every page after the first starts with newPage(); a failure there ends painting with
        // false.
        if (page > first && !device.newPage())
            return false;
        PaintReportPage(painter, report.pages[page - 1]);
    }
    return painter.end();
}

void WriteReportPdf(const LaidOutReport& report, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
    bool painted = false;
    {
        // The writer lives in its own scope so that it is gone before the file it writes to is
        // closed and checked.
        QPdfWriter writer(&file);
        // 600 dpi gives PaintReportPage about 23.6 pixels per millimetre.
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Orvek"));
        painted = PaintReport(writer, report);
    }
    file.close();
    // A failure while painting or while closing the file gives one message naming the path.
    if (!painted || file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": the PDF could not be drawn.")
                                     .arg(path)
                                     .toStdString());
}
