#pragma once

#include "common/lookup.h"

#include <QList>
#include <QString>
#include <utility>

class Connection;
class RecordSet;

// A line column filled from a base record by what was typed into it: the record
// whose `matchColumn` equals the text (else the one chosen in its selection
// dialog) gives each line column of `columns` (line column, record column); with
// no record they are emptied. Returns whether a record was found.
struct LineLookup {
    LookupKind kind;
    QString matchColumn;
    QList<std::pair<QString, QString>> columns;
};
bool FillLineFromLookup(Connection& conn, RecordSet& lines, int row, const QString& typed,
                        const LineLookup& lookup);
