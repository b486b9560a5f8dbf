#pragma once

#include <QString>

class QTableView;

// Exports what the grid shows — its visible columns in their on-screen order,
// under their titles — to an .xlsx workbook; numbers stay numbers. With no rows
// it hints "No data can be export". False when nothing was written.
bool ExportGridToExcel(const QTableView* grid, const QString& file);
