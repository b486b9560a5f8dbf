/*
 * Catches exceptions that escape event handlers. For each one it decides between showing the error
 * and reconnecting the main database connection, and when that reconnection fails it ends the
 * program.
 */
#include "app/application.h"

#include "ui/framework/messages.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/tdmfm.h"

#include <QMetaObject>
#include <QScopedValueRollback>

namespace
{

constexpr int ReconnectTimeoutSeconds = 15;

// A closed connection never answers. An open one runs a probe query, which reads no rows on a book
// because of the false condition, and any exception counts as no answer.
bool connectionAnswers(Connection& conn)
{
    if (!conn.isOpen())
        return false;
    try {
        conn.exec(conn.isCatalog() ? QStringLiteral("SELECT 1")
                                   : QStringLiteral("SELECT UserNo FROM JBUser WHERE 1<>1"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool isConnectionLost(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    return dbError && dbError->kind() == DbError::Kind::ConnectionLost;
}

bool reconnect(Connection& conn)
{
    // The address and database are read before close(), so that the same server and database are
    // reopened.
    const ServerAddress address = conn.address();
    const QString database = conn.databaseName();
    conn.close();
    return conn.open(address, database, ReconnectTimeoutSeconds);
}

void terminateProgram()
{
    Messages::show({Messages::Kind::Error, QStringLiteral("hit"),
                    QObject::tr("Can not connected the server,system exit。")});
    // Queued, so that it also ends the program when the main event loop has
    // not started yet (an error during start-up).
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

} // namespace

OrvekApplication::OrvekApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrvekApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Returns false once an exception has been handled, so the event counts as not processed.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(std::runtime_error("Unknown error"));
    }
    return false;
}

void OrvekApplication::handleException(const std::exception& error)
{
    const QString message = QString::fromUtf8(error.what());
    // A nested error only shows its box and never starts a second reconnection attempt.
    if (m_handling) {
        ShowErrorBox(message);
        return;
    }
    const QScopedValueRollback<bool> guard(m_handling, true);
    Connection& conn = mainConnection();
    // Only a connection that was in use can be lost.
    const bool inUse = !conn.databaseName().isEmpty();
    // A ConnectionLost error skips the probe. Otherwise the probe decides, and the program ends
    // only when the reconnection fails; a connection with no database name always goes straight to
    // the error box.
    if (inUse && (isConnectionLost(error) || !connectionAnswers(conn)) && !reconnect(conn)) {
        terminateProgram();
    } else {
        // Also after a successful reconnection: the action that failed did not happen.
        ShowErrorBox(message);
    }
}
