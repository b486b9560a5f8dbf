#include "ui/documents/gridfooter.h"

#include "base/decimal.h"
#include "sql/recordset.h"
#include "ui/documents/linesmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

GridFooter::GridFooter(QTableView* grid, DocumentLinesModel* lines, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_lines(lines), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->setFixedWidth(grid->verticalHeader()->width());
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(grid->verticalHeader()->defaultSectionSize() + 2 * frameWidth());
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { followLayout(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { followLayout(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { followLayout(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
            &QScrollBar::setValue);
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
    const int columns = m_lines->columnCount();
    m_model->clear();
    m_model->setColumnCount(columns);
    m_model->setRowCount(1);
    const RecordSet* lines = m_lines->lines();
    for (qsizetype i = 0; lines && i < m_fields.size(); ++i) {
        const int column = m_lines->columnOfField(m_fields[i]);
        if (column < 0)
            continue;
        auto* item = new QStandardItem;
        if (i == 0) {
            item->setText(tr("Total"));
            item->setTextAlignment(Qt::AlignCenter);
        } else {
            Decimal sum;
            for (int row = 0; row < lines->rowCount(); ++row)
                sum += Decimal::fromVariant(lines->value(row, m_fields[i]));
            item->setText(sum.toString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        m_model->setItem(0, column, item);
    }
    followLayout();
}

QString GridFooter::textOf(const QString& field) const
{
    const int column = m_lines->columnOfField(field);
    const QStandardItem* item = column < 0 ? nullptr : m_model->item(0, column);
    return item ? item->text() : QString();
}

void GridFooter::followLayout()
{
    const QHeaderView* gridHeader = m_grid->horizontalHeader();
    QHeaderView* own = horizontalHeader();
    for (int column = 0; column < m_model->columnCount() && column < gridHeader->count();
         ++column) {
        setColumnHidden(column, m_grid->isColumnHidden(column));
        setColumnWidth(column, m_grid->columnWidth(column));
        const int wanted = gridHeader->visualIndex(column);
        if (own->visualIndex(column) != wanted)
            own->moveSection(own->visualIndex(column), wanted);
    }
    horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
}
