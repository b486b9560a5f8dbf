#pragma once

#include "base/decimal.h"
#include "common/baselist.h"
#include "common/modulesql.h"

#include <QList>
#include <QStringList>

class Connection;
class RecordSet;

// The totals of `columns` over every row of a statement, not only the rows a
// grid has read so far, exact to Decimal's six places on both engines: each
// value is counted in millionths as a whole number, so an engine that keeps
// fractions as binary floating point adds no error. Empty columns count 0. The
// column names must be plain names of the statement's result.
QList<Decimal> ColumnSums(Connection& conn, const ModuleStatement& statement,
                          const QStringList& columns);

// The same totals over rows already read, each value as Decimal reads it (to its
// six places). A column the rows do not have totals 0.
QList<Decimal> RowSums(const RecordSet& rows, const QStringList& columns);

// The first `maxRows` rows of the statement (as OpenStatementPage reads them)
// and the same totals over every row, in one statement: the totals are window
// aggregates beside the page, so the engine reads the statement once and sends
// only the page.
struct PageWithTotals {
    ListPage page;
    QList<Decimal> totals;
};
PageWithTotals OpenPageWithTotals(Connection& conn, const ModuleStatement& statement,
                                  const QStringList& columns, int maxRows);
