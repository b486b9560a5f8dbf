/*
 * Ties a statement's result to the lifetime of an SqlRows: finishing, destroying or assigning over
 * it releases the result and frees the statement for reuse.
 */
#include "sql/sqlrows.h"

#include <utility>

SqlRows::SqlRows(std::shared_ptr<PreparedStatement> statement) : m_statement(std::move(statement))
{
}

SqlRows::~SqlRows()
{
    finish();
}

SqlRows& SqlRows::operator=(SqlRows&& other) noexcept
{
    if (this != &other) {
        finish();
        m_statement = std::move(other.m_statement);
    }
    return *this;
}

void SqlRows::finish()
{
    // Null after a move or a finish, so finishing twice does nothing.
    if (!m_statement)
        return;
    m_statement->query.finish();
    m_statement->inUse = false;
    m_statement.reset();
}
