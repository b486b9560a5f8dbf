/*
 * Writes rows into the XTUserLog table in two ways. The WriteUserLog overloads and
 * RegisterModuleUse go through written(), which turns a DbError into a false result so the caller
 * can carry on. LogWithinAction calls insertLogLine directly, so its DbError reaches the action
 * and fails it with the action's transaction.
 */
#include "common/userlog.h"

#include "base/environment.h"
#include "book/session.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dberror.h"

#include <QCoreApplication>
#include <functional>

namespace
{

// Only DbError is caught; any other exception thrown by the write passes straight to the caller
// instead of becoming false.
bool written(Connection& conn, const std::function<void(Connection&)>& write)
{
    try {
        write(conn);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void insertLogLine(Connection& conn, const QString& user, const QString& text)
{
    // The action date comes from the server rather than this computer's clock.
    conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent)"
                             " VALUES (?, ?, ?, ?)"),
              {user, conn.serverTime(), GetLocalComputerName(), text});
}

} // namespace

bool WriteUserLog(Connection& book, const QString& user, const QString& text)
{
    return written(book, [&](Connection& conn) { insertLogLine(conn, user, text); });
}

void LogWithinAction(Session& s, const QString& text)
{
    insertLogLine(s.conn, s.user.strUserName, text);
}

bool WriteUserLog(Session& s, const QString& text)
{
    return WriteUserLog(s.conn, s.user.strUserName, text);
}

bool RegisterModuleUse(Session& s, const QString& caption, const QString& moduleNo)
{
    return written(s.conn, [&](Connection& conn) {
        P_InsertUserLog(conn, caption, moduleNo, s.user.strUserName, GetLocalComputerName());
    });
}

QString UserLogFailedText()
{
    return QCoreApplication::translate(
        "UserLog",
        "Writing log has failed,cannot connect with the appointed server Or the log is full!");
}
