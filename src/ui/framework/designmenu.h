#pragma once

#include <functional>

class QKeyEvent;
class QObject;

// The main window's design menu ("开发制作"), hidden until F2 in the company or
// the department window shows it; F2 there again hides it.
namespace DesignMenu
{

// Installed by the main window for as long as `owner` lives.
void setToggle(std::function<void()> toggle, QObject* owner);
// Toggles the menu when the key is F2; true then.
bool toggleOnF2(const QKeyEvent* event);

} // namespace DesignMenu
