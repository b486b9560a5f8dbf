/*
 * Serves document windows whose line columns are filled by looking up what is typed into them.
 * While editing, the lines are padded with blank rows. cellEdited from the lines model is routed
 * to lineEdited, which fills the row from every lookup configured for the edited column. It then
 * redraws the row and refreshes the footer. ExpenseItemLookups lets either the expense code or the
 * expense name fill all three expense columns.
 */
#include "ui/documents/lookuplinesbill.h"

#include "ui/documents/gridfooter.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/tdmfm.h"

namespace
{

constexpr int PaddedRows = 20;

} // namespace

TfrmLookupLinesBill::TfrmLookupLinesBill(const QString& componentName, const DocumentRules& rules,
                                         QWidget* parent)
    : TfrmRootOrder(componentName, rules, parent)
{
    connect(linesModel(), &DocumentLinesModel::cellEdited, this,
            [this](int row, const QString& field, const QVariant&) { lineEdited(row, field); });
}

void TfrmLookupLinesBill::editingChanged(bool editing)
{
    // Blank rows to type into; saving drops those left blank.
    RecordSet& lines = document().lines;
    // Padding is done only for lines that have columns and fewer than 20 rows. The model is reset
    // because the rows were added behind its back.
    if (editing && !lines.fields().isEmpty() && lines.rowCount() < PaddedRows) {
        PadDataSetRows(lines, PaddedRows);
        linesModel()->linesReset();
    }
}

void TfrmLookupLinesBill::lineEdited(int row, const QString& field)
{
    RecordSet& lines = document().lines;
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        FillLineFromLookup(mainConnection(), lines, row, lines.value(row, field).toString(), *it);
        // A row without a positive SerialNo gets its 1-based position; for example, row 0 gets 1.
        if (lines.hasField(QStringLiteral("SerialNo")) &&
            lines.value(row, QStringLiteral("SerialNo")).toInt() <= 0)
            lines.setValue(row, QStringLiteral("SerialNo"), row + 1);
    }
    linesModel()->rowsChanged(row, row);
    footer()->refresh();
}

QHash<QString, LineLookup> ExpenseItemLookups()
{
    const QList<std::pair<QString, QString>> columns{
        {QStringLiteral("ExpenseNo"), QStringLiteral("ExpenseNo")},
        {QStringLiteral("ExpenseCode"), QStringLiteral("ExpenseCode")},
        {QStringLiteral("ExpenseName"), QStringLiteral("ExpenseName")}};
    return {{QStringLiteral("ExpenseCode"),
             {LookupKind::Expense, QStringLiteral("ExpenseCode"), columns}},
            {QStringLiteral("ExpenseName"),
             {LookupKind::Expense, QStringLiteral("ExpenseName"), columns}}};
}
