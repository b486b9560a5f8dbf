/*
 * Replaces an operator and its rights for tests. The old rights and user row are deleted and the
 * user is inserted again. Each right name is then looked up in XTSysRight and the module in
 * XTModule; a name or module number that matches nothing inserts no row and raises no error.
 */
#include "support/testoperators.h"

#include "db/connection.h"

void PutOperatorWithRights(Connection& conn, const QString& userNo, const QString& userCode,
                           const QString& moduleNo, const QStringList& rightNames)
{
    conn.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo = ?"), {userNo});
    conn.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo = ?"), {userNo});
    conn.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                             "VALUES (?, ?, ?, '')"),
              {userNo, userCode, userCode});
    for (const QString& right : rightNames)
        conn.exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) SELECT ?, "
                                 "r.RightTypeNo, m.ModuleId FROM XTSysRight r, XTModule m "
                                 "WHERE r.AsRightName = ? AND m.ModuleNo = ?"),
                  {userNo, right, moduleNo});
}
