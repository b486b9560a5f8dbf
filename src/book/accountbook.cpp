/*
 * Creates, checks, upgrades and drops account-book databases. On SQLite a book is one file in the
 * data folder; on PostgreSQL it is one database, managed through a connection to MSDB. create
 * checks the name, refuses an existing book and makes the empty file or database. fillNewBook then
 * builds tables and seed rows in one transaction, and a failure drops the book again. upgrade
 * replays per-version statements from the recorded version up to SchemaVersion, logs one XTUpgrade
 * row each and merges system data. Database names are lower-cased for both the PostgreSQL name and
 * the SQLite file.
 */
#include "book/accountbook.h"

#include "base/password.h"
#include "base/paths.h"
#include "book/demodata.h"
#include "book/schema/tables.h"
#include "book/startingdata.h"
#include "book/systemdata.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QDateTime>
#include <QFile>
#include <stdexcept>

namespace
{

// create and drop call this first. The name is concatenated into CREATE and DROP DATABASE text
// rather than bound as a value.
void requireValidName(const QString& dbName)
{
    if (!isValidDatabaseName(dbName))
        throw std::invalid_argument(
            QStringLiteral("Invalid database name: %1").arg(dbName).toStdString());
}

// The rows only a new book gets: its organisation, its administrator and the
// record of the version it was made at.
QList<SeedRows> newBookRows(const QString& adminPassword)
{
    // The XTUpgrade row records SchemaVersion itself, so a new book starts at the current version
    // and upgrade finds nothing to do.
    return {
        {QStringLiteral("JBOrgan"),
         {QStringLiteral("OrganNo"), QStringLiteral("OrganCode"), QStringLiteral("OrganName")},
         {{QStringLiteral("001"), QStringLiteral("1111"), QStringLiteral("Orvek")}}},
        {QStringLiteral("JBUser"),
         {QStringLiteral("UserNo"), QStringLiteral("UserCode"), QStringLiteral("UserName"),
          QStringLiteral("Password"), QStringLiteral("SystemFlag"), QStringLiteral("StopFlag")},
         {{QLatin1String(AccountBook::AdminUserNo), QLatin1String(AccountBook::AdminUserCode),
           QLatin1String(AccountBook::AdminUserName), Password::hash(adminPassword), 1, 0}}},
        {QStringLiteral("XTUpgrade"),
         {QStringLiteral("UpgradeID"), QStringLiteral("CurrVersion"), QStringLiteral("UpgradeDate"),
          QStringLiteral("Description")},
         {{1, AccountBook::SchemaVersion, QDateTime::currentDateTime(),
           QStringLiteral("Account book created")}}},
    };
}

void fillNewBook(const ServerAddress& address, const QString& dbName,
                 const ModuleCatalogue& modules, const QString& adminPassword,
                 AccountBook::BookTemplate bookTemplate)
{
    Connection book(QStringLiteral("account-create"));
    // Opens the new book itself, not MSDB.
    book.openOrThrow(address, dbName, 35);
    // Runs before the transaction opens and before any table is created.
    if (book.engine() == Engine::Postgres)
        book.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // Tables, seed rows, system data, starting data and demo rows all belong to this one
    // transaction, committed only at the end.
    Transaction t(book);
    createTables(book, AccountBook::tables());
    for (const SeedRows& seed : newBookRows(adminPassword))
        insertSeedRows(book, seed);
    SystemData::merge(book, modules);
    insertStartingData(book);
    // Only the Demo template adds the demonstration company; Empty stops after the starting data.
    if (bookTemplate == AccountBook::BookTemplate::Demo)
        insertDemoData(book);
    t.commit();
}

} // namespace

QList<TableDef> AccountBook::tables()
{
    // System, base-data and business tables concatenated in that order; upgrade derives its
    // statements from the same list.
    return systemTables() + baseDataTables() + businessTables();
}

bool AccountBook::exists(const ServerAddress& address, const QString& dbName)
{
    // An invalid name counts as absent instead of throwing, unlike create and drop.
    if (!isValidDatabaseName(dbName))
        return false;
    // For SQLite, existence is only the presence of the file, and no connection is opened.
    if (address.engine() == Engine::Sqlite)
        return QFile::exists(sqliteFile(dbName));
    Connection conn(QStringLiteral("account-exists"));
    conn.openOrThrow(address, QStringLiteral("MSDB"), 35);
    // Compared lower-cased, as create lower-cases the name it creates. For example "Shop01" is
    // looked up as "shop01".
    return conn.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                        {dbName.toLower()});
}

void AccountBook::create(const ServerAddress& address, const QString& dbName,
                         const ModuleCatalogue& modules, const QString& adminPassword,
                         BookTemplate bookTemplate)
{
    requireValidName(dbName);
    if (exists(address, dbName))
        throw std::runtime_error(
            QStringLiteral("The database %1 already exists.").arg(dbName).toStdString());
    if (address.engine() == Engine::Sqlite) {
        // Owner-only from the start: the book holds the operators' password hashes.
        QFile file(sqliteFile(dbName));
        // NewOnly fails if the file already exists, so an existing file is never overwritten even
        // if it appeared after exists returned.
        if (!file.open(QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
    } else {
        Connection server(QStringLiteral("account-server"));
        server.openOrThrow(address, QStringLiteral("MSDB"), 35);
        // Lower-cased to match the lookup in exists.
        server.exec(QStringLiteral("CREATE DATABASE ") + dbName.toLower());
    }
    // Creating a database is not transactional: remove it again on any failure.
    try {
        fillNewBook(address, dbName, modules, adminPassword, bookTemplate);
    } catch (...) {
        // Errors from the cleanup are swallowed so that the rethrow reports the failure of
        // fillNewBook, not of drop.
        try {
            drop(address, dbName);
        } catch (...) {
        }
        throw;
    }
}

void AccountBook::drop(const ServerAddress& address, const QString& dbName)
{
    requireValidName(dbName);
    if (address.engine() == Engine::Postgres) {
        Connection server(QStringLiteral("account-drop"));
        server.openOrThrow(address, QStringLiteral("MSDB"), 35);
        // On PostgreSQL the server itself refuses DROP DATABASE while other sessions are connected
        // to it.
        server.exec(QStringLiteral("DROP DATABASE ") + dbName.toLower());
        return;
    }
    const QString file = sqliteFile(dbName);
    // Runs before any file is removed. It leaves the book out of WAL mode, or throws while another
    // connection has it open.
    requireExclusiveUse(address, dbName);
    // The empty suffix is the book file itself; -wal and -shm are the SQLite companion files. Each
    // is removed only if present, and the first one that cannot be removed throws, leaving the
    // rest.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(file + suffix) && !QFile::remove(file + suffix))
            throw std::runtime_error(
                QStringLiteral("Cannot remove %1").arg(file + suffix).toStdString());
}

int AccountBook::upgrade(Connection& book, const ModuleCatalogue& modules)
{
    Transaction t(book);
    // Other clients wait at their version check until this commits; on SQLite the
    // write transaction already admits no one else.
    if (book.engine() == Engine::Postgres)
        book.exec(QStringLiteral("LOCK TABLE XTUpgrade IN ACCESS EXCLUSIVE MODE"));
    // Read after the lock, so a client that waited sees the version the first one committed.
    const int from = version(book);
    // Refuses a book newer than the program before anything is written.
    if (from > SchemaVersion)
        throw std::runtime_error(QStringLiteral("The account book has version %1, newer than "
                                                "this program's %2.")
                                     .arg(from)
                                     .arg(SchemaVersion)
                                     .toStdString());
    // Nothing was written, so returning without commit changes nothing.
    if (from == SchemaVersion)
        return from; // another administrator was first
    // One server timestamp is used for every XTUpgrade row of this run.
    const QDateTime now = book.serverTime();
    // Versions are applied in order. From 7 with SchemaVersion 9, the statements for 8 run, then
    // those for 9, and two XTUpgrade rows are added.
    for (int v = from + 1; v <= SchemaVersion; ++v) {
        for (const QString& sql : upgradeStatements(tables(), book.dialect(), v))
            book.exec(sql);
        // One past the largest UpgradeID, or 1 when the table is empty, since COALESCE turns the
        // NULL maximum into 0.
        const int step =
            book.scalar(QStringLiteral("SELECT COALESCE(MAX(UpgradeID), 0) + 1 FROM XTUpgrade"))
                .toInt();
        book.exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, "
                                 "Description) VALUES (?, ?, ?, ?)"),
                  {step, v, now, QStringLiteral("Upgraded to version %1").arg(v)});
    }
    // Merged once, after all schema steps, so it works on the final tables.
    SystemData::merge(book, modules);
    t.commit();
    // Called only after the commit succeeded.
    book.forgetCached(); // statements and dictionaries of the older schema
    return SchemaVersion;
}

QString AccountBook::sqliteFile(const QString& dbName)
{
    // For example "Shop01" becomes the data folder followed by /shop01.sqlite.
    return Paths::dataFolder() + u'/' + dbName.toLower() + QStringLiteral(".sqlite");
}

void AccountBook::requireExclusiveUse(const ServerAddress& address, const QString& dbName)
{
    // Leaving WAL mode needs the only connection to the file, so it fails while
    // any other client has the book open.
    Connection probe(QStringLiteral("account-exclusive"));
    probe.openOrThrow(address, dbName, 1);
    const QString mode = probe.scalar(QStringLiteral("PRAGMA journal_mode=DELETE")).toString();
    if (mode.compare(u"delete", Qt::CaseInsensitive) != 0)
        throw DbError(DbError::Kind::Conflict,
                      QStringLiteral("The account book is in use by another client."));
}

int AccountBook::version(Connection& book)
{
    // MAX over an empty table gives NULL, which toInt turns into 0.
    return book.scalar(QStringLiteral("SELECT MAX(CurrVersion) FROM XTUpgrade")).toInt();
}
