/*
 * Table-driven test of the period boundary functions in base/dates.h, each of which takes an
 * offset n in periods and a reference date. periodBoundaries_data supplies one row per case, with
 * the function itself as a column, and periodBoundaries calls that function and compares the
 * result. Weeks run Sunday to Saturday, and month ends clamp to the month's real length, including
 * the leap-February rules for centuries and 400-year multiples.
 */
#include "base/dates.h"

#include <QtTest>

using PeriodFunction = QDate (*)(int, const QDate&);
// Registers the function-pointer type with the meta-type system, so that QTest::addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(PeriodFunction)

class TestDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void periodBoundaries_data();
    void periodBoundaries();
};

void TestDates::periodBoundaries_data()
{
    QTest::addColumn<PeriodFunction>("function");
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("expected");
    const QDate april15(2026, 4, 15); // a Wednesday
    QTest::newRow("YearEnd this year") << &YearEnd << 0 << april15 << QDate(2026, 12, 31);
    QTest::newRow("YearEnd last year") << &YearEnd << -1 << april15 << QDate(2025, 12, 31);
    QTest::newRow("YearStart next year") << &YearStart << 1 << april15 << QDate(2027, 1, 1);
    QTest::newRow("MonthStart") << &MonthStart << 0 << april15 << QDate(2026, 4, 1);
    // Four months back from April crosses into December of the previous year.
    QTest::newRow("MonthStart across years") << &MonthStart << -4 << april15 << QDate(2025, 12, 1);
    QTest::newRow("MonthEnd 30 days") << &MonthEnd << 0 << april15 << QDate(2026, 4, 30);
    // One month on from a 31st lands in a 28-day February, so the input's day number is not kept.
    QTest::newRow("MonthEnd from the 31st")
        << &MonthEnd << 1 << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    QTest::newRow("MonthEnd leap February")
        << &MonthEnd << -2 << QDate(2024, 4, 30) << QDate(2024, 2, 29);
    QTest::newRow("MonthEnd century not leap")
        << &MonthEnd << 0 << QDate(2100, 2, 10) << QDate(2100, 2, 28);
    QTest::newRow("MonthEnd 400 years leap")
        << &MonthEnd << 0 << QDate(2000, 2, 10) << QDate(2000, 2, 29);
    // Eleven months on from March is February of the next year, which is not a leap year, so the
    // end is the 28th.
    QTest::newRow("MonthEnd next year")
        << &MonthEnd << 11 << QDate(2026, 3, 5) << QDate(2027, 2, 28);
    QTest::newRow("WeekStart is Sunday") << &WeekStart << 0 << april15 << QDate(2026, 4, 12);
    QTest::newRow("WeekStart on a Sunday")
        << &WeekStart << 0 << QDate(2026, 4, 12) << QDate(2026, 4, 12);
    // Saturday is the last day of the week, so its week starts on the Sunday six days earlier.
    QTest::newRow("WeekStart on a Saturday")
        << &WeekStart << 0 << QDate(2026, 4, 18) << QDate(2026, 4, 12);
    QTest::newRow("WeekStart last week") << &WeekStart << -1 << april15 << QDate(2026, 4, 5);
    QTest::newRow("WeekEnd is Saturday") << &WeekEnd << 0 << april15 << QDate(2026, 4, 18);
    QTest::newRow("WeekEnd from Sunday")
        << &WeekEnd << 0 << QDate(2026, 4, 12) << QDate(2026, 4, 18);
    QTest::newRow("WeekEnd across years")
        << &WeekEnd << 1 << QDate(2026, 12, 20) << QDate(2027, 1, 2);
}

void TestDates::periodBoundaries()
{
    QFETCH(PeriodFunction, function);
    QFETCH(int, n);
    QFETCH(QDate, date);
    QFETCH(QDate, expected);
    QCOMPARE(function(n, date), expected);
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
