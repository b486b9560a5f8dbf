#pragma once

#include "documents/linemath.h"

#include <functional>
#include <optional>

class RecordSet;

// The line arithmetic on a row of a document's lines held in a RecordSet. Column
// names compare without regard to case; a column the record set lacks is
// neither read nor written.

// The column name of a line field ("Quantity", "SaleAmount", ...), and back.
QString LineColumnName(LineField field);
std::optional<LineField> LineFieldOfColumn(const QString& column);

// The line columns the record set has.
LineFields LineColumnsOf(const RecordSet& rs);

// The values of the row; null or unreadable numbers read as 0.
LineValues ReadLine(const RecordSet& rs, int row);
// Writes the values of the line's columns back into the row, only those that
// differ from what the row holds (a null stays null while its value is 0).
void WriteLine(RecordSet& rs, int row, const LineValues& line);

// Reads the row, recalculates it after `changed` and writes it back.
LineOutcome RecalculateRow(RecordSet& rs, int row, LineField changed, const LineRules& rules);

// A row whose GoodsNo is empty (the padding rows of the grid).
bool IsBlankLine(const RecordSet& rs, int row);

// The whole-bill discount: every row from the first up to the first blank row
// gets `discount` and is recalculated with the rules the caller gives for it.
// Nothing happens when the lines have no Discount column. The hints of all rows
// come back once each.
using LineRulesOf = std::function<LineRules(const RecordSet& rs, int row)>;
LineOutcome ApplyWholeDocumentDiscount(RecordSet& rs, Decimal discount, const LineRulesOf& rulesOf);
