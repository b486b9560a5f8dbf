#pragma once

#include "sql/sqlcondition.h"

#include <QDate>
#include <QList>
#include <QString>

// Query conditions as the condition dialog and the query windows' parameter
// panels assemble them: rows of a column, a comparison and a value, joined by
// And / Or, turned into one bracketed SQL condition whose values are all bound,
// and the explanation shown beside the result.

// How a row compares (the DataType of the condition fields).
enum class FilterKind {
    Text = 1,         // equal, not equal, (not) containing, left / right containing
    Number = 2,       // = <> > < >= <=
    Date = 3,         // a range of whole days (either end may be missing), or one day
    CategoryPath = 4, // the column starts with a category's path code
    QuotedKey = 5,    // the column equals a key
    NumberKey = 6,    // the column equals a number
};

struct FilterRow {
    QString fieldsName; // the column, possibly qualified ("a.OrderDate")
    QString cFieldName; // its caption
    FilterKind dataType = FilterKind::Text;
    QString op; // the comparison's key: "等于", "不等于", "包含", "不包含", "左包含",
                // "右包含", "大于", "小于", "大于等于", "小于等于", "属于"
    QString cValue;  // the value as the operator sees it
    QString cValue1; // the value compared (a key, a code, a number, the first date)
    QString cValue2; // the last date of a range
    QString andOr;   // "Or" joins the row to those before it by OR; anything else by AND
    // What the condition dialog shows of the row: how its value was entered and
    // the comparison's caption.
    int typeValue = 0;
    QString operatorCaption;
};

struct FilterText {
    SqlCondition condition; // empty when there are no rows
    QString explanation;    // " [Caption containing value] And [...] "
};

// The rows as one condition in brackets. A number that is not a number, a date
// that is not a date (yyyy-MM-dd), an unknown comparison or a column that is not
// a column name is refused (Refusal). Dates compare as whole days: a range
// includes both end days; a range without its end is open; a date alone means
// that day.
FilterText BuildFilterText(const QList<FilterRow>& rows);

// One control of a query window's parameter panel: the column it filters, its
// caption, its comparison tag and what was entered (a date as yyyy-MM-dd; for a
// category picker the category's path code).
//   11-16 number  = <> > < >= <=      21-26 text  = <> containing, not containing,
//   4 category path (starts with)         left / right containing
//   31 first day of a range, 32 its last day (same column), 33 a last day alone
struct PanelField {
    QString column;
    QString caption;
    int tag = 0;
    QString value;
};
// The condition rows of the panel's filled controls, in their order; empty
// controls and unknown tags give none, and the two days of a range one row.
QList<FilterRow> PanelFilterRows(const QList<PanelField>& fields);

// `fixed` AND `condition`, each in its own brackets, so that an Or inside the
// condition never lets rows escape the fixed part.
SqlCondition BothConditions(const SqlCondition& fixed, const SqlCondition& condition);

// The periods of the "Time" shortcuts; weeks run Sunday to Saturday.
enum class Period { Today, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear };
struct DateRange {
    QDate first;
    QDate last;
};
DateRange PeriodRange(Period period, const QDate& today);
// "[Time: Today]" and the like.
QString PeriodExplanation(Period period);
