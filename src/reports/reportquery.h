#pragma once

#include "base/decimal.h"
#include "common/baselist.h"
#include "common/filtercondition.h"
#include "common/modulesql.h"
#include "reports/querywindow.h"
#include "sql/recordset.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

class Connection;

// What a query window reads: its statement with the condition or the named
// parameters bound, the explanation shown above the grid, and the passes over
// the rows and the drill-downs that follow from its definition.

// The window's start: this month on its date column (or no condition), and the
// values its panel shows for it (the two days in the date controls).
FilterText DefaultCondition(const QueryWindowDef& def, const QDate& today);
QStringList DefaultPanelValues(const QueryWindowDef& def, const QDate& today);
// Every one of `columns` within the range's days (both included).
SqlCondition PeriodCondition(const QStringList& columns, const DateRange& range);

// The panel's entries (one per control of def.panel, dates as yyyy-MM-dd, a
// category picker's entry its path code, a check box "1" or "0") as a condition
// and its explanation. A days-since control keeps the rows dated at least that
// many days before `today`. Refusals as BuildFilterText's.
FilterText PanelCondition(const QueryWindowDef& def, const QStringList& values, const QDate& today);

// The named parameters of def.parameters from the panel: BeginDate and EndDate
// from the date controls, MonthDate the first day of the month control's month,
// every other the trimmed entry of the control on that column (null when empty
// or when there is no such control). A missing date is refused with the
// window's own text (Refused::ReportDateMissing) unless its dates are optional.
QVariantMap PanelParameters(const QueryWindowDef& def, const QStringList& values);

// The statement the window runs: `condition` with the window's fixed condition
// in the "%s" slot, or the named parameters bound.
ModuleStatement ReportStatement(Connection& conn, const QueryWindowDef& def,
                                const SqlCondition& condition, const QVariantMap& parameters);

// What a window shows when it opens: the first `pageRows` rows of `statement`
// and the totals of def.footer's columns after its first over every row: beside
// the page in one statement when the statement groups or unites, else added up
// from the page when it holds every row or counted by the engine. The running
// balance is still to be recomputed over the page (ApplyRunningBalance).
struct ReportRows {
    ListPage page;
    QList<Decimal> totals;
};
ReportRows OpenReportRows(Connection& conn, const QueryWindowDef& def,
                          const ModuleStatement& statement, int pageRows);

// ":Name" placeholders of `sql` as "?" with their values bound in order; names
// compare case-insensitively, a name may recur, and quoted text, comments and
// "::" casts are left alone. A name `values` does not hold throws
// std::runtime_error (the statement and its window disagree).
ModuleStatement BindNamedParameters(const QString& sql, const QVariantMap& values);

// Recomputes the ledgers' balance column over the rows in their order: each
// partner's or account's rows continue from its opening row.
void ApplyRunningBalance(RecordSet& rows, RunningBalance balance);

// The condition of a list opened from a summary row: the summary's condition
// and the row's key in `column` (a null or empty key, when `nullMatchesEmpty`,
// matching rows whose column is null or empty).
SqlCondition DrillCondition(const SqlCondition& summaryCondition, const QString& column,
                            const QVariant& key, bool nullMatchesEmpty);

// The document window that opens the row's document for a DocumentByColumn
// drill (or the drill's target for Document); empty when the row names none.
// A window given as "TfrmA/TfrmB" is the first when the number contains "PD"
// (stocktaking, first method), the second otherwise.
QString DocumentWindowOf(const Drill& drill, const RecordSet& rows, int row);
