#pragma once

#include <QString>

class QTableView;
class QWidget;

// Exports what the grid shows — its visible columns in their on-screen order,
// under their titles — to an .xlsx workbook; numbers stay numbers. With no rows
// it hints "No data can be export". False when nothing was written.
bool ExportGridToExcel(const QTableView* grid, const QString& file);

// The save dialog's choice for an export; empty when the dialog was cancelled.
QString AskExportFileName(QWidget* parent);
// Exports to `file`, with ".xlsx" added when the operator left it off; nothing
// when it is empty.
bool ExportGridToChosenFile(const QTableView* grid, const QString& file);
