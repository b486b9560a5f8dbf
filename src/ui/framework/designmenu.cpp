/*
 * Keeps one design-menu toggle for the program, replaced by each setToggle() and dropped when its
 * owner is destroyed. toggleOnF2() calls it on a bare F2.
 */
#include "ui/framework/designmenu.h"

#include <QKeyEvent>
#include <QObject>

namespace
{

struct Installed {
    std::function<void()> toggle;
    const QObject* owner = nullptr;
};

Installed& installed()
{
    static Installed current;
    return current;
}

} // namespace

void DesignMenu::setToggle(std::function<void()> toggle, QObject* owner)
{
    // A later setToggle() replaces the earlier toggle outright.
    installed() = {std::move(toggle), owner};
    // A main window going leaves the toggle of a newer one in place.
    QObject::connect(owner, &QObject::destroyed, [owner] {
        // The owner is compared by pointer only, so a destroyed older owner cannot clear a newer
        // toggle.
        if (installed().owner == owner)
            installed() = {};
    });
}

bool DesignMenu::toggleOnF2(const QKeyEvent* event)
{
    // F2 with any modifier is not consumed and returns false.
    if (event->key() != Qt::Key_F2 || event->modifiers() != Qt::NoModifier)
        return false;
    if (installed().toggle)
        installed().toggle();
    // A bare F2 counts as handled even when no toggle is installed.
    return true;
}
