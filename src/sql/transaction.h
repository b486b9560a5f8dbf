#pragma once

#include <functional>

class Connection;

// A unit of work: begins in the constructor, rolls back in the destructor unless
// commit() was called. Nested units become savepoints of the outer one, so a
// routine that needs a transaction can be called inside the caller's.
// On SQLite the outer unit is BEGIN IMMEDIATE, so writers queue up front.
class Transaction
{
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbError when the commit fails (nothing was written then).
    void commit();
    void rollback();

private:
    Connection& m_conn;
    int m_level;
    bool m_open = true;
};

// Runs `work` in a transaction and commits; a conflict between clients
// (serialization failure, deadlock, busy file) rolls back and runs it again, up
// to `attempts` times. Any other error propagates after the rollback.
void inTransaction(Connection& conn, const std::function<void()>& work, int attempts = 4);

// How many times inTransaction has rerun work after a conflict, over the whole
// process: conflicts are rare by design, so a rising count shows a lock order gone wrong.
int retriedConflicts();
