#pragma once

// Operators, modules and granted rights for the tests. Right types are
// the seeded ones: "01" is the viewing right, "02" bAdd, "03" bEdit, "04" bDelete,
// "05" bPrint, "06" bExcel, "07" bCheck, "08" bRed, "09" bUnCheck.

#include "base/password.h"
#include "sql/connection.h"

#include <QStringList>

// The key of a shipped (or test) module.
inline int moduleIdOf(Connection& conn, const QString& moduleNo)
{
    return conn
        .scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = ?"), {moduleNo})
        .toInt();
}

inline int addTestModule(Connection& conn, const QString& moduleNo)
{
    conn.exec(
        QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES (?, ?, 1)"),
        {moduleNo, QString(moduleNo + QStringLiteral(" window"))});
    return moduleIdOf(conn, moduleNo);
}

inline void addTestOperator(Connection& conn, const QString& userNo, bool systemUser = false)
{
    conn.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, SystemFlag,"
                             " StopFlag) VALUES (?, ?, ?, ?, ?, 0)"),
              {userNo, QString(u'c' + userNo), QString(QStringLiteral("Name ") + userNo),
               Password::hash(QStringLiteral("pw")), systemUser ? 1 : 0});
}

inline void grantRights(Connection& conn, const QString& userNo, int moduleId,
                        const QStringList& rightTypeNos)
{
    for (const QString& right : rightTypeNos)
        conn.exec(QStringLiteral(
                      "INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) VALUES (?, ?, ?)"),
                  {userNo, right, moduleId});
}
