#pragma once

#include "ui/documents/linelookup.h"
#include "ui/documents/rootorder.h"

#include <QHash>

// A document window whose lines name base records other than goods (expense
// items, settlement accounts), typed by code or name: blank rows to type into
// while editing, and every typed column looked up.
class TfrmLookupLinesBill : public TfrmRootOrder
{
    Q_OBJECT
public:
    TfrmLookupLinesBill(const QString& componentName, const DocumentRules& rules,
                        QWidget* parent = nullptr);

protected:
    // The line columns that are looked up when typed into, and how.
    void setLineLookups(QHash<QString, LineLookup> lookups) { m_lookups = std::move(lookups); }
    void editingChanged(bool editing) override;

private:
    void lineEdited(int row, const QString& field);

    QHash<QString, LineLookup> m_lookups;
};

// The item columns of an expense or income line (ExpenseNo, ExpenseCode,
// ExpenseName), looked up by the code or the name typed.
QHash<QString, LineLookup> ExpenseItemLookups();
