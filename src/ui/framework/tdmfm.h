#pragma once

class Connection;

// The data module: owner of the one connection through which every window of the
// program works. A thread that needs the database opens a Connection of its own.
class TDMFM
{
public:
    static TDMFM& instance();
    Connection& PADOConnetion1();

private:
    TDMFM();
    ~TDMFM();
    Connection* m_connection;
};

// Shorthand for the shared connection.
Connection& mainConnection();
