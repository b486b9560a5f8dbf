#include "common/procedures.h"

#include "db/connection.h"

#include <QSqlQuery>

void P_InsertUserLog(Connection& conn, const QString& caption, const QString& moduleNo,
                     const QString& userNo, const QString& computer)
{
    conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent,"
                             " ModuleNo) VALUES (?, ?, ?, ?, ?)"),
              {userNo, conn.serverTime(), computer, caption, moduleNo});
}

QList<ModuleSelection> P_IniModuleName(Connection& conn, const QString& groupAutoCode,
                                       const QString& operatorNo)
{
    QSqlQuery q = conn.exec(
        QStringLiteral("SELECT m.ModuleId, m.ModuleNo, m.ModuleName,"
                       " CASE WHEN EXISTS (SELECT 1 FROM XTOPRight r WHERE r.ModuleID = m.ModuleId"
                       " AND r.UserNo = ?) THEN 1 ELSE 0 END"
                       " FROM XTModule m WHERE m.IsMain = 1 AND m.AutoCode LIKE ?%1"
                       " ORDER BY m.ModuleNo")
            .arg(QLatin1String(LikeEscape)),
        {operatorNo, likeStartingWith(groupAutoCode)});
    QList<ModuleSelection> modules;
    while (q.next())
        modules << ModuleSelection{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toInt() == 1};
    return modules;
}

QList<GroupRight> P_GroupRight(Connection& conn, const QString& groupCode)
{
    QSqlQuery q = conn.exec(
        QStringLiteral("SELECT s.RightTypeNo, s.RightTypeName, s.AsRightName, s.SysFlag"
                       " FROM XTGroupRight g JOIN XTSysRight s ON s.RightTypeNo = g.RightTypeNo"
                       " WHERE g.GroupCode = ? ORDER BY s.RightTypeNo"),
        {groupCode});
    QList<GroupRight> rights;
    while (q.next())
        rights << GroupRight{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toInt() == 1};
    return rights;
}

QList<ShareClient> P_MoveShareClient(Connection& conn, const SqlCondition& condition)
{
    const QString where = condition.isEmpty() ? SqlCondition::all().sql : condition.sql;
    QSqlQuery q = conn.exec(QStringLiteral("SELECT ClientNo, ClientCode, ClientName, OperatorRight"
                                           " FROM JBClient WHERE %1 ORDER BY ClientCode")
                                .arg(where),
                            condition.binds);
    QList<ShareClient> clients;
    while (q.next())
        clients << ShareClient{false, q.value(0).toString(), q.value(1).toString(),
                               q.value(2).toString(), q.value(3).toString()};
    return clients;
}
