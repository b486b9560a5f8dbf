/*
 * Qt Test cases for creating, editing and deleting operators and for changing one's own password,
 * checked against the JBUser, XTOPRight and XTUserLog tables of a freshly created book.
 * initTestCase creates the book once, logs in as administrator and keeps that user number in
 * admin. init then removes every right and every other user before each test, so each test starts
 * with the administrator alone. Refusals are read as Refused codes through refusalOf, and stored
 * state is read back with plain SQL through userValue and rowCount.
 */
#include "base/password.h"
#include "common/baselist.h"
#include "common/rights.h"
#include "shell/login.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"
#include "users/operators.h"

#include <QtTest>

namespace
{

// Set once by initTestCase. init uses it to keep the administrator row when it empties JBUser, and
// the tests use it as the user that must survive.
QString admin; // the book's administrator, set at login

// The column name is spliced into the SQL text, but the user number is bound. The tests treat an
// invalid result as "no such row".
QVariant userValue(Connection& book, const QString& userNo, const char* column)
{
    return book.scalar(
        QStringLiteral("SELECT %1 FROM JBUser WHERE UserNo = ?").arg(QLatin1String(column)),
        {userNo});
}

// Fields in order: empty user number for a new operator, code, display name "Name " plus the code,
// the password twice, and a stop flag of false.
OperatorInput newOperator(const QString& code, const QString& password = QStringLiteral("pw1"))
{
    return {{}, code, QStringLiteral("Name ") + code, password, password, false};
}

// Runs a counting query that takes exactly one bound user number and returns its integer result.
int rowCount(Connection& book, const char* sql, const QString& userNo)
{
    return book.scalar(QLatin1String(sql), {userNo}).toInt();
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // The session opened here is the administrator session that every test uses through
        // env.session().
        env.loginAsAdmin(env.createBook());
        admin = env.session().user.strUserNo;
    }
    // Runs before every test. Rights go first, then every user except the administrator, so counts
    // start from zero other users each time.
    void init()
    {
        Connection& conn = env.book();
        conn.exec(QStringLiteral("DELETE FROM XTOPRight"));
        conn.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo <> ?"), {admin});
    }

    // Each row carries one defect. In "no code" the code is a single blank, and it is still
    // expected to be refused as empty.
    void saveRefusesIncompleteInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<Refused::Code>("refusal");
        QTest::newRow("no code") << " "
                                 << "Ann"
                                 << ""
                                 << "" << Refused::CodeEmpty;
        QTest::newRow("no name") << "ann"
                                 << ""
                                 << ""
                                 << "" << Refused::OperatorNameEmpty;
        QTest::newRow("confirmation differs") << "ann"
                                              << "Ann"
                                              << "abc"
                                              << "abd" << Refused::PasswordMismatch;
    }
    void saveRefusesIncompleteInput()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(Refused::Code, refusal);
        const OperatorInput input{{}, code, name, password, confirm, false};
        // refusalOf runs the lambda and yields the Refused code it raised, which must be the one
        // expected for this row.
        QCOMPARE(refusalOf([&] { SaveOperator(env.session(), input); }), refusal);
        // A refused save must leave no new user row behind.
        QCOMPARE(rowCount(env.book(), "SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 0);
    }

    void savedPasswordIsHashedAndEmptyEditKeepsIt()
    {
        const QString no = SaveOperator(env.session(), newOperator(QStringLiteral("ann")));
        QCOMPARE(no, QStringLiteral("1111000002")); // next in the organisation's series
        QCOMPARE(userValue(env.book(), no, "UserCode").toString(), QStringLiteral("ann"));
        QCOMPARE(userValue(env.book(), no, "StopFlag").toInt(), 0);
        QCOMPARE(userValue(env.book(), no, "SystemFlag").toInt(), 0);
        // The stored value must differ from the typed password yet verify against it. It must also
        // pass CheckUserPassword, which looks the user up by code.
        const QString stored = userValue(env.book(), no, "Password").toString();
        QVERIFY(stored != QStringLiteral("pw1"));
        QVERIFY(Password::verify(QStringLiteral("pw1"), stored));
        QVERIFY(CheckUserPassword(env.book(), QStringLiteral("ann"), QStringLiteral("pw1")));

        // Editing with an empty password field changes the rest, not the password.
        SaveOperator(env.session(),
                     {no, QStringLiteral("ann2"), QStringLiteral("Ann B"), {}, {}, true});
        QCOMPARE(userValue(env.book(), no, "UserName").toString(), QStringLiteral("Ann B"));
        QCOMPARE(userValue(env.book(), no, "StopFlag").toInt(), 1);
        // The hash stays exactly as it was, because both password fields were left empty. The stop
        // flag of true did take effect, as StopFlag 1 shows.
        QCOMPARE(userValue(env.book(), no, "Password").toString(), stored);

        // A typed password replaces it.
        SaveOperator(env.session(), {no, QStringLiteral("ann2"), QStringLiteral("Ann B"),
                                     QStringLiteral("new"), QStringLiteral("new"), false});
        // Checked with Password::verify, because the stored value is a hash and not the typed
        // text.
        QVERIFY(Password::verify(QStringLiteral("new"),
                                 userValue(env.book(), no, "Password").toString()));
    }

    void duplicateCodeIsRefused()
    {
        SaveOperator(env.session(), newOperator(QStringLiteral("bob")));
        // "BOB" differs from the saved "bob" only in case, and it is still refused as the same
        // code.
        QCOMPARE(
            refusalOf([&] { SaveOperator(env.session(), newOperator(QStringLiteral("BOB"))); }),
            Refused::SameCodeSaving);
        // Only the first "bob" was saved.
        QCOMPARE(rowCount(env.book(), "SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 1);
    }

    void onlySystemOperatorsManageOperators()
    {
        // Operators saved through newOperator have SystemFlag 0, so clerk is not a system
        // operator.
        const QString clerk = SaveOperator(env.session(), newOperator(QStringLiteral("clerk")));
        const QString other = SaveOperator(env.session(), newOperator(QStringLiteral("other")));
        const Refused::Code refused = Refused::OnlySystemAdministrator;
        // The clerk is refused on all three actions: adding an operator, editing another
        // operator's password and deleting another operator.
        QCOMPARE(refusalOf(
                     [&] { SaveOperator(env.sessionAs(clerk), newOperator(QStringLiteral("x"))); }),
                 refused);
        QCOMPARE(refusalOf([&] {
                     SaveOperator(env.sessionAs(clerk),
                                  {other, QStringLiteral("other"), QStringLiteral("O"),
                                   QStringLiteral("mine"), QStringLiteral("mine"), false});
                 }),
                 refused);
        QCOMPARE(
            refusalOf([&] { DeleteOperator(env.sessionAs(clerk), other, QStringLiteral("Op")); }),
            refused);
        // other still has "pw1", which shows the refused edit changed nothing.
        QVERIFY(Password::verify(QStringLiteral("pw1"),
                                 userValue(env.book(), other, "Password").toString()));
        // Still only clerk and other; the refused "x" was never added.
        QCOMPARE(rowCount(env.book(), "SELECT COUNT(*) FROM JBUser WHERE UserNo <> ?", admin), 2);
    }

    void deleteRemovesRightsAndLogs()
    {
        Connection& conn = env.book();
        const QString no = SaveOperator(env.session(), newOperator(QStringLiteral("dan")));
        // The test module and its two rights give the delete something to remove from XTOPRight.
        const int module = addTestModule(conn, QStringLiteral("frmDelTest"));
        grantRights(conn, no, module, {QStringLiteral("01"), QStringLiteral("02")});

        DeleteOperator(env.session(), no, QStringLiteral("Operator"));
        // The user row is gone, since the lookup returns no value.
        QVERIFY(!userValue(env.book(), no, "UserNo").isValid());
        QCOMPARE(rowCount(env.book(), "SELECT COUNT(*) FROM XTOPRight WHERE UserNo = ?", no), 0);
        // The log text is "Delete " plus the caption plus the user number. For example, caption
        // "Operator" and number 1111000002 give "Delete Operator1111000002".
        QCOMPARE(rowCount(env.book(), "SELECT COUNT(*) FROM XTUserLog WHERE ActionContent = ?",
                          QStringLiteral("Delete Operator") + no),
                 1);
        // Already gone: nothing to do, no error.
        DeleteOperator(env.session(), no, QStringLiteral("Operator"));
    }

    void systemOperatorIsNotDeleted()
    {
        // The administrator, a system user, is refused with SystemDataNoDelete, and its row stays.
        QCOMPARE(
            refusalOf([&] { DeleteOperator(env.session(), admin, QStringLiteral("Operator")); }),
            Refused::SystemDataNoDelete);
        QVERIFY(userValue(env.book(), admin, "UserNo").isValid());
    }

    void changeOwnPassword()
    {
        const QString no = SaveOperator(env.session(), newOperator(QStringLiteral("eve"), "old"));
        const QString code = QStringLiteral("eve");
        const QString before = userValue(env.book(), no, "Password").toString();
        // A wrong old password is refused before the new ones are compared.
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(env.sessionAs(no), "wrong", "n1", "n1"); }),
                 Refused::OldPasswordWrong);
        // The old password is right here, but the two new ones differ.
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(env.sessionAs(no), "old", "n1", "n2"); }),
                 Refused::NewPasswordMismatch);
        // Neither refused attempt changed the stored hash.
        QCOMPARE(userValue(env.book(), no, "Password").toString(), before);

        ChangeOwnPassword(env.sessionAs(no), "old", "n1", "n1");
        // The new password is stored hashed. Afterwards only "n1" is accepted for code "eve", and
        // "old" no longer is.
        QVERIFY(userValue(env.book(), no, "Password").toString() != QStringLiteral("n1"));
        QVERIFY(CheckUserPassword(env.book(), code, QStringLiteral("n1")));
        QVERIFY(!CheckUserPassword(env.book(), code, QStringLiteral("old")));
    }

    // Blanks are part of a password: the one that was set is the one that logs in,
    // at the operator login, the administrator check and the own-password check.
    void passwordKeepsItsBlanks_data()
    {
        // Each row's password differs from its trimmed form. The ideographic spaces are removed by
        // QString::trimmed as well.
        QTest::addColumn<QString>("password");
        QTest::newRow("blanks around") << QStringLiteral("  pass word ");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("ideographic spaces") << QStringLiteral("\u3000pw\u3000");
    }
    void passwordKeepsItsBlanks()
    {
        QFETCH(QString, password);
        // The trimmed form must be rejected everywhere the exact form is accepted.
        const QString trimmed = password.trimmed();
        Connection& conn = env.book();
        const QString adminName = env.session().user.strUserName;
        // The test changes the administrator's own password. The guard writes the saved hash back
        // on exit, so the next data row can again change it from the same old password.
        const auto restoreAdminPassword =
            qScopeGuard([&, stored = userValue(env.book(), admin, "Password")] {
                conn.exec(QStringLiteral("UPDATE JBUser SET Password = ? WHERE UserNo = ?"),
                          {stored, admin});
            });
        SaveOperator(env.session(), newOperator(QStringLiteral("fay"), password));
        ChangeOwnPassword(env.session(), QStringLiteral("secret"), password, password);

        // CheckOPerator is given the display name, "Name fay" for the new operator, and the
        // administrator's name for the administrator.
        for (const QString& name : {QStringLiteral("Name fay"), adminName}) {
            QVERIFY2(Login::CheckOPerator(conn, name, password).ok, qPrintable(name));
            QCOMPARE(Login::CheckOPerator(conn, name, trimmed).error,
                     QStringLiteral("The password imported is wrong!"));
        }
        // The administrator check must also accept only the exact password.
        QVERIFY(Login::checkAdministrator(conn, adminName, password).ok);
        QVERIFY(!Login::checkAdministrator(conn, adminName, trimmed).ok);
        // CheckUserPassword looks up by code "fay", not by display name.
        QVERIFY(CheckUserPassword(conn, QStringLiteral("fay"), password));
        QVERIFY(!CheckUserPassword(conn, QStringLiteral("fay"), trimmed));

        // The old password is checked as it was set, too.
        const QString next = QStringLiteral("next");
        // The administrator's current password is now the blank-bearing one, so its trimmed form
        // fails as the old password.
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(env.session(), trimmed, next, next); }),
                 Refused::OldPasswordWrong);
        // Refused::None means no refusal was raised.
        QCOMPARE(refusalOf([&] { ChangeOwnPassword(env.session(), password, next, next); }),
                 Refused::None);
    }
};

// Runs the test object without creating a GUI application.
QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
