#pragma once

#include "common/gridcolumns.h"

#include <QList>

class QTableView;
struct TemplateColumn;

// Horizontal header roles through which a grid keeps its dictionary columns.
namespace GridRole
{
constexpr int FieldName = Qt::UserRole + 1; // SqFieldName of the column
constexpr int SerialNo = Qt::UserRole + 2;  // the column's dictionary row (its tag)
constexpr int ReadOnly = Qt::UserRole + 3;  // true for a read-only column
constexpr int Numeric = Qt::UserRole + 4;   // true for a column of numbers
constexpr int Integral = Qt::UserRole + 5;  // true for a column of whole numbers
} // namespace GridRole

// Lays the view out by the dictionary columns: the model's columns named by the
// specs get their titles (centred), widths, read-only marks and visibility, in the
// specs' order; the model's other columns are hidden. Without specs the view is
// left as it is.
void ApplyGridColumns(QTableView* view, const QList<GridColumnSpec>& specs);

// The view's columns in visual order, with their tags and widths.
QList<ShownGridColumn> ShownGridColumns(const QTableView* view);

// The view's shown columns in visual order as the columns of a delivered print
// template: field, title, width, numbers right-aligned (money-like with two
// decimals), a total under each of `summedFields`.
QList<TemplateColumn> PrintColumns(const QTableView* view, const QStringList& summedFields = {});
