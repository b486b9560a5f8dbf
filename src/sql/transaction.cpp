/*
 * Opens either a database transaction or a numbered savepoint, depending on how many Transactions
 * are already open on the connection. The connection's m_transactionDepth records that depth, so
 * units nest. commit and rollback each close a unit once and lower the depth. inTransaction wraps
 * work in a unit, reruns it after conflict errors, and counts those reruns in a process-wide
 * atomic.
 */
#include "sql/transaction.h"

#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"

#include <QThread>
#include <atomic>

namespace
{

std::atomic<int> conflictRetries{0};

} // namespace

// m_level is the depth before this unit opens, so the outer unit is level 0 and units opened
// inside it use sp1, sp2 and so on. The depth rises only after the statement succeeds.
Transaction::Transaction(Connection& conn) : m_conn(conn), m_level(conn.m_transactionDepth)
{
    if (m_level == 0) {
        m_conn.m_transactionTime.reset();
        m_conn.exec(m_conn.dialect().beginTransaction());
    } else {
        m_conn.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    }
    ++m_conn.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // The connection is gone; nothing is left to undo on our side.
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // The unit is marked closed and the depth lowered before the statement runs, so even a failing
    // commit leaves the destructor with nothing to retry.
    m_open = false;
    --m_conn.m_transactionDepth;
    if (m_level == 0) {
        try {
            m_conn.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // After a failed COMMIT, a ROLLBACK ends the transaction on the connection. Its own
            // failure is swallowed and the COMMIT error rethrown.
            try {
                m_conn.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
    } else {
        m_conn.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
    }
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --m_conn.m_transactionDepth;
    if (m_level == 0) {
        m_conn.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_level));
        // ROLLBACK TO leaves the savepoint defined, so it is released as well.
        m_conn.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
    }
}

void inTransaction(Connection& conn, const std::function<void()>& work, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(conn);
            work();
            t.commit();
            return;
        } catch (const DbError& e) {
            // Inside an outer transaction a retry would repeat only part of the work.
            if (e.kind() != DbError::Kind::Conflict || attempt >= attempts ||
                conn.transactionDepth() > 0)
                throw;
            ++conflictRetries;
            // The wait grows by 20 ms per attempt: 20, 40, then 60 ms. With 4 attempts, the fourth
            // conflict is thrown.
            QThread::msleep(20 * attempt);
        }
    }
}

int retriedConflicts()
{
    return conflictRetries;
}
