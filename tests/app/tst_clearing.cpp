/*
 * Tests clearing an account book. For an administrator session, Clearing::ClearAccountBook empties
 * the business data, with options to keep base data and operators. It must reset counters, log the
 * clearing and keep system data. init reseeds the same book before every test, so each test starts
 * from the same data, and one catalogue connection is passed to every clear.
 */
#include "base/password.h"
#include "common/rights.h"
#include "shell/clearing.h"
#include "shell/login.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

class TestClearing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void onlyAdministratorsClear();
    void keepingBaseDataAndOperators();
    void clearingEverythingLeavesAnAdministratorWhoCanLogIn();

private:
    int count(const QString& table);
    Clearing::Result clear(bool keepBase, bool keepOperators);

    TestEnv env;
    QString book;
    // Connection to the MSDB catalogue, opened once in initTestCase and passed to every clear.
    Connection catalog{QStringLiteral("catalog")};
};

void TestClearing::initTestCase()
{
    book = env.createBook();
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
}

// A book with base data, a document, stock, an operator with rights and used counters.
void TestClearing::init()
{
    // Logging in again restores the administrator session, which onlyAdministratorsClear replaces
    // with an operator's number.
    env.loginAsAdmin(book);
    Connection& c = env.book();
    // Detail lines go before their document and rights before the operators; SystemFlag = 0 keeps
    // the administrator.
    c.exec(QStringLiteral("DELETE FROM CKJHCheckDetail"));
    c.exec(QStringLiteral("DELETE FROM CKJHCheck"));
    c.exec(QStringLiteral("DELETE FROM CKCurrStore"));
    c.exec(QStringLiteral("DELETE FROM XTOPRight"));
    c.exec(QStringLiteral("DELETE FROM JBUser WHERE SystemFlag = 0"));
    for (const char* table : {"JBGoods", "JBStore", "JBSupplier"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode) VALUES ('S1', '01')"));
    c.exec(QStringLiteral(
        "INSERT INTO JBGoods (GoodsNo, GoodsCode, CostPrice) VALUES ('G1', 'g1', 9.5)"));
    c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode) VALUES ('P1', 'p1')"));
    c.exec(QStringLiteral(
        "INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES ('S1', 'G1', 5)"));
    c.exec(QStringLiteral("INSERT INTO CKJHCheck (OrderNo, SupplierNo) VALUES ('JH1', 'P1')"));
    c.exec(QStringLiteral("INSERT INTO CKJHCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity) "
                          "VALUES ('JH1', 1, 'G1', 5)"));
    // Operator 1111000002 with password "pw" gets a right on frmGoodsInfo, and the JBBill counter
    // of CKJHCheck is set to 41 as a used counter.
    c.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) VALUES (?, "
                          "'op', 'Clerk', ?)"),
           {QStringLiteral("1111000002"), Password::hash(QStringLiteral("pw"))});
    c.exec(QStringLiteral(
        "INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) "
        "SELECT '1111000002', '01', ModuleId FROM XTModule WHERE ModuleNo = 'frmGoodsInfo'"));
    c.exec(QStringLiteral("UPDATE JBBill SET OrderNo = 41 WHERE BillName = 'CKJHCheck'"));
}

int TestClearing::count(const QString& table)
{
    // The table name is concatenated into the SQL, so only names written in the test are passed.
    return env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

Clearing::Result TestClearing::clear(bool keepBase, bool keepOperators)
{
    return Clearing::ClearAccountBook(env.session(), catalog, {keepBase, keepOperators});
}

void TestClearing::onlyAdministratorsClear()
{
    // The session now names the operator, so clearing is refused. The seed stays: one document and
    // two users, the administrator and the operator.
    env.session().user.strUserNo = QStringLiteral("1111000002");
    const Clearing::Result r = clear(false, false);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Only the system administrator can use the function!"));
    QCOMPARE(count(QStringLiteral("CKJHCheck")), 1);
    QCOMPARE(count(QStringLiteral("JBUser")), 2);
}

void TestClearing::keepingBaseDataAndOperators()
{
    const Clearing::Result r = clear(true, true);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.message, QStringLiteral("Clearing date succeeds!"));
    // With both keep options, documents and stock go while goods, stores, operators and rights
    // stay. The goods' cost price drops to zero, the counter becomes NULL and the clearing is
    // logged.
    for (const char* table : {"CKJHCheck", "CKJHCheckDetail", "CKCurrStore"})
        QCOMPARE(count(QLatin1String(table)), 0);
    QCOMPARE(count(QStringLiteral("JBGoods")), 1);
    QCOMPARE(count(QStringLiteral("JBStore")), 1);
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT CostPrice FROM JBGoods")).toDouble(), 0.0);
    QCOMPARE(count(QStringLiteral("JBUser")), 2);
    QCOMPARE(count(QStringLiteral("XTOPRight")), 1);
    QVERIFY(env.book()
                .scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = 'CKJHCheck'"))
                .isNull());
    QVERIFY(env.book().hasRows(
        QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionContent = 'Account book cleared'")));
}

void TestClearing::clearingEverythingLeavesAnAdministratorWhoCanLogIn()
{
    auto clerkMayView = [&] {
        return HasOperatorRight(env.book(), QStringLiteral("1111000002"),
                                QStringLiteral("frmGoodsInfo"), QStringLiteral("bView"));
    };
    // The right exists before clearing, so its absence afterwards comes from the clearing.
    QVERIFY(clerkMayView());
    const Clearing::Result r = clear(false, false);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(count(QStringLiteral("JBGoods")), 0);
    QCOMPARE(count(QStringLiteral("XTOPRight")), 0);
    // Only the administrator is left.
    QCOMPARE(count(QStringLiteral("JBUser")), 1);
    // The rights went from memory too: an operator given that number again has none.
    QVERIFY(!clerkMayView());
    // No password setting: the administrator logs in with the empty password.
    const Login::Result login =
        Login::CheckOPerator(env.book(), QStringLiteral("Administrator"), {});
    QVERIFY2(login.ok, qPrintable(login.error));
    QCOMPARE(login.op.strUserCode, QStringLiteral("system"));
    // The default organisation is back, in the book and in the catalogue.
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan")).toString(),
             QStringLiteral("1111"));
    QCOMPARE(env.session().book.strOrgDptNo, QStringLiteral("1111"));
    // The accounts every book starts with are back.
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM JBAccountDetail")).toInt(), 2);
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM JBExpenseType")).toInt(), 2);
    // System data stays.
    QVERIFY(count(QStringLiteral("XTModule")) > 0);
    QVERIFY(count(QStringLiteral("XTSqlData")) > 0);
}

QTEST_GUILESS_MAIN(TestClearing)
#include "tst_clearing.moc"
