#pragma once

#include "sql/sqlcondition.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class Connection;

// Looking up a base record by a typed code, falling back to the record's
// selection dialog when nothing matches (the FindBaseByCode family).
enum class LookupKind {
    Employee,
    Counterman, // employees who sell
    Supplier,
    Client,
    Expense,
    PaymentAccount,
    Store,
    Goods,
    MemberCard,
    Shop,
    Cashier,
};

struct LookupMember {
    QString table;
    QString keyField;
    QString fixedCondition; // always applied; never holds values
    QString dialogClass;    // the selection dialog offered when the code is unknown
    QString dialogCaption;
    bool queryOnlyWithValue; // with an empty typed value go straight to the dialog
};

const LookupMember& lookupMember(LookupKind kind);

// The selection dialog: given the member, the typed value and the condition, it
// returns the chosen record's key, or nothing when cancelled. The window layer
// installs it; without one an unknown code finds nothing.
using SelectionDialog = std::function<std::optional<QString>(
    const LookupMember&, const QString& typedValue, const SqlCondition& condition)>;
void setSelectionDialog(SelectionDialog dialog);

// The record whose `field` equals `value` (case-insensitively) under the member's
// fixed condition and `extra`; else the one chosen in the selection dialog.
// `field` must be a plain column name (std::invalid_argument otherwise).
std::optional<QVariantMap> FindBaseByCode(Connection& conn, LookupKind kind, const QString& field,
                                          const QString& value,
                                          const SqlCondition& extra = SqlCondition::all());
