#pragma once

#include <QDate>

// Period boundaries n periods after the period of `date` (n may be negative).
// Weeks run from Sunday to Saturday.
QDate MonthStart(int n, const QDate& date);
QDate MonthEnd(int n, const QDate& date);
QDate WeekStart(int n, const QDate& date);
QDate WeekEnd(int n, const QDate& date);
QDate YearStart(int n, const QDate& date);
QDate YearEnd(int n, const QDate& date);
