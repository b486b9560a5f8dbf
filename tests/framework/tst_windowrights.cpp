/*
 * Tests ComputeWindowRights, which gives for a module and a user whether the window may be viewed
 * and which action buttons are enabled. initTestCase registers the module frmRightsTest and five
 * operators, each holding a different set of right codes on it. rights_data lists each case with
 * its expected view flag and action names, and rights() compares them as sets, so order does not
 * matter.
 */
#include "book/accountbook.h"
#include "common/windowrights.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{
// Order and duplicates do not count in the comparison.
QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}
} // namespace

class TestWindowRights : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Id of the registered test module, needed to grant rights on it.
    int moduleId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& conn = env.book();
        moduleId = addTestModule(conn, QStringLiteral("frmRightsTest"));
        addTestOperator(conn, QStringLiteral("op_none"));
        addTestOperator(conn, QStringLiteral("op_view"));
        addTestOperator(conn, QStringLiteral("op_some"));
        addTestOperator(conn, QStringLiteral("op_noview"));
        // The extra argument makes op_sys a system user, who gets all actions like the seeded
        // administrator.
        addTestOperator(conn, QStringLiteral("op_sys"), true);
        grantRights(conn, QStringLiteral("op_view"), moduleId, {QStringLiteral("01")});
        // This mix of codes yields view plus bAdd, bDeleteOrder and bUnCheck.
        grantRights(conn, QStringLiteral("op_some"), moduleId,
                    {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04"),
                     QStringLiteral("09")});
        // Rights without 01, which the op_view case shows to be the viewing right, give neither
        // view nor any action.
        grantRights(conn, QStringLiteral("op_noview"), moduleId,
                    {QStringLiteral("02"), QStringLiteral("03")});
    }

    void rights_data()
    {
        QTest::addColumn<QString>("moduleNo");
        QTest::addColumn<QString>("userNo");
        QTest::addColumn<bool>("viewAllowed");
        QTest::addColumn<QStringList>("enabled");
        // The full action list that a system user gets.
        const QStringList all = standardRightActions();
        const QString module = QStringLiteral("frmRightsTest");
        QTest::newRow("seeded system user")
            << module << QString::fromLatin1(AccountBook::AdminUserNo) << true << all;
        QTest::newRow("added system user") << module << "op_sys" << true << all;
        QTest::newRow("no rows") << module << "op_none" << false << QStringList();
        QTest::newRow("viewing right only") << module << "op_view" << true << QStringList();
        QTest::newRow("bDelete enables bDeleteOrder")
            << module << "op_some" << true
            << QStringList{QStringLiteral("bAdd"), QStringLiteral("bDeleteOrder"),
                           QStringLiteral("bUnCheck")};
        QTest::newRow("rights without viewing right")
            << module << "op_noview" << false << QStringList();
        // An unregistered module is denied to an operator but not to a system user.
        QTest::newRow("unregistered module, operator") << "frmNotRegistered"
                                                       << "op_some" << false << QStringList();
        QTest::newRow("unregistered module, system user") << "frmNotRegistered"
                                                          << "op_sys" << true << all;
        // An empty user number gets nothing on a registered module.
        QTest::newRow("no operator logged in") << module << "" << false << QStringList();
        // frmMain and the login window are open to anyone, even when no operator is logged in.
        QTest::newRow("excluded window") << "frmMain"
                                         << "op_none" << true << all;
        QTest::newRow("login window") << "frmOpertorLogin"
                                      << "" << true << all;
    }

    void rights()
    {
        QFETCH(QString, moduleNo);
        QFETCH(QString, userNo);
        QFETCH(bool, viewAllowed);
        QFETCH(QStringList, enabled);
        const WindowRights r = ComputeWindowRights(env.book(), moduleNo, userNo);
        QCOMPARE(r.viewAllowed, viewAllowed);
        QCOMPARE(r.enabledActions, setOf(enabled));
    }

    void aNameWithAQuoteIsJustAValue()
    {
        const WindowRights r = ComputeWindowRights(env.book(), QStringLiteral("frmRightsTest"),
                                                   QStringLiteral("x' OR '1'='1"));
        QVERIFY(!r.viewAllowed);
    }
};

QTEST_GUILESS_MAIN(TestWindowRights)
#include "tst_windowrights.moc"
