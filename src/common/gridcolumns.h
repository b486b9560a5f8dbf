#pragma once

#include <QList>
#include <QString>

class Connection;

// Grid columns driven by a module's field dictionary (XTSqlField).

// One grid column as the dictionary sets it up.
struct GridColumnSpec {
    QString fieldName; // SqFieldName
    QString title;     // CClientName
    int width = 90;    // ClientWidth, 90 when not set
    bool readOnly = false;
    bool visible = true;
    int serialNo = 0; // the column's tag: its dictionary row
};

// The columns of the module's dictionary in SerialNo order; a module without
// one is refused (Refused::NoModuleStatement).
QList<GridColumnSpec> ReadGridColumns(Connection& conn, const QString& moduleNo);

// A column as the grid shows it now: its tag (0 for a column that is not from the
// dictionary) and width (0 or less keeps the stored width, e.g. for a hidden column).
struct ShownGridColumn {
    int serialNo = 0;
    int width = 0;
};

// Stores the grid's column order and widths as the module's dictionary for every
// operator: the shown columns, in their visual order, become SerialNo 1, 2, 3 ...
// with their widths; every other dictionary row follows in its old order. Rows are
// updated in place, in one transaction. Only a system user may do it
// (Refused::OnlySystemAdministrator); a module without a dictionary is
// Refused::NoFieldDictionary; database errors propagate.
void SaveGridColumns(Connection& conn, const QString& userNo, const QString& moduleNo,
                     const QList<ShownGridColumn>& shownInOrder);
