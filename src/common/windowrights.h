#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Connection;

// What the operator may do in one window: open it at all, and which of the
// standard actions (standardRightActions) are enabled.
struct WindowRights {
    bool viewAllowed = false;
    QSet<QString> enabledActions;
};

// The eight standard actions that rights switch on and off.
const QStringList& standardRightActions();

// Windows that belong to starting and leaving the program: no rights, no use
// registration and no exit log.
bool isFrameworkExcludedWindow(const QString& moduleNo);
// The excluded windows plus the login window, which runs before anyone is logged in.
bool skipsRights(const QString& moduleNo);

// Rights of the operator `userNo` (empty: nobody logged in). A system user gets
// every standard action. Any other operator needs the viewing right (a right type
// with SysFlag = 1) on the module to open it, so a module missing from XTModule
// stays closed; each further granted right enables the action of its name
// ("bDelete" enables "bDeleteOrder"). Windows that skip rights get everything.
// Throws DbError when the rights cannot be read.
WindowRights ComputeWindowRights(Connection& conn, const QString& moduleNo, const QString& userNo);
