/*
 * Tests writing tables and query results to .xlsx through ExportDataSetToXls and
 * ExportQueryToExcel, reading the files back with the zipEntry and cell helpers. cell gives a
 * cell's text and whether it is stored as text, so the checks see both the value and its kind. The
 * cases cover header rows, numbers, decimals, dates, text that looks numeric, empty cells,
 * failures for no rows and for a bad path, and a progress callback that cancels part way.
 */
#include "base/decimal.h"
#include "exchange/excelexport.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/xlsxreader.h"

#include <QtTest>

class TestExcelExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesKeepTheirKind();
    void noRowsHintsAndWritesNothing();
    void cancelledExportKeepsTheFileThatWasThere();
    void queryNumbersAreNumbers();

private:
    // One temporary folder serves all slots; each slot names its own file in it.
    QTemporaryDir dir;
};

void TestExcelExport::valuesKeepTheirKind()
{
    const QString file = dir.filePath(QStringLiteral("table.xlsx"));
    QFile::remove(file);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Writing junk first means a passing export proves the file was overwritten, not merely
    // created.
    old.write("stale"); // an existing file is replaced
    old.close();
    // Two data rows under five headers: row 2 holds int, double, date and text, row 3 holds
    // qlonglong, a Decimal variant, a date-time at noon and a zero-padded string, and column E is
    // null in both.
    ExportTable table{
        {QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("Date"),
         QStringLiteral("Name"), QStringLiteral("Empty")},
        {{7, 12.5, QDate(2026, 3, 15), QStringLiteral("中文 O'Brien"), QVariant()},
         {qlonglong(-3), Decimal::fromString(QStringLiteral("1234.56")).toVariant(),
          QDateTime(QDate(2026, 3, 15), QTime(12, 0)), QStringLiteral("00012"), QVariant()}}};
    QString error;
    QVERIFY2(ExportDataSetToXls(file, true, table, &error), qPrintable(error));

    // Text cells go to the shared-strings part, so the non-ASCII headers, the apostrophe and the
    // padded number are looked for there.
    const QString strings =
        QString::fromUtf8(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    for (const char* text : {"编号", "金额", "中文 O'Brien", "00012"})
        QVERIFY2(strings.contains(QString::fromUtf8(text)), text);
    QCOMPARE(cell(file, QStringLiteral("A2")), qMakePair(QStringLiteral("7"), false));
    QCOMPARE(cell(file, QStringLiteral("B2")), qMakePair(QStringLiteral("12.5"), false));
    QCOMPARE(cell(file, QStringLiteral("A3")), qMakePair(QStringLiteral("-3"), false));
    QCOMPARE(cell(file, QStringLiteral("B3")), qMakePair(QStringLiteral("1234.56"), false));
    // Dates are day numbers counted from 1899-12-30, with a date format.
    const QString day = QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 15)));
    QCOMPARE(cell(file, QStringLiteral("C2")), qMakePair(day, false));
    // Noon is half a day, so the date-time cell is the day number plus .5.
    QCOMPARE(cell(file, QStringLiteral("C3")),
             qMakePair(QString(day + QStringLiteral(".5")), false));
    QVERIFY(cell(file, QStringLiteral("D3")).second); // "00012" stays text
    // A null variant leaves the cell empty, so cell() returns null text.
    QVERIFY(cell(file, QStringLiteral("E2")).first.isNull());

    // Without the header the first row holds data.
    QVERIFY(ExportDataSetToXls(file, false, table));
    // With the header off, row 1 holds the first data row, so 12.5 moves up from B2 to B1.
    QCOMPARE(cell(file, QStringLiteral("B1")), qMakePair(QStringLiteral("12.5"), false));
}

void TestExcelExport::noRowsHintsAndWritesNothing()
{
    const QString file = dir.filePath(QStringLiteral("empty.xlsx"));
    QString error;
    // A table with no rows fails with the NoDataToExport message and must not create the file.
    QVERIFY(!ExportDataSetToXls(file, true, ExportTable{{QStringLiteral("A")}, {}}, &error));
    QCOMPARE(error, QLatin1String(NoDataToExport));
    QVERIFY(!QFile::exists(file));
    error.clear();
    // A folder path cannot be written as a file, so the export fails and fills in the error.
    QVERIFY(!ExportDataSetToXls(dir.path(), true, ExportTable{{}, {{1}}}, &error)); // a folder
    QVERIFY(!error.isEmpty());
}

void TestExcelExport::cancelledExportKeepsTheFileThatWasThere()
{
    const QString file = dir.filePath(QStringLiteral("kept.xlsx"));
    ExportTable before{{QStringLiteral("A")}, {{1}}};
    QVERIFY(ExportDataSetToXls(file, true, before));
    ExportTable many{{QStringLiteral("A")}, {}};
    for (int i = 0; i < 5000; ++i)
        many.rows << QVariantList{i};
    QList<qsizetype> told;
    QString error = QStringLiteral("unset");
    // The callback is told the rows written every 1000 rows, starting at 0; returning false stops
    // the export, here at 2000 of 5000.
    QVERIFY(!ExportDataSetToXls(file, true, many, &error, [&](qsizetype written, qsizetype total) {
        told << written;
        return total == 5000 && written < 2000;
    }));
    QVERIFY(error.isEmpty()); // cancelled: nothing to report
    QCOMPARE(told, (QList<qsizetype>{0, 1000, 2000}));
    // The one-row file from before is still whole, with 1 in A2 and nothing in A3, and no .part
    // file is left behind.
    QCOMPARE(cell(file, QStringLiteral("A2")), qMakePair(QStringLiteral("1"), false));
    QVERIFY(cell(file, QStringLiteral("A3")).first.isNull());
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
}

void TestExcelExport::queryNumbersAreNumbers()
{
    TestEnv env;
    env.loginAsAdmin(env.createBook());
    Connection& c = env.book();
    c.exec(
        QStringLiteral(
            "INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("007"), QStringLiteral("g"), QStringLiteral("螺丝"),
         Decimal::fromString(QStringLiteral("10.25")).toVariant()});
    // The exported cells follow the query's column types: CostPrice must land as the number 10.25,
    // while GoodsNo 007 stays text.
    SqlRows q = c.exec(QStringLiteral("SELECT GoodsNo, GoodsName, CostPrice FROM JBGoods"));
    const QString file = dir.filePath(QStringLiteral("query.xlsx"));
    QVERIFY(ExportQueryToExcel(file, q.query()));
    QCOMPARE(cell(file, QStringLiteral("C2")), qMakePair(QStringLiteral("10.25"), false));
    QVERIFY(cell(file, QStringLiteral("A2")).second);
    QVERIFY(QString::fromUtf8(zipEntry(file, QStringLiteral("xl/sharedStrings.xml")))
                .contains(QStringLiteral("螺丝")));
}

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
