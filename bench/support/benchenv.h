#pragma once

#include "book/accountbook.h"
#include "book/session.h"
#include "sql/connection.h"

#include "sql/engine.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <optional>

class Connection;
struct Session;
class QCommandLineParser;

// Where a benchmark runs, chosen like the tests choose it:
//   --server HOST[:PORT] [--login USER]   a PostgreSQL server of your own;
//   --engine postgres, or ORVEK_BENCH_ENGINE=postgres
//                                         the throwaway server of scripts/with-postgres.sh
//                                         (ORVEK_TEST_PG_HOST, _PORT, _USER);
//   --engine sqlite, or nothing           the embedded engine.
void addServerOptions(QCommandLineParser& parser);
// The address the options name; nothing when they name none (the caller
// chooses then). Throws std::runtime_error on a contradiction or a missing server.
std::optional<ServerAddress> serverFromOptions(const QCommandLineParser& parser);
// The address the options name, or the embedded engine when they name none.
ServerAddress serverOrEmbedded(const QCommandLineParser& parser);
QString engineName(Engine engine);
// An option that takes a value, with the value used when it is not given.
void addValueOption(QCommandLineParser& parser, const char* name, const char* help,
                    const char* valueName, const char* fallback);
// The option's value as a number; std::runtime_error when it is none or below `minimum`.
int numberOption(const QCommandLineParser& parser, const QString& name, int minimum);

// A private world for one benchmark run: its own home folder and, on
// PostgreSQL, its own catalogue database, so nothing of the user's books is
// touched. The books it makes are dropped in the destructor.
class BenchEnv
{
public:
    explicit BenchEnv(const ServerAddress& address);
    ~BenchEnv();
    BenchEnv(const BenchEnv&) = delete;
    BenchEnv& operator=(const BenchEnv&) = delete;

    const ServerAddress& address() const { return m_address; }
    // Creates an account book (empty, or with the demo template's data) and
    // registers it in the catalogue with the organisation code 1111; returns its
    // database name.
    QString createBook(const QString& base,
                       AccountBook::BookTemplate bookTemplate = AccountBook::BookTemplate::Empty);

private:
    QTemporaryDir m_home;
    ServerAddress m_address;
    QString m_tag;
    QStringList m_books;
};

// Opens the session's connection on a registered book and fills the session as
// the administrator's login does (the book's options from the catalogue). Threads
// may log in at once, each with a connection of its own.
void loginAsAdministrator(Session& session, const ServerAddress& address, const QString& dbName);

// Two identical account books made for a run: one posted through the services,
// one written by the floor, each with an administrator's session of its own.
class TwinBooks
{
public:
    // `prefix` names the books (prefix + "_service", prefix + "_floor").
    TwinBooks(BenchEnv& env, const QString& prefix);

    Connection serviceConnection{QStringLiteral("bench-service")};
    Session service{serviceConnection};
    Connection floorConnection{QStringLiteral("bench-floor")};
    Session floor{floorConnection};
};

// One statement prepared once and run many times with new values, as the
// plainest client code would write it. Values are bound the way Connection
// binds them (Decimal as text, dates as ISO text on SQLite); failures throw DbError.
class BoundStatement
{
public:
    BoundStatement(Connection& conn, const QString& sql);
    QSqlQuery& run(const QVariantList& values);

private:
    Engine m_engine;
    QString m_sql;
    QSqlQuery m_query;
};

// The first column of every row of `sql`, as text.
QStringList FirstColumn(Connection& conn, const QString& sql);

// Seconds with two decimals, milliseconds with `decimals`, and a rate per
// second, for the printed figures.
QString seconds(qint64 elapsedNs);
QString milliseconds(qint64 elapsedNs, int decimals);
QString perSecond(qint64 count, qint64 elapsedNs);
// The middle value (of two, the greater); 0 without values.
qint64 median(QList<qint64> values);
