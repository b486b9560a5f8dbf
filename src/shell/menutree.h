#pragma once

#include "book/systemdata.h"

#include <QList>
#include <QString>

// The main menu as data: the program's command vocabulary. The window layer
// builds the menu bar from it, and the account-book seed registers every window
// it names as a module of the rights system.
struct MenuItem {
    enum class Kind {
        Submenu,
        ChildWindow,       // single-instance MDI child
        NewInstanceWindow, // MDI child, a further instance each time
        Dialog,            // modal dialog
        Command,           // handled by the main window itself (exit, tile, help, ...)
    };

    QString caption;   // as stored; "&" marks the access key
    QString name;      // component name of a submenu ("NFZOA") or action ("NXTExit")
    QString className; // window class ("TfrmGoodsInfo"); empty for submenus and commands
    Kind kind = Kind::ChildWindow;
    bool hidden = false;
    QList<MenuItem> children;

    // "frm" + the class name without its leading "Tfrm".
    QString moduleNo() const;
    // The caption as shown: access-key markers removed, "&&" read as "&".
    QString plainCaption() const;
};

const QList<MenuItem>& mainMenuTree();

// The window class of the first menu item with this caption as stored; empty
// when there is none. List windows name their query windows this way.
QString menuClassOfCaption(const QString& caption);

// The modules of the rights system every account book gets: the windows of each
// top menu, in menu order, and the rights that are not windows.
const ModuleCatalogue& ProgramModules();
