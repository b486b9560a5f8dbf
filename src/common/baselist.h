#pragma once

#include "sql/recordset.h"
#include "sql/sqlcondition.h"

#include <QString>
#include <stdexcept>

class Connection;

// The master-data lists: their conditions, their statement and the deletion of
// one record. Column and table names are spliced into SQL text, so each must be a
// plain identifier (std::invalid_argument otherwise); typed texts are always bound.

// The organisation code is needed before any master record or category is added.
inline const char* const NoOrganisationText = "请在本单位信息中设置机构标志";

// A rule that refused a change; `message` is the text shown to the operator,
// `error` whether it is shown as an error rather than a hint.
class BaseDataRefusal : public std::runtime_error
{
public:
    BaseDataRefusal(const QString& message, bool error)
        : std::runtime_error(message.toStdString()), m_message(message), m_error(error)
    {
    }
    QString message() const { return m_message; }
    bool isError() const { return m_error; }

private:
    QString m_message;
    bool m_error;
};

// Both conditions must hold.
SqlCondition andCondition(const SqlCondition& left, const SqlCondition& right);
// The rows of a category and its sub-categories: AutoCode starts with `autoCode`.
SqlCondition categoryCondition(const QString& autoCode);
// Rows whose `column` contains `text` literally (case-insensitive columns);
// every row when the trimmed text is empty.
SqlCondition containsCondition(const QString& column, const QString& text);
// The quick search: code contains `code` and name contains `name`, each only when typed.
SqlCondition quickSearchCondition(const QString& codeColumn, const QString& code,
                                  const QString& nameColumn, const QString& name);
// Code contains `code` or name contains `name` (either alone when the other is
// empty; every row when both are).
SqlCondition codeOrNameCondition(const QString& codeColumn, const QString& code,
                                 const QString& nameColumn, const QString& name);

// The rows of the stored statement `dataNo` with `condition` in its slot. Throws
// DbError, or std::runtime_error when the statement is missing or malformed (the
// missing statement has been reported already).
RecordSet OpenBaseList(const QString& dataNo, const SqlCondition& condition);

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

// Refuses (BaseDataRefusal, a hint) unless the logged-in operator holds the
// right `rightName` ("bAdd", "bEdit", "bDelete") on the window `moduleNo`.
void RequireOperatorRight(Connection& conn, const QString& moduleNo, const QString& rightName);

// Deletes one master record in one transaction, with the operator's delete
// right on `record.rightsModule`. A system record (SysFlag or
// SystemFlag 1) and a record that other rows refer to are refused with
// BaseDataRefusal; a record that no longer exists is not an error. After the
// delete succeeded, "Delete" + `moduleCaption` + key is written to the user log.
// Other database failures propagate as DbError.
void DeleteBaseRecord(Connection& conn, const BaseRecordRef& record, const QString& moduleCaption);
