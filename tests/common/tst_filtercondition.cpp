/*
 * Checks how filter rows become a bound SQL condition by running each condition against four
 * abandon bills in CKLose and comparing the bill numbers it selects. The row helper builds filter
 * rows, and matching runs a condition under the table alias a. The data-driven slots feed row
 * lists, expected refusals and period cases through BuildFilterText, BothConditions,
 * PanelFilterRows and PeriodRange. initTestCase must run first, because it logs in to a new book
 * and inserts the four bills that every later slot depends on.
 */
#include "base/refusal.h"
#include "common/filtercondition.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

// Puts the same column string in both name slots and the same value in both value slots of
// FilterRow, so explanations show the raw column and value; the join defaults to And.
FilterRow row(const char* column, FilterKind kind, const QString& op, const QString& value,
              const QString& value2 = {}, const char* andOr = "And")
{
    return {QLatin1String(column), QLatin1String(column), kind, op, value, value, value2,
            QLatin1String(andOr)};
}

// The operator that fixedPartHolds sees explained as "containing".
const QString Contains = QStringLiteral("包含");

} // namespace

// Registers QList<FilterRow> as a metatype so it can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(QList<FilterRow>)

// Query conditions run against a few abandon bills on both engines: what each
// comparison matches, bound values that stay values, whole days, Or kept inside
// its brackets, and the periods of the "Time" shortcuts.
class TestFilterCondition : public QObject
{
    Q_OBJECT
    TestEnv env;

    // Puts the condition text in the WHERE clause over CKLose under alias a and passes its binds
    // separately. The OrderNo values come back sorted, so comparisons do not depend on the row
    // order of either engine.
    QStringList matching(const SqlCondition& condition)
    {
        QStringList numbers;
        SqlRows q = env.book().exec(
            QStringLiteral("SELECT a.OrderNo FROM CKLose a WHERE %1 ORDER BY a.OrderNo")
                .arg(condition.sql),
            condition.binds);
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        // Order dates are L1 2026-12-01, L2 2026-12-15, L3 2026-12-16 and L4 2026-11-30. Only L1
        // and L2 have a CheckDate, at 09:30 and 23:59, so date filters on CheckDate must cover
        // whole days.
        env.book().exec(
            QStringLiteral(
                "INSERT INTO CKLose (OrderNo, OrderDate, Memo, CKAmount, CheckDate) VALUES "
                "('L1', ?, 'Red pen', 10.5, ?), ('L2', ?, 'Blue 50% ink', 12, ?), "
                "('L3', ?, 'pencil_case', 1.2, NULL), ('L4', ?, 'A01002', 100, NULL)"),
            {QDate(2026, 12, 1), QDateTime(QDate(2026, 12, 1), QTime(9, 30)), QDate(2026, 12, 15),
             QDateTime(QDate(2026, 12, 15), QTime(23, 59)), QDate(2026, 12, 16),
             QDate(2026, 11, 30)});
    }

    void matches_data()
    {
        QTest::addColumn<QList<FilterRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        using K = FilterKind;
        // The Memo values "Red pen" and "pencil_case" contain pen; "Blue 50% ink" and "A01002" do
        // not.
        QTest::newRow("containing")
            << QList{row("Memo", K::Text, Contains, "pen")} << QStringList{"L1", "L3"};
        QTest::newRow("a percent sign is text")
            << QList{row("Memo", K::Text, Contains, "50%")} << QStringList{"L2"};
        // If % and _ acted as LIKE wildcards, 5_% would match the "50%" in L2; matching nothing
        // shows that both stay literal.
        QTest::newRow("wildcards are text")
            << QList{row("Memo", K::Text, Contains, "5_%")} << QStringList{};
        QTest::newRow("not containing")
            << QList{row("Memo", K::Text, "不包含", "pen")} << QStringList{"L2", "L4"};
        QTest::newRow("ending with")
            << QList{row("Memo", K::Text, "左包含", "ink")} << QStringList{"L2"};
        QTest::newRow("starting with")
            << QList{row("Memo", K::Text, "右包含", "Red")} << QStringList{"L1"};
        // The quote goes in as a bound value, so equality is tested against the whole string and
        // no bill matches.
        QTest::newRow("a quote is text")
            << QList{row("Memo", K::Text, "等于", "x' OR '1'='1")} << QStringList{};
        // Amounts are 10.5, 12, 1.2 and 100, so greater than 10.5 keeps 12 and 100. The next row
        // writes 10.50, which compares numerically equal to 10.5, so at most keeps L1 and L3.
        QTest::newRow("greater than")
            << QList{row("CKAmount", K::Number, "大于", "10.5")} << QStringList{"L2", "L4"};
        QTest::newRow("at most") << QList{row("CKAmount", K::Number, "小于等于", "10.50")}
                                 << QStringList{"L1", "L3"};
        QTest::newRow("both end days")
            << QList{row("OrderDate", K::Date, "属于", "2026-12-01", "2026-12-15")}
            << QStringList{"L1", "L2"};
        // The CheckDate of L2 is 23:59 on the end day and still matches, so the end day counts
        // whole.
        QTest::newRow("both end days of a time")
            << QList{row("CheckDate", K::Date, "属于", "2026-12-01", "2026-12-15")}
            << QStringList{"L1", "L2"};
        // With only the first value the range has no end: on or after 12-15 gives L2 and L3, and
        // L4 of 11-30 stays out.
        QTest::newRow("start alone is open")
            << QList{row("OrderDate", K::Date, "属于", "2026-12-15")} << QStringList{"L2", "L3"};
        // The column may carry the alias prefix. With only the second value the condition covers
        // that one day, so L1 of 12-01 stays out.
        QTest::newRow("end alone is that day")
            << QList{row("a.CheckDate", K::Date, "等于", {}, "2026-12-15")} << QStringList{"L2"};
        // Only the Memo of L4, "A01002", begins with A01; this kind needs no operator.
        QTest::newRow("category path")
            << QList{row("Memo", K::CategoryPath, {}, "A01")} << QStringList{"L4"};
        QTest::newRow("key") << QList{row("OrderNo", K::QuotedKey, {}, "L3")} << QStringList{"L3"};
        // Pen matches L1 and L3, and an amount over 50 adds L4 with its 100.
        QTest::newRow("or") << QList{row("Memo", K::Text, Contains, "pen"),
                                     row("CKAmount", K::Number, "大于", "50", {}, "Or")}
                            << QStringList{"L1", "L3", "L4"};
    }
    void matches()
    {
        QFETCH(QList<FilterRow>, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(matching(BuildFilterText(rows).condition), expected);
    }

    // An Or in the condition never lets rows escape the fixed part.
    void fixedPartHolds()
    {
        const FilterText text =
            BuildFilterText({row("Memo", FilterKind::Text, Contains, "pen"),
                             row("CKAmount", FilterKind::Number, "大于", "50", {}, "Or")});
        QCOMPARE(text.explanation,
                 QStringLiteral(" [Memo containing pen] Or [CKAmount greater than 50] "));
        const SqlCondition fixed{QStringLiteral("OrderDate >= ?"), {QDate(2026, 12, 1)}};
        // The fixed part excludes L4 (2026-11-30), which the Or branch alone would admit with its
        // amount of 100. Getting only L1 and L3 shows the condition is bracketed before it is
        // joined with And.
        QCOMPARE(matching(BothConditions(fixed, text.condition)), (QStringList{"L1", "L3"}));
        // An empty row list leaves only the fixed part, so L1, L2 and L3 come back.
        QCOMPARE(matching(BothConditions(fixed, BuildFilterText({}).condition)),
                 (QStringList{"L1", "L2", "L3"}));
    }

    // The parameter panel: a control a row, the two days of a range one row, empty
    // controls nothing.
    void panelRows()
    {
        // Five controls give two rows: the two OrderDate controls merge into one range row, and
        // neither Amount control adds a row.
        const QList<FilterRow> rows = PanelFilterRows({
            {QStringLiteral("OrderDate"), QStringLiteral("Beginning Date"), 31,
             QStringLiteral("2026-12-01")},
            {QStringLiteral("Memo"), QStringLiteral("Memo"), 23, QStringLiteral("pen")},
            {QStringLiteral("OrderDate"), QStringLiteral("Ending Date"), 32,
             QStringLiteral("2026-12-15")},
            {QStringLiteral("CKAmount"), QStringLiteral("Amount"), 13, QString()},
            {QStringLiteral("CKAmount"), QStringLiteral("Amount"), 99, QStringLiteral("1")},
        });
        QCOMPARE(rows.size(), 2);
        const FilterText text = BuildFilterText(rows);
        // The merged range is explained as a Time span and comes before the Memo row.
        QCOMPARE(text.explanation,
                 QStringLiteral(" [Time: 2026-12-01 To 2026-12-15] And [Memo containing pen] "));
        // Only L1 lies in 12-01 to 12-15 and has pen in its Memo; L2 is in range, but its Memo
        // lacks pen.
        QCOMPARE(matching(text.condition), QStringList{"L1"});
        const QList<FilterRow> endAlone = PanelFilterRows(
            {{QStringLiteral("OrderDate"), QStringLiteral("Date"), 33,
              QStringLiteral("2026-12-16")},
             {QStringLiteral("CKAmount"), QStringLiteral("Amount"), 14, QStringLiteral("5")}});
        // Only L3 is dated 2026-12-16, so the lone date control selects that day.
        QCOMPARE(matching(BuildFilterText(endAlone).condition), QStringList{"L3"});
    }

    void refusals_data()
    {
        QTest::addColumn<QList<FilterRow>>("rows");
        QTest::addColumn<int>("refusal");
        using K = FilterKind;
        // Text that is not a plain decimal is refused rather than passed into the statement.
        QTest::newRow("not a number") << QList{row("CKAmount", K::Number, "等于", "1 or 1=1")}
                                      << int(Refused::FilterNotANumber);
        QTest::newRow("two points")
            << QList{row("CKAmount", K::Number, "等于", "1.2.3")} << int(Refused::FilterNotANumber);
        // Month 13 fails to parse, and the next row shows that a range with neither start nor end
        // is refused with the same code.
        QTest::newRow("not a date") << QList{row("OrderDate", K::Date, "属于", "2026-13-01")}
                                    << int(Refused::FilterDateInvalid);
        QTest::newRow("no date") << QList{row("OrderDate", K::Date, "属于", {})}
                                 << int(Refused::FilterDateInvalid);
        // A column name that carries SQL is refused before any statement is built.
        QTest::newRow("not a column") << QList{row("Memo) OR (1=1", K::Text, Contains, "x")}
                                      << int(Refused::FilterColumnInvalid);
        QTest::newRow("no comparison")
            << QList{row("Memo", K::Text, {}, "x")} << int(Refused::FilterOperatorMissing);
    }
    void refusals()
    {
        QFETCH(QList<FilterRow>, rows);
        QFETCH(int, refusal);
        // Any return from BuildFilterText fails the row. Only a Refusal with the expected code
        // passes, and other exception types escape and fail the test.
        try {
            BuildFilterText(rows);
            QFAIL("not refused");
        } catch (const Refusal& r) {
            QCOMPARE(int(r.code()), refusal);
        }
    }

    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // 2026-12-16 is a Wednesday, so its week runs from Sunday 12-13 to Saturday 12-19.
        const QDate wednesday(2026, 12, 16);
        QTest::newRow("today") << int(Period::Today) << wednesday << wednesday << wednesday;
        QTest::newRow("this week")
            << int(Period::ThisWeek) << wednesday << QDate(2026, 12, 13) << QDate(2026, 12, 19);
        // A Sunday starts its own week, so from 12-13 the last week is 12-06 to 12-12.
        QTest::newRow("last week on a Sunday") << int(Period::LastWeek) << QDate(2026, 12, 13)
                                               << QDate(2026, 12, 6) << QDate(2026, 12, 12);
        // From 2028-03-31 the last month is February of a leap year, ending on the 29th.
        QTest::newRow("last month") << int(Period::LastMonth) << QDate(2028, 3, 31)
                                    << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("last year")
            << int(Period::LastYear) << wednesday << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    }
    void periods()
    {
        QFETCH(int, period);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // The int column is cast back to Period, and today is passed in so the results do not
        // depend on the clock.
        const DateRange range = PeriodRange(Period(period), today);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }
};

QTEST_GUILESS_MAIN(TestFilterCondition)
#include "tst_filtercondition.moc"
