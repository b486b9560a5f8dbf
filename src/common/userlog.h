#pragma once

#include <QString>

class Connection;

// The user log (XTUserLog) on the shared connection. A failed write shows the
// program's error box and returns false; the caller carries on.

// One row: the user (callers pass the operator's name), the server time, this
// computer and the text.
bool WriteUserLog(const QString& user, const QString& text);
// The same on a given connection, inside its transaction when one is open.
bool WriteUserLog(Connection& conn, const QString& user, const QString& text);

// Records the opening of a window (P_InsertUserLog).
bool RegisterModuleUse(const QString& caption, const QString& moduleNo, const QString& user);
