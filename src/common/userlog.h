#pragma once

#include <QString>

class Connection;
struct Session;

// The user log (XTUserLog). A row that can't be written is reported by a false
// result and the caller carries on: the log never undoes the work it records.

// One row: the user (callers pass the operator's name), the server time, this
// computer and the text; inside the connection's transaction when one is open.
bool WriteUserLog(Connection& conn, const QString& user, const QString& text);
// The same for the session's operator.
bool WriteUserLog(Session& s, const QString& text);
// Records the opening of a window by the session's operator (P_InsertUserLog).
bool RegisterModuleUse(Session& s, const QString& caption, const QString& moduleNo);
// What the operator is told when a row could not be written.
QString UserLogFailedText();
