#include "labels/labellist.h"
#include "printing/defaulttemplates.h"
#include "printing/reportlayout.h"
#include "printing/reportrenderer.h"
#include "support/labelfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Runs a tool to its end; its standard output, or the test fails with its errors.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        FailTestHere(program + QStringLiteral(" failed: ") +
                     QString::fromUtf8(tool.readAllStandardError()));
    return tool.readAllStandardOutput();
}

// What the scanner reads in the pictures ("EAN-13:6901234567892"), sorted;
// each picture must hold a barcode.
QStringList scanned(const QStringList& pictures)
{
    QStringList read = QString::fromUtf8(run(QStringLiteral("zbarimg"),
                                             QStringList{QStringLiteral("-q")} + pictures))
                           .split(u'\n', Qt::SkipEmptyParts);
    read.sort();
    return read;
}

} // namespace

// Labels printed with the delivered label template, read back by a barcode
// scanner from the rendered pages.
class TestLabelPrint : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    void printedBarcodesScanBack()
    {
        DeleteAllGoods(env.book());
        Session& s = env.session();
        const QList<QPair<LabelGoods, int>> goods{
            {{"10001", "Pen", "6901234567892", "2.5"}, 2},
            {{"10002", "Paper", "4006381333931", "9.9"}, 1},
            {{"INK01", QStringLiteral("墨水"), "", "1"}, 2}, // no barcode: its code, as Code 128
            {{"10004", "Book", "5901234123457", "30"}, 3},
        };
        RecordSet list = NewLabelList();
        QStringList expected;
        for (const auto& [g, labels] : goods) {
            const int row =
                AppendLabelGoods(env.book(), list, SaveLabelGoods(s, g), list.rowCount() + 2);
            list.setValue(row, QStringLiteral("Num"), labels);
            for (int n = 0; n < labels; ++n)
                expected << (g.barCode.isEmpty() ? QStringLiteral("CODE-128:") + g.code
                                                 : QStringLiteral("EAN-13:") + g.barCode);
        }
        const RecordSet labels = LabelRows(list);
        ReportData data;
        data.rows = &labels;
        const LaidOutReport report =
            LayOutReport(DefaultLabelTemplate(QStringLiteral("Print barcode")), data);
        QCOMPARE(report.pages.size(), 2); // eight labels of 40 mm on A4 pages

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        WriteReportPdf(report, pdf);
        constexpr int Dpi = 300;
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi),
                                         QStringLiteral("-png"), pdf, dir.filePath("page")});
        const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
        QCOMPARE(pages.size(), report.pages.size());

        // The scanner tells a barcode seen twice on a page once: each label's
        // barcode is cut out and scanned on its own, and whole pages show no
        // other barcode.
        QStringList cuts;
        for (int p = 0; p < pages.size(); ++p) {
            const QImage page(dir.filePath(pages[p]));
            QVERIFY(!page.isNull());
            const double pixelsPerMm = Dpi / 25.4;
            for (const PlacedObject& o : report.pages[p].objects) {
                if (o.kind != ObjectKind::Barcode)
                    continue;
                const QRectF mm = o.rect.adjusted(-4, -2, 4, 2); // the quiet zones
                const QRect pixels(QPointF(mm.topLeft() * pixelsPerMm).toPoint(),
                                   QPointF(mm.bottomRight() * pixelsPerMm).toPoint());
                cuts << dir.filePath(QStringLiteral("label%1.png").arg(cuts.size()));
                QVERIFY(page.copy(pixels).save(cuts.last()));
            }
        }
        QCOMPARE(cuts.size(), expected.size());
        expected.sort();
        QCOMPARE(scanned(cuts), expected);
        QStringList kinds = expected;
        kinds.removeDuplicates();
        QStringList onPages;
        for (const QString& page : pages)
            onPages << dir.filePath(page);
        QStringList seen = scanned(onPages);
        seen.removeDuplicates();
        QCOMPARE(seen, kinds);
    }
};

QTEST_MAIN(TestLabelPrint)
#include "tst_labelprint.moc"
