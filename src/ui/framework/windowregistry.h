#pragma once

#include <QString>
#include <functional>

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

} // namespace WindowRegistry
