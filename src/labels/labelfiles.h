#pragma once

#include <QString>

class RecordSet;

// The label list written out for label software.

// Creates Style.txt, Price.txt and BarCode.txt anew in `folder` with, for each
// row of the list as many times as its labels, its goods code, its sale price
// and its barcode (blank stays blank), one a line, in list order. Returns the
// number of labels. Throws LabelRefusal for a list at fault or text the label
// software's character set cannot hold, std::runtime_error for a file that
// could not be written.
int WriteLabelTextFiles(const QString& folder, const RecordSet& list);

// The workbook file for the name chosen in the save dialog: ".xlsx" added
// unless the name ends so already.
QString ExcelLabelFileName(const QString& chosen);

// Writes the rows of ExcelLabelRows as an .xlsx workbook captioned with the
// column names; throws std::runtime_error when it could not be written.
void WriteExcelLabelFile(const QString& path, const RecordSet& excelRows);
