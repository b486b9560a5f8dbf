#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QObject>

class QModelIndex;
class QPersistentModelIndex;
class QTableView;

class FrozenColumnsView;

// Keeps the first shown columns of a grid at its left edge while the rest
// scrolls horizontally under them. "First" is in the grid's visual order and
// skips hidden columns; nothing is frozen while the grid shows no more columns
// than are to be frozen.
//
// A second view without frame or scroll bars lies over the grid's left edge. It
// shares the grid's model and selection, shows only the frozen columns and
// follows the grid's column widths, row heights, header, sorting and vertical
// scrolling; it edits its cells with the grid's delegates. The grid keeps the
// keyboard focus, and the overlay's clicks, double clicks and context menus are
// the grid's, so a window's handlers need not know about it. Attach it once the
// grid has the model it keeps.
class FrozenColumns : public QObject
{
    Q_OBJECT
public:
    explicit FrozenColumns(QTableView* grid, int count = 2);
    ~FrozenColumns() override;

    // The instance attached to `grid`, if any.
    static FrozenColumns* of(const QTableView* grid);

    // How many shown columns stay at the left (0: none).
    void setCount(int count);
    int count() const { return m_count; }
    // The frozen columns (model columns, left to right); empty while none is frozen.
    const QList<int>& columns() const { return m_columns; }
    bool isFrozen(int column) const { return m_columns.contains(column); }

    // The view over the grid's left edge.
    QTableView* overlay() const;
    QTableView* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FrozenColumnsView;

    // The grid's edit triggers as its windows set them.
    QAbstractItemView::EditTriggers gridEditTriggers() const;
    void beforeCurrentChange(const QModelIndex& current);
    void afterCurrentChange(const QModelIndex& current);
    void handOverGridEditor(const QPersistentModelIndex& index);
    // Works out the frozen columns again and lays the overlay out by the grid.
    void refresh();
    void followSettings();
    void place();

    QTableView* m_grid;
    FrozenColumnsView* m_view;
    int m_count;
    QList<int> m_columns;
    bool m_refreshing = false;
    // While the current cell moves into the frozen part: the grid's horizontal
    // scroll position before it moved, and its edit triggers held back meanwhile.
    int m_scrollBefore = 0;
    bool m_holdingTriggers = false;
    QAbstractItemView::EditTriggers m_heldTriggers;
};
