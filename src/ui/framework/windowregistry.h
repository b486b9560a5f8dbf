#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// Window classes by name ("TfrmGoodsInfo"): each module that builds windows
// registers a factory for them at start-up, and the main window opens what the
// menu names through here. A menu item whose class is not registered is disabled.
namespace WindowRegistry
{

using Factory = std::function<QWidget*(QWidget* parent)>;

// Registers or replaces the factory of a window class.
void add(const QString& className, Factory factory);
void remove(const QString& className);
bool contains(const QString& className);
// A new window of the class, or nullptr when the class is not registered. Its
// objectName is the component name ("frm" + class name without "Tfrm") unless
// the factory set one.
QWidget* create(const QString& className, QWidget* parent);

// Shows a window of the class where the program shows its windows (the main
// window's MDI area once it installed itself with setShowWindow; on its own
// before). With `replaceOpen`, an open window of that kind is closed first and a
// new one made; otherwise an open one is brought forward. Nullptr when the
// class is not registered.
// `prepare` runs on a new window before it is shown.
using Prepare = std::function<void(QWidget*)>;
QWidget* show(const QString& className, bool replaceOpen = false, const Prepare& prepare = {});
using ShowWindow =
    std::function<QWidget*(const QString& className, bool replaceOpen, const Prepare& prepare)>;
// Installed for as long as `owner` lives.
void setShowWindow(ShowWindow showWindow, QObject* owner);

} // namespace WindowRegistry
