/*
 * Builds the SQL conditions the base-data lists filter by, opens those lists through their stored
 * statements, and deletes a base record for the session's operator. A condition carries SQL text
 * with ? marks and its binds side by side, and the combining functions keep both in the same order
 * so the binds line up with the marks. Lists go through GetModuleSql, which turns a statement
 * number and condition into runnable SQL, and OpenStatementPage caps how many rows come back.
 */
#include "common/baselist.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/modulesql.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

namespace
{

SqlCondition likeCondition(const QString& column, const QString& pattern)
{
    // The column name passes checkedIdentifier before it is spliced in; the pattern is bound, and
    // LikeEscape follows the mark.
    return {
        QStringLiteral("(%1 LIKE ?%2)").arg(checkedIdentifier(column), QLatin1String(LikeEscape)),
        {pattern}};
}

} // namespace

SqlCondition andCondition(const SqlCondition& left, const SqlCondition& right)
{
    // An empty side drops out, so folding conditions onto an empty one adds no empty parentheses;
    // binds follow left then right, the order their marks appear.
    if (left.isEmpty())
        return right;
    if (right.isEmpty())
        return left;
    return {QStringLiteral("(%1 AND %2)").arg(left.sql, right.sql), left.binds + right.binds};
}

SqlCondition categoryCondition(const QString& autoCode)
{
    return likeCondition(QStringLiteral("AutoCode"), likeStartingWith(autoCode));
}

SqlCondition containsCondition(const QString& column, const QString& text)
{
    const QString typed = text.trimmed();
    // Blank or whitespace-only text filters nothing.
    if (typed.isEmpty())
        return SqlCondition::all();
    return likeCondition(column, likeContaining(typed));
}

SqlCondition quickSearchCondition(const QString& codeColumn, const QString& code,
                                  const QString& nameColumn, const QString& name)
{
    return andCondition(containsCondition(codeColumn, code), containsCondition(nameColumn, name));
}

SqlCondition codeOrNameCondition(const QString& codeColumn, const QString& code,
                                 const QString& nameColumn, const QString& name)
{
    // Only when both code and name are typed are they joined with OR; with one or neither typed
    // this is quickSearchCondition, which reduces to the typed one or to all.
    if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
        return quickSearchCondition(codeColumn, code, nameColumn, name);
    const SqlCondition byCode = containsCondition(codeColumn, code);
    const SqlCondition byName = containsCondition(nameColumn, name);
    return {QStringLiteral("(%1 OR %2)").arg(byCode.sql, byName.sql), byCode.binds + byName.binds};
}

RecordSet OpenBaseList(Connection& conn, const QString& dataNo, const SqlCondition& condition)
{
    return OpenStatement(conn, GetModuleSql(conn, dataNo, condition));
}

ListPage OpenBaseListPage(Connection& conn, const QString& dataNo, const SqlCondition& condition,
                          int maxRows)
{
    return OpenStatementPage(conn, GetModuleSql(conn, dataNo, condition), maxRows);
}

RecordSet OpenStatement(Connection& conn, const ModuleStatement& statement)
{
    SqlRows q = conn.exec(statement.sql, statement.binds);
    return RecordSet::fromQuery(q);
}

ListPage OpenStatementPage(Connection& conn, const ModuleStatement& statement, int maxRows)
{
    // One row past the page tells whether there are more.
    SqlRows q = conn.exec(QStringLiteral("SELECT * FROM (%1) page LIMIT ?").arg(statement.sql),
                          statement.binds + QVariantList{maxRows + 1});
    ListPage page{RecordSet::fromQuery(q)};
    if (page.rows.rowCount() > maxRows) {
        // Row indices start at 0, so index maxRows is the extra row; it is removed and the page
        // marked incomplete.
        page.rows.removeRow(maxRows);
        page.complete = false;
    }
    return page;
}

bool IsSystemRecord(const RecordSet& rows, int row)
{
    // Either flag column marks a system record; a table with neither has none.
    for (const char* flag : {"SysFlag", "SystemFlag"}) {
        const QString field = QLatin1String(flag);
        if (rows.hasField(field) && rows.value(row, field).toInt() == 1)
            return true;
    }
    return false;
}

void DeleteBaseRecord(Session& s, const BaseRecordRef& record, const QString& moduleCaption)
{
    // The right is checked before anything is read or locked.
    RequireOperatorRight(s, record.rightsModule, QStringLiteral("bDelete"));
    Connection& conn = s.conn;
    const QString& table = checkedIdentifier(record.table);
    const QString& keyField = checkedIdentifier(record.keyField);
    {
        // The existence check, the system-flag check, the delete and its log entry run in one
        // transaction and are committed together.
        Transaction t(conn);
        SqlRows q = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyField),
                              {record.keyValue});
        const RecordSet rows = RecordSet::fromQuery(q);
        if (rows.rowCount() == 0)
            return; // someone else deleted it already
        if (IsSystemRecord(rows, 0))
            throw Refusal(Refused::SystemDataNoDelete);
        try {
            conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyField),
                      {record.keyValue});
            LogWithinAction(s, QStringLiteral("Delete") + moduleCaption + record.keyValue);
            t.commit();
        } catch (const DbError& e) {
            // A delete blocked by a foreign key becomes InUseNoDelete; any other database error
            // passes on unchanged.
            if (e.kind() != DbError::Kind::ForeignKeyViolation)
                throw;
            throw Refusal(Refused::InUseNoDelete);
        }
    }
}
