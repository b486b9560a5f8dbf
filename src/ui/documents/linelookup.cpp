/*
 * Finds the base record whose match column equals the trimmed typed text and copies its columns
 * into the line, or empties them when no record is found.
 */
#include "ui/documents/linelookup.h"

#include "sql/recordset.h"

bool FillLineFromLookup(Connection& conn, RecordSet& lines, int row, const QString& typed,
                        const LineLookup& lookup)
{
    const std::optional<QVariantMap> record =
        FindBaseByCode(conn, lookup.kind, lookup.matchColumn, typed.trimmed());
    // The record's columns come named in lower case.
    for (const auto& [line, column] : lookup.columns)
        lines.setValueIfPresent(row, line, record ? record->value(column.toLower()) : QVariant());
    return record.has_value();
}
