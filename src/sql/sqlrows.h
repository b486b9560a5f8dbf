#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <memory>

// A statement prepared on a connection, kept for reuse; `inUse` while some
// SqlRows reads its result.
struct PreparedStatement {
    QSqlQuery query;
    bool inUse = false;
};

// The result of one statement run by Connection::exec, read forward. It can be
// moved, not copied: while it lives its statement is not handed out again (a
// nested run of the same SQL gets a statement of its own), and when it is
// destroyed or finished the statement's result is released and the statement
// goes back to its connection's cache.
class SqlRows
{
public:
    SqlRows() = default;
    explicit SqlRows(std::shared_ptr<PreparedStatement> statement);
    ~SqlRows();
    SqlRows(SqlRows&& other) noexcept = default;
    SqlRows& operator=(SqlRows&& other) noexcept;
    SqlRows(const SqlRows&) = delete;
    SqlRows& operator=(const SqlRows&) = delete;

    bool next() { return m_statement->query.next(); }
    QVariant value(int column) const { return m_statement->query.value(column); }
    QVariant value(const QString& column) const { return m_statement->query.value(column); }
    bool isNull(int column) const { return m_statement->query.isNull(column); }
    QSqlRecord record() const { return m_statement->query.record(); }
    // Rows changed by an INSERT, UPDATE or DELETE.
    int numRowsAffected() const { return m_statement->query.numRowsAffected(); }
    // For code that reads a QSqlQuery (exports); valid while this lives.
    QSqlQuery& query() { return m_statement->query; }
    // Releases the result and the statement before the end of the scope.
    void finish();

private:
    std::shared_ptr<PreparedStatement> m_statement;
};
