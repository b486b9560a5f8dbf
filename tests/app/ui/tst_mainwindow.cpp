/*
 * Tests the main window, built as TfrmMain from a number, through its menu bar, MDI area, status
 * panels, office-message popups, auto-time checks and exit question. Helpers in the anonymous
 * namespace find an action by its chain of captions, list shown subwindows, count visible message
 * popups and register placeholder windows by class name. initTestCase creates a book, logs the
 * administrator in and saves the context, user and book settings; init restores them and deletes
 * the config and auto files before each test, so settings one test writes do not reach the next.
 */
#include "app/mainwindow.h"
#include "base/inifile.h"
#include "base/paths.h"
#include "book/accountbook.h"
#include "shell/autotimes.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/basedata/organ.h"
#include "ui/basedata/partnertypes.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The action reached by following captions from the menu bar.
QAction* menuAction(TfrmMain& w, const QStringList& path)
{
    // Each caption is matched within the current level; if several match the last wins, and a miss
    // at any level returns null.
    QList<QAction*> level = w.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : level) {
            if (a->text() == caption)
                found = a;
        }
        if (!found)
            return nullptr;
        // An action with no submenu leaves an empty level, so any caption after it finds nothing.
        level = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

QStringList subWindowNames(TfrmMain& w)
{
    QStringList names;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList()) {
        // Only shown subwindows count, named by their child widget's object name.
        if (!sub->isHidden())
            names << sub->widget()->objectName();
    }
    return names;
}

int visiblePopups()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == u"frmOARec" && w->isVisible();
    return n;
}

void registerPlainWindow(const char* className)
{
    // Each window made is a bare QWidget, enough for the menu to treat the class as available.
    WindowRegistry::add(QString::fromLatin1(className),
                        [](QWidget* parent) { return new QWidget(parent); });
}

// Captions must match exactly, spaces included, because menuAction compares text with ==.
const QStringList purchaseBill{" Purchase(&C) ", "Purchase Bill"};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void menuBarFollowsTheTree();
    void unregisteredWindowsAreDisabled();
    void designMenuToggledByF2();
    void childWindowsOpenOnceExceptTheThree_data();
    void childWindowsOpenOnceExceptTheThree();
    void commandsWithoutToolAreDisabled();
    void statusBarAndWindowMode();
    void changingOperatorAndAccountRewritesPanels();
    void twoMessagesTwoPopupsOnce();
    void autoTimeRunsTheDailyBalanceInAutoMode();
    void answeringNoKeepsRunningYesLogsExit();

private:
    TestEnv env;
    QString book;
    // What each test starts from: the login of the administrator.
    Context loggedIn;
    SessionUser loggedInUser;
    BookSettings loggedInBook;
};

void TestMainWindow::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book, &mainSession());
    // A fixed account name gives the status panel a known text.
    mainSession().book.strAccountName = QStringLiteral("Demo book");
    loggedIn = ctx();
    loggedInUser = mainSession().user;
    loggedInBook = mainSession().book;
}

void TestMainWindow::init()
{
    ctx() = loggedIn;
    mainSession().user = loggedInUser;
    mainSession().book = loggedInBook;
    // Removing both files gives each test default settings and no auto times.
    QFile::remove(Paths::configFile());
    QFile::remove(Paths::autoFile());
}

void TestMainWindow::menuBarFollowsTheTree()
{
    TfrmMain plain(1);
    // 14 top-level menus are expected for argument 1.
    QCOMPARE(plain.menuBar()->actions().size(), 14);
    QVERIFY(menuAction(plain, purchaseBill));
    QVERIFY(menuAction(plain, purchaseBill)->isVisible());
    // menuAction also finds hidden actions, so items that exist but are hidden are told apart by
    // isVisible.
    QVERIFY(!menuAction(plain, {" Purchase(&C) ", "Purchase Return Order"})->isVisible());
    QVERIFY(!menuAction(plain, {"  System Management(&K) ", "开发制作"})->isVisible());
    QVERIFY(menuAction(plain, {" Basic Data(&A) ", "Other Data", "Company Data", "Employee"}));
    QVERIFY(!menuAction(plain, {"   Other Tools(&J)  ", "OA Message"})->isVisible());

    // blnUseOA is set before construction, and the new window then shows OA Message with its own
    // submenu.
    mainSession().book.blnUseOA = true;
    TfrmMain withOffice(1);
    QAction* oa = menuAction(withOffice, {"   Other Tools(&J)  ", "OA Message"});
    QVERIFY(oa->isVisible());
    QCOMPARE(oa->menu()->objectName(), QStringLiteral("NFZOA"));
    QCOMPARE(withOffice.windowTitle(), QStringLiteral("Orvek Management System"));
    QCOMPARE(withOffice.objectName(), QStringLiteral("frmMain"));
}

void TestMainWindow::unregisteredWindowsAreDisabled()
{
    TfrmMain w(1);
    // After removing the class, emitting aboutToShow makes the menu check which items can open.
    WindowRegistry::remove(QStringLiteral("TfrmCKJHOrder"));
    Q_EMIT menuAction(w, {" Purchase(&C) "})->menu()->aboutToShow();
    QAction* item = menuAction(w, purchaseBill);
    QVERIFY(!item->isEnabled());
    item->trigger(); // a disabled action does nothing
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());

    // A module registering later enables the item when its menu opens.
    registerPlainWindow("TfrmCKJHOrder");
    // The check runs again on each aboutToShow, so the item follows registrations made after the
    // window was built.
    Q_EMIT menuAction(w, {" Purchase(&C) "})->menu()->aboutToShow();
    QVERIFY(item->isEnabled());
}

// F2 in the company window shows the design menu, in the department window
// hides it again; other keys leave it.
void TestMainWindow::designMenuToggledByF2()
{
    MessageRecorder messages;
    TfrmMain w(1);
    QAction* design = menuAction(w, {"  System Management(&K) ", "开发制作"});
    QVERIFY(!design->isVisible());
    TfrmOrgan organ;
    organ.show();
    QTest::keyClick(organ.edtOrganName, Qt::Key_F3);
    QVERIFY(!design->isVisible());
    QTest::keyClick(organ.edtOrganName, Qt::Key_F2);
    QVERIFY(design->isVisible());
    QCOMPARE(design->menu()->actions().first()->text(), QStringLiteral("SQL语句编辑器"));
    TfrmDepartMent departments;
    departments.show();
    // The key goes to the department window itself, not a field, and still hides the menu.
    QTest::keyClick(&departments, Qt::Key_F2);
    QVERIFY(!design->isVisible());
}

void TestMainWindow::childWindowsOpenOnceExceptTheThree_data()
{
    QTest::addColumn<bool>("tabbed");
    QTest::newRow("tabs") << true;
    QTest::newRow("overlapping windows") << false;
}

void TestMainWindow::childWindowsOpenOnceExceptTheThree()
{
    QFETCH(bool, tabbed);
    // Placeholder windows so each of the four commands has something to open.
    for (const char* cls : {"TfrmCKJHOrder", "TfrmBuyOrder", "TfrmUserInfo", "TfrmRePayTypeInfo"})
        registerPlainWindow(cls);
    TfrmMain w(1);
    w.setTabbedMode(tabbed);
    w.show();
    QAction* bill = menuAction(w, purchaseBill);
    bill->trigger();
    menuAction(w, {" Purchase(&C) ", "Purchase Order"})->trigger();
    // The window opened last becomes active.
    QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmBuyOrder"));

    // The first subwindow is the bill; triggering it again must restore and activate it rather
    // than open a second.
    w.mdiArea()->subWindowList().first()->showMinimized();
    bill->trigger();
    QCOMPARE(subWindowNames(w), (QStringList{"frmCKJHOrder", "frmBuyOrder"}));
    QMdiSubWindow* active = w.mdiArea()->activeSubWindow();
    QCOMPARE(active->widget()->objectName(), QStringLiteral("frmCKJHOrder"));
    QVERIFY(!active->isMinimized());

    // Once closed, the next command opens a fresh one.
    active->close();
    bill->trigger();
    // Exactly one bill window is shown again after the close.
    QCOMPARE(subWindowNames(w).count(QStringLiteral("frmCKJHOrder")), 1);

    // Two rounds open two of each of these windows, which may be opened more than once.
    for (int i = 0; i < 2; ++i) {
        menuAction(w, {"  System Management(&K) ", "Operator and Authorization"})->trigger();
        menuAction(w, {" Basic Data(&A) ", "Payment Account"})->trigger();
    }
    QCOMPARE(subWindowNames(w).count(QStringLiteral("frmUserInfo")), 2);
    QCOMPARE(subWindowNames(w).count(QStringLiteral("frmRePayTypeInfo")), 2);

    if (tabbed) { // a middle click closes the tab under the mouse
        auto* tabs = w.mdiArea()->findChild<QTabBar*>();
        QVERIFY(tabs);
        // 6 tabs: the bill, the order, and two each of the user and payment windows.
        QCOMPARE(tabs->count(), 6);
        QTest::mouseClick(tabs, Qt::MiddleButton, {}, tabs->tabRect(0).center());
        // The close may need event processing, so the count is polled until it drops to 5.
        QTRY_COMPARE(tabs->count(), 5);
        QCOMPARE(subWindowNames(w).size(), 5);
    }
}

void TestMainWindow::commandsWithoutToolAreDisabled()
{
    // PATH is saved and pointed at an empty directory, so no external tool is found while the
    // window is built.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    {
        TfrmMain w(1);
        QVERIFY(!menuAction(w, {"   Other Tools(&J)  ", "Counter"})->isEnabled());
        for (const char* help : {"Help ", "Help Online(MSN)", "Remote assistance"})
            QVERIFY(!menuAction(w, {"Help(&M)", help})->isEnabled());
        // Commands needing no external tool stay enabled.
        QVERIFY(menuAction(w, {"Help(&M)", "About"})->isEnabled());
        QVERIFY(menuAction(w, {"  System Management(&K) ", "Exit System"})->isEnabled());
    }
    // An executable xcalc on PATH is enough to enable Counter; a fresh window is built because the
    // check happens at construction.
    QFile calc(bin.path() + QStringLiteral("/xcalc"));
    QVERIFY(calc.open(QIODevice::WriteOnly));
    calc.write("#!/bin/sh\n");
    calc.close();
    calc.setPermissions(calc.permissions() | QFile::ExeOwner);
    {
        TfrmMain w(1);
        QVERIFY(menuAction(w, {"   Other Tools(&J)  ", "Counter"})->isEnabled());
    }
    // Puts the saved PATH back.
    qputenv("PATH", path);
}

void TestMainWindow::statusBarAndWindowMode()
{
    // The server name is read from the SysSet section of the config file when the window is built.
    WriteIniString(Paths::configFile(), QStringLiteral("SysSet"), QStringLiteral("servername"),
                   QStringLiteral("db.example:5433"));
    TfrmMain tabbed(7);
    // Panels 0 to 3 show server, book name, operator and edition.
    QCOMPARE(tabbed.statusPanelText(0), QStringLiteral("Server Name:db.example:5433"));
    QCOMPARE(tabbed.statusPanelText(1), QStringLiteral("Account-book Name:Demo book"));
    QCOMPARE(tabbed.statusPanelText(2), QStringLiteral("Operator:Administrator"));
    QCOMPARE(tabbed.statusPanelText(3), QStringLiteral("Edition:  Orvek V7"));
    QVERIFY(tabbed.tabbedMode()); // MainShowFlag missing

    // An explicit False selects overlapping windows; Combination Forms then switches to tabs at
    // the bottom.
    WriteIniString(Paths::configFile(), QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"),
                   QStringLiteral("False"));
    TfrmMain classic(7);
    QVERIFY(!classic.tabbedMode());
    menuAction(classic, {" Window(&L) ", "Combination Forms"})->trigger();
    QVERIFY(classic.tabbedMode());
    QCOMPARE(classic.mdiArea()->tabPosition(), QTabWidget::South);
}

void TestMainWindow::changingOperatorAndAccountRewritesPanels()
{
    TfrmMain w(1);
    QAction* changeOperator = menuAction(w, {"  System Management(&K) ", "Change Operator"});
    QAction* changeAccount = menuAction(w, {"  System Management(&K) ", "Change Account-book"});

    // The hook stands for the operator dialog; returning false means cancelled, so the panel keeps
    // Administrator though the name was changed.
    w.changeOperatorHook = [] {
        mainSession().user.strUserName = QStringLiteral("Nobody");
        return false; // cancelled: nothing changes
    };
    changeOperator->trigger();
    QCOMPARE(w.statusPanelText(2), QStringLiteral("Operator:Administrator"));

    w.changeOperatorHook = [] {
        mainSession().user.strUserName = QStringLiteral("Clerk");
        return true;
    };
    changeOperator->trigger();
    QCOMPARE(w.statusPanelText(2), QStringLiteral("Operator:Clerk"));

    // A successful account change rereads server name, book name and the OA setting.
    w.changeAccountHook = [] {
        WriteIniString(Paths::configFile(), QStringLiteral("SysSet"), QStringLiteral("servername"),
                       QStringLiteral("."));
        mainSession().book.strAccountName = QStringLiteral("Second book");
        mainSession().book.blnUseOA = true;
        return true;
    };
    changeAccount->trigger();
    // Panels rewritten after a change have a space after the colon, unlike those set at
    // construction.
    QCOMPARE(w.statusPanelText(0), QStringLiteral("Server Name: ."));
    QCOMPARE(w.statusPanelText(1), QStringLiteral("Account-book Name: Second book"));
    QCOMPARE(w.statusPanelText(2), QStringLiteral("Operator: Clerk"));
    QVERIFY(menuAction(w, {"   Other Tools(&J)  ", "OA Message"})->isVisible());
    // The OA setting turned on by the hook also starts the office-message poll.
    QVERIFY(w.officePollRunning());
}

void TestMainWindow::twoMessagesTwoPopupsOnce()
{
    const QString admin = QLatin1String(AccountBook::AdminUserNo);
    // Two unread messages (Flag 0), each from and to the administrator.
    for (const char* subject : {"Stock count at 3", "Lunch"}) {
        mainConnection().exec(
            QStringLiteral("INSERT INTO FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, "
                           "SendSubject, SendMsg, Flag) VALUES (?, ?, ?, ?, ?, 0)"),
            {admin, admin, QDateTime::currentDateTime(), QString::fromLatin1(subject),
             QStringLiteral("text")});
    }
    TfrmMain w(1);
    QCOMPARE(visiblePopups(), 0);
    // Each unread message opens one popup; the second poll opens no duplicates for the same
    // messages.
    w.pollOfficeMessages();
    QCOMPARE(visiblePopups(), 2);
    w.pollOfficeMessages();
    QCOMPARE(visiblePopups(), 2);

    // The popups are top-level windows, so they are closed one by one here.
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup->objectName() == u"frmOARec")
            popup->close();
    }
    QCOMPARE(visiblePopups(), 0);
}

void TestMainWindow::autoTimeRunsTheDailyBalanceInAutoMode()
{
    QList<int> modesSeen;
    // The hook records the auto mode in effect each time the daily balance runs.
    setUnattendedDailyBalance([&modesSeen] { modesSeen << ctx().intAutoMode; });
    // Only AutoTime2 leads to a balance run: the 9:00 check adds nothing to modesSeen.
    WriteIniString(Paths::autoFile(), QStringLiteral("SysSet"), QStringLiteral("AutoTime2"),
                   QStringLiteral("8:5:0"));
    WriteIniString(Paths::autoFile(), QStringLiteral("SysSet"), QStringLiteral("AutoTime3"),
                   QStringLiteral("09:00:00"));
    TfrmMain w(1);
    ctx().intAutoMode = 2;
    // A check before the time already resets intAutoMode from 2 to 0.
    w.checkAutoTimes(QTime(8, 4, 59));
    QCOMPARE(ctx().intAutoMode, 0);
    // 8:05:00.010 and 8:05:00.990 fall in the same second, and the balance runs once, with
    // intAutoMode 1 during it and 0 after.
    w.checkAutoTimes(QTime(8, 5, 0, 10));
    w.checkAutoTimes(QTime(8, 5, 0, 990)); // a second tick within the same second
    w.checkAutoTimes(QTime(9, 0, 0));
    QCOMPARE(modesSeen, QList<int>{1});
    QCOMPARE(ctx().intAutoMode, 0);
    // Clears the hook so later tests record nothing.
    setUnattendedDailyBalance({});
}

void TestMainWindow::answeringNoKeepsRunningYesLogsExit()
{
    MessageRecorder messages;
    mainSession().book.blnUseOA = true;
    TfrmMain w(1);
    w.show();
    QVERIFY(w.officePollRunning());

    // No to the exit question cancels the close; the window stays and the poll keeps running.
    messages.answers = {false};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.officePollRunning());
    QCOMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("Are you sure to exit the system?"));
    QCOMPARE(messages.boxes[0].caption, QStringLiteral("Hint"));
    // The question's default button is No.
    QVERIFY(messages.boxes[0].defaultNo);

    const QString countExits = QStringLiteral(
        "SELECT COUNT(*) FROM XTUserLog WHERE ActionContent = 'exit system' AND UserNo = ?");
    // Declining logs no exit entry.
    QCOMPARE(mainConnection().scalar(countExits, {mainSession().user.strUserName}).toInt(), 0);
    messages.answers = {true};
    // Yes closes the window, stops the poll and logs one exit entry.
    QVERIFY(w.close());
    QVERIFY(!w.officePollRunning());
    QCOMPARE(mainConnection().scalar(countExits, {QStringLiteral("Administrator")}).toInt(), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
