/*
 * Maps editor widgets to and from column values by testing the widget's class in a fixed order. An
 * unknown widget reads as an invalid QVariant and ignores writes; under setEditorReadOnly() it is
 * disabled instead.
 */
#include "ui/framework/editorbinding.h"

#include "sql/connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

QVariant editorValue(const QWidget* editor)
{
    if (auto* e = qobject_cast<const QLineEdit*>(editor))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(editor))
        return e->toPlainText();
    // A check box is stored as the integer 1 or 0, not as a bool.
    if (auto* e = qobject_cast<const QCheckBox*>(editor))
        return e->isChecked() ? 1 : 0;
    if (auto* e = qobject_cast<const QSpinBox*>(editor))
        return e->value();
    if (auto* e = qobject_cast<const QDateEdit*>(editor))
        return e->date();
    if (auto* e = qobject_cast<const QComboBox*>(editor)) {
        // The item's data comes first; an item without data, or text typed into an editable box,
        // falls back to the shown text.
        const QVariant data = e->currentData();
        return data.isValid() ? data : QVariant(e->currentText());
    }
    return {};
}

void setEditorValue(QWidget* editor, const QVariant& value)
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // A null number shows empty, not "0".
        e->setText(value.isNull() ? QString() : value.toString());
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(editor)) {
        e->setPlainText(value.toString());
    } else if (auto* e = qobject_cast<QCheckBox*>(editor)) {
        // Only a value converting to exactly 1 checks the box; null and any other number uncheck
        // it.
        e->setChecked(value.toInt() == 1);
    } else if (auto* e = qobject_cast<QSpinBox*>(editor)) {
        e->setValue(value.toInt());
    } else if (auto* e = qobject_cast<QDateEdit*>(editor)) {
        // A null date shows today rather than an empty date.
        e->setDate(value.isNull() ? QDate::currentDate() : toDate(value));
    } else if (auto* e = qobject_cast<QComboBox*>(editor)) {
        // Looks for the value among the item data first, then among the texts. A value found
        // nowhere clears the selection of a fixed combo (index -1), while an editable combo shows
        // it as typed text.
        int index = e->findData(value);
        if (index < 0)
            index = e->findText(value.toString());
        if (index >= 0 || !e->isEditable())
            e->setCurrentIndex(index);
        else
            e->setEditText(value.toString());
    }
}

void setEditorReadOnly(QWidget* editor, bool readOnly)
{
    // QAbstractSpinBox covers both spin boxes and date edits. Check boxes and combo boxes have no
    // read-only mode, so they are disabled instead.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setReadOnly(readOnly);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(editor))
        e->setReadOnly(readOnly);
    else if (auto* e = qobject_cast<QAbstractSpinBox*>(editor))
        e->setReadOnly(readOnly);
    else
        editor->setEnabled(!readOnly);
}
