/*
 * Builds the named, never-default push buttons of the windows and lines them up at the right.
 */
#include "ui/framework/buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge. The row has no parent, so the
    // caller must add it to a layout.
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}
