/*
 * Runs small account-book procedures on the caller's connection: logging a window's use, listing a
 * group's main modules with the operator's holdings marked, listing a group's right types, listing
 * clients for sharing and storing the backup schedule. The list functions turn each result row
 * into a plain struct, keeping the query's order. Only P_BackUp opens a Transaction, in which it
 * updates the lowest-Id XTBackUp row or inserts one when there is none.
 */
#include "common/procedures.h"

#include "sql/connection.h"
#include "sql/transaction.h"

#include <stdexcept>

void P_InsertUserLog(Connection& conn, const QString& caption, const QString& moduleNo,
                     const QString& userNo, const QString& computer)
{
    // ActionDate is the server's time, not the client's clock, so rows logged from different
    // computers sort on one clock.
    conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent,"
                             " ModuleNo) VALUES (?, ?, ?, ?, ?)"),
              {userNo, conn.serverTime(), computer, caption, moduleNo});
}

QList<ModuleSelection> P_IniModuleName(Connection& conn, const QString& groupAutoCode,
                                       const QString& operatorNo)
{
    // The EXISTS turns any number of XTOPRight rows for this operator and module into 1 or 0, so
    // each module appears once. The LIKE pattern keeps the modules whose AutoCode starts with the
    // group's.
    SqlRows q = conn.exec(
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
    // An inner join: a group row whose RightTypeNo has no XTSysRight row is left out.
    SqlRows q = conn.exec(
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
    // An empty condition is replaced by SqlCondition::all(), so every client is listed; the
    // condition's binds are passed unchanged.
    const QString where = condition.isEmpty() ? SqlCondition::all().sql : condition.sql;
    SqlRows q = conn.exec(QStringLiteral("SELECT ClientNo, ClientCode, ClientName, OperatorRight"
                                           " FROM JBClient WHERE %1 ORDER BY ClientCode")
                                .arg(where),
                            condition.binds);
    QList<ShareClient> clients;
    while (q.next())
        clients << ShareClient{false, q.value(0).toString(), q.value(1).toString(),
                               q.value(2).toString(), q.value(3).toString()};
    return clients;
}

void P_BackUp(Connection& conn, const QString& databaseName, const QString& pathFile,
              const QDateTime& backTime, int backType, int backNum, bool used)
{
    // The schedule lives in the book it backs up.
    if (conn.databaseName().compare(databaseName, Qt::CaseInsensitive) != 0)
        throw std::invalid_argument(QStringLiteral("The connection is not on the account book %1.")
                                        .arg(databaseName)
                                        .toStdString());
    // Only backup types 4 and 8 are accepted.
    if (backType != 4 && backType != 8)
        throw std::invalid_argument(
            QStringLiteral("Unknown backup type %1.").arg(backType).toStdString());
    Transaction transaction(conn);
    // LastRun = now: a new or changed schedule starts from now and does not catch
    // up a moment already past today.
    const QVariantList values{pathFile,  backTime.time().toString(QStringLiteral("HH:mm:ss")),
                              backType,  backNum > 0 ? backNum : 1,
                              int(used), conn.serverTime()};
    // Only the lowest-Id row is updated, so the table holds one schedule. On an empty table the
    // update changes nothing and the insert below creates that row with the same values.
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE XTBackUp SET PathFile = ?, BackTime = ?, BackType = ?, BackNum = ?,"
                       " Used = ?, LastRun = ? WHERE Id = (SELECT MIN(Id) FROM XTBackUp)"),
        values);
    if (changed == 0)
        conn.exec(QStringLiteral("INSERT INTO XTBackUp (PathFile, BackTime, BackType, BackNum,"
                                 " Used, LastRun) VALUES (?, ?, ?, ?, ?, ?)"),
                  values);
    // One transaction makes the update-or-insert a single step.
    transaction.commit();
}
