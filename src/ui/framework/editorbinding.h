#pragma once

#include <QVariant>

class QWidget;

// Reading, writing and locking the editors a record dialog binds to columns:
// line edits, plain text edits, check boxes (0/1), spin boxes, date edits and
// combo boxes (the item data where items carry data, else the text).
QVariant editorValue(const QWidget* editor);
void setEditorValue(QWidget* editor, const QVariant& value);
void setEditorReadOnly(QWidget* editor, bool readOnly);
