/*
 * Helpers that walk the child widgets of a window: one empties its inputs, one styles its grid
 * headers, one checks whether a window with a given name is shown. They share nothing but the
 * style string.
 */
#include "ui/framework/forminputs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace
{

// The grid colour of the fixed area: red 57, green 115, blue 196.
const QString GridHeaderStyle =
    QStringLiteral("QHeaderView::section { background-color: rgb(57, 115, 196); color: white; "
                   "padding: 2px; border: 1px solid rgb(40, 85, 150); }");

} // namespace

void ClearInputs(QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        // The line edit inside a combo box or spin box belongs to that control.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            edit->clear();
    }
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
        if (combo->isEditable())
            combo->clearEditText();
        // Index -1 leaves no item chosen; an editable box has its typed text cleared first, as the
        // index alone would not empty it.
        combo->setCurrentIndex(-1);
    }
    // Lists keep their items; only what is selected is dropped.
    for (QListWidget* list : form->findChildren<QListWidget*>())
        list->clearSelection();
    for (QTextEdit* memo : form->findChildren<QTextEdit*>())
        memo->clear();
    for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>())
        memo->clear();
}

void ColorGrids(QWidget* form)
{
    for (QTableView* grid : form->findChildren<QTableView*>())
        grid->setStyleSheet(GridHeaderStyle);
}

bool IsFormOpen(const QString& componentName)
{
    const QList<QWidget*> widgets = QApplication::allWidgets();
    // allWidgets also lists hidden widgets, so a match counts only while visible and when it is a
    // window itself or the content of an MDI subwindow.
    return std::any_of(widgets.cbegin(), widgets.cend(), [&](const QWidget* w) {
        return w->objectName() == componentName && w->isVisible() &&
               (w->isWindow() || w->parentWidget()->inherits("QMdiSubWindow"));
    });
}
