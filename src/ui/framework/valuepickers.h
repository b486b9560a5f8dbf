#pragma once

#include "common/lookup.h"

#include <QString>
#include <optional>

class QWidget;

// The selections behind the "......." buttons of the condition dialog and the
// query windows' panels: what was picked, as the key a condition compares and
// the text shown.
struct PickedValue {
    QString key;
    QString shown;
};

// A record of a kind, chosen in its selection dialog.
struct RecordPick {
    LookupKind kind;
    const char* codeField;
    const char* keyField;
    const char* shownField;
};
std::optional<PickedValue> PickRecord(const RecordPick& pick);

// A category chosen in the category window of `className` shown as a picker:
// its path code (a prefix of its sub-categories' codes) and its name. Nothing
// when cancelled or when the class is not registered.
std::optional<PickedValue> PickCategoryPath(const QString& className, QWidget* parent);
