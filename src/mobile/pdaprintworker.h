#pragma once

#include "sql/engine.h"

#include <QObject>
#include <memory>

class Connection;
class PdaPrinter;
struct PdaRequest;

// Prints the requests of the PDA print service one after another, on the thread
// it was moved to and on a connection of its own to the book (opened at the
// first request, opened again after it was lost). What happened is reported
// through logLine: "Printed:" and the number, or why it was not printed.
class PdaPrintWorker : public QObject
{
    Q_OBJECT
public:
    PdaPrintWorker(const ServerAddress& server, const QString& database,
                   const QString& operatorName, std::shared_ptr<PdaPrinter> printer);
    ~PdaPrintWorker() override;

    void print(const PdaRequest& request);

Q_SIGNALS:
    void logLine(const QString& text);

private:
    Connection& connection();

    ServerAddress m_server;
    QString m_database;
    QString m_operatorName;
    std::shared_ptr<PdaPrinter> m_printer;
    std::unique_ptr<Connection> m_connection;
};
