/*
 * Computes calendar period boundaries shifted by n months, weeks or years from the period that
 * holds a date. Each end is derived from the matching start.
 */
#include "base/dates.h"

QDate MonthStart(int n, const QDate& date)
{
    // Moving to the 1st before addMonths keeps the result from being clamped to a shorter month.
    return QDate(date.year(), date.month(), 1).addMonths(n);
}

QDate MonthEnd(int n, const QDate& date)
{
    const QDate start = MonthStart(n, date);
    return start.addDays(start.daysInMonth() - 1);
}

QDate WeekStart(int n, const QDate& date)
{
    // A Wednesday (3) goes back 3 days and a Sunday (7 % 7 = 0) stays. With n = 1 the result is
    // the next Sunday.
    const int daysSinceSunday = date.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
    return date.addDays(7 * qint64(n) - daysSinceSunday);
}

QDate WeekEnd(int n, const QDate& date)
{
    return WeekStart(n, date).addDays(6);
}

QDate YearStart(int n, const QDate& date)
{
    return QDate(date.year() + n, 1, 1);
}

QDate YearEnd(int n, const QDate& date)
{
    return QDate(date.year() + n, 12, 31);
}
