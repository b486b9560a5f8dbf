/*
 * Checks account-book creation against a live server and the "MSDB" catalogue: CheckAccount's
 * exact messages, fields and captions; that CreateAccountBook registers the book and its
 * administrator, or leaves no database or catalogue row behind when it fails; what the demo
 * template holds; and how book parameters are saved, read back, pushed into an open book's session
 * settings and validated. initTestCase must run first: it makes the "taken" book and a server
 * database missing from the catalogue, which later rows rely on. Every database named through
 * newDbName is dropped in cleanupTestCase if it exists then.
 */
#include "base/inifile.h"
#include "base/paths.h"
#include "book/catalog.h"
#include "shell/accountcreation.h"
#include "shell/login.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "support/testenv.h"

#include <QtTest>

using namespace AccountCreation;

class TestAccountCreation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void checkAccount_data();
    void checkAccount();
    void creationRegistersTheBookAndItsAdministrator();
    void failedCreationLeavesNothing_data();
    void failedCreationLeavesNothing();
    void demoBookHoldsTheDemonstrationCompany();
    void parametersAreStoredAndReachTheOpenBooksSession();
    void parametersOfAnotherBookLeaveTheSession();
    void invalidParametersAreRefused_data();
    void invalidParametersAreRefused();

private:
    // A database name for this run, dropped at the end when it was made.
    QString newDbName(const QString& base);

    // Owns the test server and books; the other members depend on it.
    TestEnv env;
    // Connection to the catalogue database, opened in initTestCase and shared by every test.
    Connection catalog{QStringLiteral("tst-catalog")};
    // A book created and registered in the catalogue, used for name clashes and for the parameter
    // tests.
    QString takenDb;
    // A database that exists on the server but has no catalogue row.
    QString orphanDb;
    // Database names to drop in cleanupTestCase; only names taken through newDbName are added.
    QStringList made;
};

QString TestAccountCreation::newDbName(const QString& base)
{
    const QString name = env.uniqueDbName(base);
    made << name;
    return name;
}

void TestAccountCreation::initTestCase()
{
    takenDb = env.createBook(QStringLiteral("taken"));
    // A database on the server that the catalogue does not list.
    orphanDb = newDbName(QStringLiteral("orphan"));
    // Made directly with AccountBook, not CreateAccountBook, so no catalogue row is written for
    // it.
    AccountBook::create(env.address(), orphanDb, ProgramModules(), QString());
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
}

void TestAccountCreation::cleanupTestCase()
{
    catalog.close();
    // The existence check is needed because many names are only checked or refused and never
    // become databases.
    for (const QString& db : std::as_const(made))
        if (AccountBook::exists(env.address(), db))
            AccountBook::drop(env.address(), db);
}

void TestAccountCreation::checkAccount_data()
{
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("caption");
    const int name = int(Field::AccountName);
    const int db = int(Field::DbName);
    // Messages are compared character for character, spaces included, so any change to the texts
    // CheckAccount returns breaks these rows.
    const QString sameName =
        QStringLiteral("The same name of account book or database name  exist!");
    const QString sameDb =
        QStringLiteral("The same name of account book or Database Name Name exist!");
    const QString invalid = QStringLiteral(
        "The database name may only hold letters, digits and \"_\", must begin with a letter and "
        "can be at most 63 characters long!");

    QTest::newRow("empty account name")
        << QString() << QStringLiteral("abc")
        << QStringLiteral("The account-book name can not be empty !") << name << QString();
    QTest::newRow("empty database name")
        << QStringLiteral("Shop") << QString()
        << QStringLiteral("The database name can not be empty !") << db << QString();
    // "Demo2" is refused while the "demo2" row below passes, so these rows expect a case-sensitive
    // prefix check.
    QTest::newRow("Demo prefix") << QStringLiteral("Shop") << QStringLiteral("Demo2")
                                 << QStringLiteral(
                                        "the name of  database name can not include Demo")
                                 << db << QString();
    QTest::newRow("demo prefix passes") << QStringLiteral("Shop") << env.uniqueDbName("demo2")
                                        << QString() << int(Field::None) << QString();
    QTest::newRow("digit first")
        << QStringLiteral("Shop") << QStringLiteral("2shop")
        << QStringLiteral(
               "The first letter of the accout name and database name should be letter!  ")
        << db << QStringLiteral("hint");
    QTest::newRow("quote") << QStringLiteral("Shop") << QStringLiteral("shop';drop") << invalid
                           << db << QString();
    QTest::newRow("space") << QStringLiteral("Shop") << QStringLiteral("my shop") << invalid << db
                           << QString();
    // 64 characters fail, so 63 is the longest name accepted, as the message says.
    QTest::newRow("64 characters")
        << QStringLiteral("Shop") << QStringLiteral("s").repeated(64) << invalid << db << QString();
    // "TAKEN" clashes with the book named "taken", so account names are expected to be compared
    // without regard to case.
    QTest::newRow("account name taken, other case")
        << QStringLiteral("TAKEN") << env.uniqueDbName("fresh") << sameName << name << QString();
    QTest::newRow("database listed, other case")
        << QStringLiteral("Shop") << takenDb.toUpper() << sameDb << db << QString();
    // Only a server lookup can find this clash, because the catalogue has no row for orphanDb.
    QTest::newRow("database on the server only")
        << QStringLiteral("Shop") << orphanDb
        << QStringLiteral("A database of this name already exists on the server!") << db
        << QString();
}

void TestAccountCreation::checkAccount()
{
    QFETCH(QString, accountName);
    QFETCH(QString, dbName);
    QFETCH(QString, message);
    QFETCH(int, field);
    QFETCH(QString, caption);
    const CheckResult result = CheckAccount(catalog, accountName, dbName);
    // A row passes exactly when the expected message is empty; field and caption are checked for
    // passing rows too (Field::None, empty caption).
    QCOMPARE(result.ok, message.isEmpty());
    QCOMPARE(result.message, message);
    QCOMPARE(int(result.field), field);
    QCOMPARE(result.caption, caption);
}

void TestAccountCreation::creationRegistersTheBookAndItsAdministrator()
{
    // The administrator's first password is taken from the Setup section of the config file, which
    // is written before creation.
    QVERIFY(WriteIniString(Paths::configFile(), QStringLiteral("Setup"),
                           QStringLiteral("AdminInitialPassword"), QStringLiteral("first-pw")));
    const QString db = newDbName(QStringLiteral("fresh"));
    QList<int> steps;
    const Created created =
        CreateAccountBook(env.address(), QStringLiteral("Fresh Ltd"), db,
                          AccountBook::BookTemplate::Empty, [&](int s) { steps << s; });
    QVERIFY2(created.ok, qPrintable(created.error));
    // The progress callback is expected to get exactly these values in this order for an empty
    // book.
    QCOMPARE(steps, (QList<int>{20, 20, 50}));

    const auto row = Catalog::findByDbName(catalog, db);
    QVERIFY(row);
    QCOMPARE(row->accountNo, created.accountNo);
    QCOMPARE(row->accountName, QStringLiteral("Fresh Ltd"));
    // A new catalogue row must carry the product version flag of Catalog.
    QCOMPARE(row->row.value(QStringLiteral("versionflag")).toInt(), Catalog::ProductVersionFlag);

    Connection book(QStringLiteral("tst-fresh"));
    QVERIFY(env.open(book, db));
    QVERIFY(
        Login::CheckOPerator(book, QStringLiteral("Administrator"), QStringLiteral("first-pw")).ok);
    // Logging in with an empty password must fail, so the configured password has replaced any
    // default.
    QVERIFY(!Login::CheckOPerator(book, QStringLiteral("Administrator"), QString()).ok);
    // An empty book has no demonstration data.
    QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods")).toInt(), 0);
}

void TestAccountCreation::failedCreationLeavesNothing_data()
{
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("dbName");
    // The catalogue refuses the second "taken": the database made before must go.
    QTest::newRow("registration refused") << QStringLiteral("taken") << newDbName("refused");
    QTest::newRow("invalid database name") << QStringLiteral("Shop") << QStringLiteral("bad name");
    // This database existed before the call, so the failure path must not drop a database it did
    // not make.
    QTest::newRow("database already there") << QStringLiteral("Orphan Ltd") << orphanDb;
}

void TestAccountCreation::failedCreationLeavesNothing()
{
    QFETCH(QString, accountName);
    QFETCH(QString, dbName);
    const bool existedBefore = AccountBook::exists(env.address(), dbName);
    const Created created =
        CreateAccountBook(env.address(), accountName, dbName, AccountBook::BookTemplate::Demo);
    QVERIFY(!created.ok);
    QVERIFY2(created.error.startsWith(
                 QStringLiteral("Setting up the account book has failed!The reason:")),
             qPrintable(created.error));
    // The prefix is 50 characters long, so this asks for at least three characters of reason after
    // it.
    QVERIFY(created.error.size() > 52); // the reason follows
    // Comparing with the state before covers both cases: a database the failed creation made must
    // be gone, and one that was already there must still be there.
    QCOMPARE(AccountBook::exists(env.address(), dbName), existedBefore);
    QVERIFY(!Catalog::findByDbName(catalog, dbName));
}

void TestAccountCreation::demoBookHoldsTheDemonstrationCompany()
{
    const QString db = newDbName(QStringLiteral("showcase"));
    const Created created = CreateAccountBook(env.address(), QStringLiteral("Showcase"), db,
                                              AccountBook::BookTemplate::Demo);
    QVERIFY2(created.ok, qPrintable(created.error));
    Connection book(QStringLiteral("tst-demo"));
    QVERIFY(env.open(book, db));
    // Every listed table must have at least three rows; the table name is the failure message.
    for (const char* table : {"JBStore", "JBGoods", "JBClient", "JBSupplier"})
        QVERIFY2(
            book.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt() >=
                3,
            table);
    // Keys are the organisation code and a six-digit running number.
    QVERIFY(!book.hasRows(QStringLiteral("SELECT 1 FROM JBGoods WHERE GoodsNo NOT LIKE '1111%' "
                                         "OR LENGTH(GoodsNo) <> 10")));
    // Stock is valued at cost, to the cent.
    QVERIFY(!book.hasRows(QStringLiteral(
        "SELECT 1 FROM CKCurrStore s JOIN JBGoods g ON g.GoodsNo = s.GoodsNo "
        "WHERE s.CostPrice <> g.CostPrice OR ROUND(s.Quantity * s.CostPrice, 2) <> s.Amount")));
    // Without this, an empty stock table would let the valuation check above pass trivially.
    QVERIFY(book.hasRows(QStringLiteral("SELECT 1 FROM CKCurrStore")));

    // Demo operators log in with an empty password and are not administrators.
    const Login::Result sales = Login::CheckOPerator(book, QStringLiteral("Sales"), QString());
    QVERIFY2(sales.ok, qPrintable(sales.error));
    // The demo login succeeds, yet the administrator check must refuse the same operator.
    QVERIFY(!Login::checkAdministrator(book, QStringLiteral("Sales"), QString()).ok);
    // Exactly one operator of the demo book has the system flag set.
    QCOMPARE(
        book.scalar(QStringLiteral("SELECT COUNT(*) FROM JBUser WHERE SystemFlag = 1")).toInt(), 1);
}

namespace
{

// Every field differs from a default Parameters, so each stored or copied value shows that it was
// written.
Parameters changedParameters()
{
    Parameters p;
    p.minusStorage = true;
    p.useOA = true;
    p.underCostSale = true;
    p.printPreview = true;
    p.birthAlarm = true;
    p.alarmBeforeDay = 3;
    p.sGetPriceType = 3;
    p.cPriceY = Decimal::fromString(QStringLiteral("1.25"));
    p.buyPriceType = 2;
    p.cPriceX = Decimal::fromString(QStringLiteral("0.875"));
    p.orderNoLength = 6;
    p.storageCountType = 1;
    p.getBillType = 1;
    return p;
}

} // namespace

void TestAccountCreation::parametersAreStoredAndReachTheOpenBooksSession()
{
    const auto account = Catalog::findByDbName(catalog, takenDb);
    QVERIFY(account);
    BookSettings context;
    Login::GetAccountSet(*account, context);
    // Fields that saveParameters must leave alone; both are checked at the end.
    context.strDataPath = QStringLiteral("/kept/data");
    context.strDefStoreNo = QStringLiteral("kept-store");
    const Parameters p = changedParameters();

    // The settings belong to the same book whose account number is saved, so the session fields
    // are expected to take the new values.
    saveParameters(catalog, account->accountNo, p, context);

    const Parameters stored = loadParameters(catalog, account->accountNo);
    QCOMPARE(stored.cPriceY, p.cPriceY);
    QCOMPARE(stored.cPriceX, p.cPriceX);
    QVERIFY(stored.minusStorage && stored.useOA && stored.underCostSale && stored.printPreview &&
            stored.birthAlarm);
    QCOMPARE(stored.alarmBeforeDay, 3);
    QCOMPARE(stored.sGetPriceType, 3);
    QCOMPARE(stored.buyPriceType, 2);
    QCOMPARE(stored.orderNoLength, 6);
    QCOMPARE(stored.storageCountType, 1);
    QCOMPARE(stored.getBillType, 1);

    QVERIFY(context.blnMinusStorage && context.blnUnderCostSale && context.blnPrintPreview &&
            context.blnBirthAlarm);
    QCOMPARE(context.intAlarmBeforeDay, 3);
    QCOMPARE(context.intSGetPriceType, 3);
    QCOMPARE(context.intBuyPriceType, 2);
    QCOMPARE(context.intOrderNoLength, 6);
    QCOMPARE(context.intStorageCountType, 1);
    QCOMPARE(context.intGetBillType, 1);
    // Read at login only.
    QVERIFY(!context.blnUseOA);
    QCOMPARE(context.strDataPath, QStringLiteral("/kept/data"));
    QCOMPARE(context.strDefStoreNo, QStringLiteral("kept-store"));
}

void TestAccountCreation::parametersOfAnotherBookLeaveTheSession()
{
    const QString other = env.createBook(QStringLiteral("other"));
    const auto open = Catalog::findByDbName(catalog, takenDb);
    const auto edited = Catalog::findByDbName(catalog, other);
    QVERIFY(open && edited);
    BookSettings context;
    Login::GetAccountSet(*open, context);
    const int lengthBefore = context.intOrderNoLength;
    Parameters p = changedParameters();
    // Picks a length that differs from the session's current one, so an unwanted copy into the
    // session would show.
    p.orderNoLength = lengthBefore == 9 ? 8 : 9;

    saveParameters(catalog, edited->accountNo, p, context);

    QCOMPARE(loadParameters(catalog, edited->accountNo).orderNoLength, p.orderNoLength);
    // The settings still belong to the book that was open, not to the edited one.
    QCOMPARE(context.intAccountNo, open->accountNo);
    QCOMPARE(context.intOrderNoLength, lengthBefore);

    // A book that has left the list is reported, not silently skipped.
    QVERIFY_THROWS_EXCEPTION(DbError, saveParameters(catalog, 999999, p, context));
}

void TestAccountCreation::invalidParametersAreRefused_data()
{
    QTest::addColumn<int>("orderNoLength");
    QTest::addColumn<QString>("cPriceY");
    QTest::addColumn<QString>("cPriceX");
    QTest::addColumn<int>("alarmBeforeDay");
    QTest::addColumn<QString>("message");
    // The X coefficient rows also expect this "coefficient A" text, so both coefficients share one
    // message.
    const QString length = QStringLiteral("The length of bill must be between 1 and 12!");
    const QString coefficient = QStringLiteral("The coefficient A must be greater than 0!");
    // Lower limits that must still pass: length 1, a coefficient just above zero and 0 days.
    QTest::newRow("valid edges") << 1 << "0.000001"
                                 << "12" << 0 << QString();
    QTest::newRow("length 12") << 12 << "1"
                               << "1" << 365 << QString();
    // Lengths 0 and 13 are refused while 1 and 12 pass, so the allowed range is 1 to 12 inclusive.
    QTest::newRow("length 0") << 0 << "1"
                              << "1" << 0 << length;
    QTest::newRow("length 13") << 13 << "1"
                               << "1" << 0 << length;
    QTest::newRow("selling coefficient 0") << 4 << "0"
                                           << "1" << 0 << coefficient;
    QTest::newRow("purchase coefficient negative") << 4 << "1"
                                                   << "-0.5" << 0 << coefficient;
    QTest::newRow("negative alarm days")
        << 4 << "1"
        << "1" << -1 << QStringLiteral("The days before the birthday can not be negative!");
}

void TestAccountCreation::invalidParametersAreRefused()
{
    QFETCH(int, orderNoLength);
    QFETCH(QString, cPriceY);
    QFETCH(QString, cPriceX);
    QFETCH(int, alarmBeforeDay);
    QFETCH(QString, message);
    Parameters p;
    p.orderNoLength = orderNoLength;
    p.cPriceY = Decimal::fromString(cPriceY);
    p.cPriceX = Decimal::fromString(cPriceX);
    p.alarmBeforeDay = alarmBeforeDay;
    // An empty message means the parameters were accepted.
    QCOMPARE(validateParameters(p), message);
}

QTEST_GUILESS_MAIN(TestAccountCreation)
#include "tst_accountcreation.moc"
