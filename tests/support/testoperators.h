#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Replaces the operator `userNo` (code `userCode`, empty password) with one that
// holds exactly the given rights (XTSysRight AsRightName, e.g. "bView", "bAdd")
// on the module `moduleNo`.
void PutOperatorWithRights(Connection& conn, const QString& userNo, const QString& userCode,
                           const QString& moduleNo, const QStringList& rightNames);
