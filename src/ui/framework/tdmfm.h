#pragma once

class Connection;
struct Session;

// The data module: owner of the program's session, whose connection every window
// of the program works on. A thread that needs the database opens a Connection
// and a Session of its own.
class TDMFM
{
public:
    static TDMFM& instance();
    Connection& PADOConnetion1();
    // The book's settings and the operator logged in, on PADOConnetion1.
    Session& session();

private:
    TDMFM();
    ~TDMFM();
    Connection* m_connection;
    Session* m_session;
};

// Shorthands for the program's connection and session.
Connection& mainConnection();
Session& mainSession();
