#pragma once

#include "mobile/peerallowlist.h"
#include "sql/engine.h"

#include <QObject>
#include <QThread>
#include <memory>

class PdaPrinter;
class PdaPrintWorker;
class QTcpServer;
class QTcpSocket;
class QTimer;
struct PdaRequest;
struct PdaServerSettings;

struct PdaServiceOptions {
    // The account book the documents are read from, on a connection of the
    // service's own.
    ServerAddress server;
    QString database;
    QString operatorName;        // printed as the report variable "操作员"
    int maxLineBytes = 64;       // a request with its CR LF; a longer one closes the connection
    int idleMilliseconds = 5000; // a connection silent this long is closed
};

// The print server of the handheld terminals. It listens on a TCP address and
// port; each line a terminal sends ("1", "2" or "3" and a document number,
// ending in CR LF) asks for that sales bill, allocation or stocktaking bill to
// be printed. Connections are read on the thread the service lives on, without
// blocking it; the requests are queued to one print thread, which reads the
// documents on its own connection and prints them one at a time. Peers outside
// the allow list are closed unread; over-long lines and silent connections are
// closed; everything refused, printed or failed is reported through logLine.
class PdaPrintService : public QObject
{
    Q_OBJECT
public:
    PdaPrintService(const PdaServiceOptions& options, std::shared_ptr<PdaPrinter> printer,
                    QObject* parent = nullptr);
    // Stops listening and waits for the document being printed.
    ~PdaPrintService() override;

    // Stops, then listens on the settings' address and port for the peers they
    // allow. Returns why it does not listen (a port outside 1024 to 65535, an
    // address or allow list that does not parse, an address in use), empty when
    // it listens.
    QString listen(const PdaServerSettings& settings);
    // Stops listening and closes the open connections.
    void stop();
    bool isListening() const;

Q_SIGNALS:
    void logLine(const QString& text);

private:
    void acceptConnections();
    void readRequests(QTcpSocket* socket, QTimer* idle);
    void close(QTcpSocket* socket, const QString& why);

    PdaServiceOptions m_options;
    QTcpServer* m_server;
    PeerAllowList m_allowed;
    QThread m_thread;
    PdaPrintWorker* m_worker;
};
