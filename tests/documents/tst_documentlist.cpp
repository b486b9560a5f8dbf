/*
 * Tests documentListCondition and its helpers on a fresh book. initTestCase creates the book, logs
 * in and inserts two suppliers and nine purchase orders, and every later test reads those rows, so
 * it has to run first. numbers() places a produced condition in a query over JHOrder with the
 * alias a and returns the matching order numbers, sorted. The data-driven case pairs a
 * DocumentListRequest with a DocumentListFilter and lists the orders it must let through. Other
 * tests check refusals for bad dates and an overlong fragment, the filter a window opens with, and
 * the condition for one document's lines.
 */
#include "documents/document.h"
#include "documents/documentlist.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

// These declarations let QTest::addColumn and QFETCH carry the request and filter types as test
// data.
Q_DECLARE_METATYPE(DocumentListRequest)
Q_DECLARE_METATYPE(DocumentListFilter)

namespace
{

// QDate::fromString with ISODate gives an invalid date for an empty string or an impossible day
// such as "2024-02-30", and aMissingDateIsRefused depends on that.
DocumentListFilter filterOf(DocumentState state, const char* begin, const char* end,
                            const char* orderNo = "")
{
    return {state, QDate::fromString(QLatin1String(begin), Qt::ISODate),
            QDate::fromString(QLatin1String(end), Qt::ISODate), QString::fromUtf8(orderNo)};
}

} // namespace

// The list condition run against purchase orders on this engine: which documents
// each choice of state, days, number fragment and caller condition lets through.
class TestDocumentList : public QObject
{
    Q_OBJECT
    TestEnv env;

    // The condition's SQL goes into the WHERE clause through arg(), and its values are bound
    // positionally in condition.binds order, so the SQL has to refer to the table through the
    // alias a.
    QStringList numbers(const SqlCondition& condition)
    {
        SqlRows q = env.book().exec(
            QStringLiteral("SELECT a.OrderNo FROM JHOrder a WHERE %1 ORDER BY a.OrderNo")
                .arg(condition.sql),
            condition.binds);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        out.sort(); // the engines collate punctuation differently
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) "
                              "VALUES ('S1', 'S1', 'Paper Mill'), ('S2', 'S2', 'Ink Works')"));
        // number, supplier, when, audited, stopped
        const QList<std::tuple<const char*, const char*, const char*, int, int>> orders{
            {"JD-0229-1", "S1", "2024-02-29 23:59:00", 0, 0},
            {"JD-0301-1", "S1", "2024-03-01 00:00:00", 0, 0},
            {"JD-0305-S", "S1", "2024-03-05 00:00:00", 0, 1},
            {"JE-0305-2", "S2", "2024-03-05 00:00:00", 0, 0},
            {"JD_50%", "S1", "2024-03-06 00:00:00", 0, 0},
            {"JDX50AB", "S1", "2024-03-06 00:00:00", 0, 0},
            {"JD-0310-1", "S1", "2024-03-10 00:00:00", 1, 0},
            // Late on the last day: a date written with a time still belongs to its day.
            {"JD-0315-1", "S1", "2024-03-15 18:30:00", 0, 0},
            {"JD-0316-1", "S1", "2024-03-16 00:00:00", 1, 0}};
        // Each tuple is bound in column order OrderNo, OrderDate, SupplierNo, CheckFlag, StopFlag,
        // so the supplier, listed second in the tuple, is bound third.
        for (const auto& [number, supplier, when, audited, stopped] : orders)
            c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, CheckFlag,"
                                  " StopFlag) VALUES (?, ?, ?, ?, ?)"),
                   {QLatin1String(number), QLatin1String(when), QLatin1String(supplier), audited,
                    stopped});
    }

    void conditionChoosesDocuments_data()
    {
        QTest::addColumn<DocumentListRequest>("request");
        QTest::addColumn<DocumentListFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        // A default request, used in every row where only the filter is under test.
        const DocumentListRequest any;
        // These are the six orders with CheckFlag 0 dated 1 to 15 March. The stopped JD-0305-S is
        // included because the state filter does not look at StopFlag. JD-0229-1 falls before the
        // range and JD-0310-1 is audited.
        const QStringList pendingInMarch{"JD-0301-1", "JD-0305-S", "JD-0315-1",
                                         "JD_50%",    "JDX50AB",   "JE-0305-2"};
        QTest::newRow("pending, both ends of the range included")
            << any << filterOf(DocumentState::Pending, "2024-03-01", "2024-03-15")
            << pendingInMarch;
        QTest::newRow("audited") << any
                                 << filterOf(DocumentState::Audited, "2024-03-01", "2024-03-15")
                                 << QStringList{"JD-0310-1"};
        QTest::newRow("all states")
            << any << filterOf(DocumentState::All, "2024-03-01", "2024-03-15")
            << QStringList{"JD-0301-1", "JD-0305-S", "JD-0310-1", "JD-0315-1",
                           "JD_50%",    "JDX50AB",   "JE-0305-2"};
        // JD-0315-1 is dated 18:30 on 15 March and must still pass when both ends are the 15th, so
        // the end bound has to take in the whole day.
        QTest::newRow("one day, a time late in it")
            << any << filterOf(DocumentState::All, "2024-03-15", "2024-03-15")
            << QStringList{"JD-0315-1"};
        QTest::newRow("range ending on a leap day")
            << any << filterOf(DocumentState::All, "2024-02-01", "2024-02-29")
            << QStringList{"JD-0229-1"};
        // A reversed range is not refused; it simply matches nothing.
        QTest::newRow("range the wrong way round")
            << any << filterOf(DocumentState::All, "2024-03-15", "2024-03-01") << QStringList{};
        // With the audited-only flag set, the state All still yields only the CheckFlag 1 orders,
        // JD-0310-1 and JD-0316-1.
        QTest::newRow("audited only: the operator's state box cannot widen it")
            << DocumentListRequest{SqlCondition::all(), true}
            << filterOf(DocumentState::All, "2024-03-01", "2024-03-31")
            << QStringList{"JD-0310-1", "JD-0316-1"};
        // " d-031 " is trimmed and matched case-insensitively at any position, so the lowercase d
        // matches the D in the three March 10, 15 and 16 numbers.
        QTest::newRow("fragment anywhere, any letter case")
            << any << filterOf(DocumentState::All, "2024-03-01", "2024-03-31", " d-031 ")
            << QStringList{"JD-0310-1", "JD-0315-1", "JD-0316-1"};
        // As a pattern wildcard, _ would also let JDX50AB through; only JD_50% is expected, so
        // both characters must be escaped.
        QTest::newRow("% and _ in the fragment are literal")
            << any << filterOf(DocumentState::Pending, "2024-03-01", "2024-03-15", "_50%")
            << QStringList{"JD_50%"};
        // The quote goes in as a bound value, so no order number contains it and the result is
        // empty rather than every row.
        QTest::newRow("a quote in the fragment is only text")
            << any << filterOf(DocumentState::All, "2024-03-01", "2024-03-15", "' OR '1'='1")
            << QStringList{};
        // On 5 March two orders are pending. notStoppedDocuments() removes JD-0305-S (StopFlag 1),
        // which leaves JE-0305-2.
        QTest::newRow("caller's condition: not stopped")
            << DocumentListRequest{notStoppedDocuments(), false}
            << filterOf(DocumentState::Pending, "2024-03-05", "2024-03-05")
            << QStringList{"JE-0305-2"};
        // The caller's ? comes before the fragment's placeholder, so "S1" has to be bound first.
        // S1 together with "0305" leaves JD-0305-S, because JE-0305-2 belongs to S2.
        QTest::newRow("caller's bound value before the fragment")
            << DocumentListRequest{{QStringLiteral("(a.SupplierNo = ?)"), {QStringLiteral("S1")}},
                                   false}
            << filterOf(DocumentState::Pending, "2024-03-01", "2024-03-15", "0305")
            << QStringList{"JD-0305-S"};
    }

    void conditionChoosesDocuments()
    {
        QFETCH(DocumentListRequest, request);
        QFETCH(DocumentListFilter, filter);
        QFETCH(QStringList, expected);
        // numbers() returns a sorted list, so the expected list is sorted the same way before the
        // compare.
        expected.sort();
        QCOMPARE(numbers(documentListCondition(request, filter)), expected);
    }

    // An empty begin date and the impossible 30 February both have to raise a Refusal coded
    // QueryDateMissing. QFAIL after the call catches a call that returns normally.
    void aMissingDateIsRefused()
    {
        for (DocumentListFilter filter :
             {filterOf(DocumentState::All, "", "2024-03-15"),
              filterOf(DocumentState::All, "2024-03-01", "2024-02-30")}) {
            try {
                documentListCondition({}, filter);
                QFAIL("no refusal");
            } catch (const Refusal& refusal) {
                QCOMPARE(refusal.code(), Refused::QueryDateMissing);
            }
        }
    }

    void anOverlongNumberFragmentIsRefused()
    {
        DocumentListFilter filter = filterOf(DocumentState::All, "2024-03-01", "2024-03-15");
        // 50000 characters, far over the 1000-character limit the refusal message states.
        filter.orderNo = QString(50000, u'J');
        try {
            documentListCondition({}, filter);
            QFAIL("no refusal");
        } catch (const Refusal& refusal) {
            QCOMPARE(refusal.message(),
                     QStringLiteral("The search text is too long (at most 1000 characters)."));
        }
    }

    // With today as 16 March, the opening range runs from 1 March to today, in the Pending state
    // with no fragment. An audited-only request opens on Audited instead.
    void opensOnTheLastFifteenDays()
    {
        const QDate today(2024, 3, 16);
        const DocumentListFilter open = initialDocumentFilter({}, today);
        QCOMPARE(open.beginDate, QDate(2024, 3, 1));
        QCOMPARE(open.endDate, today);
        QCOMPARE(open.state, DocumentState::Pending);
        QVERIFY(open.orderNo.isEmpty());
        QCOMPARE(initialDocumentFilter({SqlCondition::all(), true}, today).state,
                 DocumentState::Audited);
    }

    // Each lookup counts the JHOrder rows that the condition for one order number matches.
    void linesOfOneDocument()
    {
        Connection& c = env.book();
        const auto lines = [&c](const QString& orderNo) {
            const SqlCondition condition = documentLinesCondition(orderNo);
            return c
                .scalar(
                    QStringLiteral("SELECT COUNT(*) FROM JHOrder a WHERE %1").arg(condition.sql),
                    condition.binds)
                .toInt();
        };
        // As a LIKE pattern, "JD_50%" would also match JDX50AB. A count of 1 shows the number is
        // matched exactly.
        QCOMPARE(lines(QStringLiteral("JD_50%")), 1);
        // An empty order number matches no document.
        QCOMPARE(lines(QString()), 0);
    }
};

QTEST_GUILESS_MAIN(TestDocumentList)
#include "tst_documentlist.moc"
