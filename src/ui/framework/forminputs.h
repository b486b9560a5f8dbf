#pragma once

#include <QString>

class QWidget;

// Services every window offers on its own widgets.

// Empties every edit, combo box, list and memo of the window.
void ClearInputs(QWidget* form);
// Gives the fixed area (headers) of every grid of the window the program's grid colour.
void ColorGrids(QWidget* form);
// Whether a window with this component name is open (a top-level window or an
// MDI child).
bool IsFormOpen(const QString& componentName);
