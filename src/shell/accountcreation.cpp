/*
 * Checks the names for new account books, creates and registers the books, and loads, checks and
 * saves their options without any window code. CreateAccountBook wraps createAndRegister, which
 * first creates the database and then registers it in the catalogue reached through MSDB. If
 * registration fails, it drops the database again. Options are read from a catalogue row by
 * parametersOf and checked by validateParameters. saveParameters writes them back, then rereads
 * the row and refreshes the open book's settings when the row belongs to that book.
 */
#include "shell/accountcreation.h"

#include "base/paths.h"
#include "book/catalog.h"
#include "book/session.h"
#include "shell/defaultbook.h"
#include "shell/login.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"

#include <stdexcept>

namespace
{

// ok is false; of the refusals below, only the leading-digit case passes a caption.
AccountCreation::CheckResult refuse(AccountCreation::Field field, const QString& message,
                                    const QString& caption = {})
{
    return {false, field, message, caption};
}

// The callback is optional: an empty std::function is skipped, so callers may pass nothing.
void report(const AccountCreation::Progress& progress, int steps)
{
    if (progress)
        progress(steps);
}

// Both ends are included: inRange(12, 1, 12) is true and inRange(0, 1, 12) is false.
bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A missing row becomes a DbError of kind StateChanged, because the book can be gone by the time
// its number is used.
Catalog::Account accountRow(Connection& catalog, int accountNo)
{
    const auto account = Catalog::findAccount(catalog, accountNo);
    if (!account)
        throw DbError(
            DbError::Kind::StateChanged,
            QStringLiteral("The account book is no longer in the list of account books."));
    return *account;
}

// Columns are read by lower-case name. A flag is true only for the value 1, so 2 or null read as
// false. A null or missing number reads as 0, because QVariant::toInt gives 0 for those.
AccountCreation::Parameters parametersOf(const Catalog::Account& account)
{
    const QVariantMap& r = account.row;
    auto flag = [&](const char* column) { return r.value(QLatin1String(column)).toInt() == 1; };
    auto number = [&](const char* column) { return r.value(QLatin1String(column)).toInt(); };
    auto coefficient = [&](const char* column) {
        const QVariant v = r.value(QLatin1String(column));
        // A null coefficient becomes 1, the same as the Parameters default, so such a row still
        // passes the greater-than-zero check.
        return v.isNull() ? Decimal(1) : Decimal::fromVariant(v);
    };
    AccountCreation::Parameters p;
    p.minusStorage = flag("minusstorage");
    p.useOA = flag("useoa");
    p.underCostSale = flag("undercostsale");
    p.printPreview = flag("printprivew");
    p.birthAlarm = flag("birthalarm");
    p.alarmBeforeDay = number("alarmbeforeday");
    p.sGetPriceType = number("sgetpricetype");
    p.cPriceY = coefficient("cpricey");
    p.buyPriceType = number("buypricetype");
    p.cPriceX = coefficient("cpricex");
    p.orderNoLength = number("ordernolength");
    p.storageCountType = number("storagecounttype");
    p.getBillType = number("getbilltype");
    return p;
}

// Rereads the options of the open book; a row of another book changes nothing.
void reloadSettings(const Catalog::Account& account, BookSettings& settings)
{
    // The book is matched on both number and database name, with the name compared without case; a
    // row of another book returns before settings is touched.
    if (account.accountNo != settings.intAccountNo ||
        account.dbName.compare(settings.strDBName, Qt::CaseInsensitive) != 0)
        return;
    // Starting from a copy keeps any field that GetAccountSet leaves alone. settings is assigned
    // only after GetAccountSet returns, so a throw leaves it unchanged.
    BookSettings reread = settings;
    Login::GetAccountSet(account, reread);
    // These five values are restored from the login-time settings rather than taken from the row.
    reread.strDataPath = settings.strDataPath;
    reread.blnUseOA = settings.blnUseOA;
    reread.strDefStoreNo = settings.strDefStoreNo;
    reread.strDefClientNo = settings.strDefClientNo;
    reread.strDefSupplierNo = settings.strDefSupplierNo;
    settings = reread;
}

} // namespace

// The checks run in order and the first failure wins: empty names, the Demo prefix, a leading
// digit, the identifier rule, the catalogue name, the catalogue database, then the server. For
// example, "Demo1" is refused on the prefix before the digit check runs.
AccountCreation::CheckResult AccountCreation::CheckAccount(Connection& catalog,
                                                           const QString& accountName,
                                                           const QString& dbName)
{
    if (accountName.isEmpty())
        return refuse(Field::AccountName,
                      QStringLiteral("The account-book name can not be empty !"));
    if (dbName.isEmpty())
        return refuse(Field::DbName, QStringLiteral("The database name can not be empty !"));
    // The check is case-sensitive, so "demo1" gets past it.
    if (dbName.startsWith(QLatin1String("Demo"), Qt::CaseSensitive))
        return refuse(Field::DbName,
                      QStringLiteral("the name of  database name can not include Demo"));
    // front() is reached only with a non-empty name, because the empty case returned above.
    if (dbName.front().isDigit())
        return refuse(Field::DbName,
                      QStringLiteral("The first letter of the accout name and database name "
                                     "should be letter!  "),
                      QStringLiteral("hint"));
    // The name becomes a file or database name: only identifiers get that far.
    if (!isValidDatabaseName(dbName))
        return refuse(Field::DbName,
                      QStringLiteral("The database name may only hold letters, digits and \"_\", "
                                     "must begin with a letter and can be at most 63 characters "
                                     "long!"));
    if (Catalog::accountNameExists(catalog, accountName))
        return refuse(Field::AccountName,
                      QStringLiteral("The same name of account book or database name  exist!"));
    if (Catalog::findByDbName(catalog, dbName))
        return refuse(Field::DbName, QStringLiteral("The same name of account book or Database "
                                                    "Name Name exist!"));
    // Finds a database that exists on the server but has no catalogue row.
    if (AccountBook::exists(catalog.address(), dbName))
        return refuse(Field::DbName,
                      QStringLiteral("A database of this name already exists on the server!"));
    // A default CheckResult: ok is true, the field is Field::None and both texts are empty.
    return {};
}

int AccountCreation::createAndRegister(const ServerAddress& address, const QString& accountName,
                                       const QString& dbName,
                                       AccountBook::BookTemplate bookTemplate,
                                       const Progress& progress)
{
    // Protects direct callers that skipped CheckAccount; nothing has been created when this
    // throws.
    if (accountName.isEmpty() || dbName.isEmpty())
        throw std::invalid_argument("The account-book name and the database name are needed.");
    // The reported steps add up to 90: 20 before creation, 20 after it and 50 after registration.
    report(progress, 20);
    // If creation throws, nothing has been registered yet, and the exception goes straight to the
    // caller.
    AccountBook::create(address, dbName, ProgramModules(), DefaultBook::adminInitialPassword(),
                        bookTemplate);
    report(progress, 20);
    int accountNo = 0;
    try {
        // The catalogue connection is opened inside the try, so a failed connection also drops the
        // new database.
        Connection catalog(QStringLiteral("account-register"));
        catalog.openOrThrow(address, QStringLiteral("MSDB"), 35);
        accountNo = Catalog::registerAccount(catalog, accountName, dbName, Paths::dataFolder());
    } catch (const std::exception& e) {
        // The reason is kept so that a failed drop is appended to it instead of replacing it.
        QString reason = QString::fromUtf8(e.what());
        try {
            AccountBook::drop(address, dbName);
        } catch (const std::exception& dropError) {
            reason += QStringLiteral(" The database %1 could not be removed again: %2")
                          .arg(dbName, QString::fromUtf8(dropError.what()));
        }
        // Thrown whether or not the drop worked, so the caller sees the registration failure in
        // every case.
        throw std::runtime_error(reason.toStdString());
    }
    report(progress, 50);
    return accountNo;
}

AccountCreation::Created AccountCreation::CreateAccountBook(const ServerAddress& address,
                                                            const QString& accountName,
                                                            const QString& dbName,
                                                            AccountBook::BookTemplate bookTemplate,
                                                            const Progress& progress)
{
    try {
        // On success the error stays empty and the number is the one registerAccount returned.
        return {true, {}, createAndRegister(address, accountName, dbName, bookTemplate, progress)};
    } catch (const std::exception& e) {
        // Any std::exception from creation, registration or the drop becomes the message, and
        // accountNo stays 0.
        return {false, QStringLiteral("Setting up the account book has failed!The reason:") +
                           QString::fromUtf8(e.what())};
    }
}

AccountCreation::Parameters AccountCreation::loadParameters(Connection& catalog, int accountNo)
{
    // Throws DbError through accountRow when the book's row is gone.
    return parametersOf(accountRow(catalog, accountNo));
}

// Returns only the first rule that fails; an empty string means the values can be stored.
QString AccountCreation::validateParameters(const Parameters& p)
{
    if (!inRange(p.orderNoLength, 1, 12))
        return QStringLiteral("The length of bill must be between 1 and 12!");
    // One message covers both coefficients, and zero counts as a failure.
    if (p.cPriceY <= Decimal(0) || p.cPriceX <= Decimal(0))
        return QStringLiteral("The coefficient A must be greater than 0!");
    if (p.alarmBeforeDay < 0)
        return QStringLiteral("The days before the birthday can not be negative!");
    // The price and storage rules accept 0 to 3, the bill rule 0 or 1; for example, getBillType 2
    // is refused here.
    if (!inRange(p.sGetPriceType, 0, 3) || !inRange(p.buyPriceType, 0, 3) ||
        !inRange(p.storageCountType, 0, 3) || !inRange(p.getBillType, 0, 1))
        return QStringLiteral("Please choose one of the listed rules!");
    return {};
}

void AccountCreation::saveParameters(Connection& catalog, int accountNo, const Parameters& p,
                                     BookSettings& settings)
{
    // The value list must follow the placeholder order: thirteen options, then AccountNo. The
    // Decimal coefficients go in through toVariant.
    catalog.exec(
        QStringLiteral("UPDATE AccountInfo SET MinusStorage = ?, UseOA = ?, UnderCostSale = ?, "
                       "PrintPrivew = ?, BirthAlarm = ?, AlarmBeforeDay = ?, SGetPriceType = ?, "
                       "CPriceY = ?, BuyPriceType = ?, CPriceX = ?, OrderNoLength = ?, "
                       "StorageCountType = ?, GetBillType = ? WHERE AccountNo = ?"),
        {p.minusStorage, p.useOA, p.underCostSale, p.printPreview, p.birthAlarm, p.alarmBeforeDay,
         p.sGetPriceType, p.cPriceY.toVariant(), p.buyPriceType, p.cPriceX.toVariant(),
         p.orderNoLength, p.storageCountType, p.getBillType, accountNo});
    // A row that is gone makes accountRow throw.
    reloadSettings(accountRow(catalog, accountNo), settings);
}
