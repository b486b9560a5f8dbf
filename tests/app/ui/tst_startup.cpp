/*
 * Drives program start-up and the account dialog through their real windows, with a timer-based
 * driver that clicks and types whenever the account dialog is the active modal window.
 * initTestCase writes the server, the admin login and an initial admin password into the
 * configuration file before any test calls IniMain. The tests check three paths: a cancelled login
 * makes IniMain fail with no open connection; a wrong and then a right password lead to a logged
 * session and the main window; a book change that is cancelled at login leaves the open book and
 * session as they were.
 */
#include "app/mainwindow.h"
#include "app/program.h"
#include "base/inifile.h"
#include "base/paths.h"
#include "shell/defaultbook.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/shell/startup.h"
#include "ui/shell/useaccount.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

// Answers the account dialog as a user would, whenever it is the active modal window.
class DialogDriver : public QObject
{
public:
    // The step runs on every 20 ms tick while a TfrmUseAccount is the active modal widget, so it
    // can run more than once per page and must choose its action from the dialog's current page.
    // The timer only fires while an event loop runs, such as the one inside the dialog's exec().
    // The driver must therefore be built before the blocking call that opens the dialog.
    explicit DialogDriver(std::function<void(TfrmUseAccount*)> step) : m_step(std::move(step))
    {
        m_timer.setInterval(20);
        // Any other modal window, such as a message box, is left alone: qobject_cast yields null
        // and the tick does nothing.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<TfrmUseAccount*>(QApplication::activeModalWidget()))
                m_step(dialog);
        });
        m_timer.start();
    }

private:
    std::function<void(TfrmUseAccount*)> m_step;
    // A member of the driver, so the timer stops when the driver leaves scope at the end of the
    // test.
    QTimer m_timer;
};

// Looks the button up by object name. If it is missing, QVERIFY2 records a failure naming the
// button and returns from this helper before any click.
void click(QWidget* dialog, const char* name)
{
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();
}

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cancellingTheLoginEndsTheProgram();
    void startUpGoesThroughLoginToTheMainWindow();
    void cancelledAccountChangeLeavesTheProgramWhereItWas();

private:
    TestEnv env;
};

void TestStartup::initTestCase()
{
    // These entries are what start-up reads; "start-pw" is the password the successful login below
    // types for Administrator.
    const QString ini = Paths::configFile();
    WriteIniString(ini, QStringLiteral("SysSet"), QStringLiteral("servername"),
                   env.address().server);
    WriteIniString(ini, QStringLiteral("SysSet"), QStringLiteral("adm"), env.address().login);
    WriteIniString(ini, QStringLiteral("Setup"), QStringLiteral("AdminInitialPassword"),
                   QStringLiteral("start-pw"));
}

void TestStartup::cancellingTheLoginEndsTheProgram()
{
    MessageRecorder messages;
    // Cancelling on the first page the dialog shows must make start-up give up rather than open a
    // book.
    DialogDriver driver([](TfrmUseAccount* d) { click(d, "btAccountCancel"); });
    QVERIFY(!IniMain());
    QVERIFY(!mainConnection().isOpen());
}

void TestStartup::startUpGoesThroughLoginToTheMainWindow()
{
    MessageRecorder messages;
    // Captured by reference, so the first login attempt types "wrong" and the next visit to the
    // login page types "start-pw".
    QString password = QStringLiteral("wrong");
    DialogDriver driver([&](TfrmUseAccount* d) {
        if (d->activePage() == TfrmUseAccount::tbsSelectAccount) {
            click(d, "btAccountNext");
        } else if (d->activePage() == TfrmUseAccount::tbsLogin) {
            d->findChild<QComboBox*>(QStringLiteral("cmbUserName"))
                ->setCurrentText(QStringLiteral("Administrator"));
            d->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
            password = QStringLiteral("start-pw");
            click(d, "btLoginEnter");
        }
    });
    QVERIFY(IniMain());
    // The first try had the wrong password and stayed on the login page.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("The password imported is wrong!")});
    // The session must point at the default book with the default operator and department after a
    // successful login.
    QCOMPARE(mainSession().book.strDBName, DefaultBook::dbName());
    QCOMPARE(mainSession().book.strAccountName, QStringLiteral("Orvek(Default)"));
    QCOMPARE(mainSession().user.strUserName, QStringLiteral("Administrator"));
    QCOMPARE(mainSession().book.strOrgDptNo, QStringLiteral("1111"));
    // A successful logon must leave a row in the book's user log.
    QVERIFY(mainConnection().hasRows(
        QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionContent = 'Log on system'")));

    // The main window shows the session on its status bar: panel 1 the book's name and panel 2 the
    // operator.
    const auto main = startMainWindow();
    QCOMPARE(main->windowTitle(), QStringLiteral("Orvek Management System"));
    QVERIFY(main->isVisible());
    QCOMPARE(main->statusPanelText(1), QStringLiteral("Account-book Name:Orvek(Default)"));
    QCOMPARE(main->statusPanelText(2), QStringLiteral("Operator:Administrator"));
}

// The dialog is opened directly on the account page, unlike start-up, so it runs against the
// session the earlier test left open.
void TestStartup::cancelledAccountChangeLeavesTheProgramWhereItWas()
{
    // Another book to change to; the user picks it, then cancels the login.
    const QString other = env.createBook(QStringLiteral("other"));
    // Before the dialog runs, the main connection must be on the default book; the comparison
    // ignores case.
    const QString before = mainConnection().databaseName();
    QVERIFY(before.compare(DefaultBook::dbName(), Qt::CaseInsensitive) == 0);
    MessageRecorder messages;
    DialogDriver driver([](TfrmUseAccount* d) {
        if (d->activePage() == TfrmUseAccount::tbsSelectAccount) {
            auto* grid = d->findChild<QWidget*>(QStringLiteral("dbgAccount"));
            QVERIFY(grid);
            // Down moves the grid's current row off the first book, so Next goes to the login for
            // another book.
            QTest::keyClick(grid, Qt::Key_Down);
            click(d, "btAccountNext");
        } else if (d->activePage() == TfrmUseAccount::tbsLogin) {
            click(d, "btLoginCancel");
        }
    });
    // exec() blocks until the driver's cancel click closes the dialog.
    TfrmUseAccount dialog;
    dialog.setActivePage(TfrmUseAccount::tbsSelectAccount);
    dialog.exec();
    // Both flags stay 0 when the login is cancelled, and the connection and session keep the book
    // they had before.
    QCOMPARE(dialog.Loginflag, 0);
    QCOMPARE(dialog.SelectAccountFlag, 0);
    QCOMPARE(mainConnection().databaseName(), before);
    QCOMPARE(mainSession().book.strDBName, DefaultBook::dbName());
    // A query on the original book's user table checks that the connection is still usable.
    QVERIFY(mainConnection().hasRows(QStringLiteral("SELECT 1 FROM JBUser")));
    QVERIFY(messages.boxes.isEmpty());
    Q_UNUSED(other);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
