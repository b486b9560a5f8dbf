#include "ui/framework/frozencolumns.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

namespace
{

// Paints and edits a frozen cell with the delegate the grid has for it. The
// overlay holds this one rather than the grid's own, so that an editor's commit
// and close reach the view that opened the editor.
class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(const QTableView* grid, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        of(index)->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return of(index)->sizeHint(option, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        return of(index)->createEditor(parent, option, index);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        of(index)->destroyEditor(editor, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        of(index)->setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        of(index)->setModelData(editor, model, index);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        of(index)->updateEditorGeometry(editor, option, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return of(index)->editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        return of(index)->helpEvent(event, view, option, index);
    }

private:
    QAbstractItemDelegate* of(const QModelIndex& index) const
    {
        return m_grid->itemDelegateForIndex(index);
    }

    const QTableView* m_grid;
};

// What QTableView keeps protected of the grid: its cursor movement and whether
// it is editing.
struct GridAccess : QTableView {
    static QModelIndex cursorMove(QTableView* grid, CursorAction action,
                                  Qt::KeyboardModifiers modifiers)
    {
        return (grid->*&GridAccess::moveCursor)(action, modifiers);
    }
    static bool isEditing(const QTableView* grid)
    {
        return (grid->*&GridAccess::state)() == EditingState;
    }
};

// The keys with which a grid starts editing its current cell; the others move,
// select or belong to the window.
bool startsEditing(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_F2)
        return true;
    const bool modified =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !modified && !key.text().isEmpty() && key.text().front().isPrint();
}

} // namespace

// The view over the grid's left edge. It moves the cursor over all the grid's
// columns (Tab in an editor goes on past the frozen part), edits only frozen
// cells, and hands its context menu to the grid.
class FrozenColumnsView : public QTableView
{
public:
    explicit FrozenColumnsView(FrozenColumns* owner) : QTableView(owner->grid()), m_owner(owner) {}

    using QTableView::edit;

    // A key pressed in the grid on a frozen cell.
    void takeKey(QKeyEvent* event)
    {
        m_owner->followSettings();
        keyPressEvent(event);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (!m_owner->isFrozen(index.column())) {
            // An editor left with Tab hands on to the grid's next cell.
            if (trigger == AllEditTriggers)
                m_owner->grid()->edit(index);
            return false;
        }
        setEditTriggers(m_owner->gridEditTriggers());
        return QTableView::edit(index, trigger, event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        return GridAccess::cursorMove(m_owner->grid(), action, modifiers);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_owner->followSettings();
        QTableView::mousePressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QWidget* gridViewport = m_owner->grid()->viewport();
        QContextMenuEvent forwarded(event->reason(),
                                    gridViewport->mapFromGlobal(event->globalPos()),
                                    event->globalPos(), event->modifiers());
        QCoreApplication::sendEvent(gridViewport, &forwarded);
        event->setAccepted(forwarded.isAccepted());
    }

private:
    FrozenColumns* m_owner;
};

FrozenColumns::FrozenColumns(QTableView* grid, int count)
    : QObject(grid), m_grid(grid), m_view(new FrozenColumnsView(this)), m_count(std::max(count, 0))
{
    Q_ASSERT(grid->model());
    m_view->setObjectName(QStringLiteral("frozenColumns"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->verticalHeader()->hide();
    m_view->setFocusProxy(grid);
    m_view->setItemDelegate(new GridDelegate(grid, m_view));
    m_view->setModel(grid->model());
    // The frozen part stays put while the rest moves a pixel at a time.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // One selection for both views, with this helper's steps on either side of
    // what the views do when the current cell changes.
    auto* selection = new QItemSelectionModel(grid->model(), grid);
    connect(selection, &QItemSelectionModel::currentChanged, this,
            &FrozenColumns::beforeCurrentChange);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(grid), static_cast<QAbstractItemView*>(m_view)}) {
        QItemSelectionModel* own = view->selectionModel();
        view->setSelectionModel(selection);
        delete own;
    }
    connect(selection, &QItemSelectionModel::currentChanged, this,
            &FrozenColumns::afterCurrentChange);

    QHeaderView* columns = grid->horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, this, &FrozenColumns::refresh);
    connect(columns, &QHeaderView::sectionMoved, this, &FrozenColumns::refresh);
    connect(columns, &QHeaderView::sectionCountChanged, this, &FrozenColumns::refresh);
    connect(columns, &QHeaderView::geometriesChanged, this, &FrozenColumns::refresh);
    connect(columns, &QHeaderView::sortIndicatorChanged, m_view->horizontalHeader(),
            &QHeaderView::setSortIndicator);
    // The overlay's own header resizes and sorts the grid's columns.
    QHeaderView* ownColumns = m_view->horizontalHeader();
    connect(ownColumns, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_refreshing && isFrozen(column) && size > 0)
            m_grid->setColumnWidth(column, size);
    });
    connect(ownColumns, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (!m_refreshing)
                    m_grid->horizontalHeader()->setSortIndicator(column, order);
            });

    QHeaderView* rows = grid->verticalHeader();
    connect(rows, &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_view->setRowHeight(row, size); });
    connect(rows, &QHeaderView::geometriesChanged, this, &FrozenColumns::place);

    QScrollBar* gridBar = grid->verticalScrollBar();
    QScrollBar* ownBar = m_view->verticalScrollBar();
    connect(gridBar, &QScrollBar::valueChanged, ownBar, &QScrollBar::setValue);
    // Only while both have the same range: a value clamped to a range not yet
    // updated would scroll the grid back.
    connect(ownBar, &QScrollBar::valueChanged, this, [this, gridBar, ownBar](int value) {
        if (!m_view->isHidden() && ownBar->maximum() == gridBar->maximum())
            gridBar->setValue(value);
    });
    const auto alignRows = [gridBar, ownBar] { ownBar->setValue(gridBar->value()); };
    connect(gridBar, &QScrollBar::rangeChanged, this, alignRows);
    connect(ownBar, &QScrollBar::rangeChanged, this, alignRows);

    // The overlay's header is laid out anew after the views have taken a change of
    // the model's columns.
    QAbstractItemModel* model = grid->model();
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &FrozenColumns::refresh);
    connect(model, &QAbstractItemModel::columnsMoved, this, &FrozenColumns::refresh);

    // The overlay's clicks are the grid's.
    connect(m_view, &QAbstractItemView::pressed, grid, &QAbstractItemView::pressed);
    connect(m_view, &QAbstractItemView::clicked, grid, &QAbstractItemView::clicked);
    connect(m_view, &QAbstractItemView::doubleClicked, grid, &QAbstractItemView::doubleClicked);
    connect(m_view, &QAbstractItemView::activated, grid, &QAbstractItemView::activated);

    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    refresh();
}

FrozenColumns::~FrozenColumns()
{
    delete m_view;
}

FrozenColumns* FrozenColumns::of(const QTableView* grid)
{
    return grid->findChild<FrozenColumns*>(QString(), Qt::FindDirectChildrenOnly);
}

void FrozenColumns::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    m_count = count;
    refresh();
}

QTableView* FrozenColumns::overlay() const
{
    return m_view;
}

QAbstractItemView::EditTriggers FrozenColumns::gridEditTriggers() const
{
    return m_holdingTriggers ? m_heldTriggers : m_grid->editTriggers();
}

bool FrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            place();
        return false;
    }
    // A key that starts editing a frozen cell goes to the overlay: the grid would
    // open its editor under it.
    if (event->type() == QEvent::KeyPress && isFrozen(m_grid->currentIndex().column())) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (startsEditing(*key)) {
            m_view->takeKey(key);
            return true;
        }
    }
    return false;
}

void FrozenColumns::beforeCurrentChange(const QModelIndex& current)
{
    m_scrollBefore = m_grid->horizontalScrollBar()->value();
    // A grid that edits the cell it moves to leaves a frozen one to the overlay.
    if (isFrozen(current.column()) &&
        m_grid->editTriggers().testFlag(QAbstractItemView::CurrentChanged)) {
        m_heldTriggers = m_grid->editTriggers();
        m_holdingTriggers = true;
        m_grid->setEditTriggers(m_heldTriggers & ~QAbstractItemView::CurrentChanged);
    }
}

void FrozenColumns::afterCurrentChange(const QModelIndex& current)
{
    if (m_holdingTriggers) {
        m_holdingTriggers = false;
        m_grid->setEditTriggers(m_heldTriggers);
    }
    if (!current.isValid() || m_columns.isEmpty())
        return;
    QScrollBar* bar = m_grid->horizontalScrollBar();
    // The grid scrolled its own copy of a frozen cell into sight; the overlay shows it.
    if (isFrozen(current.column())) {
        bar->setValue(m_scrollBefore);
        // Tab out of a grid editor that moved here may go on to open one (a grid
        // that does not edit the cell it moves to opens it after the move).
        QMetaObject::invokeMethod(
            this, [this, index = QPersistentModelIndex(current)] { handOverGridEditor(index); },
            Qt::QueuedConnection);
        return;
    }
    // A cell under the overlay comes out to its right.
    if (!m_grid->hasAutoScroll())
        return;
    const int covered = m_view->width() - m_grid->visualRect(current).left();
    if (covered > 0)
        bar->setValue(bar->value() - covered);
}

void FrozenColumns::handOverGridEditor(const QPersistentModelIndex& index)
{
    QWidget* editor = index.isValid() ? m_grid->indexWidget(index) : nullptr;
    // Only an editor the grid is editing in; not a widget put in the cell for good.
    if (!editor || !isFrozen(index.column()) || !GridAccess::isEditing(m_grid))
        return;
    // Closed unsaved: nothing was typed into it yet.
    if (QMetaObject::invokeMethod(
            m_grid, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint)))
        m_view->edit(index);
}

void FrozenColumns::refresh()
{
    if (m_refreshing)
        return;
    QScopedValueRollback guard(m_refreshing, true);
    // A column being hidden has its width taken first and its mark after.
    const QHeaderView* header = m_grid->horizontalHeader();
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && header->sectionSize(column) > 0)
            shown << column;
    }
    m_columns = shown.size() > m_count ? shown.first(m_count) : QList<int>();

    QHeaderView* own = m_view->horizontalHeader();
    for (int column = 0; column < own->count(); ++column) {
        const bool frozen = isFrozen(column);
        m_view->setColumnHidden(column, !frozen);
        if (frozen)
            m_view->setColumnWidth(column, m_grid->columnWidth(column));
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const int from = own->visualIndex(m_columns[i]);
        if (from >= 0 && from != i)
            own->moveSection(from, i);
    }
    followSettings();
    place();
}

void FrozenColumns::followSettings()
{
    m_view->setSelectionBehavior(m_grid->selectionBehavior());
    m_view->setSelectionMode(m_grid->selectionMode());
    m_view->setShowGrid(m_grid->showGrid());
    m_view->setGridStyle(m_grid->gridStyle());
    m_view->setAlternatingRowColors(m_grid->alternatingRowColors());
    m_view->setWordWrap(m_grid->wordWrap());
    m_view->setVerticalScrollMode(m_grid->verticalScrollMode());
    m_view->setFocusPolicy(m_grid->focusPolicy());

    const QHeaderView* gridRows = m_grid->verticalHeader();
    QHeaderView* ownRows = m_view->verticalHeader();
    if (ownRows->defaultSectionSize() != gridRows->defaultSectionSize())
        ownRows->setDefaultSectionSize(gridRows->defaultSectionSize());
    ownRows->setMinimumSectionSize(gridRows->minimumSectionSize());

    // The overlay never sorts by itself: a click on its header sets the grid's
    // indicator, and the grid sorts (or not) as it does for its own header.
    const QHeaderView* gridColumns = m_grid->horizontalHeader();
    QHeaderView* ownColumns = m_view->horizontalHeader();
    ownColumns->setSortIndicator(gridColumns->sortIndicatorSection(),
                                 gridColumns->sortIndicatorOrder());
    ownColumns->setSortIndicatorShown(gridColumns->isSortIndicatorShown());
    ownColumns->setSectionsClickable(gridColumns->sectionsClickable());
    ownColumns->setHidden(gridColumns->isHidden());
}

void FrozenColumns::place()
{
    if (m_columns.isEmpty()) {
        m_view->hide();
        return;
    }
    int width = 0;
    for (int column : std::as_const(m_columns))
        width += m_grid->columnWidth(column);
    // The grid's viewport starts below its header and right of its row numbers.
    const QRect viewport = m_grid->viewport()->geometry();
    const int header = viewport.top() - m_grid->frameWidth();
    if (header > 0)
        m_view->horizontalHeader()->setFixedHeight(header);
    m_view->setGeometry(viewport.left(), viewport.top() - header, std::min(width, viewport.width()),
                        viewport.height() + header);
    m_view->show();
}
