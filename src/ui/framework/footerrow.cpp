#include "ui/framework/footerrow.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

FooterRow::FooterRow(QTableView* grid, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_model(new QStandardItemModel(this))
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
}

void FooterRow::showTexts(int columnCount, int totalColumn, const QMap<int, QString>& texts)
{
    m_model->clear();
    m_model->setColumnCount(columnCount);
    m_model->setRowCount(1);
    if (totalColumn >= 0 && totalColumn < columnCount) {
        auto* item = new QStandardItem(tr("Total"));
        item->setTextAlignment(Qt::AlignCenter);
        m_model->setItem(0, totalColumn, item);
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (it.key() < 0 || it.key() >= columnCount)
            continue;
        auto* item = new QStandardItem(it.value());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->setItem(0, it.key(), item);
    }
    followLayout();
}

QString FooterRow::textAt(int column) const
{
    const QStandardItem* item = column < 0 ? nullptr : m_model->item(0, column);
    return item ? item->text() : QString();
}

void FooterRow::followLayout()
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
