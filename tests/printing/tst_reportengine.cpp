/*
 * Exercises the report engine from template bytes through to a printed PDF. Templates are
 * serialized and read back, and bytes that are not a template in this format must be refused with
 * a readable message. Expressions are parsed, evaluated against a small Scope over a RecordSet,
 * then formatted. LayOutReport turns a template plus ReportData (rows, named sets, variables) into
 * objects placed on pages, WriteReportPdf renders them, and one test reads the PDF back through
 * ReadPdfWords to check pagination and page sums. CheckReport is the designer's dry run and must
 * throw ExpressionError for a bad field or expression.
 */
#include "printing/defaulttemplates.h"
#include "printing/reportexpression.h"
#include "printing/reportlayout.h"
#include "printing/reportrenderer.h"
#include "sql/recordset.h"
#include "support/pdftext.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Lines of a document: SerialNo, GoodsName, Quantity, Amount = n + 0.25.
RecordSet documentLines(int count)
{
    // The column order fixes the indexes used by setValueAt below; a count of 0 leaves the set
    // with its columns and no rows, which the designer check relies on.
    RecordSet rows({QStringLiteral("SerialNo"), QStringLiteral("GoodsName"),
                    QStringLiteral("Quantity"), QStringLiteral("Amount")});
    for (int n = 1; n <= count; ++n) {
        const int r = rows.appendRow();
        rows.setValueAt(r, 0, n);
        rows.setValueAt(r, 1, QStringLiteral("Goods %1").arg(n));
        // Every quantity is 1, so the printed quantity total equals the number of lines, 100 on
        // the last page of the paginated document.
        rows.setValueAt(r, 2, 1);
        // Built as text such as "3.25", so the engine has to read numbers held as strings; for
        // count = 100 the amounts add up to 5050 + 100 × 0.25 = 5075, the grand total checked
        // later.
        rows.setValueAt(r, 3, QString(QString::number(n) + QStringLiteral(".25")));
    }
    return rows;
}

QList<TemplateColumn> lineColumns()
{
    // Only the Amount column carries this grouped two-decimal format; the other columns have an
    // empty format.
    const QString money = QStringLiteral("#,##0.00");
    return {{QStringLiteral("SerialNo"), QStringLiteral("No."), 40, true, false, {}},
            {QStringLiteral("GoodsName"), QStringLiteral("Goods"), 200, false, false, {}},
            {QStringLiteral("Quantity"), QStringLiteral("Quantity"), 80, true, true, {}},
            {QStringLiteral("Amount"), QStringLiteral("Amount"), 100, true, true, money}};
}

// Resolves names for the expression tests: plain names read row 0 because currentRow is 0,
// aggregates cover every row from 0 up to rowCount, and the page number is fixed at 1.
class Scope : public ExpressionScope
{
public:
    explicit Scope(const RecordSet& rows) : m_rows(rows) {}
    ReportValue name(const QString& name, int row) const override
    {
        // An unknown name throws ExpressionError, the type the parser throws too, so one catch
        // clause covers both parse and lookup faults.
        if (!m_rows.hasField(name))
            throw ExpressionError("unknown");
        return ReportValue::fromVariant(m_rows.value(row, name));
    }
    int aggregateFirst() const override { return 0; }
    int aggregateEnd() const override { return m_rows.rowCount(); }
    int currentRow() const override { return 0; }
    int pageNumber() const override { return 1; }

private:
    // Held by reference, so the RecordSet must outlive the Scope; the tests build the Scope as a
    // temporary inside the expression that uses it.
    const RecordSet& m_rows;
};

Decimal amountOf(const QString& printed)
{
    // Grouping commas are removed before parsing, so a printed "5,075.00" becomes 5075.00 and
    // compares exactly as a Decimal.
    return Decimal::fromString(QString(printed).remove(u','));
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void templateRoundTrip();
    void refusedTemplateBytes_data();
    void refusedTemplateBytes();
    void expressions_data();
    void expressions();
    void expressionFaults_data();
    void expressionFaults();
    void documentPaginatesWithPageSums();
    void groupsAndSortOrder();
    void variablesAreValues();
    void checkFindsFaultsOfDetailBandsWithoutRows();

private:
    // One directory for the whole test object; the PDF written by the pagination test stays in it
    // until the object is destroyed.
    QTemporaryDir m_dir;
};

void TestReportEngine::templateRoundTrip()
{
    // Each setting below departs from its default, so a field that toBytes or fromBytes dropped
    // would make the comparison fail.
    ReportTemplate t = DefaultDocumentTemplate(
        QStringLiteral("Sales bill"), {{QStringLiteral("Client"), QStringLiteral("Header.Client")}},
        lineColumns(), QStringLiteral("Amount"));
    ReportBand group;
    group.kind = BandKind::GroupHeader;
    group.groupExpression = QStringLiteral("GoodsName");
    group.newPageBefore = true;
    ReportObject image;
    image.kind = ObjectKind::Image;
    image.rect = QRectF(1, 2, 3, 4);
    // The explicit length keeps the embedded zero byte, so binary image data with a zero in it
    // must survive the round trip.
    image.image = QByteArray("\x89PNG\0\x01", 6);
    ReportObject bars;
    bars.kind = ObjectKind::Barcode;
    bars.barcodeType = QStringLiteral("EAN13");
    bars.barcodeText = false;
    bars.font = {QStringLiteral("Serif"), 12, true, true};
    bars.lineWidth = 0.5;
    bars.wordWrap = true;
    group.objects << image << bars;
    t.bands << group;
    t.variables.insert(QStringLiteral("StortStr"), QStringLiteral("GoodsName DESC"));
    t.page.landscape = true;
    t.page.marginLeft = 7.5;

    // Equality and byte identity are both checked: the second shows toBytes writes the same bytes
    // for an equal template, not merely something that reads back equal.
    const ReportTemplate back = ReportTemplate::fromBytes(t.toBytes());
    QVERIFY(back == t);
    QCOMPARE(back.toBytes(), t.toBytes());
}

void TestReportEngine::refusedTemplateBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // An explicit length keeps the embedded zero bytes; a QByteArray built from a plain C string
    // stops at the first zero.
    QTest::newRow("another program's binary template")
        << QByteArray("\x17\x00\x00\x01\x02 report", 14) << "made by another report program";
    QTest::newRow("empty") << QByteArray("  \n") << "The template is empty.";
    QTest::newRow("other JSON") << QByteArray("{\"a\": 1}") << "not a print template";
    QTest::newRow("newer version")
        << QByteArray("{\"format\": \"orvek-report\", \"version\": 99}") << "format version 99";
    QTest::newRow("unknown band")
        << QByteArray("{\"format\": \"orvek-report\", \"version\": 1, \"bands\": "
                      "[{\"kind\": \"sideways\", \"height\": 5}]}")
        << "unknown band kind \"sideways\"";
}

void TestReportEngine::refusedTemplateBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Only a fragment of the message is compared, so the wording around it may change; an
    // exception of another type escapes and fails the test.
    try {
        ReportTemplate::fromBytes(bytes);
        QFAIL("accepted");
    } catch (const TemplateFormatError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

void TestReportEngine::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("printed");
    QTest::newRow("sum of exact decimals") << "SUM(Amount)"
                                           << ""
                                           << "15.75";
    QTest::newRow("grouped format") << "SUM(Amount) * 1000"
                                    << "#,##0.00"
                                    << "15,750.00";
    // Half a cent rounds away from zero here: -1234567.005 prints as -1,234,567.01.
    QTest::newRow("negative grouped") << "-1234567.005"
                                      << "#,##0.00"
                                      << "-1,234,567.01";
    // Multiplication and division bind first: 1 + 6 - 0.5 = 6.5.
    QTest::newRow("precedence") << "1 + 2 * 3 - 4 / 8"
                                << ""
                                << "6.5";
    QTest::newRow("brackets") << "(1 + 2) * 3"
                              << "0"
                              << "9";
    QTest::newRow("count and average") << "COUNT() & '/' & AVG(Amount)"
                                       << ""
                                       << "3/5.25";
    QTest::newRow("min and max") << "MIN(Amount) & '..' & MAX(Amount)"
                                 << ""
                                 << "1.25..9.25";
    QTest::newRow("amount in words") << "ChangeToCh(SUM(Amount) + 1000)"
                                     << ""
                                     << "壹仟零壹拾伍元柒角伍分";
    QTest::newRow("text joined with +") << "'No. ' + Name"
                                        << ""
                                        << "No. first";
    // A division by zero yields a value that formats to an empty string rather than raising an
    // error.
    QTest::newRow("division by zero prints nothing") << "Amount / 0"
                                                     << "0.00"
                                                     << "";
    // A string literal holding a number is formatted as that number once a numeric format is
    // given.
    QTest::newRow("number kept as text by a driver") << "'12.5'"
                                                     << "0.00"
                                                     << "12.50";
}

void TestReportEngine::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, format);
    QFETCH(QString, printed);
    RecordSet rows({QStringLiteral("Name"), QStringLiteral("Amount")});
    // Amounts go in as Decimal variants, unlike the text amounts of documentLines, so both kinds
    // of stored value are covered.
    for (const char* amount : {"1.25", "5.25", "9.25"}) {
        const int r = rows.appendRow();
        rows.setValueAt(r, 0, QStringLiteral("first"));
        rows.setValueAt(r, 1, Decimal::fromString(QString::fromLatin1(amount)).toVariant());
    }
    // The temporary Scope lives until the end of this full expression, which the reference it
    // holds needs.
    QCOMPARE(ReportExpression::parse(expression).evaluate(Scope(rows)).format(format), printed);
}

void TestReportEngine::expressionFaults_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    // Each case breaks the grammar or a function's argument rule; the expected text is a fragment
    // of the thrown message.
    QTest::newRow("open bracket") << "(1 + 2"
                                  << "a \")\" is missing";
    QTest::newRow("open quote") << "'abc"
                                << "no closing quote";
    QTest::newRow("trailing text") << "1 2"
                                   << "unexpected \"2\"";
    QTest::newRow("unknown function") << "FOO(1)"
                                      << "There is no function FOO.";
    QTest::newRow("sum of two") << "SUM(1, 2)"
                                << "SUM takes one expression";
}

void TestReportEngine::expressionFaults()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    RecordSet rows({QStringLiteral("Amount")});
    // One row, so a failure comes from the expression itself and not from an empty set.
    rows.appendRow();
    try {
        ReportExpression::parse(expression).evaluate(Scope(rows));
        QFAIL("accepted");
    } catch (const ExpressionError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

// A document of 100 lines to PDF, read back by a real PDF reader: every page
// repeats the column captions, its "Page total" adds up the amounts printed on
// it, the last page ends with the total and the amount in words.
void TestReportEngine::documentPaginatesWithPageSums()
{
    // A hundred lines are enough to span at least the three pages the check on pages.size()
    // requires.
    const RecordSet lines = documentLines(100);
    RecordSet header({QStringLiteral("Client"), QStringLiteral("OrderNo")});
    header.appendRow();
    // A quote and an ampersand in the value must print literally and not be read as expression
    // syntax.
    header.setValueAt(0, 0, QStringLiteral("O'Brien & Sons"));
    header.setValueAt(0, 1, QStringLiteral("XS-0001"));
    const ReportTemplate tpl =
        DefaultDocumentTemplate(QStringLiteral("Sales bill"),
                                {{QStringLiteral("Client"), QStringLiteral("Header.Client")},
                                 {QStringLiteral("Number"), QStringLiteral("Header.OrderNo")}},
                                lineColumns(), QStringLiteral("Amount"));
    ReportData data;
    data.rows = &lines;
    data.sets.insert(QStringLiteral("Header"), &header);
    data.variables.insert(QStringLiteral("操作员"), QStringLiteral("Zhang San"));
    const QString pdf = m_dir.filePath(QStringLiteral("bill.pdf"));
    WriteReportPdf(LayOutReport(tpl, data), pdf);

    // The caption check treats a word with empty text returned by find as no match.
    const QList<PdfPage> pages = ReadPdfWords(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    QVERIFY(pages[0].text().contains(QStringLiteral("Client: O'Brien & Sons")));
    QVERIFY(pages[0].text().contains(QStringLiteral("Number: XS-0001")));
    int linesSeen = 0;
    Decimal grandTotal;
    for (int p = 0; p < pages.size(); ++p) {
        const PdfPage& page = pages[p];
        const PdfWord caption = page.find(QStringLiteral("Amount"));
        const PdfWord pageTotal = page.find(QStringLiteral("Page"));
        QVERIFY2(!caption.text.isEmpty(),
                 qPrintable(QStringLiteral("no captions on page %1").arg(p + 1)));
        QVERIFY(page.text().contains(QStringLiteral("Operator: Zhang San")));
        // Each page must show its own number and the final count, as in "Page 2 of 3".
        QVERIFY(page.text().contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
        // The amounts are the words of the last column, right of the middle between
        // its caption and the one before, from the captions down to the page's totals.
        const double amountColumn =
            (page.find(QStringLiteral("Quantity")).box.center().x() + caption.box.center().x()) / 2;
        // The row holding "Total" is excluded from the line amounts so the summary figure is not
        // counted as a line.
        const PdfWord summary = page.find(QStringLiteral("Total"));
        Decimal sum;
        QString printedPageTotal;
        for (const PdfWord& w : page.wordsBetween(caption.box.bottom(), page.size.height())) {
            if (w.box.center().x() < amountColumn)
                continue;
            if (w.box.top() >= pageTotal.box.top() - 1 &&
                w.box.bottom() <= pageTotal.box.bottom() + 1)
                printedPageTotal = w.text;
            else if (w.box.top() < pageTotal.box.top() && w.box.top() != summary.box.top())
                sum += amountOf(w.text), ++linesSeen;
        }
        QVERIFY2(!printedPageTotal.isEmpty(), qPrintable(page.text()));
        // The printed page total must equal the amounts seen on that page after amountOf drops the
        // commas.
        QCOMPARE(amountOf(printedPageTotal), sum);
        grandTotal += sum;
    }
    // Each of the 100 amounts must be seen exactly once, so no line is lost or repeated at a page
    // break.
    QCOMPARE(linesSeen, 100);
    QCOMPARE(grandTotal, Decimal::fromString(QStringLiteral("5075"))); // 1.25 + ... + 100.25
    const QString last = pages.last().text();
    // The summary prints the quantity total, 100 lines of 1, and 5075 in the grouped format.
    QVERIFY2(last.contains(QStringLiteral("Total 100 5,075.00")), qPrintable(last));
    QVERIFY2(last.contains(QStringLiteral("Amount in words: 伍仟零柒拾伍元整")), qPrintable(last));
}

void TestReportEngine::groupsAndSortOrder()
{
    RecordSet rows({QStringLiteral("Store"), QStringLiteral("Amount")});
    // Rows arrive unsorted: B 1, A 2, B 3, A 4.
    for (const auto& [store, amount] : {std::pair{"B", 1}, {"A", 2}, {"B", 3}, {"A", 4}}) {
        const int r = rows.appendRow();
        rows.setValueAt(r, 0, QString::fromLatin1(store));
        rows.setValueAt(r, 1, amount);
    }
    auto textObject = [](const QString& text) {
        ReportObject o;
        o.rect = QRectF(0, 0, 100, 5);
        o.text = text;
        return o;
    };
    ReportTemplate t;
    // The sort variable orders by Store ascending, then Amount descending, giving A 4, A 2, B 3, B
    // 1 before grouping.
    t.variables.insert(QStringLiteral("StortStr"), QStringLiteral("Store, Amount DESC"));
    // Bracketed parts of a text are evaluated; in a group header COUNT() counts only that group's
    // rows.
    ReportBand header{BandKind::GroupHeader,
                      5,
                      QStringLiteral("Store"),
                      false,
                      {textObject(QStringLiteral("Store [Store]: [COUNT()] lines"))}};
    // LINE runs across groups from 1 to 4 instead of restarting in each group, as the expected
    // list shows.
    ReportBand detail{
        BandKind::Detail, 5, {}, false, {textObject(QStringLiteral("[LINE]. [Amount]"))}};
    ReportBand footer{
        BandKind::GroupFooter, 5, {}, false, {textObject(QStringLiteral("sum [SUM(Amount)]"))}};
    ReportBand summary{
        BandKind::Summary, 5, {}, false, {textObject(QStringLiteral("all [SUM(Amount)]"))}};
    t.bands << header << detail << footer << summary;
    ReportData data;
    data.rows = &rows;
    // All objects fit on one page and are placed in band order: header, details and footer for
    // each group, then the summary.
    const LaidOutReport out = LayOutReport(t, data);
    QCOMPARE(out.pages.size(), 1);
    QStringList printed;
    for (const PlacedObject& o : out.pages[0].objects)
        printed << o.text;
    // Group sums are A: 4 + 2 = 6 and B: 3 + 1 = 4; the summary adds all four rows to 10.
    QCOMPARE(printed, QStringList({"Store A: 2 lines", "1. 4", "2. 2", "sum 6", "Store B: 2 lines",
                                   "3. 3", "4. 1", "sum 4", "all 10"}));
}

// A variable's value is printed as it is, whatever quotes or brackets it holds,
// and a name that is neither a column nor a variable is refused with a message.
void TestReportEngine::variablesAreValues()
{
    ReportTemplate t;
    ReportObject o;
    o.rect = QRectF(0, 0, 100, 5);
    // The bracketed name is a variable, not a column; no rows are given at all.
    o.text = QStringLiteral("By [操作员]");
    t.bands << ReportBand{BandKind::Title, 5, {}, false, {o}};
    ReportData data;
    // A value holding quotes, brackets and an operator must print verbatim, so the value is
    // substituted and never spliced into the expression text.
    data.variables.insert(QStringLiteral("操作员"), QStringLiteral("O'Neil [admin] ' + 1"));
    QCOMPARE(LayOutReport(t, data).pages[0].objects[0].text,
             QStringLiteral("By O'Neil [admin] ' + 1"));

    // A name that is neither a column nor a variable aborts the whole layout with an error naming
    // it in quotes.
    t.bands[0].objects[0].text = QStringLiteral("[Missing]");
    try {
        LayOutReport(t, data);
        QFAIL("accepted");
    } catch (const ExpressionError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("\"Missing\"")), e.what());
    }
}

// The designer's check runs the detail band once, on the first row or on a blank
// one, so a field naming no column is found even before the window has rows.
void TestReportEngine::checkFindsFaultsOfDetailBandsWithoutRows()
{
    ReportTemplate t;
    ReportObject field;
    field.kind = ObjectKind::Field;
    field.rect = QRectF(0, 0, 30, 5);
    field.text = QStringLiteral("GoodsName");
    ReportObject amount = field;
    // A Field names a column directly while an Expression object's text is parsed, so the two
    // faults below go through different paths.
    amount.kind = ObjectKind::Expression;
    amount.text = QStringLiteral("ChangeToCh(Amount / Quantity)");
    t.bands << ReportBand{BandKind::Detail, 5, {}, false, {field, amount}};
    // With three rows and with none, the check must accept the template as it is and catch both
    // faults.
    for (const RecordSet& rows : {documentLines(3), documentLines(0)}) {
        ReportData data;
        data.rows = &rows;
        CheckReport(t, data);
        ReportTemplate wrong = t;
        // A misspelt column name parses fine, so it is only found by running the band.
        wrong.bands[0].objects[0].text = QStringLiteral("GoodName");
        QVERIFY_THROWS_EXCEPTION(ExpressionError, CheckReport(wrong, data));
        wrong = t;
        // An unclosed bracket is a parse fault.
        wrong.bands[0].objects[1].text = QStringLiteral("SUM(Amount");
        QVERIFY_THROWS_EXCEPTION(ExpressionError, CheckReport(wrong, data));
    }
}

// QTEST_MAIN sets up an application object for the whole run, which the PDF writing here may need.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
