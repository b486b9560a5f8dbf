#include "ui/framework/context.h"
#include "base/password.h"
#include "common/rights.h"
#include "ui/framework/tdmfm.h"
#include "common/baselist.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "users/operators.h"

#include <QtTest>

namespace
{

QString admin; // the book's administrator, set at login

QVariant userValue(const QString& userNo, const char* column)
{
    return mainConnection().scalar(
        QStringLiteral("SELECT %1 FROM JBUser WHERE UserNo = ?").arg(QLatin1String(column)),
        {userNo});
}

// The refusal text of `action`, or "" when it was not refused.
template <typename Action> QString refusalOf(Action action)
{
    try {
        action();
    } catch (const BaseDataRefusal& refusal) {
        return refusal.message();
    }
    return {};
}

OperatorInput newOperator(const QString& code, const QString& password = QStringLiteral("pw1"))
{
    return {{}, code, QStringLiteral("Name ") + code, password, password, false};
}

int rowCount(const char* sql, const QString& userNo)
{
    return mainConnection().scalar(QLatin1String(sql), {userNo}).toInt();
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        admin = ctx().strUserNo;
    }
    void init()
    {
        Connection& conn = mainConnection();
        conn.exec(QStringLiteral("DELETE FROM XTOPRight"));
        conn.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo <> ?"), {admin});
    }

    void saveRefusesIncompleteInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << " "
                                 << "Ann"
                                 << ""
                                 << ""
                                 << "The code can not be empty!";
        QTest::newRow("no name") << "ann"
                                 << ""
                                 << ""
                                 << ""
                                 << "The name can not be empty";
        QTest::newRow("confirmation differs")
            << "ann"
            << "Ann"
            << "abc"
            << "abd"
            << "The password is not consistent with the affirmed password!";
    }
    void saveRefusesIncompleteInput()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        const OperatorInput input{{}, code, name, password, confirm, false};
        QCOMPARE(refusalOf([&] { SaveOperator(mainConnection(), admin, input); }), message);
        QCOMPARE(rowCount("SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 0);
    }

    void savedPasswordIsHashedAndEmptyEditKeepsIt()
    {
        Connection& conn = mainConnection();
        const QString no = SaveOperator(conn, admin, newOperator(QStringLiteral("ann")));
        QCOMPARE(no, QStringLiteral("1111000002")); // next in the organisation's series
        QCOMPARE(userValue(no, "UserCode").toString(), QStringLiteral("ann"));
        QCOMPARE(userValue(no, "StopFlag").toInt(), 0);
        QCOMPARE(userValue(no, "SystemFlag").toInt(), 0);
        const QString stored = userValue(no, "Password").toString();
        QVERIFY(stored != QStringLiteral("pw1"));
        QVERIFY(Password::verify(QStringLiteral("pw1"), stored));
        QVERIFY(CheckUserPassword(QStringLiteral("ann"), QStringLiteral("pw1")));

        // Editing with an empty password field changes the rest, not the password.
        SaveOperator(conn, admin,
                     {no, QStringLiteral("ann2"), QStringLiteral("Ann B"), {}, {}, true});
        QCOMPARE(userValue(no, "UserName").toString(), QStringLiteral("Ann B"));
        QCOMPARE(userValue(no, "StopFlag").toInt(), 1);
        QCOMPARE(userValue(no, "Password").toString(), stored);

        // A typed password replaces it.
        SaveOperator(conn, admin,
                     {no, QStringLiteral("ann2"), QStringLiteral("Ann B"), QStringLiteral("new"),
                      QStringLiteral("new"), false});
        QVERIFY(Password::verify(QStringLiteral("new"), userValue(no, "Password").toString()));
    }

    void duplicateCodeIsRefused()
    {
        Connection& conn = mainConnection();
        SaveOperator(conn, admin, newOperator(QStringLiteral("bob")));
        QCOMPARE(refusalOf([&] { SaveOperator(conn, admin, newOperator(QStringLiteral("BOB"))); }),
                 QStringLiteral("saving data has failed. The same code exists!"));
        QCOMPARE(rowCount("SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 1);
    }

    void onlySystemOperatorsManageOperators()
    {
        Connection& conn = mainConnection();
        const QString clerk = SaveOperator(conn, admin, newOperator(QStringLiteral("clerk")));
        const QString other = SaveOperator(conn, admin, newOperator(QStringLiteral("other")));
        const QString refused = QStringLiteral("Only system administrator can use this function!");
        QCOMPARE(refusalOf([&] { SaveOperator(conn, clerk, newOperator(QStringLiteral("x"))); }),
                 refused);
        QCOMPARE(refusalOf([&] {
                     SaveOperator(conn, clerk,
                                  {other, QStringLiteral("other"), QStringLiteral("O"),
                                   QStringLiteral("mine"), QStringLiteral("mine"), false});
                 }),
                 refused);
        QCOMPARE(refusalOf([&] { DeleteOperator(conn, clerk, other, QStringLiteral("Op")); }),
                 refused);
        QVERIFY(Password::verify(QStringLiteral("pw1"), userValue(other, "Password").toString()));
        QCOMPARE(rowCount("SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 2);
    }

    void deleteRemovesRightsAndLogs()
    {
        Connection& conn = mainConnection();
        const QString no = SaveOperator(conn, admin, newOperator(QStringLiteral("dan")));
        const int module = addTestModule(conn, QStringLiteral("frmDelTest"));
        grantRights(conn, no, module, {QStringLiteral("01"), QStringLiteral("02")});

        DeleteOperator(conn, admin, no, QStringLiteral("Operator"));
        QVERIFY(!userValue(no, "UserNo").isValid());
        QCOMPARE(rowCount("SELECT COUNT(*) FROM XTOPRight WHERE UserNo = ?", no), 0);
        QCOMPARE(rowCount("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent = ?",
                          QStringLiteral("Delete Operator") + no),
                 1);
        // Already gone: nothing to do, no error.
        DeleteOperator(conn, admin, no, QStringLiteral("Operator"));
    }

    void systemOperatorIsNotDeleted()
    {
        QCOMPARE(refusalOf([] {
                     DeleteOperator(mainConnection(), admin, admin, QStringLiteral("Operator"));
                 }),
                 QStringLiteral("System administrator's data can not be deleted!"));
        QVERIFY(userValue(admin, "UserNo").isValid());
    }

    void changeOwnPassword()
    {
        Connection& conn = mainConnection();
        const QString no = SaveOperator(conn, admin, newOperator(QStringLiteral("eve"), "old"));
        const QString code = QStringLiteral("eve");
        const QString before = userValue(no, "Password").toString();
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(code, "wrong", "n1", "n1"); }),
                 QStringLiteral("The old password you input is wrong!"));
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(code, "old", "n1", "n2"); }),
                 QStringLiteral("The new password and the confirm password are different!"));
        QCOMPARE(userValue(no, "Password").toString(), before);

        ChangeOwnPassword(code, "old", "n1", "n1");
        QVERIFY(userValue(no, "Password").toString() != QStringLiteral("n1"));
        QVERIFY(CheckUserPassword(code, QStringLiteral("n1")));
        QVERIFY(!CheckUserPassword(code, QStringLiteral("old")));
    }
};

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
