/*
 * Supplies the default book's database name, account name and first administrator password, and
 * creates that book when needed. CreateDemoAccount makes sure the catalogue exists, then opens it
 * and creates an empty book only when the catalogue has no book of this product and neither the
 * default database name nor the default account name is taken.
 */
#include "shell/defaultbook.h"

#include "base/inifile.h"
#include "base/paths.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/accountcreation.h"
#include "sql/connection.h"

#include <stdexcept>

QString DefaultBook::dbName()
{
    const QString fromEnv = qEnvironmentVariable("ORVEK_DEFAULT_DB");
    // Any value that isValidDatabaseName refuses falls back to the fixed name, so a bad variable
    // never reaches the catalogue checks.
    return isValidDatabaseName(fromEnv) ? fromEnv : QStringLiteral("Zudem9");
}

QString DefaultBook::accountName()
{
    return QStringLiteral("Orvek(Default)");
}

QString DefaultBook::adminInitialPassword()
{
    return ReadIniString(Paths::configFile(), QStringLiteral("Setup"),
                         QStringLiteral("AdminInitialPassword"));
}

bool DefaultBook::CreateDemoAccount(const ServerAddress& address, QString* error)
{
    try {
        Catalog::ensure(address);
        Connection catalog(QStringLiteral("default-book"));
        catalog.openOrThrow(address, QStringLiteral("MSDB"), 35);
        const QString dbName = DefaultBook::dbName();
        // Any catalogue row carrying this product's version flag counts as an existing book,
        // whatever its names.
        const bool anyBook =
            catalog.hasRows(QStringLiteral("SELECT 1 FROM AccountInfo WHERE VersionFlag = ?"),
                            {Catalog::ProductVersionFlag});
        // True here means there was nothing to do, so the result alone does not tell a skipped
        // creation from a new book.
        if (anyBook || Catalog::findByDbName(catalog, dbName) ||
            Catalog::accountNameExists(catalog, accountName()))
            return true;
        AccountCreation::createAndRegister(address, accountName(), dbName,
                                           AccountBook::BookTemplate::Empty);
        return true;
    } catch (const std::exception& e) {
        // error may be null; the reason is then dropped and only the false result reports the
        // failure.
        if (error)
            *error = QStringLiteral("Created the Default Account has failed! Reason:") +
                     QString::fromUtf8(e.what());
        return false;
    }
}
