/*
 * Keeps the catalogue of account books, the AccountInfo table in the MSDB database. Its rows map a
 * book number and name to a database name and option columns. ensure runs first: it creates the
 * catalogue database and table when missing and repairs leftovers of an interrupted restore. The
 * other functions take an open catalogue connection and read or change rows by number, database
 * name or account name. Each row read becomes an Account whose map holds every column under a
 * lower-cased name. registerAccount hands out the next number and retries when another client took
 * it at the same moment.
 */
#include "book/catalog.h"

#include "book/restorestaging.h"
#include "book/schema.h"
#include "book/schema/tables.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QSqlRecord>
#include <stdexcept>

namespace
{

// The last two lists name the key column AccountNo and the AccountName and DBName columns.
// registerAccount treats a UniqueViolation as a clash on one of these three.
TableDef accountInfoTable()
{
    auto optionFlag = [](const char* name) { return flag(QLatin1String(name)); };
    return {
        QStringLiteral("AccountInfo"),
        {{QStringLiteral("AccountNo"), ColumnType::Integer, 0, true},
         citext("AccountName", 100),
         citext("DBName", 63),
         text("SqlPath", 260),
         integer("VersionFlag"),
         optionFlag("PosFlag"),
         optionFlag("UseOA"),
         optionFlag("HideFlag"),
         integer("Statues"),
         text("OrgDptNo", 20),
         {QStringLiteral("StorageCountType"), ColumnType::Integer, 0, true, QStringLiteral("0")},
         {QStringLiteral("GetBillType"), ColumnType::Integer, 0, true, QStringLiteral("0")},
         {QStringLiteral("OrderNoLength"), ColumnType::Integer, 0, true, QStringLiteral("4")},
         optionFlag("MinusStorage"),
         optionFlag("UnderCostSale"),
         optionFlag("PrintPrivew"),
         optionFlag("DayAlarm"),
         optionFlag("BirthAlarm"),
         {QStringLiteral("AlarmBeforeDay"), ColumnType::Integer, 0, true, QStringLiteral("0")},
         {QStringLiteral("SGetPriceType"), ColumnType::Integer, 0, true, QStringLiteral("0")},
         {QStringLiteral("BuyPriceType"), ColumnType::Integer, 0, true, QStringLiteral("0")},
         {QStringLiteral("CPriceY"), ColumnType::Decimal, 0, true, QStringLiteral("1")},
         {QStringLiteral("CPriceX"), ColumnType::Decimal, 0, true, QStringLiteral("1")}},
        {QStringLiteral("AccountNo")},
        {{QStringLiteral("AccountName")}, {QStringLiteral("DBName")}}};
}

Catalog::Account accountFrom(const SqlRows& q)
{
    Catalog::Account a;
    const QSqlRecord rec = q.record();
    // Column names are stored lower-cased so the lookups below work whatever case the engine
    // reports.
    for (int i = 0; i < rec.count(); ++i)
        a.row.insert(rec.fieldName(i).toLower(), q.value(i));
    a.accountNo = a.row.value(QStringLiteral("accountno")).toInt();
    a.accountName = a.row.value(QStringLiteral("accountname")).toString();
    a.dbName = a.row.value(QStringLiteral("dbname")).toString();
    // Only a stored 1 counts as set; NULL or any other value gives false.
    a.posFlag = a.row.value(QStringLiteral("posflag")).toInt() == 1;
    a.hidden = a.row.value(QStringLiteral("hideflag")).toInt() == 1;
    return a;
}

// Reads only the first row; a result with no rows gives nullopt.
std::optional<Catalog::Account> first(SqlRows q)
{
    if (q.next())
        return accountFrom(q);
    return std::nullopt;
}

void createAccountInfo(Connection& conn)
{
    // Runs before and outside the transaction that creates the table.
    if (conn.engine() == Engine::Postgres)
        conn.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // A concurrent creation is tolerated. A UniqueViolation, or any error after which the table
    // exists, is swallowed, and every other failure is rethrown.
    try {
        inTransaction(conn, [&] { createTables(conn, {accountInfoTable()}); });
    } catch (const DbError& e) {
        // Another client created it at the same moment.
        if (e.kind() != DbError::Kind::UniqueViolation &&
            !conn.dialect().tableNames(conn).contains(QStringLiteral("accountinfo"),
                                                      Qt::CaseInsensitive))
            throw;
    }
}

} // namespace

void Catalog::ensure(const ServerAddress& address)
{
    Connection conn(QStringLiteral("catalog-setup"));
    QString error;
    // On PostgreSQL a failed open of MSDB is taken as a missing catalogue database. On SQLite it
    // is final.
    if (!conn.open(address, QStringLiteral("MSDB"), 35, &error)) {
        if (address.engine() == Engine::Sqlite)
            throw std::runtime_error(error.toStdString());
        // The catalogue database itself may be missing on a new server.
        Connection maintenance(QStringLiteral("catalog-create"));
        // Connects to the server's postgres database only to create the catalogue database, then
        // closes that connection before reopening MSDB.
        if (!maintenance.open(address, QStringLiteral("postgres"), 35, &error))
            throw std::runtime_error(error.toStdString());
        maintenance.exec(QStringLiteral("CREATE DATABASE ") + catalogDatabaseName());
        maintenance.close();
        // A second failure to open MSDB is final.
        if (!conn.open(address, QStringLiteral("MSDB"), 35, &error))
            throw std::runtime_error(error.toStdString());
    }
    // Matched case-insensitively because engines report table names in different case.
    if (!conn.dialect().tableNames(conn).contains(QStringLiteral("accountinfo"),
                                                  Qt::CaseInsensitive))
        createAccountInfo(conn);
    // Whoever opens the catalogue first after a restore died half-way puts its
    // books right again.
    for (const QString& problem : RestoreStaging::repair(conn))
        qWarning("leftover of an interrupted restore: %s", qPrintable(problem));
}

QList<Catalog::Account> Catalog::visibleAccounts(Connection& catalog)
{
    QList<Account> list;
    // Lists only rows of this product's VersionFlag. A NULL HideFlag counts as visible.
    SqlRows q = catalog.exec(QStringLiteral("SELECT * FROM AccountInfo WHERE VersionFlag = ? "
                                              "AND COALESCE(HideFlag, 0) = 0 ORDER BY AccountNo"),
                               {ProductVersionFlag});
    while (q.next())
        list << accountFrom(q);
    return list;
}

std::optional<Catalog::Account> Catalog::findAccount(Connection& catalog, int accountNo)
{
    return first(
        catalog.exec(QStringLiteral("SELECT * FROM AccountInfo WHERE AccountNo = ?"), {accountNo}));
}

std::optional<Catalog::Account> Catalog::findByDbName(Connection& catalog, const QString& dbName)
{
    return first(
        catalog.exec(QStringLiteral("SELECT * FROM AccountInfo WHERE DBName = ?"), {dbName}));
}

bool Catalog::accountNameExists(Connection& catalog, const QString& accountName)
{
    // Only tests for a row; the row is not read.
    return catalog.hasRows(QStringLiteral("SELECT 1 FROM AccountInfo WHERE AccountName = ?"),
                           {accountName});
}

int Catalog::registerAccount(Connection& catalog, const QString& accountName, const QString& dbName,
                             const QString& sqlPath)
{
    // Declared outside the loop so the transaction lambda can set it and the return can read it.
    int accountNo = 0;
    // Two clients registering at once both read the same maximum; the primary key
    // refuses the second, which then simply takes the next number.
    for (int attempt = 0;; ++attempt) {
        try {
            // The maximum is read and the row inserted in the same transaction. Numbers 1, 2 and 5
            // give 6, and an empty table gives 1.
            inTransaction(catalog, [&] {
                accountNo = catalog
                                .scalar(QStringLiteral(
                                    "SELECT COALESCE(MAX(AccountNo), 0) + 1 FROM AccountInfo"))
                                .toInt();
                // PosFlag and UseOA start at 0; HideFlag is not set.
                catalog.exec(
                    QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, "
                                   "SqlPath, VersionFlag, PosFlag, UseOA) "
                                   "VALUES (?, ?, ?, ?, ?, 0, 0)"),
                    {accountNo, accountName, dbName, sqlPath, ProductVersionFlag});
            });
            return accountNo;
        } catch (const DbError& e) {
            // A unique violation counts as a taken number only when neither the database name nor
            // the account name is registered yet. Otherwise the clash is with an existing book and
            // the error is rethrown.
            const bool numberTaken = e.kind() == DbError::Kind::UniqueViolation &&
                                     !findByDbName(catalog, dbName) &&
                                     !accountNameExists(catalog, accountName);
            // attempt runs from 0, so there are at most six tries; the failure at attempt 5 is
            // thrown.
            if (!numberTaken || attempt >= 5)
                throw;
        }
    }
}

void Catalog::deleteAccountRow(Connection& catalog, int accountNo)
{
    catalog.exec(QStringLiteral("DELETE FROM AccountInfo WHERE AccountNo = ?"), {accountNo});
}

void Catalog::setOrgDptNo(Connection& catalog, int accountNo, const QString& orgDptNo)
{
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo = ? WHERE AccountNo = ?"),
                 {orgDptNo, accountNo});
}

void Catalog::setHidden(Connection& catalog, int accountNo, bool hidden)
{
    // Stored as 1 or 0, the values accountFrom reads back.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = ? WHERE AccountNo = ?"),
                 {hidden ? 1 : 0, accountNo});
}

void Catalog::unhideAll(Connection& catalog)
{
    // Clears every row, whatever its VersionFlag.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = 0"));
}
