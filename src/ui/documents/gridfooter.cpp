/*
 * Keeps a row of column sums under a document's line grid. The constructor refreshes on every data
 * change, reset or row removal in the lines model. setFooterFields chooses the fields, and refresh
 * sums each field after the first over all rows. It hands the sums, keyed by grid column, to the
 * base row.
 */
#include "ui/documents/gridfooter.h"

#include "base/decimal.h"
#include "sql/recordset.h"
#include "ui/documents/linesmodel.h"

GridFooter::GridFooter(QTableView* grid, DocumentLinesModel* lines, QWidget* parent)
    : FooterRow(grid, parent), m_lines(lines)
{
    connect(lines, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] { refresh(); });
}

void GridFooter::setFooterFields(const QStringList& fields)
{
    m_fields = fields;
    setVisible(!fields.isEmpty());
    refresh();
}

void GridFooter::refresh()
{
    QMap<int, QString> sums;
    const RecordSet* lines = m_lines->lines();
    // Starts at 1 because the first field only marks where the total caption goes; its column is
    // passed separately as `total`. Without lines, no sums are made and `total` is -1.
    for (qsizetype i = 1; lines && i < m_fields.size(); ++i) {
        Decimal sum;
        for (int row = 0; row < lines->rowCount(); ++row)
            sum += Decimal::fromVariant(lines->value(row, m_fields[i]));
        sums.insert(m_lines->columnOfField(m_fields[i]), sum.toString());
    }
    const int total = !lines || m_fields.isEmpty() ? -1 : m_lines->columnOfField(m_fields.first());
    showTexts(m_lines->columnCount(), total, sums);
}

QString GridFooter::textOf(const QString& field) const
{
    return textAt(m_lines->columnOfField(field));
}
