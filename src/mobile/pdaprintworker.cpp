/*
 * Prints one queued request at a time. It opens or reuses its own database connection, reads the
 * document, picks the kind's template, lays the document out and hands it to the printer. Success
 * and every failure end in a single logLine call, and a lost connection is dropped so that the
 * next request opens a fresh one.
 */
#include "mobile/pdaprintworker.h"

#include "mobile/pdadocument.h"
#include "mobile/pdakinds.h"
#include "mobile/pdaprinter.h"
#include "mobile/pdarequest.h"
#include "mobile/pdatemplate.h"
#include "sql/connection.h"
#include "sql/dberror.h"

PdaPrintWorker::PdaPrintWorker(const ServerAddress& server, const QString& database,
                               const QString& operatorName, std::shared_ptr<PdaPrinter> printer)
    : m_server(server), m_database(database), m_operatorName(operatorName),
      m_printer(std::move(printer))
{
}

PdaPrintWorker::~PdaPrintWorker() = default;

Connection& PdaPrintWorker::connection()
{
    // A closed connection counts as none, so it is replaced on the next call.
    if (!m_connection || !m_connection->isOpen()) {
        auto conn = std::make_unique<Connection>(QStringLiteral("pda-print"));
        conn->openOrThrow(m_server, m_database);
        // Assigned only after openOrThrow succeeds; a failed open throws out of print and leaves
        // the old state for the next request to retry.
        m_connection = std::move(conn);
    }
    return *m_connection;
}

void PdaPrintWorker::print(const PdaRequest& request)
{
    QString failure;
    try {
        Connection& conn = connection();
        // Statements and dictionaries are read afresh: the window stays open for
        // days while the statements may be edited.
        conn.forgetCached();
        const PdaDocument doc = ReadPdaDocument(conn, *request.kind, request.orderNo);
        const ReportTemplate tpl = PdaTemplate(conn, *request.kind, doc);
        m_printer->print(LayOutPdaDocument(tpl, doc, m_operatorName));
        Q_EMIT logLine(tr("Printed:") + request.orderNo);
        return;
    } catch (const DbError& e) {
        // Only a lost connection is discarded; other database errors keep it open for the next
        // request.
        if (e.kind() == DbError::Kind::ConnectionLost)
            m_connection.reset();
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    Q_EMIT logLine(tr("Not printed: %1: %2").arg(request.orderNo, failure));
}
