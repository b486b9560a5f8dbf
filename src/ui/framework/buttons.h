#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button with its component name; it never turns into the dialog's
// default button, since Enter moves between controls in the program's windows.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& text);
// The buttons side by side at the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
