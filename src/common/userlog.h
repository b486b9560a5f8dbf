#pragma once

#include <QString>

class Connection;
struct Session;

// The user log (XTUserLog). The line of a change is written in the change's own
// transaction (LogWithinAction), so it is there if and only if the change
// committed. Other lines (a failure, a login, leaving a window) stand alone: one
// that can't be written is reported by a false result and the caller carries on.

// One row: the user (callers pass the operator's name), the server time, this
// computer and the text; inside the connection's transaction when one is open.
bool WriteUserLog(Connection& conn, const QString& user, const QString& text);
// The same for the session's operator.
bool WriteUserLog(Session& s, const QString& text);
// Writes the session operator's line in the open transaction of the action it
// records; throws DbError when it can't, and the action fails with it.
void LogWithinAction(Session& s, const QString& text);
// Records the opening of a window by the session's operator (P_InsertUserLog).
bool RegisterModuleUse(Session& s, const QString& caption, const QString& moduleNo);
// What the operator is told when a row could not be written.
QString UserLogFailedText();
