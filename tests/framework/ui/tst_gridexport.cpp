/*
 * Tests ExportGridToExcel against a QTableView and reads the written workbook back. The checks
 * cover three cases: the export follows the columns the view shows and their on-screen order,
 * keeps numbers as numbers and number-like text as text, and leaves out hidden columns. An empty
 * grid is refused with a message and no progress. A long export can be cancelled from its
 * QProgressDialog without leaving a file or reporting an error. The helper cell returns a cell's
 * text with a flag that is true for a text cell, and zipEntry returns one raw part of the file.
 * Each test builds its own model and temporary directory, so the tests share no state.
 */
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/xlsxreader.h"
#include "ui/framework/gridexport.h"

#include <QHeaderView>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestGridExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportsWhatTheGridShows();
    void emptyGridHints();
    void largeExportCanBeCancelled();
};

void TestGridExport::largeExportCanBeCancelled()
{
    // 20000 rows make the export large enough to open a QProgressDialog, which the test requires
    // to have been seen.
    QStandardItemModel model(20000, 1);
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, 0), row);
    QTableView grid;
    grid.setModel(&model);
    grid.show();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("large.xlsx"));
    bool progressShown = false;
    // Cancelled as soon as the progress shows.
    QTimer cancel;
    // The lambda runs inside the export's own event processing, so it finds the dialog as a child
    // of the grid while the export is still running.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* progress = grid.findChild<QProgressDialog*>()) {
            progressShown = true;
            progress->cancel();
        }
    });
    // A repeating zero-interval timer fires on each event-loop pass, so the cancel lands on the
    // first pass after the dialog exists.
    cancel.start(0);
    MessageRecorder rec;
    // A cancelled export returns false and must remove the partly written file, as the next checks
    // demand.
    QVERIFY(!ExportGridToExcel(&grid, file));
    QVERIFY(progressShown);
    QVERIFY(!QFile::exists(file));
    QVERIFY(rec.texts().isEmpty()); // a cancel is no failure to report
}

void TestGridExport::exportsWhatTheGridShows()
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("编号"), QStringLiteral("Secret"), QStringLiteral("金额")});
    model.setData(model.index(0, 0), QStringLiteral("001"));
    model.setData(model.index(0, 1), QStringLiteral("hidden"));
    model.setData(model.index(0, 2), 12.5);
    model.setData(model.index(1, 0), QStringLiteral("螺丝"));
    model.setData(model.index(1, 2), -3);
    QTableView grid;
    grid.setModel(&model);
    // Column 1 is hidden and column 2 is moved to visual position 0, so the sheet holds amount in
    // A and code in B.
    grid.setColumnHidden(1, true);
    grid.horizontalHeader()->moveSection(2, 0); // amount shown first

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.xlsx"));
    QVERIFY(ExportGridToExcel(&grid, file));
    // Row 1 holds the titles, so the amount 12.5 of model row 0 lands in A2 and -3 of row 1 in A3,
    // both as numbers.
    QCOMPARE(cell(file, QStringLiteral("A2")), qMakePair(QStringLiteral("12.5"), false));
    QCOMPARE(cell(file, QStringLiteral("A3")), qMakePair(QStringLiteral("-3"), false));
    QVERIFY(cell(file, QStringLiteral("B2")).second);         // "001" stays text
    // Only two columns are visible, so nothing is written to column C.
    QVERIFY(cell(file, QStringLiteral("C2")).first.isNull()); // the hidden column is left out
    // Titles and text cells are stored in the shared strings part, so the hidden column's text
    // must not appear there either.
    const QString strings =
        QString::fromUtf8(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    QVERIFY(strings.contains(QStringLiteral("金额")));
    QVERIFY(strings.contains(QStringLiteral("螺丝")));
    QVERIFY(!strings.contains(QStringLiteral("hidden")));
}

void TestGridExport::emptyGridHints()
{
    MessageRecorder messages;
    // Zero rows with two columns: the export must refuse before writing anything.
    QStandardItemModel model(0, 2);
    QTableView grid;
    grid.setModel(&model);
    QTemporaryDir dir;
    QVERIFY(!ExportGridToExcel(&grid, dir.filePath(QStringLiteral("none.xlsx"))));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("No data can be export")});
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
