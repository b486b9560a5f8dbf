#include "users/systemlog.h"

#include "common/rights.h"
#include "common/sqlcondition.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/baselist.h"
#include "framework/userlog.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("SystemLog", text);
}

SqlCondition logCondition(const UserLogFilter& filter)
{
    if (!filter.beginDate.isValid() || !filter.endDate.isValid())
        throw BaseDataRefusal(tr("Plear choose the beginning date!"), false);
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

RecordSet ReadUserLog(Connection& conn, const UserLogFilter& filter)
{
    const SqlCondition condition = logCondition(filter);
    QSqlQuery q = conn.exec(QStringLiteral("SELECT ActionDate, Computer, UserNo, ActionContent"
                                           " FROM XTUserLog WHERE %1"
                                           " ORDER BY ActionDate DESC, LogId DESC")
                                .arg(condition.sql),
                            condition.binds);
    return RecordSet::fromQuery(q);
}

int ClearUserLog(Connection& conn, const QString& callerNo, const QString& userName,
                 const UserLogFilter& filter)
{
    if (!IsSystemOperator(conn, callerNo))
        throw BaseDataRefusal(tr("Only system administrator can use this function!"), true);
    const SqlCondition condition = logCondition(filter);
    int removed = 0;
    {
        Transaction t(conn);
        removed = conn.execAffected(
            QStringLiteral("DELETE FROM XTUserLog WHERE %1").arg(condition.sql), condition.binds);
        t.commit();
    }
    WriteUserLog(userName, QStringLiteral("Clear log: %1 rows").arg(removed));
    return removed;
}
