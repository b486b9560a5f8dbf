#include "common/userlog.h"

#include "base/environment.h"
#include "ui/framework/messages.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/tdmfm.h"

#include <QCoreApplication>
#include <functional>

namespace
{

bool writeReporting(Connection& conn, const std::function<void(Connection&)>& write)
{
    try {
        write(conn);
        return true;
    } catch (const DbError&) {
        ShowErrorBox(QCoreApplication::translate(
            "UserLog", "Writing log has failed,cannot connect with the appointed server Or the log "
                       "is full!"));
        return false;
    }
}

} // namespace

bool WriteUserLog(const QString& user, const QString& text)
{
    return WriteUserLog(mainConnection(), user, text);
}

bool WriteUserLog(Connection& book, const QString& user, const QString& text)
{
    return writeReporting(book, [&](Connection& conn) {
        conn.exec(
            QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent)"
                           " VALUES (?, ?, ?, ?)"),
            {user, conn.serverTime(), GetLocalComputerName(), text});
    });
}

bool RegisterModuleUse(const QString& caption, const QString& moduleNo, const QString& user)
{
    return writeReporting(mainConnection(), [&](Connection& conn) {
        P_InsertUserLog(conn, caption, moduleNo, user, GetLocalComputerName());
    });
}
