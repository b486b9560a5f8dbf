#pragma once

#include "common/filtercondition.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The fields a module offers in its query-condition dialog (XTFCondition, filled
// from resources/conditions), and the choices the dialog gives for them.

struct ConditionField {
    QString caption;    // shown to the operator
    QString fieldsName; // the column the condition compares
    FilterKind dataType = FilterKind::Text;
    int typeValue = 1;   // how the value is entered
    bool demand = false; // the dialog does not finish without a row on this field
};

// The module's fields in their order.
QList<ConditionField> ConditionFields(Connection& conn, const QString& moduleNo);
// The columns of the module's date fields entered as a range (DataType 3,
// TypeValue 2): those the "Time" shortcuts of a report window limit.
QStringList ConditionDateColumns(Connection& conn, const QString& moduleNo);

// A key with the caption shown for it.
struct ConditionOption {
    QString key;
    QString caption;
};
// The comparisons of a kind in their order (keys as FilterRow::op takes them);
// `preselected` receives the index chosen at first. None for an unknown kind.
QList<ConditionOption> ConditionOperators(FilterKind kind, int* preselected = nullptr);
// The fixed values of a list editor (TypeValue 31 to 36); none for other kinds.
QList<ConditionOption> ConditionChoices(int typeValue);
