/*
 * Bulk-loading helpers: InBatches groups work into one transaction per batch, RowWriter gathers
 * rows into multi-row INSERTs, and DocumentWriter numbers each document and feeds its master row
 * and lines to two RowWriters. The lines' writer names the masters' writer as referenced, so
 * whenever lines go out the pending masters go out first.
 */
#include "support/documentwriter.h"

#include "book/session.h"
#include "common/numbering.h"
#include "documents/document.h"
#include "sql/connection.h"
#include "sql/transaction.h"

#include <stdexcept>

void PrepareBulkLoad(Connection& conn)
{
    constexpr int SqliteCacheKiB = 512 * 1024;
    if (conn.engine() != Engine::Sqlite)
        return;
    // A negative cache_size counts KiB, so this asks for 524288 KiB.
    conn.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(SqliteCacheKiB));
    conn.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

void InBatches(Connection& conn, int count, int batch, const std::function<void(int)>& row,
               const std::function<void()>& beforeCommit)
{
    // The last batch may be short: 250 rows in batches of 100 commit after rows 100, 200 and 250.
    for (int start = 0; start < count; start += batch) {
        Transaction t(conn);
        for (int i = start; i < std::min(count, start + batch); ++i)
            row(i);
        if (beforeCommit)
            beforeCommit();
        t.commit();
    }
}

RowWriter::RowWriter(Connection& conn, const QString& table, const QStringList& columns,
                     int rowsPerInsert, RowWriter* referenced)
    : m_conn(conn), m_table(table), m_columns(columns), m_rowsPerInsert(rowsPerInsert),
      m_referenced(referenced)
{
    if (rowsPerInsert < 1 || columns.isEmpty())
        throw std::invalid_argument("an INSERT writes one row and one column at least");
}

void RowWriter::add(const QVariantList& row)
{
    if (row.size() != m_columns.size())
        throw std::invalid_argument("a row of another number of columns than " +
                                    m_table.toStdString());
    // Values are kept flat, row after row, in the order of the placeholders insertOf writes.
    m_values += row;
    if (++m_rows < m_rowsPerInsert)
        return;
    // The full-size statement is prepared on the first full batch and reused for every later one.
    if (!m_full)
        m_full.emplace(m_conn, insertOf(m_rowsPerInsert));
    write(*m_full);
}

void RowWriter::flush()
{
    if (m_rows == 0)
        return;
    // The remainder needs an INSERT of exactly its row count, prepared on each flush.
    BoundStatement rest(m_conn, insertOf(m_rows));
    write(rest);
}

QString RowWriter::insertOf(int rows) const
{
    // Three columns and two rows give VALUES (?, ?, ?), (?, ?, ?).
    const QString row =
        u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ")
               .arg(m_table, m_columns.join(QStringLiteral(", "))) +
           QStringList(rows, row).join(QStringLiteral(", "));
}

void RowWriter::write(BoundStatement& insert)
{
    if (m_referenced)
        m_referenced->flush();
    insert.run(m_values);
    m_values.clear();
    // Reset only after the run, so an INSERT that throws leaves the buffered rows in place.
    m_rows = 0;
}

DocumentWriter::DocumentWriter(Session& s, const DocumentKind& kind,
                               const QStringList& masterColumns, const QStringList& lineColumns,
                               int rowsPerInsert)
    : m_session(s), m_billName(kind.billName),
      m_masters(s.conn, kind.masterTable,
                QStringList{QStringLiteral("OrderNo"), QStringLiteral("OrderDate")} + masterColumns,
                rowsPerInsert),
      m_lines(s.conn, kind.detailTable,
              QStringList{QStringLiteral("OrderNo"), QStringLiteral("SerialNo")} + lineColumns,
              rowsPerInsert, &m_masters)
{
}

QString DocumentWriter::write(const QDate& date, const QVariantList& master,
                              const QList<QVariantList>& lines)
{
    // Each document takes a new number from the book's own numbering.
    const QString orderNo = NewOrderNo(m_session, m_billName, true);
    m_masters.add(QVariantList{orderNo, date} + master);
    int serial = 0;
    for (const QVariantList& line : lines)
        m_lines.add(QVariantList{orderNo, ++serial} + line);
    return orderNo;
}

void DocumentWriter::flush()
{
    m_masters.flush();
    m_lines.flush();
}
