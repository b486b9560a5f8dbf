/*
 * Reads and clears the user action log (XTUserLog) through one shared filter. logCondition turns
 * the filter into bound SQL, and both ReadUserLog and ClearUserLog use it, so a clear removes the
 * same rows a read with that filter shows. Clearing needs a system operator and logs its own row
 * count.
 */
#include "users/systemlog.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/baselist.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/sqlcondition.h"
#include "sql/transaction.h"

namespace
{

// Both dates are required. The end day is inclusive through the +1 day: a filter for days 1 to 3
// selects ActionDate >= day 1 and < day 4. The Computer, ActionContent and UserNo containment
// conditions are joined to the date range with AND.
SqlCondition logCondition(const UserLogFilter& filter)
{
    if (!filter.beginDate.isValid() || !filter.endDate.isValid())
        throw Refusal(Refused::LogBeginDateMissing);
    // Half-open range of whole days, bound, so both engines compare dates alike.
    SqlCondition dates{QStringLiteral("(ActionDate >= ? AND ActionDate < ?)"),
                       {filter.beginDate, filter.endDate.addDays(1)}};
    return andCondition(
        andCondition(
            andCondition(dates, containsCondition(QStringLiteral("Computer"), filter.computer)),
            containsCondition(QStringLiteral("ActionContent"), filter.content)),
        containsCondition(QStringLiteral("UserNo"), filter.user));
}

} // namespace

// The same list serves as the SELECT columns and as the columns that OrderByList may sort by.
const QStringList& UserLogColumns()
{
    static const QStringList columns{QStringLiteral("ActionDate"), QStringLiteral("Computer"),
                                     QStringLiteral("UserNo"), QStringLiteral("ActionContent")};
    return columns;
}

RecordSet ReadUserLog(Connection& conn, const UserLogFilter& filter, const QList<SortKey>& order)
{
    const SqlCondition condition = logCondition(filter);
    // LogId is added last as a descending tie-breaker, so rows with equal sort values come out in
    // a stable order.
    const QString marked = OrderByList(order, UserLogColumns());
    // The newest first among rows the markers leave equal.
    const QString orderBy = marked.isEmpty() ? QStringLiteral("ActionDate DESC, LogId DESC")
                                             : marked + QStringLiteral(", LogId DESC");
    SqlRows q =
        conn.exec(QStringLiteral("SELECT %1 FROM XTUserLog WHERE %2 ORDER BY %3")
                      .arg(UserLogColumns().join(QStringLiteral(", ")), condition.sql, orderBy),
                  condition.binds);
    return RecordSet::fromQuery(q);
}

// The delete and its log entry share one transaction. The entry is written after the delete, so
// the new row is never removed by it. Returns the number of rows deleted.
int ClearUserLog(Session& s, const UserLogFilter& filter)
{
    Connection& conn = s.conn;
    RequireSystemOperator(s);
    const SqlCondition condition = logCondition(filter);
    int removed = 0;
    {
        Transaction t(conn);
        removed = conn.execAffected(
            QStringLiteral("DELETE FROM XTUserLog WHERE %1").arg(condition.sql), condition.binds);
        LogWithinAction(s, QStringLiteral("Clear log: %1 rows").arg(removed));
        t.commit();
    }
    return removed;
}
