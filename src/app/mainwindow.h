#pragma once

#include "ui/framework/windowregistry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QTime>
#include <QTimer>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
struct MenuItem;

// The main window: an MDI frame with the full menu tree, the status bar and the
// two background timers (office messages, unattended daily balance).
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // `accountVersion` is the version of the open account book, for the status bar.
    explicit TfrmMain(int accountVersion, QWidget* parent = nullptr);

    // Run the account dialog on its login page / account-list page; true when the
    // operator logged in again / an account book was chosen and logged into.
    std::function<bool()> changeOperatorHook;
    std::function<bool()> changeAccountHook;

    // Menu visibility, status bar, window mode and the daily-balance timer, from
    // the current context and ConfigServer.ini.
    void IniForm();

    // Opens a child window of the class: an open one (found by component name)
    // is brought forward unless `newInstance`. nullptr when it is not registered.
    QWidget* showChildWindow(const QString& className, bool newInstance = false,
                             const WindowRegistry::Prepare& prepare = {});
    // Creates a dialog of the class, shows it modally and releases it.
    void showDialog(const QString& className);
    // Runs a menu item as its kind says.
    void runMenuItem(const MenuItem& item);

    QMdiArea* mdiArea() const { return m_mdi; }
    bool tabbedMode() const;
    void setTabbedMode(bool on);
    QString statusPanelText(int panel) const;
    bool officePollRunning() const { return m_officeTimer.isActive(); }

    // Enables each window item whose class is registered by now.
    void refreshMenuState();

public Q_SLOTS:
    void pollOfficeMessages();
    void checkAutoTimes(const QTime& now);
    // Runs the open book's automatic backup when it is due (once a minute).
    void runScheduledBackups();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* buildMenu(const MenuItem& submenu);
    void addMenuItem(QMenu* menu, const MenuItem& item);
    void setUpCommands();
    void setUpStatusBar();
    void applyMenuVisibility();
    void fillStatusBar(const QString& separator);
    void changeOperator();
    void changeAccount();
    void startOfficePoll();
    void closeGuideWindows();
    void tile(Qt::Orientation orientation);
    void arrangeMinimized();
    QMdiSubWindow* findSubWindow(const QString& componentName) const;

    QMdiArea* m_mdi = nullptr;
    QMenu* m_oaMenu = nullptr;
    QMenu* m_designMenu = nullptr; // hidden until F2 in the company or department window
    QList<QLabel*> m_panels;
    QList<QPair<QAction*, QString>> m_windowActions; // action, window class
    QHash<QString, std::function<void()>> m_commands;
    QString m_calculator;
    int m_accountVersion = 0;
    bool m_shownOnce = false;
    bool m_officePollFailed = false;
    QTimer m_officeTimer; // Timer1
    QTimer m_autoTimer;   // Timer2
    QTime m_lastAutoCheck;
    QTimer m_backupTimer;
    bool m_backupRunning = false;
    QDateTime m_lastLoggedBackupFailure; // a moment that keeps failing is logged once
};
