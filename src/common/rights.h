#pragma once

#include "sql/sqlcondition.h"

#include <QList>
#include <QString>

// Operators and their rights (JBUser, XTOPRight, XTModule, XTSysRight). System
// users (SystemFlag = 1) hold every right without rows. Whether an operator is a
// system user and the rights granted on a module are kept with the connection
// (common/moduledictionary.h); a change of them calls ModuleDictionaryChanged.

class Connection;
struct Session;

bool IsSystemUser(Connection& conn, const QString& userCode);
// Whether the operator `userNo` is a system user.
bool IsSystemOperator(Connection& conn, const QString& userNo);
// Refuses (Refused::OnlySystemAdministrator) unless the session's operator is a
// system user: what the services that only they may use check first.
void RequireSystemOperator(Session& s);
bool IsSystemUserName(Connection& conn, const QString& userName);

// A right granted to an operator on a module (an XTOPRight row).
struct GrantedRight {
    QString name;         // XTSysRight AsRightName, such as "bAdd"
    bool viewing = false; // the right type that lets the operator open the window
};
// The rights rows of the operator `userNo` on the module; a system user needs none.
QList<GrantedRight> GrantedRights(Connection& conn, const QString& userNo, const QString& moduleNo);

// True when the code belongs to an operator who is not stopped and whose stored
// password hash matches `password`.
bool CheckUserPassword(Connection& conn, const QString& userCode, const QString& password);
// Whether the operator `userNo` holds the right `rightName` (an XTSysRight
// AsRightName such as "bAdd") on the module `moduleNo`. The system-user test is
// made on the operator asked about, not on the one logged in.
bool HasOperatorRight(Connection& conn, const QString& userNo, const QString& moduleNo,
                      const QString& rightName);
// Whether the session's operator holds `rightName` on `moduleNo`: what the
// services check before they write, whichever window (or none) called them.
bool CurrentOperatorMay(Session& s, const QString& moduleNo, const QString& rightName);
// The same, refusing (Refused::NotAuthorized) without the right.
void RequireOperatorRight(Session& s, const QString& moduleNo, const QString& rightName);
// Whether the session's operator holds any right on the module.
bool HasModuleRight(Session& s, const QString& moduleNo);

// The clients the operator may see: all for a system user, otherwise those whose
// OperatorRight carries the marker "P" + userNo + "P" or is null.
SqlCondition ClientRightFilter(Connection& conn, const QString& userNo, const QString& userCode);
// Adds the operator's marker to the client (once), or removes it.
void SetClientShare(Connection& conn, const QString& clientNo, const QString& operatorNo,
                    bool remove);
