// Times printing a large document: the delivered document template over N lines
// (default 5000) written to PDF, and the time until the preview can show its
// first page (the layout of every page, which the page count needs, then the
// first page drawn at screen resolution). Each beside its floor in the same run:
// the same texts drawn straight with QPainter at the same places, with no
// template, expressions or sums.
//   bench_printing [--lines N] [--runs R]
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "printing/reportrenderer.h"
#include "sql/recordset.h"
#include "support/benchenv.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

namespace
{

// Builds count rows numbered from 1, one column per field the template's grid lists. Quantity
// cycles 1 to 7 and price 10 to 99 with ".35" cents, so n = 1 gives "G000001", quantity 2, price
// "11.35" and amount "22.45" (quantity times the whole price, then ".45").
RecordSet documentLines(int count)
{
    RecordSet rows({QStringLiteral("SerialNo"), QStringLiteral("GoodsCode"),
                    QStringLiteral("GoodsName"), QStringLiteral("Quantity"),
                    QStringLiteral("Price"), QStringLiteral("Amount")});
    for (int n = 1; n <= count; ++n) {
        const int r = rows.appendRow();
        rows.setValueAt(r, 0, n);
        rows.setValueAt(r, 1, QStringLiteral("G%1").arg(n, 6, 10, QLatin1Char('0')));
        rows.setValueAt(r, 2, QStringLiteral("货品 goods %1").arg(n));
        rows.setValueAt(r, 3, n % 7 + 1);
        rows.setValueAt(r, 4, QStringLiteral("%1.35").arg(n % 90 + 10));
        rows.setValueAt(r, 5, QStringLiteral("%1.45").arg((n % 7 + 1) * (n % 90 + 10)));
    }
    return rows;
}

ReportTemplate documentTemplate()
{
    const QString money = QStringLiteral("#,##0.00");
    // The header fields Header.Client and Header.OrderNo are read from the record set that main
    // inserts under the name "Header".
    return DefaultDocumentTemplate(
        QStringLiteral("Sales bill"),
        {{QStringLiteral("Client"), QStringLiteral("Header.Client")},
         {QStringLiteral("Number"), QStringLiteral("Header.OrderNo")}},
        {{QStringLiteral("SerialNo"), QStringLiteral("No."), 40, true, false, {}},
         {QStringLiteral("GoodsCode"), QStringLiteral("Code"), 80, false, false, {}},
         {QStringLiteral("GoodsName"), QStringLiteral("Goods"), 200, false, false, {}},
         {QStringLiteral("Quantity"), QStringLiteral("Quantity"), 70, true, true, {}},
         {QStringLiteral("Price"), QStringLiteral("Price"), 70, true, false, money},
         {QStringLiteral("Amount"), QStringLiteral("Amount"), 90, true, true, money}},
        QStringLiteral("Amount"));
}

// The floor: every cell's text and frame drawn at the place the layout gave it,
// in one font.
void drawTextsOnly(QPainter& painter, const LaidOutPage& page)
{
    // Layout rectangles are in millimetres, so this scales them to device pixels: about 23.62 per
    // mm on the 600 dpi PDF writer and about 3.78 on the 96 dpi screen image. The pen is 0.2 mm
    // wide on either device.
    const double perMm = painter.device()->logicalDpiX() / 25.4;
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPointSizeF(9);
    painter.setFont(font);
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * perMm);
    painter.setPen(pen);
    for (const PlacedObject& o : page.objects) {
        const QRectF r(o.rect.x() * perMm, o.rect.y() * perMm, o.rect.width() * perMm,
                       o.rect.height() * perMm);
        // Cells without text still get their frame drawn below.
        if (!o.text.isEmpty())
            painter.drawText(r, o.alignment, o.text);
        if (o.frame != FrameNone)
            painter.drawRect(r);
    }
}

// Keeps the fastest of the runs. The value -1 marks "no run yet", so the result stays -1 if runs
// is 0.
template <typename Work> qint64 bestOf(int runs, Work work)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 ns = timer.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    return best;
}

QString ms(qint64 ns)
{
    // Nanoseconds to milliseconds with one decimal, e.g. 1 234 567 ns gives "1.2".
    return QString::number(double(ns) / 1e6, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    addValueOption(parser, "lines", "Document lines (N).", "N", "5000");
    addValueOption(parser, "runs", "Runs of each measurement, the best kept (R).", "R", "3");
    parser.process(app);
    QTextStream out(stdout);
    try {
        const int lines = numberOption(parser, QStringLiteral("lines"), 1);
        const int runs = numberOption(parser, QStringLiteral("runs"), 1);
        const RecordSet rows = documentLines(lines);
        RecordSet header({QStringLiteral("Client"), QStringLiteral("OrderNo")});
        header.appendRow();
        header.setValueAt(0, 0, QStringLiteral("北京 Client Ltd"));
        header.setValueAt(0, 1, QStringLiteral("XS-000001"));
        ReportData data;
        // The data holds pointers, not copies, so rows and header must outlive every timed run;
        // both live to the end of the try block.
        data.rows = &rows;
        data.sets.insert(QStringLiteral("Header"), &header);
        data.variables.insert(QStringLiteral("操作员"), QStringLiteral("Bench"));
        const ReportTemplate tpl = documentTemplate();
        // The directory and the PDF inside it are removed when dir goes out of scope. Every run
        // writes over the same file.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));

        // Declared outside the lambda so the last layout's pages stay available: the PDF floor and
        // the preview floor draw those same pages.
        LaidOutReport report;
        // The PDF time covers laying out the whole report as well as writing it.
        const qint64 pdfNs = bestOf(runs, [&] {
            report = LayOutReport(tpl, data);
            WriteReportPdf(report, pdf);
        });
        const qint64 pdfFloorNs = bestOf(runs, [&] {
            QPdfWriter writer(pdf);
            // Matches the page the floor draws: A4 portrait at 600 dpi with no margins.
            writer.setResolution(600);
            writer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            for (int p = 0; p < report.pages.size(); ++p) {
                // The writer already holds one page when painting starts, so a new page is added
                // only before the second and later pages.
                if (p > 0)
                    writer.newPage();
                drawTextsOnly(painter, report.pages[p]);
            }
        });
        // The preview draws on the screen: a page at 96 dpi.
        QImage screen(int(210 / 25.4 * 96), int(297 / 25.4 * 96), QImage::Format_RGB32);
        // 96 / 0.0254 gives about 3779 dots per metre, so logicalDpiX reports 96 and drawTextsOnly
        // scales by 96 / 25.4.
        screen.setDotsPerMeterX(int(96 / 0.0254));
        screen.setDotsPerMeterY(int(96 / 0.0254));
        // The preview must lay out every page before it can show the page count, so each run
        // repeats the full layout and then paints only the first page.
        const qint64 previewNs = bestOf(runs, [&] {
            const LaidOutReport laid = LayOutReport(tpl, data);
            screen.fill(Qt::white);
            QPainter painter(&screen);
            PaintReportPage(painter, laid.pages.first());
        });
        const qint64 previewFloorNs = bestOf(runs, [&] {
            screen.fill(Qt::white);
            QPainter painter(&screen);
            // The floor draws the first page from the earlier layout, so no layout time is
            // included here.
            drawTextsOnly(painter, report.pages.first());
        });
        // The ratio is printed only for PDF. The preview line gives both times, but its floor
        // leaves out the layout that its own time includes.
        out << "printing benchmark: a document of " << lines << " lines, " << report.pages.size()
            << " pages, best of " << runs << " runs\n"
            << "  to PDF:             " << ms(pdfNs) << " ms, floor " << ms(pdfFloorNs)
            << " ms, ratio " << QString::number(double(pdfNs) / double(pdfFloorNs), 'f', 2)
            << "\n  first preview page: " << ms(previewNs) << " ms, floor " << ms(previewFloorNs)
            << " ms (that page's texts alone)" << Qt::endl;
    } catch (const std::exception& e) {
        // Errors thrown by option parsing, layout or writing are reported on stdout and end the
        // program with exit code 1.
        out << "bench_printing: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
