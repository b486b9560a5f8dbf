/*
 * Provides the main window: an MDI area holding child windows that WindowRegistry creates, menus
 * built from the menu tree, and a status bar of four panels. Menu items either open a registered
 * window or dialog or run a handler that is looked up by name in m_commands, so the commands must
 * exist before the menus are built. Three timers share the session: the office-message poll each
 * second, started only for books that use it; the scheduled-times check each second; and the
 * backup check each minute. IniForm() starts the last two and fills the status bar.
 */
#include "app/mainwindow.h"
#include "book/session.h"

#include "base/inifile.h"
#include "base/paths.h"
#include "common/userlog.h"
#include "shell/autobackup.h"
#include "shell/autotimes.h"
#include "shell/menutree.h"
#include "shell/officepoll.h"
#include "sql/connection.h"
#include "ui/basedata/goodswindows.h"
#include "ui/basedata/partnerwindows.h"
#include "ui/basedata/printbarcode.h"
#include "ui/finance/financewindows.h"
#include "ui/framework/context.h"
#include "ui/framework/designmenu.h"
#include "ui/framework/failures.h"
#include "ui/framework/messages.h"
#include "ui/framework/rootselect.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/mobile/pdaprintwindow.h"
#include "ui/printing/reportdesign.h"
#include "ui/reports/rootreport.h"
#include "ui/shell/aboutdialog.h"
#include "ui/shell/autobackupdialog.h"
#include "ui/shell/backupdialogs.h"
#include "ui/shell/createaccount.h"
#include "ui/shell/oarec.h"
#include "ui/shell/systemreset.h"
#include "ui/stock/stockwindows.h"
#include "ui/trade/tradebillwindow.h"
#include "ui/users/userwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace
{

const char* const ProductLabel = "Orvek";

// Returns the first calculator found on the PATH, in the listed order, or an empty string; with
// none found, NCounter gets no handler and its menu item stays disabled.
QString findCalculator()
{
    for (const char* name : {"gnome-calculator", "galculator", "kcalc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace

TfrmMain::TfrmMain(int accountVersion, QWidget* parent)
    : QMainWindow(parent), m_accountVersion(accountVersion)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Orvek Management System"));
    QGuiApplication::setApplicationDisplayName(windowTitle());
    setWindowState(Qt::WindowMaximized);

    m_mdi = new QMdiArea(this);
    m_mdi->setTabPosition(QTabWidget::South);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    setCentralWidget(m_mdi);

    // Window classes are registered before the menus, because refreshMenuState() enables each
    // window item only when its class is registered.
    WindowRegistry::add(QStringLiteral("TfrmAbout"),
                        [](QWidget* parent) { return new TfrmAbout(parent); });
    registerBackupWindows();
    registerAutoBackupWindow();
    registerCreateAccountWindow();
    registerSystemResetWindow();
    registerPartnerWindows();
    registerGoodsWindows();
    registerLabelWindows();
    registerUserWindows();
    registerTradeWindows();
    registerFinanceWindows();
    registerStockWindows();
    registerQueryWindows();
    registerMobileWindows();
    registerReportDesigner();
    installSelectionDialogHook(&WindowRegistry::create);
    // With replaceOpen, the open window of that class is closed before a new one is created.
    WindowRegistry::setShowWindow(
        [this](const QString& className, bool replaceOpen, const WindowRegistry::Prepare& prepare) {
            if (replaceOpen) {
                if (QMdiSubWindow* open = findSubWindow(componentNameOf(className)))
                    open->close();
            }
            return showChildWindow(className, replaceOpen, prepare);
        },
        this);
    // Must come before the menus: addMenuItem() enables a command item only when m_commands has a
    // handler for its name.
    setUpCommands();
    for (const MenuItem& top : mainMenuTree())
        menuBar()->addMenu(buildMenu(top));
    // Uses the menu that buildMenu() remembered under the name NXTDesign.
    DesignMenu::setToggle(
        [this] {
            QAction* shown = m_designMenu->menuAction();
            shown->setVisible(!shown->isVisible());
        },
        this);
    setUpStatusBar();

    // The office timer is only set up here; showEvent() or changeAccount() starts it when the book
    // uses office messages.
    m_officeTimer.setInterval(1000);
    connect(&m_officeTimer, &QTimer::timeout, this, &TfrmMain::pollOfficeMessages);
    m_autoTimer.setInterval(1000);
    m_autoTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_autoTimer, &QTimer::timeout, this, [this] { checkAutoTimes(QTime::currentTime()); });
    m_backupTimer.setInterval(60 * 1000);
    connect(&m_backupTimer, &QTimer::timeout, this, &TfrmMain::runScheduledBackups);

    IniForm();
}

void TfrmMain::setUpCommands()
{
    m_calculator = findCalculator();
    // Handlers keyed by menu item name; runMenuItem() looks them up by the item's name.
    m_commands = {
        {QStringLiteral("NXTExit"), [this] { close(); }},
        {QStringLiteral("NXTChangeUeser"), [this] { changeOperator(); }},
        {QStringLiteral("NXTChangeAccount"), [this] { changeAccount(); }},
        {QStringLiteral("NWinCloseAll"), [this] { m_mdi->closeAllSubWindows(); }},
        {QStringLiteral("NWinCascade"), [this] { m_mdi->cascadeSubWindows(); }},
        {QStringLiteral("NWinHorizontal"), [this] { tile(Qt::Horizontal); }},
        {QStringLiteral("NWinVertical"), [this] { tile(Qt::Vertical); }},
        {QStringLiteral("NWinMinimizeAll"),
         [this] {
             for (QMdiSubWindow* sub : m_mdi->subWindowList())
                 sub->showMinimized();
         }},
        {QStringLiteral("NWinArrange"), [this] { arrangeMinimized(); }},
        {QStringLiteral("NWinCombine"),
         [this] {
             setTabbedMode(true);
             closeGuideWindows();
         }},
    };
    if (!m_calculator.isEmpty())
        m_commands.insert(QStringLiteral("NCounter"),
                          [this] { QProcess::startDetached(m_calculator, {}); });
    // "Help ", "Help Online(MSN)" and "Remote assistance" have no handler: this
    // system ships no help file, no support chat address and no remote-support
    // tool, so their items stay disabled.
}

QMenu* TfrmMain::buildMenu(const MenuItem& submenu)
{
    auto* menu = new QMenu(submenu.caption, this);
    menu->setObjectName(submenu.name);
    for (const MenuItem& item : submenu.children)
        addMenuItem(menu, item);
    // Window items are re-enabled each time the menu opens, so they follow the current registry.
    connect(menu, &QMenu::aboutToShow, this, &TfrmMain::refreshMenuState);
    if (submenu.name == u"NFZOA")
        m_oaMenu = menu;
    if (submenu.name == u"NXTDesign")
        m_designMenu = menu;
    return menu;
}

void TfrmMain::addMenuItem(QMenu* menu, const MenuItem& item)
{
    QAction* action = nullptr;
    // Submenus recurse through buildMenu(). Command items are enabled only when a handler exists;
    // window and dialog items are recorded for refreshMenuState().
    if (item.kind == MenuItem::Kind::Submenu) {
        action = menu->addMenu(buildMenu(item));
    } else {
        action = menu->addAction(item.caption);
        action->setObjectName(item.name);
        connect(action, &QAction::triggered, this, [this, &item] { runMenuItem(item); });
        if (item.kind == MenuItem::Kind::Command)
            action->setEnabled(m_commands.contains(item.name));
        else
            m_windowActions << qMakePair(action, item.className);
    }
    action->setVisible(!item.hidden);
}

void TfrmMain::refreshMenuState()
{
    for (const auto& [action, className] : m_windowActions)
        action->setEnabled(WindowRegistry::contains(className));
}

void TfrmMain::runMenuItem(const MenuItem& item)
{
    // ChildWindow reuses an open instance, NewInstanceWindow always makes a new one, and Dialog
    // runs modally.
    switch (item.kind) {
    case MenuItem::Kind::Submenu:
        break;
    case MenuItem::Kind::ChildWindow:
        showChildWindow(item.className);
        break;
    case MenuItem::Kind::NewInstanceWindow:
        showChildWindow(item.className, true);
        break;
    case MenuItem::Kind::Dialog:
        showDialog(item.className);
        break;
    case MenuItem::Kind::Command:
        if (const auto it = m_commands.constFind(item.name); it != m_commands.constEnd())
            (*it)();
        break;
    }
}

void TfrmMain::setUpStatusBar()
{
    // Four panels; only the last, panel 3 with the edition, gets stretch 1 and takes the remaining
    // width.
    for (int width : {180, 200, 150, 50}) {
        auto* panel = new QLabel(this);
        panel->setMinimumWidth(width);
        m_panels << panel;
        statusBar()->addWidget(panel, m_panels.size() == 4 ? 1 : 0);
    }
}

void TfrmMain::IniForm()
{
    refreshMenuState();
    applyMenuVisibility();
    m_autoTimer.start();
    m_backupTimer.start();
    ctx().strServerName =
        ReadIniString(Paths::configFile(), QStringLiteral("SysSet"), QStringLiteral("servername"));
    fillStatusBar({});
    m_panels[3]->setText(tr("Edition:  ") + QLatin1String(ProductLabel) + QStringLiteral(" V") +
                         QString::number(m_accountVersion));
    const QString showFlag = ReadIniString(Paths::configFile(), QStringLiteral("MainForm"),
                                           QStringLiteral("MainShowFlag"));
    // An empty or "True" flag gives the tabbed view; any other value, such as "False", gives
    // separate sub-windows.
    setTabbedMode(showFlag.isEmpty() || showFlag == u"True");
}

void TfrmMain::applyMenuVisibility()
{
    if (m_oaMenu)
        m_oaMenu->menuAction()->setVisible(mainSession().book.blnUseOA);
}

// Panels 0 to 2; after a change of account book the labels carry a space
// before the value.
void TfrmMain::fillStatusBar(const QString& separator)
{
    m_panels[0]->setText(tr("Server Name:") + separator + ctx().strServerName);
    m_panels[1]->setText(tr("Account-book Name:") + separator + mainSession().book.strAccountName);
    m_panels[2]->setText(tr("Operator:") + separator + mainSession().user.strUserName);
}

QString TfrmMain::statusPanelText(int panel) const
{
    // QList::value gives null for an index out of range, so an unknown panel yields an empty
    // string.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

bool TfrmMain::tabbedMode() const
{
    return m_mdi->viewMode() == QMdiArea::TabbedView;
}

void TfrmMain::setTabbedMode(bool on)
{
    m_mdi->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (auto* tabs = m_mdi->findChild<QTabBar*>())
        tabs->installEventFilter(this); // once: a second install replaces the first
}

// A middle click on a tab closes its window.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (tabs && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // tabAt() gives -1 off any tab. The emitted signal is the one the tab's close button
        // sends, and returning true keeps the release from the tab bar.
        const int index = tabs->tabAt(click->position().toPoint());
        if (click->button() == Qt::MiddleButton && index >= 0) {
            Q_EMIT tabs->tabCloseRequested(index);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::closeGuideWindows()
{
    // Repeats, because more than one window with the same name can be open.
    for (const char* name : {"frmGuidForm", "frmMainDock"}) {
        while (QMdiSubWindow* sub = findSubWindow(QString::fromLatin1(name)))
            sub->close();
    }
}

QMdiSubWindow* TfrmMain::findSubWindow(const QString& componentName) const
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        // Hidden sub-windows are skipped, and the match is on the widget's object name, not on the
        // class name.
        if (!sub->isHidden() && sub->widget() && sub->widget()->objectName() == componentName)
            return sub;
    }
    return nullptr;
}

QWidget* TfrmMain::showChildWindow(const QString& className, bool newInstance,
                                   const WindowRegistry::Prepare& prepare)
{
    // Unless a new instance is asked for, an open window of that class is brought forward and
    // returned instead of creating another.
    if (!newInstance) {
        if (QMdiSubWindow* open = findSubWindow(componentNameOf(className))) {
            open->showNormal();
            m_mdi->setActiveSubWindow(open);
            return open->widget();
        }
    }
    // Created without a parent; addSubWindow() puts it in the MDI area. prepare runs before the
    // window is shown.
    QWidget* window = WindowRegistry::create(className, nullptr);
    if (!window)
        return nullptr;
    if (prepare)
        prepare(window);
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    // Closing the sub-window deletes it, so findSubWindow() no longer finds it afterwards.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
    return window;
}

void TfrmMain::showDialog(const QString& className)
{
    // QPointer becomes null if the window is deleted while the dialog runs; a widget that is not a
    // dialog is placed in a temporary host dialog, whose destruction takes the widget with it, and
    // the final delete is then of null.
    QPointer<QWidget> window = WindowRegistry::create(className, this);
    if (!window)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        dialog->exec();
    } else {
        QDialog host(this);
        host.setWindowTitle(window->windowTitle());
        (new QVBoxLayout(&host))->addWidget(window);
        host.exec();
    }
    delete window.data();
}

void TfrmMain::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isHidden() && !sub->isMinimized())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    // Hidden and minimized windows are left out. With 3 windows and a 600-pixel-high viewport,
    // horizontal tiling gives each window 200 pixels, at y 0, 200 and 400.
    const QRect area = m_mdi->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        // Horizontal: full-width windows one below the other; vertical: side by side.
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / count;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / count;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void TfrmMain::arrangeMinimized()
{
    // Lines the minimized windows up from the left along the bottom edge, each one starting where
    // the previous one ended.
    int x = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, m_mdi->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void TfrmMain::changeOperator()
{
    // The operator panel changes only when the hook exists and reports a change.
    if (changeOperatorHook && changeOperatorHook())
        m_panels[2]->setText(tr("Operator:") + mainSession().user.strUserName);
}

void TfrmMain::changeAccount()
{
    if (!changeAccountHook || !changeAccountHook())
        return;
    // The account dialog may have changed the server as well.
    ctx().strServerName =
        ReadIniString(Paths::configFile(), QStringLiteral("SysSet"), QStringLiteral("servername"));
    fillStatusBar(QStringLiteral(" "));
    // The new book decides whether office messages are used.
    applyMenuVisibility();
    if (mainSession().book.blnUseOA)
        startOfficePoll();
    else
        m_officeTimer.stop();
}

// Once a poll has failed, the office timer stays stopped for the rest of the run, even after a
// change of book.
void TfrmMain::startOfficePoll()
{
    if (!m_officePollFailed)
        m_officeTimer.start();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show opens the guide and dock windows and starts the office poll.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    showChildWindow(QStringLiteral("TfrmGuidForm"));
    showChildWindow(QStringLiteral("TfrmMainDock"));
    if (mainSession().book.blnUseOA)
        startOfficePoll();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Answering No leaves everything running, the office-message poll included.
    if (!AskYesNo(tr("Are you sure to exit the system?"), tr("Hint"), true)) {
        event->ignore();
        return;
    }
    // A window that refuses to close stays visible, and the check below then keeps the program
    // open.
    m_mdi->closeAllSubWindows();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (std::any_of(windows.begin(), windows.end(), [](auto* w) { return !w->isHidden(); })) {
        event->ignore(); // a child window with unsaved work stayed open
        return;
    }
    m_officeTimer.stop();
    m_autoTimer.stop();
    m_backupTimer.stop();
    LogOperatorAction(QStringLiteral("exit system"));
    event->accept();
}

void TfrmMain::pollOfficeMessages()
{
    try {
        const QList<OfficeMessage> messages =
            takeUnreadOfficeMessages(mainConnection(), mainSession().user.strUserNo);
        // Counts the pop-ups already visible, so that new ones are placed after them instead of on
        // top of them.
        int stacked = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"frmOARec" && w->isVisible())
                ++stacked;
        }
        for (const OfficeMessage& message : messages) {
            auto* popup = new TfrmOARec(message);
            popup->placeOnScreen(stacked++);
            popup->show();
        }
    } catch (const std::exception&) {
        // Quietly given up until the program ends: a pop-up every second about a
        // broken poll would make the program unusable. The messages stay readable
        // in "Query OA Message".
        m_officeTimer.stop();
        m_officePollFailed = true;
    }
}

void TfrmMain::checkAutoTimes(const QTime& now)
{
    // Reset on every tick; it reads 1 only while the daily balance runs, and the rollback puts the
    // old value back afterwards.
    ctx().intAutoMode = 0;
    const QString iniFile = Paths::autoFile();
    // When the folder of the times file is missing, the check stops for good; the timer is not
    // restarted here.
    if (!QFileInfo(iniFile).absoluteDir().exists()) {
        m_autoTimer.stop();
        return;
    }
    // The time of the previous tick goes to isDue() together with the current time.
    const QTime previous = std::exchange(m_lastAutoCheck, now);
    if (!AutoTimes::isDue(AutoTimes::read(iniFile), now, previous))
        return;
    const QScopedValueRollback<int> autoMode(ctx().intAutoMode, 1);
    // Does nothing until the retail code has registered its daily balance.
    runUnattendedDailyBalance();
}

void TfrmMain::runScheduledBackups()
{
    // The backup keeps painting the window meanwhile, so this can be re-entered.
    if (m_backupRunning || !mainConnection().isOpen())
        return;
    // Blocks a re-entered call until this one returns.
    const QScopedValueRollback<bool> running(m_backupRunning, true);
    const AutoBackup::RunResult result = AutoBackup::runDue(mainConnection());
    // A failure is logged once for each moment. For example, the same failing moment returned at
    // every minute's check is written only the first time.
    if (result.outcome == AutoBackup::RunResult::Outcome::Done) {
        LogOperatorAction(tr("Automatic backup written to %1").arg(result.file));
    } else if (result.outcome == AutoBackup::RunResult::Outcome::Failed &&
               result.moment.isValid() && result.moment != m_lastLoggedBackupFailure) {
        // Failures before a backup started (the book out of reach) are not the
        // backup's; the next check tries again.
        m_lastLoggedBackupFailure = result.moment;
        LogOperatorAction(tr("Automatic backup failed: %1").arg(result.error));
    }
}
