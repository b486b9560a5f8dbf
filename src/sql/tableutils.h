#pragma once

#include "sql/sqlcondition.h"

#include <QString>

class Connection;

// Small table routines. Table and field names are spliced into SQL text, so each
// must be a plain identifier (a letter, then letters, digits and _, nothing after): anything else
// throws std::invalid_argument before a statement is built. Values are always bound.

// Returns `name` when it is a plain identifier, throws std::invalid_argument otherwise.
const QString& checkedIdentifier(const QString& name);

// Whether a row of `table` has `value` in `field`.
bool RecordExists(Connection& conn, const QString& table, const QString& field,
                  const QVariant& value);
// `field` of the first row whose `keyField` equals
// `keyValue`; empty when there is none.
QString LookupFieldValue(Connection& conn, const QString& field, const QString& table,
                         const QString& keyField, const QVariant& keyValue);

// Deletes the rows meeting `condition` (every row when it is empty).
void DeleteTableRows(Connection& conn, const QString& table, const SqlCondition& condition = {});
bool TableExists(Connection& conn, const QString& table);
// Whether the connection is on an account book (it has the operator table).
bool IsAccountDatabase(Connection& conn);

// Copies the rows of `sourceTable` meeting `condition` (all when empty) into
// `targetTable` (same name when empty) on the target connection: the columns both
// tables have, blobs included. Nothing is copied when the target table does not
// exist. Runs in the target's current transaction (as a savepoint) or in its own;
// returns the number of rows copied.
int CopyTableRows(Connection& source, Connection& target, const QString& sourceTable,
                  const SqlCondition& condition = {}, const QString& targetTable = {});

// Adds the source's print templates (XTReport) to the target. A target template
// wins over a source template of the same module and name; every other template
// of both sides remains. Copied templates whose number is taken in the target get
// a new number. Returns the number of templates added.
int MergeReportTemplates(Connection& source, Connection& target);
