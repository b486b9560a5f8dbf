/*
 * Tests the label list behind the barcode window, using a book created once and a goods table
 * emptied before each test. Goods saved to the book are found by code or barcode and appended as
 * rows of a RecordSet label list; listOf builds such lists by hand instead, with values typed as
 * the grid may leave them. LabelRows and ExcelLabelRows expand a list to one row per label, while
 * the text, Excel and scale writers put those rows, or one record per list row, into files under a
 * shared temporary folder. The outputs check the rows and throw a LabelRefusal carrying a reason
 * and a message; refused text and scale files are left unwritten.
 */
#include "basedata/goods.h"
#include "exchange/sheetreader.h"
#include "labels/labelfiles.h"
#include "labels/labellist.h"
#include "labels/labelrefusal.h"
#include "labels/scalefiles.h"
#include "support/labelfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// These declarations let the enum values travel through QTest::addColumn and QFETCH in the
// data-driven tests.
Q_DECLARE_METATYPE(ScaleFormat)
Q_DECLARE_METATYPE(LabelRefusal::Reason)

namespace
{

using Reason = LabelRefusal::Reason;

// A list row made by hand, as the window's grid may leave it after typing.
struct Row {
    QString code;
    QString name;
    // A QVariant, so a row can hold a price as text, a number or a Decimal, as the grid may after
    // typing.
    QVariant salePrice;
    // Defaults to one label, so rows given only code, name and price ask for a single label.
    QVariant num = 1;
    QString barCode;
};

// Fills the columns the outputs read, with BRefPrice always 0; columns not set here, such as Model
// and BaseUnit, stay as NewLabelList leaves them. For example listOf({{"12345", "P", 1}}) gives
// one row with code 12345, price 1, one label and an empty barcode.
RecordSet listOf(const QList<Row>& rows)
{
    RecordSet list = NewLabelList();
    for (const Row& r : rows) {
        const int row = list.appendRow();
        list.setValue(row, QStringLiteral("GoodsCode"), r.code);
        list.setValue(row, QStringLiteral("GoodsName"), r.name);
        list.setValue(row, QStringLiteral("SRefPrice"), r.salePrice);
        list.setValue(row, QStringLiteral("BRefPrice"), 0);
        list.setValue(row, QStringLiteral("BarCode"), r.barCode);
        list.setValue(row, QStringLiteral("Num"), r.num);
    }
    return list;
}

// Reads one field of every row as text, in row order, so a whole column compares in one QCOMPARE.
QStringList columnOf(const RecordSet& rows, const char* field)
{
    QStringList values;
    for (int r = 0; r < rows.rowCount(); ++r)
        values << rows.value(r, QLatin1String(field)).toString();
    return values;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An absent or unreadable file yields "<missing>" instead of empty bytes, so a comparison with
    // expected bytes can not pass by accident and the failure shows why.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The refusal the call throws; none when it throws nothing.
std::optional<LabelRefusal> refusalOf(const std::function<void()>& call)
{
    // Only LabelRefusal is caught; any other exception, such as the runtime_error of a failed
    // write, passes through to the test.
    try {
        call();
    } catch (const LabelRefusal& refusal) {
        return refusal;
    }
    return std::nullopt;
}

// Used to check that a non-ASCII name reaches the list unchanged and is written to scale files as
// its GBK bytes.
const QString Apple = QStringLiteral("苹果"); // GBK C6 BB B9 FB

} // namespace

// The label list of the barcode window: finding goods, the labels it makes and
// the files it writes for label software and electronic scales.
class TestLabelFiles : public QObject
{
    Q_OBJECT
    TestEnv env;
    // One temporary folder serves the whole run and is removed with the test object; outputs go to
    // names inside it.
    QTemporaryDir dir;

    // The sequence number passed is the row count plus 2, which AppendLabelGoods stores in column
    // i, so the first row appended gets 2; Num is then overwritten with the wanted count and the
    // new row's index returned.
    int append(RecordSet& list, const QString& goodsNo, int num)
    {
        const int row = AppendLabelGoods(env.book(), list, goodsNo, list.rowCount() + 2);
        list.setValue(row, QStringLiteral("Num"), num);
        return row;
    }

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook()); }
    // Each test saves its own goods, so codes such as 10001 can repeat across tests.
    void init() { DeleteAllGoods(env.book()); }

    void findsGoodsByCodeThenByBarcode()
    {
        Session& s = env.session();
        const QString pen = SaveLabelGoods(s, {"AB001", "Pen", "6901234567892"});
        const QString ink = SaveLabelGoods(s, {"77777", "Ink", ""});
        // Another goods' barcode that reads as the ink's code: the code wins.
        const QString paper = SaveLabelGoods(s, {"30003", "Paper", "77777"});
        // Gives Paper a second barcode, looked up below in lower case.
        QVERIFY(AddGoodsBarCode(s, paper, QStringLiteral("X-778")).ok);
        Connection& c = env.book();
        // Lookups ignore case and surrounding blanks, as these two lines show.
        QCOMPARE(FindLabelGoods(c, QStringLiteral("ab001")).value_or(QString()), pen);
        QCOMPARE(FindLabelGoods(c, QStringLiteral(" AB001 ")).value_or(QString()), pen);
        QCOMPARE(FindLabelGoods(c, QStringLiteral("6901234567892")).value_or(QString()), pen);
        // Ink's code 77777 is also Paper's barcode; Ink comes back because a code match wins.
        QCOMPARE(FindLabelGoods(c, QStringLiteral("77777")).value_or(QString()), ink);
        QCOMPARE(FindLabelGoods(c, QStringLiteral("x-778")).value_or(QString()), paper);
        // Blank input, a prefix of a code, a quote and a percent sign all find nothing; the
        // percent sign does not match the saved goods as a pattern.
        for (const char* unknown : {"", "  ", "AB00", "O'Neil", "%"})
            QVERIFY2(!FindLabelGoods(c, QString::fromLatin1(unknown)), unknown);
    }

    void appendCopiesTheGoods()
    {
        // The fields are code, name, barcode, sale price, model, unit and buy price, as the checks
        // below read them back.
        const QString pen = SaveLabelGoods(env.session(), {"10001", Apple, "6901234567892", "0.29",
                                                           "L", QStringLiteral("斤"), "3.5"});
        RecordSet list = NewLabelList();
        // Returns the new row's index, 0; the 7 passed is stored in column i and Num starts at 1.
        QCOMPARE(AppendLabelGoods(env.book(), list, pen, 7), 0);
        QCOMPARE(list.value(0, "GoodsCode").toString(), QStringLiteral("10001"));
        QCOMPARE(list.value(0, "GoodsName").toString(), Apple);
        QCOMPARE(list.value(0, "Model").toString(), QStringLiteral("L"));
        QCOMPARE(list.value(0, "BaseUnit").toString(), QStringLiteral("斤"));
        QCOMPARE(list.value(0, "BarCode").toString(), QStringLiteral("6901234567892"));
        // LabelPrice reads the column as a Decimal, so 0.29 compares exactly.
        QCOMPARE(LabelPrice(list, 0, "SRefPrice"), Decimal::fromString("0.29"));
        QCOMPARE(LabelPrice(list, 0, "BRefPrice"), Decimal::fromString("3.5"));
        QCOMPARE(list.value(0, "Num").toInt(), 1);
        QCOMPARE(list.value(0, "i").toInt(), 7);
        // The same goods may stand twice; a goods deleted meanwhile adds nothing.
        QCOMPARE(AppendLabelGoods(env.book(), list, pen, 8), 1);
        // An id with no goods returns -1 and adds no row, so two rows remain.
        QCOMPARE(AppendLabelGoods(env.book(), list, QStringLiteral("9999999999"), 9), -1);
        QCOMPARE(list.rowCount(), 2);
    }

    void labelRowsRepeatSortAndFallBackToTheCode()
    {
        Session& s = env.session();
        RecordSet list = NewLabelList();
        // Pen asks for 1 label, Ink, which has no barcode, for 3 and Paper for 2.
        append(list, SaveLabelGoods(s, {"10001", "Pen", "6901234567892", "2"}), 1);
        append(list, SaveLabelGoods(s, {"20002", "Ink", "", "1.5"}), 3);
        append(list, SaveLabelGoods(s, {"30003", "Paper", "4006381333931", "9.9"}), 2);

        const RecordSet labels = LabelRows(list);
        // 3 + 2 + 1 gives six label rows, with Ink's code 20002 standing in for its missing
        // barcode, and each goods' labels come together.
        QCOMPARE(columnOf(labels, "BarCode"),
                 (QStringList{"20002", "20002", "20002", "4006381333931", "4006381333931",
                              "6901234567892"}));
        QCOMPARE(columnOf(labels, "GoodsCode"),
                 (QStringList{"20002", "20002", "20002", "30003", "30003", "10001"}));
        // Every label row counts one label, whatever its list row asked for.
        QCOMPARE(columnOf(labels, "Num"), QStringList(6, QStringLiteral("1")));
        QCOMPARE(labels.value(0, "SRefPrice").value<Decimal>(), Decimal::fromString("1.5"));

        // The Excel rows repeat the same way in this fixed column order, but leave a missing
        // barcode blank instead of using the code.
        const RecordSet excel = ExcelLabelRows(list);
        QCOMPARE(excel.fields(), (QStringList{"BarCode", "GoodsCode", "Model", "BaseUnit",
                                              "GoodsName", "BRefPrice", "SRefPrice"}));
        QCOMPARE(columnOf(excel, "BarCode"),
                 (QStringList{"", "", "", "4006381333931", "4006381333931", "6901234567892"}));
        QCOMPARE(columnOf(excel, "GoodsName"),
                 (QStringList{"Ink", "Ink", "Ink", "Paper", "Paper", "Pen"}));
    }

    void labelCountsAndPricesAreChecked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("labels"); // -1: refused
        QTest::addColumn<QString>("message");
        const QString count = QStringLiteral("Num");
        // The message names the row number and its goods code; %1 is the value as typed.
        const QString rule =
            QStringLiteral("Row 1 (10001): the quantity \"%1\" is not a whole number of labels "
                           "from 1 to 9999.");
        QTest::newRow("typed three") << count << QVariant("3") << 3 << QString();
        // Blanks around a typed count are ignored.
        QTest::newRow("blanks around") << count << QVariant(" 2 ") << 2 << QString();
        // 9999 is the largest count accepted and 10000, below, the smallest refused.
        QTest::newRow("upper bound") << count << QVariant(9999) << 9999 << QString();
        QTest::newRow("zero") << count << QVariant(0) << -1 << rule.arg("0");
        QTest::newRow("negative") << count << QVariant("-1") << -1 << rule.arg("-1");
        QTest::newRow("fraction") << count << QVariant("2.5") << -1 << rule.arg("2.5");
        QTest::newRow("text") << count << QVariant("abc") << -1 << rule.arg("abc");
        QTest::newRow("blank") << count << QVariant("") << -1 << rule.arg("");
        // A null value appears as blank text in the message.
        QTest::newRow("null") << count << QVariant() << -1 << rule.arg("");
        QTest::newRow("beyond") << count << QVariant(10000) << -1 << rule.arg("10000");
        // A comma is not taken as a decimal point, so "1,5" is refused.
        QTest::newRow("price text")
            << QStringLiteral("SRefPrice") << QVariant("1,5") << -1
            << QStringLiteral("Row 1 (10001): the sale price \"1,5\" is not a number.");
        // A blank buy price is accepted and still yields the one label.
        QTest::newRow("blank price")
            << QStringLiteral("BRefPrice") << QVariant("") << 1 << QString();
    }

    void labelCountsAndPricesAreChecked()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, labels);
        QFETCH(QString, message);
        // One good row of one label at price 2; the data row then overwrites a single field.
        RecordSet list = listOf({{"10001", "Pen", "2", 1, "6901234567892"}});
        list.setValue(0, field, value);
        // Each data row gets its own folder, so the emptiness check below sees only what this row
        // wrote.
        const QString folder = dir.filePath(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        // The first call that refuses ends the lambda, so for a refused row only LabelRows is
        // reached; the other outputs are tried separately below.
        const std::optional<LabelRefusal> refused = refusalOf([&] {
            QCOMPARE(LabelRows(list).rowCount(), labels);
            QCOMPARE(ExcelLabelRows(list).rowCount(), labels);
            QCOMPARE(WriteLabelTextFiles(folder, list), labels);
        });
        // For accepted rows all three outputs gave the expected number of labels and nothing was
        // thrown.
        if (labels >= 0) {
            QVERIFY2(!refused, refused ? qPrintable(refused->message()) : "");
            return;
        }
        QVERIFY(refused);
        QCOMPARE(refused->message(), message);
        // A bad Num gives the count reason; any other field here is a price.
        QCOMPARE(refused->reason(), field == "Num" ? Reason::LabelCount : Reason::Price);
        // Every output refuses alike, the text files before writing any of them.
        QVERIFY(refusalOf([&] { ExcelLabelRows(list); }));
        QVERIFY(refusalOf([&] { WriteLabelTextFiles(folder, list); }));
        QVERIFY(QDir(folder).isEmpty());
    }

    void textFilesHoldALinePerLabel()
    {
        const QString folder = dir.filePath(QStringLiteral("text"));
        QVERIFY(QDir().mkpath(folder));
        {
            // A stale Style.txt must be replaced by the export, not appended to.
            QFile old(QDir(folder).filePath(QStringLiteral("Style.txt")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("left over from an earlier export\r\n");
        }
        const RecordSet list =
            listOf({{"10001", "Pen", "12.50", 2, "6901234567892"},
                    {"20002", "Ink", Decimal::fromString("0.29").toVariant(), 1, ""}});
        // Pen's two labels plus Ink's one give three lines in each file, each ended by CR LF.
        QCOMPARE(WriteLabelTextFiles(folder, list), 3);
        const QDir out(folder);
        QCOMPARE(fileBytes(out.filePath("Style.txt")), QByteArray("10001\r\n10001\r\n20002\r\n"));
        // Prices are written without trailing zeros: the text "12.50" becomes 12.5, while the
        // Decimal 0.29 stays 0.29.
        QCOMPARE(fileBytes(out.filePath("Price.txt")), QByteArray("12.5\r\n12.5\r\n0.29\r\n"));
        // Ink's missing barcode leaves an empty line; unlike LabelRows, its code does not take the
        // place.
        QCOMPARE(fileBytes(out.filePath("BarCode.txt")),
                 QByteArray("6901234567892\r\n6901234567892\r\n\r\n"));

        // A folder that can not be written is a failure, never a count.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 WriteLabelTextFiles(dir.filePath(QStringLiteral("none/x")), list));
    }

    void excelFileKeepsBlankBarcodes()
    {
        // .xlsx is added unless the name already ends with it in any case; an .xls name keeps that
        // suffix and gets .xlsx after it.
        QCOMPARE(ExcelLabelFileName(QStringLiteral("/tmp/labels")),
                 QStringLiteral("/tmp/labels.xlsx"));
        QCOMPARE(ExcelLabelFileName(QStringLiteral("/tmp/labels.XLSX")),
                 QStringLiteral("/tmp/labels.XLSX"));
        QCOMPARE(ExcelLabelFileName(QStringLiteral("/tmp/labels.xls")),
                 QStringLiteral("/tmp/labels.xls.xlsx"));

        // An empty list is refused with the message for exporting nothing.
        const std::optional<LabelRefusal> empty = refusalOf([] { ExcelLabelRows(NewLabelList()); });
        QVERIFY(empty);
        QCOMPARE(empty->message(), QStringLiteral("Data is empty, you can not export!"));

        const QString path = dir.filePath(QStringLiteral("labels.xlsx"));
        WriteExcelLabelFile(path,
                            ExcelLabelRows(listOf({{"10001", Apple, "2.5", 1, "6901234567892"},
                                                   {"20002", "Ink", "1", 1, ""}})));
        QString error;
        // The file is read back through ReadSheet to check what a reader of the sheet sees.
        const RecordSet read = ReadSheet(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.fields(), (QStringList{"BarCode", "GoodsCode", "Model", "BaseUnit",
                                             "GoodsName", "BRefPrice", "SRefPrice"}));
        QCOMPARE(read.rowCount(), 2);
        QCOMPARE(columnOf(read, "BarCode"), (QStringList{"", "6901234567892"}));
        // Rows come back in the order ExcelLabelRows gave them, Ink before the apple row, with
        // Ink's barcode still blank.
        QCOMPARE(columnOf(read, "GoodsName"), (QStringList{"Ink", Apple}));
        // The sale price is stored as a numeric cell, not text, and reads back as 2.5.
        QCOMPARE(read.value(1, "SRefPrice").typeId(), QMetaType::Double); // a number cell
        QCOMPARE(Decimal::fromVariant(read.value(1, "SRefPrice")), Decimal::fromString("2.5"));
        // A folder that does not exist makes the write throw rather than return.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 WriteExcelLabelFile(dir.filePath("none/labels.xlsx"),
                                                     ExcelLabelRows(listOf({{"1", "a", "1"}}))));
    }

    void scaleRecords_data()
    {
        QTest::addColumn<ScaleFormat>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("bytes");
        // Names are written in GBK, so the apple row's name appears in the expected files as these
        // bytes.
        const QByteArray apple = "\xC6\xBB\xB9\xFB";
        // Each row pairs a format with its file suffix and the whole file expected for the apple
        // at 0.29 and the pear at 12.50, one record per goods ended by CR LF.
        QTest::newRow("plain price") << ScaleFormat::CommaPlainPrice << "txt"
                                     << "00123,00123,0,0.29,0,0,0,0,0,0,0,0,0," + apple +
                                            ",\r\n45678,45678,0,12.5,0,0,0,0,0,0,0,0,0,Pear,\r\n";
        // Records are numbered from 1 and the price is in hundredths padded to seven digits: 0.29
        // gives 0000029 and 12.50 gives 0001250.
        QTest::newRow("numbered seven-digit price")
            << ScaleFormat::CommaNumberedSevenDigitPrice << "csv"
            << "1," + apple +
                   ",0,00123,0,0000029,4,0,0.000,0,0,0.000,0,0,0,0,0,0,0\r\n"
                   "2,Pear,0,45678,0,0001250,4,0,0.000,0,0,0.000,0,0,0,0,0,0,0\r\n";
        QTest::newRow("fixed width") << ScaleFormat::FixedWidthSevenDigitPrice << "scl"
                                     << "0001230000029013900123000000000" + apple +
                                            "@ @\r\n0456780001250013945678000120000Pear@ @\r\n";
        QTest::newRow("plain price with barcode")
            << ScaleFormat::CommaPlainPriceWithBarcode << "txt"
            << "00123,3900123," + apple +
                   ",0.29,0,0,0,0,0,22,0,0,0,0,0,????????\r\n"
                   "45678,3945678,Pear,12.5,0,0,0,0,0,22,0,0,0,0,0,????????\r\n";
        // Here the price is in hundredths without padding: 29 and 1250.
        QTest::newRow("hundredths")
            << ScaleFormat::CommaHundredthsPrice << "txt"
            << "00123,0,39,29,0,00123,2," + apple + "\r\n45678,0,39,1250,0,45678,2,Pear\r\n";
    }

    // A record per list row whatever its number of labels, prices read from the book.
    void scaleRecords()
    {
        QFETCH(ScaleFormat, format);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, bytes);
        Session& s = env.session();
        RecordSet list = NewLabelList();
        append(list, SaveLabelGoods(s, {"00123", Apple, "6901234567892", "0.29"}), 1);
        // Pear asks for three labels yet gets one record, and both prices come from the goods as
        // saved.
        append(list, SaveLabelGoods(s, {"45678", "Pear", "", "12.50"}), 3);
        QCOMPARE(ScaleFileSuffix(format), suffix);
        const QString path = dir.filePath(QStringLiteral("scale.") + suffix);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // 500 bytes, longer than any expected file: equal bytes afterwards prove the old
            // content was truncated, not overwritten in place.
            old.write(QByteArray(500, 'x'));
        }
        WriteScaleFile(path, list, format);
        QCOMPARE(fileBytes(path), bytes);
    }

    void scaleFieldLimits_data()
    {
        QTest::addColumn<ScaleFormat>("format");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QByteArray>("bytes");
        // 99999.99 is 9999999 hundredths, filling all seven digits.
        QTest::newRow("seven digits full")
            << ScaleFormat::FixedWidthSevenDigitPrice << QVariant("99999.99")
            << QByteArray("0123459999999013912345999990000P@ @\r\n");
        // 1.005 rounds up to 101 hundredths, written 0000101.
        QTest::newRow("rounded to cents")
            << ScaleFormat::CommaNumberedSevenDigitPrice << QVariant("1.005")
            << QByteArray("1,P,0,12345,0,0000101,4,0,0.000,0,0,"
                          "0.000,0,0,0,0,0,0,0\r\n");
        // The plain format writes the price as text with no width limit, so 100000 passes.
        QTest::newRow("plain text has no width")
            << ScaleFormat::CommaPlainPrice << QVariant("100000")
            << QByteArray("12345,12345,0,100000,0,0,0,0,0,0,"
                          "0,0,0,P,\r\n");
        // The double 0.29 is not exact in binary, yet must give 29 hundredths, so the conversion
        // does not simply cut off the fraction.
        QTest::newRow("exact hundredths") << ScaleFormat::CommaHundredthsPrice << QVariant(0.29)
                                          << QByteArray("12345,0,39,29,0,12345,2,P\r\n");
    }

    void scaleFieldLimits()
    {
        QFETCH(ScaleFormat, format);
        QFETCH(QVariant, price);
        QFETCH(QByteArray, bytes);
        // ScaleFileBytes returns the file content without writing it, here for one row with code
        // 12345 and name P.
        QCOMPARE(ScaleFileBytes(listOf({{"12345", "P", price}}), format), bytes);
    }

    void scaleExportsRefused_data()
    {
        QTest::addColumn<ScaleFormat>("format");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QString>("message");
        const auto plain = ScaleFormat::CommaPlainPrice;
        const auto fixed = ScaleFormat::FixedWidthSevenDigitPrice;
        const auto numbered = ScaleFormat::CommaNumberedSevenDigitPrice;
        // %1 is the price as given, not as rounded.
        const QString tooWide =
            QStringLiteral("12345: the sale price %1 does not fit the scale's price field (0 to "
                           "99999.99).");
        // Codes must be exactly five characters long, too short and too long alike.
        QTest::newRow("four characters") << plain << "1234"
                                         << "P" << QVariant(1) << Reason::CodeLength
                                         << QStringLiteral("1234 长度不为5位，不能导出！");
        QTest::newRow("six characters") << fixed << "123456"
                                        << "P" << QVariant(1) << Reason::CodeLength
                                        << QStringLiteral("123456 长度不为5位，不能导出！");
        // Letters and a minus sign are both refused as not digits.
        QTest::newRow("a letter") << plain << "12a45"
                                  << "P" << QVariant(1) << Reason::CodeNotNumber
                                  << QStringLiteral("电子称导出必须为数字！");
        QTest::newRow("a sign") << plain << "-1234"
                                << "P" << QVariant(1) << Reason::CodeNotNumber
                                << QStringLiteral("电子称导出必须为数字！");
        // Unformatted has no record layout, so even a good row is refused.
        QTest::newRow("no record format")
            << ScaleFormat::Unformatted << "12345"
            << "P" << QVariant(1) << Reason::NoRecordFormat
            << QStringLiteral("导出失败！货品代码有非数字编码。电子秤货品代码只能用数字编码。");
        QTest::newRow("100000") << numbered << "12345"
                                << "P" << QVariant("100000") << Reason::PriceField
                                << tooWide.arg("100000");
        // 99999.995 lies below the limit but rounds to 100000.00, which no longer fits.
        QTest::newRow("rounds up to 100000")
            << fixed << "12345"
            << "P" << QVariant("99999.995") << Reason::PriceField << tooWide.arg("99999.995");
        QTest::newRow("negative") << numbered << "12345"
                                  << "P" << QVariant("-1") << Reason::PriceField
                                  << tooWide.arg("-1");
        // Each format refuses the character that separates its records or fields: a comma here, @
        // in the fixed width format and a line break in the hundredths format.
        QTest::newRow("comma in name")
            << plain << "12345"
            << "Pen, blue" << QVariant(1) << Reason::Separator
            << QStringLiteral("12345: the goods name \"Pen, blue\" holds \",\", which separates "
                              "the scale file's records or fields.");
        QTest::newRow("at in fixed width")
            << fixed << "12345"
            << "A@B" << QVariant(1) << Reason::Separator
            << QStringLiteral("12345: the goods name \"A@B\" holds \"@\", which separates the "
                              "scale file's records or fields.");
        QTest::newRow("line break")
            << ScaleFormat::CommaHundredthsPrice << "12345"
            << "A\nB" << QVariant(1) << Reason::Separator
            << QStringLiteral("12345: the goods name \"A\nB\" holds \"a line break\", which "
                              "separates the scale file's records or fields.");
        // Hangul has no GBK encoding, so the name can not be written.
        QTest::newRow("outside GBK")
            << plain << "12345" << QStringLiteral("한글") << QVariant(1) << Reason::Encoding
            << QStringLiteral("12345: the goods name \"한글\" holds characters the scale's "
                              "character set (GBK) can not hold.");
    }

    // The whole file is refused for the first row at fault: a file of that name
    // keeps what it held and none is created.
    void scaleExportsRefused()
    {
        QFETCH(ScaleFormat, format);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QVariant, price);
        QFETCH(Reason, reason);
        QFETCH(QString, message);
        // The third row is at fault as well, but only the first fault is told.
        const RecordSet list =
            listOf({{"54321", "Good", 1}, {code, name, price}, {"99999", "Last, row", 1}});
        // kept already holds content and created does not exist; both must be as they were after
        // the refused writes, and the good first row shows a fault in a later row refuses the
        // whole file.
        const QString kept = dir.filePath(QStringLiteral("kept.txt"));
        {
            QFile old(kept);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier");
        }
        const QString created = dir.filePath(QStringLiteral("created.txt"));
        // The same refusal must come whether the target file exists or not.
        for (const QString& path : {kept, created}) {
            const std::optional<LabelRefusal> refused =
                refusalOf([&] { WriteScaleFile(path, list, format); });
            QVERIFY(refused);
            QCOMPARE(refused->reason(), reason);
            QCOMPARE(refused->message(), message);
        }
        QCOMPARE(fileBytes(kept), QByteArray("earlier"));
        QVERIFY(!QFile::exists(created));
    }
};

// QTEST_GUILESS_MAIN runs without a GUI application, as nothing here shows a widget.
QTEST_GUILESS_MAIN(TestLabelFiles)
#include "tst_labelfiles.moc"
