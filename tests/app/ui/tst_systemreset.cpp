/*
 * Checks that the system reset dialog runs only for an administrator, asks before acting and then
 * clears the book's data. initTestCase gives the book one store and one ordinary operator; the
 * test switches the session's user number between that operator and the administrator and counts
 * JBStore rows after each OK click.
 */
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/systemreset.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

class TestSystemReset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void askedAndOnlyForAdministrators();

private:
    // Row count of JBStore, used as the sign of whether the reset ran.
    int stores()
    {
        return mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM JBStore")).toInt();
    }
    TestEnv env;
};

void TestSystemReset::initTestCase()
{
    // One store row to be cleared, and a second operator whose user number is not the
    // administrator's.
    env.loginAsAdmin(env.createBook(), &mainSession());
    mainConnection().exec(
        QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode) VALUES ('S1', '01')"));
    mainConnection().exec(
        QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                       "VALUES ('1111000002', 'clerk', 'Clerk', '')"));
}

void TestSystemReset::askedAndOnlyForAdministrators()
{
    MessageRecorder messages;
    TfrmSysTemReset dialog;
    dialog.show();
    // The keep-base box is unchecked before any click, so the final, accepted reset is the one
    // expected to empty JBStore.
    dialog.chkKeepBase->setChecked(false);
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btOK"));

    // As the ordinary operator the click is refused with a message, before any question is asked.
    mainSession().user.strUserNo = QStringLiteral("1111000002");
    ok->click();
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Only the system administrator can use the function!")});
    QCOMPARE(stores(), 1);

    mainSession().user.strUserNo = QStringLiteral("1111000001");
    messages.clear();
    // Declining the question must leave the store in place.
    messages.answers = {false};
    ok->click();
    QCOMPARE(messages.boxes.first().kind, Messages::Kind::Question);
    QCOMPARE(stores(), 1);

    messages.clear();
    // Accepting clears the data, reports success and closes the dialog.
    messages.answers = {true};
    ok->click();
    QCOMPARE(messages.lastText(), QStringLiteral("Clearing date succeeds!"));
    QCOMPARE(stores(), 0);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestSystemReset)
#include "tst_systemreset.moc"
