/*
 * A one-row table view that keeps itself column for column under another grid. The constructor
 * ties the grid's header and horizontal scroll bar signals to followLayout and followScroll, and
 * watches the grid's viewport for moves. showTexts rebuilds the single row and then lays it out.
 * followLayout copies widths, hiding, column order, row-number width, frozen count and scroll
 * mode, then ends in followScroll, which copies the scroll position.
 */
#include "ui/framework/footerrow.h"

#include "ui/framework/frozencolumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

FooterRow::FooterRow(QTableView* grid, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_model(new QStandardItemModel(this)), m_frozen(nullptr)
{
    setModel(m_model);
    // Made after setModel, since the frozen-column helper needs the model; it starts with no
    // frozen columns and followLayout sets its count.
    m_frozen = new FrozenColumns(this, 0);
    horizontalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One default row of the grid plus the frame above and below.
    setFixedHeight(grid->verticalHeader()->defaultSectionSize() + 2 * frameWidth());
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { followLayout(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { followLayout(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { followLayout(); });
    const QScrollBar* gridBar = grid->horizontalScrollBar();
    connect(gridBar, &QScrollBar::valueChanged, this, [this] { followScroll(); });
    connect(gridBar, &QScrollBar::rangeChanged, this, [this] { followScroll(); });
    // The grid's cells move right when its row numbers widen.
    grid->viewport()->installEventFilter(this);
}

void FooterRow::showTexts(int columnCount, int totalColumn, const QMap<int, QString>& texts)
{
    m_model->clear();
    m_model->setColumnCount(columnCount);
    m_model->setRowCount(1);
    // An empty header item, so the row number column shows blank rather than a row number.
    m_model->setVerticalHeaderItem(0, new QStandardItem);
    if (totalColumn >= 0 && totalColumn < columnCount) {
        auto* item = new QStandardItem(tr("Total"));
        item->setTextAlignment(Qt::AlignCenter);
        m_model->setItem(0, totalColumn, item);
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // A text keyed to the total column is set after "Total" and replaces it.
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
        // Example: if the grid shows column 2 first, this row's column 2 sits at visual 2 and is
        // moved to 0.
        const int wanted = gridHeader->visualIndex(column);
        if (own->visualIndex(column) != wanted)
            own->moveSection(own->visualIndex(column), wanted);
    }
    // A blank row number as wide as the grid's, so that the cells start where the grid's do.
    const int rowNumbers = m_grid->viewport()->x() - m_grid->frameWidth();
    // Example: a viewport at x 31 in a grid with a 1-pixel frame gives a 30-pixel blank row
    // number; 0 or less hides it.
    verticalHeader()->setHidden(rowNumbers <= 0);
    verticalHeader()->setFixedWidth(std::max(rowNumbers, 0));
    const FrozenColumns* gridFrozen = FrozenColumns::of(m_grid);
    m_frozen->setCount(gridFrozen ? gridFrozen->count() : 0);
    setHorizontalScrollMode(m_grid->horizontalScrollMode());
    followScroll();
}

void FooterRow::followScroll()
{
    // The grid's cells end at its vertical scroll bar; the footer, which has none,
    // scrolls as far, so that its last columns too stay under the grid's.
    const QScrollBar* gridBar = m_grid->horizontalScrollBar();
    // The range is set before the value, because a value past the old maximum would be clamped.
    horizontalScrollBar()->setRange(0, gridBar->maximum());
    horizontalScrollBar()->setValue(gridBar->value());
}

void FooterRow::updateGeometries()
{
    // The base class sets this view's scroll range from its own width; followScroll then puts the
    // grid's range back.
    QTableView::updateGeometries();
    followScroll();
}

bool FooterRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Move)
        followLayout();
    // The event is never consumed, so the grid's viewport still gets its move.
    return QTableView::eventFilter(watched, event);
}
