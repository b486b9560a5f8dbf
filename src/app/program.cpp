/*
 * Starts the program by installing the message handler and running IniMain, then builds the main
 * window and runs the event loop. startMainWindow connects the window's two hooks to the account
 * dialog, each on its own page. It sizes the window to the screen and shows it maximised.
 */
#include "app/program.h"

#include "app/application.h"
#include "app/mainwindow.h"
#include "ui/shell/startup.h"
#include "ui/shell/useaccount.h"
#include "book/accountbook.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/messageboxes.h"

#include <QScreen>

namespace
{

bool runAccountDialog(TfrmMain* owner, TfrmUseAccount::Page page)
{
    TfrmUseAccount dialog(owner);
    dialog.setActivePage(page);
    dialog.exec();
    // The hook counts as successful only when the dialog set Loginflag to 1, whatever way the
    // dialog was closed.
    return dialog.Loginflag == 1;
}

} // namespace

std::unique_ptr<TfrmMain> startMainWindow()
{
    auto main = std::make_unique<TfrmMain>(AccountBook::version(mainConnection()));
    TfrmMain* window = main.get();
    // The lambdas hold a raw pointer. This relies on the returned unique_ptr keeping the window
    // alive as long as the hooks can run.
    window->changeOperatorHook = [window] {
        return runAccountDialog(window, TfrmUseAccount::tbsLogin);
    };
    window->changeAccountHook = [window] {
        return runAccountDialog(window, TfrmUseAccount::tbsSelectAccount);
    };
    // Without a window manager "maximised" means nothing, so start at screen size.
    if (const QScreen* screen = window->screen())
        window->resize(screen->availableSize());
    window->showMaximized();
    return main;
}

int runProgram(OrvekApplication& app)
{
    InstallWidgetMessageHandler();
    // When start-up or login does not succeed, the program ends with code 0 and shows no main
    // window.
    if (!IniMain())
        return 0;
    // Held until app.exec() returns, so the window is destroyed only after the event loop ends.
    const std::unique_ptr<TfrmMain> main = startMainWindow();
    return app.exec();
}
