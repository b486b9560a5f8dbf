/*
 * Tests operator and administrator login, the copying of catalogue account settings into session
 * settings, the one-time creation of a default book, and where server credentials are stored. The
 * book's users are inserted directly with hashed passwords. They include a name and a password
 * with quotes, a stopped operator and a stopped system user. Login::Result carries ok, the error
 * text and the operator found.
 */
#include "base/inifile.h"
#include "base/password.h"
#include "base/paths.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/defaultbook.h"
#include "shell/login.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QFile>
#include <QtTest>

class TestLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void operatorLogin_data();
    void operatorLogin();
    void administratorLogin();
    void accountOptionsReachTheSession();
    void defaultBookIsMadeOnceWithTheConfiguredPassword();
    void passwordsNeverGoToTheIniFile();

private:
    void addUser(const QString& no, const QString& name, const QString& password, int system,
                 int stopped);
    TestEnv env;
    QString book;
    // Connection to the test book, opened in initTestCase.
    Connection conn{QStringLiteral("tst")};
};

void TestLogin::addUser(const QString& no, const QString& name, const QString& password, int system,
                        int stopped)
{
    // UserCode repeats the number, and the password is stored as Password::hash of the given text.
    conn.exec(
        QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, SystemFlag, "
                       "StopFlag) VALUES (?, ?, ?, ?, ?, ?)"),
        {no, no, name, Password::hash(password), system, stopped});
}

void TestLogin::initTestCase()
{
    // The second argument becomes the administrator's password, used by the administrator rows
    // below.
    book = env.createBook(QStringLiteral("book"), QStringLiteral("adminpw"));
    QVERIFY(env.open(conn, book));
    addUser(QStringLiteral("1111000002"), QStringLiteral("Zhang O'Neil"), QStringLiteral("pw'1"), 0,
            0);
    addUser(QStringLiteral("1111000003"), QStringLiteral("Stopped"), QStringLiteral("pw"), 0, 1);
    addUser(QStringLiteral("1111000004"), QStringLiteral("Old admin"), QStringLiteral("pw"), 1, 1);
}

void TestLogin::operatorLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    QTest::newRow("ok with quotes") << "Zhang O'Neil"
                                    << "pw'1"
                                    << "";
    // Spaces are trimmed and case is ignored, so " zhang o'neil " finds "Zhang O'Neil".
    QTest::newRow("name is trimmed, any case") << " zhang o'neil "
                                               << "pw'1"
                                               << "";
    QTest::newRow("wrong password") << "Zhang O'Neil"
                                    << "pw"
                                    << "The password imported is wrong!";
    QTest::newRow("unknown") << "Nobody"
                             << "pw"
                             << "The User Name imported is wrong!";
    // A stopped operator gets the same message as an unknown name.
    QTest::newRow("stopped") << "Stopped"
                             << "pw"
                             << "The User Name imported is wrong!";
    // A name and password made of SQL quoting find no user.
    QTest::newRow("injection attempt") << "x' OR '1'='1"
                                       << "x' OR '1'='1"
                                       << "The User Name imported is wrong!";
    QTest::newRow("administrator") << "Administrator"
                                   << "adminpw"
                                   << "";
}

void TestLogin::operatorLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, error);
    const Login::Result r = Login::CheckOPerator(conn, name, password);
    // Success means empty error text, and on success the operator number is filled in.
    QCOMPARE(r.ok, error.isEmpty());
    QCOMPARE(r.error, error);
    if (r.ok)
        QVERIFY(!r.op.strUserNo.isEmpty());
}

void TestLogin::administratorLogin()
{
    // A user without the system flag is refused even with the right password.
    QCOMPARE(Login::checkAdministrator(conn, QStringLiteral("Zhang O'Neil"), QStringLiteral("pw'1"))
                 .error,
             QStringLiteral("Olny administrator can do it!"));
    QCOMPARE(
        Login::checkAdministrator(conn, QStringLiteral("Administrator"), QStringLiteral("x")).error,
        QStringLiteral("The password imported is wrong!"));
    // The stopped system user gets its own message.
    QCOMPARE(
        Login::checkAdministrator(conn, QStringLiteral("Old admin"), QStringLiteral("pw")).error,
        QStringLiteral("该用户帐号已停止！请与系统管理员联系"));
    QVERIFY(
        Login::checkAdministrator(conn, QStringLiteral("Administrator"), QStringLiteral("adminpw"))
            .ok);
    // Both system users are listed, the stopped one included, in this order.
    QCOMPARE(Login::administratorNames(conn),
             QStringList({QStringLiteral("Administrator"), QStringLiteral("Old admin")}));
}

void TestLogin::accountOptionsReachTheSession()
{
    Connection catalog(QStringLiteral("cat"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    // Catalogue settings for this book, read back below. The default store comes from the ini
    // file's Select section instead.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET GetBillType = 1, OrderNoLength = 6, "
                                "MinusStorage = 1, OrgDptNo = '0011' WHERE DBName = ?"),
                 {book});
    WriteIniString(Paths::configFile(), QStringLiteral("Select"), QStringLiteral("StoreNo"),
                   QStringLiteral("S01"));
    const auto account = Catalog::findByDbName(catalog, book);
    QVERIFY(account);
    BookSettings c;
    // GetAccountSet copies the catalogue row and the ini store into c.
    Login::GetAccountSet(*account, c);
    QCOMPARE(c.strDBName, book);
    QCOMPARE(c.intGetBillType, 1);
    QCOMPARE(c.intOrderNoLength, 6);
    QVERIFY(c.blnMinusStorage);
    QCOMPARE(c.strOrgDptNo, QStringLiteral("0011"));
    QCOMPARE(c.strDefStoreNo, QStringLiteral("S01"));
}

void TestLogin::defaultBookIsMadeOnceWithTheConfiguredPassword()
{
    QString error;
    Connection catalog(QStringLiteral("cat"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    // A book of this program exists already: nothing is made.
    QVERIFY2(DefaultBook::CreateDemoAccount(env.address(), &error), qPrintable(error));
    QVERIFY(!Catalog::findByDbName(catalog, DefaultBook::dbName()));

    // Once every listed book has VersionFlag 3, the same call makes the default book, and its
    // administrator password comes from Setup/AdminInitialPassword.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET VersionFlag = 3"));
    WriteIniString(Paths::configFile(), QStringLiteral("Setup"),
                   QStringLiteral("AdminInitialPassword"), QStringLiteral("first-pw"));
    QVERIFY2(DefaultBook::CreateDemoAccount(env.address(), &error), qPrintable(error));
    const auto made = Catalog::findByDbName(catalog, DefaultBook::dbName());
    QVERIFY(made);
    QCOMPARE(made->accountName, QStringLiteral("Orvek(Default)"));
    Connection fresh(QStringLiteral("fresh"));
    QVERIFY(env.open(fresh, DefaultBook::dbName()));
    QVERIFY(Login::CheckOPerator(fresh, QStringLiteral("Administrator"), QStringLiteral("first-pw"))
                .ok);
    fresh.close();

    // Once it exists (also under another variant) no second one is made.
    catalog.exec(QStringLiteral("UPDATE AccountInfo SET VersionFlag = 3"));
    QVERIFY2(DefaultBook::CreateDemoAccount(env.address(), &error), qPrintable(error));
    // Two books remain, the test's own and one default book.
    QCOMPARE(catalog.scalar(QStringLiteral("SELECT COUNT(*) FROM AccountInfo")).toInt(), 2);
}

void TestLogin::passwordsNeverGoToTheIniFile()
{
    ServerAddress a;
    // The password holds a colon and a backslash, which the password file must escape.
    a.server = QStringLiteral("db.example:5433");
    a.login = QStringLiteral("orvek");
    a.password = QStringLiteral("p:w\\d");
    QVERIFY(ServerConfig::save(a));
    QFile ini(Paths::configFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("p:w"));
    QFile pass(Paths::pgPassFile());
    QVERIFY(pass.open(QIODevice::ReadOnly));
    // The password file must not be readable by group or others.
    QCOMPARE(pass.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Fields are host:port, any database, login and password, with ':' and '\' escaped by a
    // backslash.
    QVERIFY(pass.readAll().contains("db.example:5433:*:orvek:p\\:w\\\\d"));
    const ServerAddress loaded = ServerConfig::load();
    QCOMPARE(loaded.server, a.server);
    QCOMPARE(loaded.login, a.login);
    // None of it was written to the ini file, so the loaded address has no password.
    QVERIFY(loaded.password.isEmpty());
}

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
