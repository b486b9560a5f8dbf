#pragma once

#include "ui/framework/messages.h"
#include "sql/engine.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class Connection;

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
    // Opens the program's shared connection on the book and fills the current
    // context as a login of the administrator would.
    void loginAsAdmin(const QString& dbName);

private:
    QTemporaryDir m_home;
    ServerAddress m_address;
    QString m_tag;
    QStringList m_books;
};

// Records every message box; questions are answered from a queue (No when empty).
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    QList<Messages::Box> boxes;
    QList<bool> answers;

    QStringList texts() const;
    QString lastText() const;
    void clear() { boxes.clear(); }

private:
    Messages::Handler m_previous;
};
