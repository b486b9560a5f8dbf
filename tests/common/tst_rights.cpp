/*
 * Tests the rights module against one book seeded in initTestCase with four extra operators, and a
 * test module on which only operator "2" holds rights "01" and "02". It covers system-user checks,
 * password checks, rights of an operator on a module, the module right of the session's operator,
 * cost price masking, and the client visibility filter with its share markers. Tests switch the
 * session's operator with loginAs, and init logs in as admin again before each test so that no
 * switch carries over. visibleClients runs the generated filter in a real query, so the filter's
 * SQL and its binds are checked together.
 */
#include "base/decimal.h"
#include "base/password.h"
#include "common/costprice.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "users/rightsedit.h"

#include <QtTest>

// Operators: admin (system, seeded), "2" op1 with view+add on frmRightsTest,
// "3" op2 without rows, "4" stopped, "5_" whose number holds a LIKE wildcard.
class TestRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Restores the admin login because earlier tests leave another operator in the session through
    // loginAs.
    void init() { env.loginAsAdmin(book); }
    void systemUsers();
    void passwords_data();
    void passwords();
    void operatorRights_data();
    void operatorRights();
    void moduleRightOfTheLoggedInOperator();
    void clientFilterAndSharing();
    void costPricesAreMaskedWithoutTheRight();

private:
    // The stored password is hashed; SystemFlag is always 0 and StopFlag comes from stop, and the
    // user name is the code plus " name".
    void addUser(const QString& no, const QString& code, const QString& password, int stop = 0);
    // Only swaps the number and code held in the session, without any password check; the rights
    // calls read the operator from these.
    void loginAs(const QString& no, const QString& code);
    // Applies ClientRightFilter in a query ordered by ClientNo and returns the client numbers that
    // pass it.
    QStringList visibleClients(const QString& userNo, const QString& userCode);

    TestEnv env;
    // Kept so that init can log in to the same book again.
    QString book;
};

void TestRights::addUser(const QString& no, const QString& code, const QString& password, int stop)
{
    env.book().exec(
        QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password,"
                       " SystemFlag, StopFlag) VALUES (?, ?, ?, ?, 0, ?)"),
        {no, code, QString(code + QStringLiteral(" name")), Password::hash(password), stop});
}

void TestRights::loginAs(const QString& no, const QString& code)
{
    env.session().user.strUserNo = no;
    env.session().user.strUserCode = code;
}

void TestRights::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
    Connection& c = env.book();
    addUser(QStringLiteral("2"), QStringLiteral("op1"), QStringLiteral("it's me"));
    addUser(QStringLiteral("3"), QStringLiteral("op2"), QStringLiteral("pw"));
    // StopFlag 1 makes "gone" a stopped operator, whose correct password must still be rejected.
    addUser(QStringLiteral("4"), QStringLiteral("gone"), QStringLiteral("pw"), 1);
    // The underscore makes "5_" a LIKE wildcard if it were used in a pattern; the client tests
    // check that it is not.
    addUser(QStringLiteral("5_"), QStringLiteral("wild"), QStringLiteral("pw"));
    c.exec(QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES (?, ?, 1)"),
           {QStringLiteral("frmRightsTest"), QStringLiteral("Rights test")});
    const QVariant moduleId =
        c.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = ?"),
                 {QStringLiteral("frmRightsTest")});
    // Per the rows of operatorRights, "01" gives bView and "02" gives bAdd; no other right is
    // granted.
    for (const char* right : {"01", "02"})
        c.exec(QStringLiteral(
                   "INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) VALUES (?, ?, ?)"),
               {QStringLiteral("2"), QLatin1String(right), moduleId});
}

void TestRights::systemUsers()
{
    QVERIFY(IsSystemUser(env.book(), QStringLiteral("admin")));
    QVERIFY(IsSystemUser(env.book(), QStringLiteral("ADMIN"))); // codes compare case-insensitively
    QVERIFY(!IsSystemUser(env.book(), QStringLiteral("op1")));
    // A code carrying SQL must not match any user.
    QVERIFY(!IsSystemUser(env.book(), QStringLiteral("x' OR '1'='1")));
    // The name-based check recognises the seeded administrator's name but not an ordinary
    // operator's.
    QVERIFY(IsSystemUserName(env.book(), QStringLiteral("Administrator")));
    QVERIFY(!IsSystemUserName(env.book(), QStringLiteral("op1 name")));
}

void TestRights::passwords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Passwords compare case-sensitively ("Secret" fails), a quote inside a password is accepted,
    // and an empty password, a stopped operator or an unknown code are all refused.
    QTest::newRow("admin") << "admin"
                           << "secret" << true;
    QTest::newRow("admin wrong") << "admin"
                                 << "Secret" << false;
    QTest::newRow("quote in password") << "op1"
                                       << "it's me" << true;
    QTest::newRow("empty password") << "op1"
                                    << "" << false;
    QTest::newRow("stopped operator") << "gone"
                                      << "pw" << false;
    QTest::newRow("unknown code") << "nobody"
                                  << "pw" << false;
    QTest::newRow("injection") << "x' OR '1'='1"
                               << "x' OR '1'='1" << false;
}

void TestRights::passwords()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QCOMPARE(CheckUserPassword(env.book(), code, password), accepted);
}

void TestRights::operatorRights_data()
{
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("userNo");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("held");
    const QString admin = QStringLiteral("1111000001");
    // The system user logged in does not lend its rights to the operator asked about.
    QTest::newRow("admin asks about op1 add") << admin << "2"
                                              << "bAdd" << true;
    QTest::newRow("admin asks about op1 edit") << admin << "2"
                                               << "bEdit" << false;
    QTest::newRow("admin asks about op2") << admin << "3"
                                          << "bView" << false;
    // The system user holds every right, here bDelete, which no row grants, whether it asks itself
    // or op2 asks about it.
    QTest::newRow("admin asks about itself") << admin << admin << "bDelete" << true;
    QTest::newRow("op2 asks about admin") << "3" << admin << "bUnCheck" << true;
    QTest::newRow("op1 asks about op1 view") << "2"
                                             << "2"
                                             << "bView" << true;
    // An empty right name matches nothing, even for an operator with rights.
    QTest::newRow("unknown right") << "2"
                                   << "2"
                                   << "" << false;
}

void TestRights::operatorRights()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, userNo);
    QFETCH(QString, right);
    QFETCH(bool, held);
    loginAs(loggedIn, QString());
    QCOMPARE(HasOperatorRight(env.book(), userNo, QStringLiteral("frmRightsTest"), right), held);
    // frmOther has no XTOPRight rows, so op1 holds nothing there whoever is logged in.
    QVERIFY(!HasOperatorRight(env.book(), QStringLiteral("2"), QStringLiteral("frmOther"),
                              QStringLiteral("bAdd")));
}

void TestRights::moduleRightOfTheLoggedInOperator()
{
    // The admin holds the right even for a module name that is not registered; op1 holds it only
    // where it has rows, and op2 holds it nowhere.
    QVERIFY(HasModuleRight(env.session(), QStringLiteral("frmAnything"))); // admin
    loginAs(QStringLiteral("2"), QStringLiteral("op1"));
    QVERIFY(HasModuleRight(env.session(), QStringLiteral("frmRightsTest")));
    QVERIFY(!HasModuleRight(env.session(), QStringLiteral("frmOther")));
    loginAs(QStringLiteral("3"), QStringLiteral("op2"));
    QVERIFY(!HasModuleRight(env.session(), QStringLiteral("frmRightsTest")));
}

void TestRights::costPricesAreMaskedWithoutTheRight()
{
    // With the right, 12.34567 is shown rounded to "12.346" and the double 2.5 as "2.5" without
    // padding; without it the value is replaced by "******".
    const QVariant price = Decimal::fromString(QStringLiteral("12.34567")).toVariant();
    QVERIFY(CanViewCostPrice(env.session())); // admin
    QCOMPARE(MaskCostPrice(price, CanViewCostPrice(env.session())), QStringLiteral("12.346"));
    QCOMPARE(MaskCostPrice(QVariant(2.5), true), QStringLiteral("2.5"));
    loginAs(QStringLiteral("3"), QStringLiteral("op2"));
    QVERIFY(!CanViewCostPrice(env.session()));
    QCOMPARE(MaskCostPrice(price, CanViewCostPrice(env.session())), QStringLiteral("******"));
    // The seeded module can be granted like a window; grant and withdrawal count at once.
    Session& admin = env.sessionAs(QStringLiteral("1111000001"));
    const int moduleId = moduleIdOf(env.book(), QLatin1String(CostPriceViewModule));
    // Granting "01" on the cost price module lets op2 see prices; saving an empty list for the
    // same module withdraws the right again.
    SaveOperatorRights(admin, QStringLiteral("3"), {{moduleId, {QStringLiteral("01")}}});
    QVERIFY(CanViewCostPrice(env.session()));
    SaveOperatorRights(admin, QStringLiteral("3"), {{moduleId, {}}});
    QVERIFY(!CanViewCostPrice(env.session()));
}

QStringList TestRights::visibleClients(const QString& userNo, const QString& userCode)
{
    const SqlCondition filter = ClientRightFilter(env.book(), userNo, userCode);
    SqlRows q = env.book().exec(
        QStringLiteral("SELECT ClientNo FROM JBClient WHERE %1 ORDER BY ClientNo").arg(filter.sql),
        filter.binds);
    QStringList clients;
    while (q.next())
        clients << q.value(0).toString();
    return clients;
}

void TestRights::clientFilterAndSharing()
{
    Connection& c = env.book();
    const QList<QPair<const char*, QVariant>> clients{
        {"C1", QVariant()},                // null: everybody
        {"C2", QStringLiteral("P3PP12P")}, // op2 and operator 12
        {"C3", QStringLiteral("P5xP")},    // must not match "5_" as a pattern
        {"C4", QStringLiteral("P22P")}};   // must not match operator 2
    for (const auto& [no, right] : clients)
        c.exec(QStringLiteral(
                   "INSERT INTO JBClient (ClientNo, ClientCode, OperatorRight) VALUES (?, ?, ?)"),
               {QLatin1String(no), QLatin1String(no), right});

    const SqlCondition all =
        ClientRightFilter(env.book(), QStringLiteral("1111000001"), QStringLiteral("admin"));
    // For the system user the filter is always true and needs no binds, so all four clients are
    // visible.
    QCOMPARE(all.sql, QStringLiteral("(1=1)"));
    QVERIFY(all.binds.isEmpty());
    QCOMPARE(visibleClients(QStringLiteral("1111000001"), QStringLiteral("admin")).size(), 4);
    // op1 sees only C1: C4's "P22P" does not contain the whole marker "P2P".
    QCOMPARE(visibleClients(QStringLiteral("2"), QStringLiteral("op1")), QStringList{"C1"});
    QCOMPARE(visibleClients(QStringLiteral("3"), QStringLiteral("op2")), (QStringList{"C1", "C2"}));
    // "5_" sees only C1, so its underscore was not matched as a wildcard against "P5xP".
    QCOMPARE(visibleClients(QStringLiteral("5_"), QStringLiteral("wild")), QStringList{"C1"});

    // Sharing twice writes one marker; removing takes only that operator's marker.
    SetClientShare(env.book(), QStringLiteral("C2"), QStringLiteral("2"), false);
    SetClientShare(env.book(), QStringLiteral("C2"), QStringLiteral("2"), false);
    QCOMPARE(c.scalar(QStringLiteral("SELECT OperatorRight FROM JBClient WHERE ClientNo = 'C2'"))
                 .toString(),
             QStringLiteral("P3PP12PP2P"));
    QCOMPARE(visibleClients(QStringLiteral("2"), QStringLiteral("op1")), (QStringList{"C1", "C2"}));
    // With the last argument true, only "P3P" is removed, leaving "P12PP2P".
    SetClientShare(env.book(), QStringLiteral("C2"), QStringLiteral("3"), true);
    QCOMPARE(c.scalar(QStringLiteral("SELECT OperatorRight FROM JBClient WHERE ClientNo = 'C2'"))
                 .toString(),
             QStringLiteral("P12PP2P"));
    // A new client shared with its creator is no longer visible to everybody.
    SetClientShare(env.book(), QStringLiteral("C1"), QStringLiteral("5_"), false);
    QCOMPARE(visibleClients(QStringLiteral("3"), QStringLiteral("op2")), QStringList());
    QCOMPARE(visibleClients(QStringLiteral("5_"), QStringLiteral("wild")), QStringList{"C1"});
}

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
