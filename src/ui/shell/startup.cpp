/*
 * Loads the configured server address and shows a splash screen while it makes sure the catalogue
 * exists. It then opens the account dialog on the account list if that worked, or on the server
 * page if it did not. The result is true only when the dialog ends with a completed login.
 */
#include "ui/shell/startup.h"

#include "shell/defaultbook.h"
#include "shell/serverconfig.h"
#include "ui/shell/useaccount.h"
#include "ui/framework/context.h"
#include "ui/framework/messages.h"
#include "base/paths.h"
#include "book/catalog.h"
#include "ui/framework/tdmfm.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

namespace
{

QPixmap splashPicture()
{
    // The splash picture is drawn in code, so no image file is needed.
    QPixmap picture(420, 180);
    picture.fill(QColor(0x2d, 0x5c, 0x88));
    QPainter p(&picture);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(18);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Orvek Management System"));
    return picture;
}

} // namespace

bool IniMain()
{
    ctx().strConfigFile = Paths::configFile();
    const ServerAddress address = ServerConfig::load();

    QSplashScreen splash(splashPicture());
    splash.show();
    splash.showMessage(QObject::tr("Connecting to the server..."),
                       Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
    // Lets the splash screen paint before Catalog::ensure blocks the event loop.
    QApplication::processEvents();

    bool connected = true;
    try {
        Catalog::ensure(address);
    } catch (const std::exception&) {
        // Any std::exception counts as no connection; the server page then lets the user correct
        // the address.
        connected = false;
    }
    splash.close();

    TfrmUseAccount dialog;
    if (connected) {
        // The demo account is only attempted when the catalogue was reached.
        DefaultBook::CreateDemoAccount(address);
        dialog.setActivePage(TfrmUseAccount::tbsSelectAccount);
    } else {
        ShowErrorBox(QStringLiteral(
            "Cannot connect with the appointed server ! Please ensure that the info is right."));
        dialog.setActivePage(TfrmUseAccount::tbsConnect);
    }
    dialog.exec();
    // Loginflag becomes 1 only on a successful Enter on the login page; cancelling leaves the 0
    // that the dialog's showEvent set.
    if (dialog.Loginflag != 1)
        return false;

    return true;
}
