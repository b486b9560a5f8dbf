#pragma once

#include "sql/engine.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Connection;

// The list of account books: the table AccountInfo in the catalogue database.
namespace Catalog
{

constexpr int ProductVersionFlag = 9;

struct Account {
    int accountNo = 0;
    QString accountName;
    QString dbName;
    bool posFlag = false;
    bool hidden = false;
    QVariantMap row; // every column, for the options read into the current context
};

// Creates the catalogue database (PostgreSQL) and the AccountInfo table when missing,
// and repairs what an interrupted restore left behind (RestoreStaging::repair).
// Throws DbError or std::runtime_error with the reason.
void ensure(const ServerAddress& address);

// Books of this program that are not hidden, by number.
QList<Account> visibleAccounts(Connection& catalog);
std::optional<Account> findAccount(Connection& catalog, int accountNo);
std::optional<Account> findByDbName(Connection& catalog, const QString& dbName);
bool accountNameExists(Connection& catalog, const QString& accountName);
// Registers a book with the next number; returns that number.
int registerAccount(Connection& catalog, const QString& accountName, const QString& dbName,
                    const QString& sqlPath);
void deleteAccountRow(Connection& catalog, int accountNo);
void setOrgDptNo(Connection& catalog, int accountNo, const QString& orgDptNo);
void setHidden(Connection& catalog, int accountNo, bool hidden);
void unhideAll(Connection& catalog);

} // namespace Catalog
