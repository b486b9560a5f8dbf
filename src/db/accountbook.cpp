/*
 * Creates, checks, drops and versions account-book databases, either as a SQLite file in the data
 * folder or as a Postgres database reached through a connection to MSDB. Names are validated and
 * lowercased everywhere, so exists, create and drop all find the same book. create refuses an
 * existing book, makes the empty database, then fillNewBook builds every table and its seed rows
 * (and, for the demo template, demo data) in one transaction. Because making a database is not
 * transactional, any failure after that drops it again.
 */
#include "db/accountbook.h"

#include "app/menutree.h"
#include "common/costprice.h"
#include "common/password.h"
#include "common/paths.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/demodata.h"
#include "db/schema/tables.h"
#include "db/transaction.h"

#include <QDateTime>
#include <QFile>
#include <stdexcept>

namespace
{

QString sqliteFile(const QString& dbName)
{
    // Lowercased so every entry point agrees on the file whatever case the caller uses, e.g. Shop1
    // maps to shop1.sqlite.
    return Paths::dataFolder() + u'/' + dbName.toLower() + QStringLiteral(".sqlite");
}

void requireValidName(const QString& dbName)
{
    // Needed because the name is pasted into CREATE DATABASE and DROP DATABASE text, where it
    // cannot be a bound parameter.
    if (!isValidDatabaseName(dbName))
        throw std::invalid_argument(
            QStringLiteral("Invalid database name: %1").arg(dbName).toStdString());
}

QList<SeedRows> seedRows(const QString& adminPassword)
{
    // Nine right types. Only View has SysFlag 1, the viewing right for window rights. The other
    // AsRightName values match the standard actions, except bDelete, which maps to bDeleteOrder.
    SeedRows rights{
        QStringLiteral("XTSysRight"),
        {QStringLiteral("RightTypeNo"), QStringLiteral("RightTypeName"),
         QStringLiteral("AsRightName"), QStringLiteral("SysFlag")},
        {{QStringLiteral("01"), QStringLiteral("View"), QStringLiteral("bView"), 1},
         {QStringLiteral("02"), QStringLiteral("Add"), QStringLiteral("bAdd"), 0},
         {QStringLiteral("03"), QStringLiteral("Modify"), QStringLiteral("bEdit"), 0},
         {QStringLiteral("04"), QStringLiteral("Delete"), QStringLiteral("bDelete"), 0},
         {QStringLiteral("05"), QStringLiteral("Print"), QStringLiteral("bPrint"), 0},
         {QStringLiteral("06"), QStringLiteral("Export"), QStringLiteral("bExcel"), 0},
         {QStringLiteral("07"), QStringLiteral("Audit"), QStringLiteral("bCheck"), 0},
         {QStringLiteral("08"), QStringLiteral("Red flush"), QStringLiteral("bRed"), 0},
         {QStringLiteral("09"), QStringLiteral("Un-audit"), QStringLiteral("bUnCheck"), 0}}};

    SeedRows modules{
        QStringLiteral("XTModule"),
        {QStringLiteral("ModuleNo"), QStringLiteral("ModuleName"), QStringLiteral("IsMain")},
        {}};
    // One module row per main-menu window so that rights can be granted on each one.
    for (const MenuModule& m : mainMenuModules())
        modules.rows << QVariantList{m.moduleNo, m.caption, 1};
    // Rights that are not windows: seeing cost prices.
    modules.rows << QVariantList{QLatin1String(CostPriceViewModule),
                                 QStringLiteral("Cost price view"), 1};

    // Numbering counters of the document kinds known so far; each document kind
    // adds its own row.
    SeedRows bills{
        QStringLiteral("JBBill"), {QStringLiteral("BillName"), QStringLiteral("PreNo")}, {}};
    // Pairs of document table name and number prefix; CKJHCheck and SCMPlan share JH, so a prefix
    // does not identify a kind.
    const QList<QPair<const char*, const char*>> kinds{
        {"JHOrder", "JD"},   {"CKJHCheck", "JH"}, {"JHPay", "FK"},   {"XSOrder", "XD"},
        {"CKXSCheck", "XS"}, {"XSReceive", "SK"}, {"SCMPlan", "JH"}, {"MrpCal", "MR"}};
    for (const auto& [name, prefix] : kinds)
        bills.rows << QVariantList{QLatin1String(name), QLatin1String(prefix)};

    // Besides the three lists above: one organisation, the administrator with a hashed password
    // and SystemFlag 1, and the first upgrade row holding SchemaVersion, which version() reads
    // back.
    return {
        rights,
        modules,
        bills,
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

void fillNewBook(const ServerAddress& address, const QString& dbName, const QString& adminPassword,
                 AccountBook::BookTemplate bookTemplate)
{
    Connection book(QStringLiteral("account-create"));
    book.openOrThrow(address, dbName, 35);
    // Runs before the transaction and before createTables; IF NOT EXISTS keeps it from failing
    // when the extension is already installed.
    if (book.engine() == Engine::Postgres)
        book.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // Tables, seed rows and demo data commit together. An exception leaves the transaction
    // uncommitted, and create then drops the whole database.
    Transaction t(book);
    createTables(book, AccountBook::tables());
    for (const SeedRows& seed : seedRows(adminPassword))
        insertSeedRows(book, seed);
    if (bookTemplate == AccountBook::BookTemplate::Demo)
        insertDemoData(book);
    t.commit();
}

} // namespace

QList<TableDef> AccountBook::tables()
{
    return systemTables() + baseDataTables() + stockTables() + officeTables();
}

bool AccountBook::exists(const ServerAddress& address, const QString& dbName)
{
    // An invalid name counts as absent here, whereas create and drop throw for it.
    if (!isValidDatabaseName(dbName))
        return false;
    if (address.engine() == Engine::Sqlite)
        return QFile::exists(sqliteFile(dbName));
    Connection conn(QStringLiteral("account-exists"));
    // The name is compared lowercased because create and drop always lowercase it.
    conn.openOrThrow(address, QStringLiteral("MSDB"), 35);
    return conn.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                        {dbName.toLower()});
}

void AccountBook::create(const ServerAddress& address, const QString& dbName,
                         const QString& adminPassword, BookTemplate bookTemplate)
{
    requireValidName(dbName);
    // exists opens its own connection, so an unreachable server fails here, before anything has
    // been created.
    if (exists(address, dbName))
        throw std::runtime_error(
            QStringLiteral("The database %1 already exists.").arg(dbName).toStdString());
    if (address.engine() == Engine::Sqlite) {
        QFile file(sqliteFile(dbName));
        // NewOnly fails if the file appeared after the exists check, so an existing book is not
        // overwritten.
        if (!file.open(QIODevice::NewOnly))
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
    } else {
        Connection server(QStringLiteral("account-server"));
        server.openOrThrow(address, QStringLiteral("MSDB"), 35);
        server.exec(QStringLiteral("CREATE DATABASE ") + dbName.toLower());
    }
    // Creating a database is not transactional: remove it again on any failure.
    try {
        fillNewBook(address, dbName, adminPassword, bookTemplate);
    } catch (...) {
        try {
            // Cleanup errors are swallowed so that the rethrow below passes on the original
            // failure.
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
        // Postgres refuses to drop a database while other sessions are connected to it.
        server.exec(QStringLiteral("DROP DATABASE ") + dbName.toLower());
        return;
    }
    const QString file = sqliteFile(dbName);
    {
        // Leaving WAL mode needs the only connection to the file, so it fails
        // while any other client has the book open.
        Connection probe(QStringLiteral("account-drop"));
        probe.openOrThrow(address, dbName, 1);
        const QString mode = probe.scalar(QStringLiteral("PRAGMA journal_mode=DELETE")).toString();
        if (mode.compare(u"delete", Qt::CaseInsensitive) != 0)
            throw DbError(DbError::Kind::Conflict,
                          QStringLiteral("The account book is in use by another client."));
    }
    // Removes the main file and its WAL and shared-memory side files; a missing one is skipped,
    // but one that cannot be removed stops the drop with the earlier files already gone.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(file + suffix) && !QFile::remove(file + suffix))
            throw std::runtime_error(
                QStringLiteral("Cannot remove %1").arg(file + suffix).toStdString());
}

int AccountBook::version(Connection& book)
{
    // With no rows, MAX gives NULL, which toInt turns into 0.
    return book.scalar(QStringLiteral("SELECT MAX(CurrVersion) FROM XTUpgrade")).toInt();
}
