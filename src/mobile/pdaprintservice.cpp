/*
 * Accepts TCP connections from the terminals on the service's own thread, drops peers outside the
 * allow list, and turns each complete line into a print request queued to the worker on a separate
 * thread. The constructor moves the worker onto m_thread and starts it; listen validates the
 * settings before binding again, and stop closes the server and its connections. Each accepted
 * socket carries a single-shot idle timer and a "served" flag: readRequests restarts the timer and
 * sets the flag for every line it takes, and the timeout handler reads the flag to decide whether
 * to log. Log lines from both threads leave through the logLine signal.
 */
#include "mobile/pdaprintservice.h"

#include "mobile/pdaprintworker.h"
#include "mobile/pdarequest.h"
#include "mobile/pdaserversettings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{

// Marks a connection that sent a request, whose silence afterwards is no fault.
const char* const Served = "pdaServed";

} // namespace

PdaPrintService::PdaPrintService(const PdaServiceOptions& options,
                                 std::shared_ptr<PdaPrinter> printer, QObject* parent)
    : QObject(parent), m_options(options), m_server(new QTcpServer(this)),
      m_worker(new PdaPrintWorker(options.server, options.database, options.operatorName,
                                  std::move(printer)))
{
    // The worker is created without a parent, which moveToThread needs; from here on its slots run
    // on m_thread.
    m_worker->moveToThread(&m_thread);
    // The worker, and its connection with it, ends on its own thread.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Signal to signal: because the worker lives on another thread, its lines are queued and
    // re-emitted on the service's thread.
    connect(m_worker, &PdaPrintWorker::logLine, this, &PdaPrintService::logLine);
    connect(m_server, &QTcpServer::newConnection, this, &PdaPrintService::acceptConnections);
    m_thread.start();
}

PdaPrintService::~PdaPrintService()
{
    // Stopping first means no further request is queued while the thread winds down.
    stop();
    // quit ends the event loop once the print call in progress returns, and wait blocks for that,
    // since a QThread must not be destroyed while it runs; the finished signal then deletes the
    // worker.
    m_thread.quit();
    m_thread.wait();
}

QString PdaPrintService::listen(const PdaServerSettings& settings)
{
    // Stopping first drops the old binding and its connections even when the new settings are
    // refused below.
    stop();
    QHostAddress address;
    if (!address.setAddress(settings.ip.trimmed()))
        return tr("\"%1\" is not an IP address.").arg(settings.ip.trimmed());
    bool isNumber = false;
    const int port = settings.port.trimmed().toInt(&isNumber);
    // A port such as "abc" fails toInt and "80" fails the range; the range check also keeps the
    // quint16 cast below lossless.
    if (!isNumber || port < 1024 || port > 65535)
        return tr("The port must be a number from 1024 to 65535 (the ports below 1024 are the "
                  "system's).");
    try {
        // m_allowed is replaced only when the whole list parses; on a bad entry the previous list
        // stays and nothing listens.
        m_allowed = PeerAllowList::parse(settings.allowedPeers);
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    if (!m_server->listen(address, quint16(port)))
        return m_server->errorString();
    Q_EMIT logLine(tr("Listening on %1, port %2, for the account book %3.")
                       .arg(address.toString())
                       .arg(port)
                       .arg(m_options.database));
    return {};
}

void PdaPrintService::stop()
{
    m_server->close();
    // Accepted sockets are children of the server, so findChildren reaches the open connections;
    // abort drops them at once without flushing.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
        socket->abort();
}

bool PdaPrintService::isListening() const
{
    return m_server->isListening();
}

void PdaPrintService::acceptConnections()
{
    // One newConnection signal may stand for several connections, so the loop drains them all.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Connected first, so every accepted socket, refused ones included, deletes itself once it
        // disconnects.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A refused peer gets no timer and no read handler, so nothing it sends is read.
        if (!m_allowed.allows(socket->peerAddress())) {
            close(socket, tr("the address is not among the allowed peers"));
            continue;
        }
        // The timer is the socket's child and dies with it; with the socket as the lambda's
        // context, the timeout cannot fire after the socket is gone.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(m_options.idleMilliseconds);
        connect(idle, &QTimer::timeout, socket, [this, socket] {
            // After a served request, silence is normal and the connection is dropped unlogged;
            // before any request it is logged as a fault.
            if (socket->property(Served).toBool())
                socket->abort();
            else
                close(socket, tr("it sent no request in time"));
        });
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, idle] { readRequests(socket, idle); });
        // Complete lines have already been taken by readRequests, so bytes still buffered at
        // disconnect are the start of an unfinished request, quoted through LoggableText.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket->bytesAvailable() > 0)
                Q_EMIT logLine(
                    tr("Not printed: the connection from %1 ended inside the request "
                       "\"%2\".")
                        .arg(socket->peerAddress().toString(), LoggableText(socket->readAll())));
        });
        // Armed last, once all handlers are in place.
        idle->start();
    }
}

void PdaPrintService::readRequests(QTcpSocket* socket, QTimer* idle)
{
    // The limit counts the line end too.
    const int longest = m_options.maxLineBytes;
    // Each turn takes a line or returns; closing empties the socket's buffer.
    for (;;) {
        if (!socket->canReadLine()) {
            // No line end yet: once the buffer has reached the limit, no complete request can fit,
            // so the connection is closed rather than left to grow the buffer.
            if (socket->bytesAvailable() >= longest)
                close(socket, tr("its request is longer than %1 bytes").arg(longest));
            return;
        }
        QByteArray line = socket->readLine(longest);
        // A line cut off by the limit comes back without its '\n' and is refused the same way.
        if (!line.endsWith('\n')) {
            close(socket, tr("its request is longer than %1 bytes").arg(longest));
            return;
        }
        // Accepts both CR LF and a bare LF.
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        // Set before parsing, so a malformed or empty line also counts as a request for the idle
        // timeout.
        socket->setProperty(Served, true);
        idle->start();
        QString fault;
        // The request is copied into the lambda and queued onto the worker's thread, so printing
        // never blocks reading; an empty line yields neither a request nor a fault and is passed
        // over silently.
        if (const std::optional<PdaRequest> request = ParsePdaRequest(line, fault))
            QMetaObject::invokeMethod(
                m_worker, [worker = m_worker, r = *request] { worker->print(r); },
                Qt::QueuedConnection);
        else if (!fault.isEmpty())
            Q_EMIT logLine(socket->peerAddress().toString() + QStringLiteral(": ") + fault);
    }
}

void PdaPrintService::close(QTcpSocket* socket, const QString& why)
{
    // Logged before abort, while the socket still reports its peer address.
    Q_EMIT logLine(tr("Closed the connection from %1: %2; nothing printed.")
                       .arg(socket->peerAddress().toString(), why));
    socket->abort();
}
