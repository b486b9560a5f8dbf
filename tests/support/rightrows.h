#pragma once

#include "sql/connection.h"

#include <QStringList>

// The right types stored for the operator on the module, in order.
inline QStringList storedRights(Connection& book, const QString& userNo, int moduleId)
{
    SqlRows q = book.exec(QStringLiteral("SELECT RightTypeNo FROM XTOPRight WHERE"
                                                       " UserNo = ? AND ModuleID = ?"
                                                       " ORDER BY RightTypeNo"),
                                        {userNo, moduleId});
    QStringList rights;
    while (q.next())
        rights << q.value(0).toString();
    return rights;
}
