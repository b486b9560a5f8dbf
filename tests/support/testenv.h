#pragma once

#include "book/session.h"
#include "sql/connection.h"
#include "sql/engine.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

// A private world for one test program: its own home folder, its own catalogue
// and account books on the engine named by ORVEK_TEST_ENGINE (sqlite or
// postgres). Everything it made is dropped in the destructor.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    Engine engine() const { return m_address.engine(); }
    bool isPostgres() const { return engine() == Engine::Postgres; }
    const ServerAddress& address() const { return m_address; }
    // A database name no other test program uses at the same time.
    QString uniqueDbName(const QString& base);
    // Creates and registers an account book; returns its database name.
    QString createBook(const QString& base = QStringLiteral("book"),
                       const QString& adminPassword = QStringLiteral("secret"));
    // Opens a further connection to a book (for concurrency tests).
    bool open(Connection& conn, const QString& dbName);
    // Opens the session's connection on the book and fills the session as a login
    // of the administrator would: the environment's own session, or the one given
    // (a window test passes the program's). Returns the session.
    Session& loginAsAdmin(const QString& dbName, Session* into = nullptr);
    // The environment's own session and its connection, for the services a test calls.
    Session& session() { return m_session; }
    Connection& book() { return m_connection; }
    // A session of the operator `userNo` (code and name from JBUser) on the same
    // connection and book settings; it lives as long as the environment.
    Session& sessionAs(const QString& userNo);

private:
    QTemporaryDir m_home;
    ServerAddress m_address;
    QString m_tag;
    QStringList m_books;
    Connection m_connection{QStringLiteral("test-session")};
    Session m_session{m_connection};
    std::deque<Session> m_otherSessions;
    Session* m_loggedIn = nullptr;
};
