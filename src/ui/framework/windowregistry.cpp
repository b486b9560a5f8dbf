/*
 * Keeps a name-to-factory table and an optional installed show function, both as function-local
 * statics. create builds a window and names it; show uses the installed function when there is one
 * and plain top-level windows otherwise. setShowWindow ties the installed function to its owner's
 * lifetime.
 */
#include "ui/framework/windowregistry.h"

#include "book/systemdata.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace
{

QHash<QString, WindowRegistry::Factory>& factories()
{
    static QHash<QString, WindowRegistry::Factory> map;
    return map;
}

WindowRegistry::ShowWindow& installedShowWindow()
{
    static WindowRegistry::ShowWindow show;
    return show;
}

// Without a main window: windows of their own, found by their object name.
QWidget* showTopLevel(const QString& className, bool replaceOpen,
                      const WindowRegistry::Prepare& prepare)
{
    const QString componentName = componentNameOf(className);
    // Open windows of the kind are matched by object name, which create sets from the class name;
    // hidden ones are ignored.
    for (QWidget* open : QApplication::topLevelWidgets()) {
        if (open->objectName() != componentName || !open->isVisible())
            continue;
        if (!replaceOpen) {
            open->raise();
            return open;
        }
        // With replaceOpen every visible match is closed, and then one new window is made.
        open->close();
    }
    QWidget* window = WindowRegistry::create(className, nullptr);
    if (window) {
        // The window deletes itself when closed, as nothing else holds it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (prepare)
            prepare(window);
        window->show();
    }
    return window;
}

} // namespace

void WindowRegistry::add(const QString& className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

void WindowRegistry::remove(const QString& className)
{
    factories().remove(className);
}

bool WindowRegistry::contains(const QString& className)
{
    return factories().contains(className);
}

QWidget* WindowRegistry::create(const QString& className, QWidget* parent)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget* window = (*it)(parent);
    // A name the factory set is kept; only an empty one is filled in.
    if (window && window->objectName().isEmpty())
        window->setObjectName(componentNameOf(className));
    return window;
}

QWidget* WindowRegistry::show(const QString& className, bool replaceOpen, const Prepare& prepare)
{
    if (!contains(className))
        return nullptr;
    if (installedShowWindow())
        return installedShowWindow()(className, replaceOpen, prepare);
    return showTopLevel(className, replaceOpen, prepare);
}

void WindowRegistry::setShowWindow(ShowWindow showWindow, QObject* owner)
{
    installedShowWindow() = std::move(showWindow);
    // When the owner is destroyed the function is reset to empty, so show falls back to top-level
    // windows.
    QObject::connect(owner, &QObject::destroyed, [] { installedShowWindow() = {}; });
}
