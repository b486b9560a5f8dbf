/*
 * Fits a table view's model columns to dictionary column specs and reads the layout back. Columns
 * are found by field name, which is kept in a header role because applying a spec replaces the
 * header text with a title. ShownGridColumns and PrintColumns read the header in visual order, the
 * first for tags and widths, the second for print template columns.
 */
#include "ui/framework/gridsetup.h"

#include "printing/defaulttemplates.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace
{

// The field name of a model column: the one recorded by an earlier layout, else
// the header text (a query model's header is its field name).
QString fieldNameOf(const QAbstractItemModel* model, int column)
{
    const QVariant recorded = model->headerData(column, Qt::Horizontal, GridRole::FieldName);
    return recorded.isValid() ? recorded.toString()
                              : model->headerData(column, Qt::Horizontal).toString();
}

int columnOfField(const QAbstractItemModel* model, const QString& field)
{
    // The first column whose field name matches ignoring case wins; the answer is -1 when none
    // does.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (fieldNameOf(model, c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

} // namespace

void ApplyGridColumns(QTableView* view, const QList<GridColumnSpec>& specs)
{
    QAbstractItemModel* model = view->model();
    if (!model || specs.isEmpty())
        return;
    QHeaderView* header = view->horizontalHeader();
    // Marks the model columns a spec has claimed; a later spec naming an already claimed field is
    // skipped.
    QList<bool> used(model->columnCount(), false);
    int visual = 0;
    for (const GridColumnSpec& wanted : specs) {
        const int column = columnOfField(model, wanted.fieldName);
        if (column < 0 || used[column])
            continue;
        used[column] = true;
        // The field name is recorded before the title overwrites the header text, so later
        // lookups, including a second ApplyGridColumns, still find the column by its field.
        model->setHeaderData(column, Qt::Horizontal, fieldNameOf(model, column),
                             GridRole::FieldName);
        model->setHeaderData(column, Qt::Horizontal, wanted.title, Qt::DisplayRole);
        model->setHeaderData(column, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
        model->setHeaderData(column, Qt::Horizontal, wanted.serialNo, GridRole::SerialNo);
        model->setHeaderData(column, Qt::Horizontal, wanted.readOnly, GridRole::ReadOnly);
        // Each matched column moves to the next visual slot: specs [B, A] over columns A, B, C
        // give B, A, C. Unmatched specs take no slot, while invisible ones still do.
        header->moveSection(header->visualIndex(column), visual++);
        view->setColumnWidth(column, wanted.width);
        view->setColumnHidden(column, !wanted.visible);
    }
    // Columns no spec claimed are hidden, such as C in the example above.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!used[column])
            view->setColumnHidden(column, true);
    }
}

QList<ShownGridColumn> ShownGridColumns(const QTableView* view)
{
    QList<ShownGridColumn> shown;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return shown;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        // Hidden columns stay in the list with width 0, and a column without a tag reports 0.
        shown << ShownGridColumn{
            model->headerData(column, Qt::Horizontal, GridRole::SerialNo).toInt(),
            view->isColumnHidden(column) ? 0 : view->columnWidth(column)};
    }
    return shown;
}

QList<TemplateColumn> PrintColumns(const QTableView* view, const QStringList& summedFields)
{
    QList<TemplateColumn> columns;
    const QAbstractItemModel* model = view->model();
    if (!model)
        return columns;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        TemplateColumn c;
        c.field = fieldNameOf(model, logical);
        c.caption = model->headerData(logical, Qt::Horizontal).toString();
        c.width = header->sectionSize(logical);
        c.numeric = model->headerData(logical, Qt::Horizontal, GridRole::Numeric).toBool();
        // Only numeric columns that are not whole numbers get the two-decimal format; whole-number
        // columns get none.
        if (c.numeric && !model->headerData(logical, Qt::Horizontal, GridRole::Integral).toBool())
            c.format = QStringLiteral("#,##0.00");
        // Matched against the field name ignoring case, not against the title.
        c.summed = summedFields.contains(c.field, Qt::CaseInsensitive);
        columns << c;
    }
    return columns;
}
