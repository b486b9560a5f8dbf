#pragma once

#include "base/decimal.h"
#include "book/accountbook.h"

#include <QString>
#include <functional>

class Connection;
struct BookSettings;

// Creating account books and editing their parameters, without windows.
namespace AccountCreation
{

// The input a refused check points at, so the window can focus it.
enum class Field { None, AccountName, DbName };

struct CheckResult {
    bool ok = true;
    Field field = Field::None;
    QString message;
    QString caption; // empty: the standard hint caption
};

// Checks the names of a new book against the rules and the catalogue (and the
// server: a database without a catalogue row is taken as well). The names are
// used as given; callers trim them first.
CheckResult CheckAccount(Connection& catalog, const QString& accountName, const QString& dbName);

// Called with the steps the creation has advanced (20, 20, 50).
using Progress = std::function<void(int steps)>;

// Creates the database and registers it in the catalogue. A database is not
// part of any transaction, so a failed registration drops it again. Throws with
// the reason; nothing is left behind then. Returns the new book's number.
int createAndRegister(const ServerAddress& address, const QString& accountName,
                      const QString& dbName, AccountBook::BookTemplate bookTemplate,
                      const Progress& progress = {});

struct Created {
    bool ok = false;
    QString error; // "Setting up the account book has failed!The reason:" + reason
    int accountNo = 0;
};

// createAndRegister for the creation page: the administrator starts with the
// installation's initial password, and a failure comes back as its message.
Created CreateAccountBook(const ServerAddress& address, const QString& accountName,
                          const QString& dbName, AccountBook::BookTemplate bookTemplate,
                          const Progress& progress = {});

// The options of a book edited on the parameters page.
struct Parameters {
    bool minusStorage = false;
    bool useOA = false;
    bool underCostSale = false;
    bool printPreview = false;
    bool birthAlarm = false;
    int alarmBeforeDay = 0;
    int sGetPriceType = 0;
    Decimal cPriceY = 1;
    int buyPriceType = 0;
    Decimal cPriceX = 1;
    int orderNoLength = 4;
    int storageCountType = 0;
    int getBillType = 0;
};

// The options stored in a book's catalogue row; throws DbError when the row is
// gone.
Parameters loadParameters(Connection& catalog, int accountNo);
// Empty when the values can be stored, else the message to show.
QString validateParameters(const Parameters& parameters);
// Stores the options in the book's catalogue row (throws DbError when the row is
// gone or the update fails). When the row is the open book's, `settings` rereads
// its options from it; the data folder, the [Select] defaults and the
// office-message switch stay as they were at login.
void saveParameters(Connection& catalog, int accountNo, const Parameters& parameters,
                    BookSettings& settings);

} // namespace AccountCreation
