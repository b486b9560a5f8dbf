#pragma once

#include "common/modulesql.h"
#include "sql/recordset.h"
#include "sql/sqlcondition.h"

#include <QString>

class Connection;
struct Session;

// The master-data lists: their conditions, their statement and the deletion of
// one record. Column and table names are spliced into SQL text, so each must be a
// plain identifier (std::invalid_argument otherwise); typed texts are always bound.

// Both conditions must hold.
SqlCondition andCondition(const SqlCondition& left, const SqlCondition& right);
// The rows of a category and its sub-categories: AutoCode starts with `autoCode`.
SqlCondition categoryCondition(const QString& autoCode);
// Rows whose `column` contains `text` literally (case-insensitive columns);
// every row when the trimmed text is empty. These conditions throw
// std::invalid_argument for a column that is no plain name, and with a message
// for the user for a text longer than MaxSearchTextLength.
SqlCondition containsCondition(const QString& column, const QString& text);
// The quick search: code contains `code` and name contains `name`, each only when typed.
SqlCondition quickSearchCondition(const QString& codeColumn, const QString& code,
                                  const QString& nameColumn, const QString& name);
// Code contains `code` or name contains `name` (either alone when the other is
// empty; every row when both are).
SqlCondition codeOrNameCondition(const QString& codeColumn, const QString& code,
                                 const QString& nameColumn, const QString& name);

// The rows of the stored statement `dataNo` with `condition` in its slot. Throws
// DbError, Refusal when the statement is missing, or std::runtime_error when it
// is malformed.
RecordSet OpenBaseList(Connection& conn, const QString& dataNo, const SqlCondition& condition);

// The first `maxRows` rows of the same, in the statement's order, and whether
// they are all of them; the engine stops reading after them.
struct ListPage {
    RecordSet rows;
    bool complete = true;
};
ListPage OpenBaseListPage(Connection& conn, const QString& dataNo, const SqlCondition& condition,
                          int maxRows);

// The same for a statement already filled in.
RecordSet OpenStatement(Connection& conn, const ModuleStatement& statement);
ListPage OpenStatementPage(Connection& conn, const ModuleStatement& statement, int maxRows);

// The table a SELECT reads: the first word after "from"; empty when there is
// none or it is not a plain identifier.
QString TableNameFromSql(const QString& sql);

// Whether a record's SysFlag or SystemFlag column (where it has one) is 1.
bool IsSystemRecord(const RecordSet& rows, int row);

struct BaseRecordRef {
    QString table;
    QString keyField;
    QString keyValue;
    QString rightsModule; // the window whose delete right governs
};

// Deletes one master record in one transaction, with the operator's delete
// right on `record.rightsModule`. A system record (SysFlag or
// SystemFlag 1) and a record that other rows refer to are refused; a record that no longer exists
// is not an error. After the delete succeeded, "Delete" + `moduleCaption` + key is written to the
// user log. Other database failures propagate as DbError.
void DeleteBaseRecord(Session& s, const BaseRecordRef& record, const QString& moduleCaption);
