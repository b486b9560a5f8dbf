/*
 * Exercises FrozenColumns, which keeps a grid's first shown columns on screen in an overlay table
 * while the grid scrolls sideways. WideGrid builds a 40-row, six-column grid of 150-pixel columns,
 * with an optional footer or sort proxy, and most tests drive that grid and compare cell positions
 * between grid and overlay in window coordinates. The checks cover which columns freeze after
 * hiding or moving, row and scroll sync, clicks, keys, editing and header sorts passed on to the
 * grid, and a freeze surviving new rows and column set-ups. The last test uses a real list window
 * over the TT tables that initTestCase creates.
 */
#include "common/moduledictionary.h"
#include "sql/recordset.h"
#include "support/basedatafixture.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/footerrow.h"
#include "ui/framework/frozencolumns.h"
#include "ui/framework/gridsetup.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/tdmfm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace
{

// Every column gets this width, so the tests' positions are multiples of it: the two frozen
// columns span 300 pixels.
constexpr int ColumnWidth = 150;

// Six wide columns in a window that shows little more than two of them; a
// footer under the grid, or sorting by its headers, when asked for.
struct WideGrid {
    enum Extra { Plain, Footer, Sorting };

    // Declared before window, so the model and proxy are destroyed after the window and the views
    // it owns, and no view outlives its model.
    QStandardItemModel model{40, 6};
    QSortFilterProxyModel sorted;
    QWidget window;
    QTableView* grid = new QTableView(&window);
    FrozenColumns* frozen = nullptr;
    FooterRow* footer = nullptr;

    explicit WideGrid(Extra extra = Plain)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.setItem(row, column,
                              new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
        sorted.setSourceModel(&model);
        grid->setModel(extra == Sorting ? static_cast<QAbstractItemModel*>(&sorted) : &model);
        // Attached before the column widths are set, so the 300-pixel overlay width checked later
        // shows the overlay follows width changes made after attaching.
        frozen = new FrozenColumns(grid, 2);
        for (int column = 0; column < model.columnCount(); ++column)
            grid->setColumnWidth(column, ColumnWidth);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        if (extra == Footer) {
            footer = new FooterRow(grid, &window);
            layout->addWidget(footer);
        }
        if (extra == Sorting) {
            grid->setSortingEnabled(true);
            // Clears the sort indicator so no column counts as sorted until a header click picks
            // one.
            grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        }
        // Narrower than the 900 pixels of six columns, so the grid gets a horizontal scroll range.
        window.resize(600, 300);
        window.show();
    }

    QTableView* overlay() const { return frozen->overlay(); }
    // Indexes the source model. In Sorting mode the grid shows the proxy, so these indexes fit the
    // grid only in the other modes.
    QModelIndex at(int row, int column) const { return model.index(row, column); }
    QScrollBar* hbar() const { return grid->horizontalScrollBar(); }
    void scrollFullyRight() const { hbar()->setValue(hbar()->maximum()); }
    // Where a cell of `view` lies in the window.
    QRect inWindow(const QTableView* view, const QModelIndex& index)
    {
        // visualRect is in viewport coordinates. Shifting by the viewport's origin in the window
        // puts overlay, grid and footer cells in one frame.
        return view->visualRect(index).translated(view->viewport()->mapTo(&window, QPoint()));
    }
    // The left edge of the grid's cell area, past its vertical header; the overlay's first frozen
    // column is expected to start here.
    int gridLeft() const { return grid->viewport()->mapTo(&window, QPoint()).x(); }
};

// The columns a view shows, in its visual order.
QList<int> shownColumns(const QTableView* view)
{
    QList<int> shown;
    const QHeaderView* header = view->horizontalHeader();
    // Walks visual positions and turns each into a logical column, so a column moved to the front
    // comes first: moving column 4 to position 0 gives 4, 0, 1, 2, 3, 5.
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            shown << header->logicalIndex(visual);
    return shown;
}

// Edits in upper case with an editor of its own, so that a test sees which
// delegate did the work.
class UpperCaseDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("upperCase"));
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        // Typing "abc" stores "ABC", which proves this delegate, not a default one, committed the
        // edit.
        model->setData(index, static_cast<QLineEdit*>(editor)->text().toUpper());
    }
};

// A list window whose module name matches the one initTestCase registers, reading the TTList
// statement over the TTItem table.
class TfrmTTItemInfo : public TfrmRootBaseInfo
{
public:
    TfrmTTItemInfo() : TfrmRootBaseInfo(QStringLiteral("frmTTItemInfo"))
    {
        strMDataSQL = TTList;
        strMTableName = QStringLiteral("TTItem");
    }
};

} // namespace

class TestFrozenColumns : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // The module and the single item added here are what TfrmTTItemInfo loads in the last
        // test.
        env.loginAsAdmin(env.createBook(), &mainSession());
        Connection& conn = mainConnection();
        createTTTables(conn);
        addTestModule(conn, QStringLiteral("frmTTItemInfo"));
        addTTItem(conn, QStringLiteral("1111000001"), QStringLiteral("A1"),
                  QStringLiteral("Apple"));
    }

    void scrolledRightTheFirstColumnsStayAtTheLeft()
    {
        WideGrid g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.scrollFullyRight();
        // Scrolled past 300 pixels, the two frozen columns' own cells in the grid lie left of its
        // viewport.
        QVERIFY(g.hbar()->value() > 2 * ColumnWidth);
        // The grid's own copies of the first columns have scrolled away ...
        QVERIFY(g.grid->visualRect(g.at(3, 1)).right() < 0);
        // ... and the overlay shows them at the left edge of the grid's cells.
        for (int column : {0, 1}) {
            const QRect cell = g.inWindow(g.overlay(), g.at(3, column));
            // Column 0 is expected at gridLeft and column 1 at gridLeft + 150.
            QCOMPARE(cell.left(), g.gridLeft() + column * ColumnWidth);
            // The widget under the cell's centre is the overlay's viewport, so the overlay covers
            // the grid there rather than sitting behind it.
            QCOMPARE(g.window.childAt(cell.center()), g.overlay()->viewport());
        }
        // The last column is to be seen right of them.
        const QRect last = g.grid->visualRect(g.at(3, 5));
        // The last column starts at or right of 300, clear of the frozen area, and ends inside the
        // viewport.
        QVERIFY(last.left() >= 2 * ColumnWidth);
        QVERIFY(last.right() < g.grid->viewport()->width());
        // The overlay's header stands on the grid's.
        QCOMPARE(g.overlay()->horizontalHeader()->height(), g.grid->horizontalHeader()->height());
        QCOMPARE(g.overlay()->mapTo(&g.window, QPoint()).y(),
                 g.grid->horizontalHeader()->mapTo(&g.window, QPoint()).y());
    }

    void theFirstShownColumnsAreFrozen_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("movedToFront");
        QTest::addColumn<QList<int>>("frozen");
        // Each row gives a freeze count, logical columns to hide, a column to move to the front
        // (-1 for none), and the expected frozen logical columns in visual order. For example,
        // hiding 0 and 2 leaves 1, 3, 4, 5, and a count of 3 freezes 1, 3, 4.
        QTest::newRow("plain") << 2 << QList<int>{} << -1 << QList<int>{0, 1};
        QTest::newRow("first column hidden") << 2 << QList<int>{0} << -1 << QList<int>{1, 2};
        QTest::newRow("a column moved to the front") << 2 << QList<int>{} << 4 << QList<int>{4, 0};
        QTest::newRow("moved and hidden") << 2 << QList<int>{0} << 5 << QList<int>{5, 1};
        QTest::newRow("three of four shown") << 3 << QList<int>{0, 2} << -1 << QList<int>{1, 3, 4};
        // These two rows show the rule the tests expect: three shown columns with a count of 2
        // freeze two, while two shown columns freeze none, so at least one shown column is left to
        // scroll.
        QTest::newRow("three shown") << 2 << QList<int>{0, 1, 2} << -1 << QList<int>{3, 4};
        QTest::newRow("two shown") << 2 << QList<int>{0, 1, 2, 3} << -1 << QList<int>{};
        QTest::newRow("none to freeze") << 0 << QList<int>{} << -1 << QList<int>{};
    }
    void theFirstShownColumnsAreFrozen()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, hidden);
        QFETCH(int, movedToFront);
        QFETCH(QList<int>, frozen);
        WideGrid g;
        // Changed after attaching, as a column set-up does.
        g.frozen->setCount(count);
        for (int column : hidden)
            g.grid->setColumnHidden(column, true);
        if (movedToFront >= 0)
            g.grid->horizontalHeader()->moveSection(
                g.grid->horizontalHeader()->visualIndex(movedToFront), 0);
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));

        QCOMPARE(g.frozen->columns(), frozen);
        // The overlay is hidden whenever nothing is frozen, including a count of 0.
        QCOMPARE(g.overlay()->isVisible(), !frozen.isEmpty());
        if (frozen.isEmpty())
            return;
        QCOMPARE(shownColumns(g.overlay()), frozen);
        // The overlay is exactly as wide as its frozen columns, here 2 × 150 = 300.
        QCOMPARE(g.overlay()->width(), int(frozen.size()) * ColumnWidth);
        g.scrollFullyRight();
        QCOMPARE(g.inWindow(g.overlay(), g.at(0, frozen.first())).left(), g.gridLeft());
    }

    void rowsStayInStep()
    {
        WideGrid g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        // A row height changed on the grid must reach the overlay, or its rows would drift out of
        // line below row 2.
        g.grid->setRowHeight(2, 60);
        QCOMPARE(g.overlay()->rowHeight(2), 60);
        // With the grid scrolled, both views must agree on the top row and on where row 15 lies.
        g.grid->verticalScrollBar()->setValue(10);
        QCOMPARE(g.overlay()->rowAt(0), g.grid->rowAt(0));
        QCOMPARE(g.overlay()->rowViewportPosition(15), g.grid->rowViewportPosition(15));

        // The wheel over the frozen part scrolls the whole grid.
        const QPoint over = g.overlay()->viewport()->rect().center();
        // A delta of -120 is one wheel notch downward. It is sent to the overlay, yet it is the
        // grid's scroll bar that must move, and both views stay in line afterwards.
        QWheelEvent wheel(over, g.overlay()->viewport()->mapToGlobal(over), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g.overlay()->viewport(), &wheel);
        QVERIFY(g.grid->verticalScrollBar()->value() > 10);
        QCOMPARE(g.overlay()->rowAt(0), g.grid->rowAt(0));
        QCOMPARE(g.overlay()->rowViewportPosition(20), g.grid->rowViewportPosition(20));
    }

    void theOverlaysClicksAreTheGrids()
    {
        WideGrid g;
        // Row selection lets the test see the whole row selected from a frozen cell. The custom
        // menu policy makes the grid emit customContextMenuRequested.
        g.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        g.grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.scrollFullyRight();
        const int scrolled = g.hbar()->value();
        QSignalSpy doubleClicks(g.grid, &QAbstractItemView::doubleClicked);
        QSignalSpy menus(g.grid, &QWidget::customContextMenuRequested);

        // In the overlay's viewport coordinates, since the click, double click and menu event are
        // all sent to that viewport.
        const QPoint cell = g.overlay()->visualRect(g.at(4, 1)).center();
        QTest::mouseClick(g.overlay()->viewport(), Qt::LeftButton, {}, cell);
        // The click on the overlay must set the grid's current index, select its row and give the
        // grid focus.
        QCOMPARE(g.grid->currentIndex(), g.at(4, 1));
        QVERIFY(g.grid->selectionModel()->isRowSelected(4, {}));
        QVERIFY(g.grid->hasFocus());
        QCOMPARE(g.hbar()->value(), scrolled); // the rest of the row stays where it was

        QTest::mouseDClick(g.overlay()->viewport(), Qt::LeftButton, {}, cell);
        // Exactly one doubleClicked from the grid, carrying the frozen cell's index.
        QCOMPARE(doubleClicks.size(), 1);
        QCOMPARE(doubleClicks.first().first().toModelIndex(), g.at(4, 1));

        QContextMenuEvent menu(QContextMenuEvent::Mouse, cell,
                               g.overlay()->viewport()->mapToGlobal(cell));
        QApplication::sendEvent(g.overlay()->viewport(), &menu);
        // The menu event on the overlay reaches the grid as one customContextMenuRequested.
        QCOMPARE(menus.size(), 1);
    }

    void theCurrentCellIsNeverUnderTheOverlay()
    {
        WideGrid g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.grid->setFocus();
        g.grid->setCurrentIndex(g.at(0, 5));
        g.scrollFullyRight();
        // One to the left: a column partly under the overlay comes out from under it ...
        QVERIFY(g.grid->visualRect(g.at(0, 4)).left() < g.overlay()->width());
        QTest::keyClick(g.grid, Qt::Key_Left);
        QCOMPARE(g.grid->currentIndex(), g.at(0, 4));
        // Moving onto it scrolls the grid just far enough that the column starts exactly at the
        // overlay's right edge.
        QCOMPARE(g.grid->visualRect(g.at(0, 4)).left(), g.overlay()->width());
        // ... and a frozen one leaves the grid where it is.
        const int scrolled = g.hbar()->value();
        QVERIFY(scrolled > 0);
        QTest::keyClick(g.grid, Qt::Key_Home);
        QCOMPARE(g.grid->currentIndex(), g.at(0, 0));
        // Column 0 is frozen and already on screen in the overlay, so moving there must not scroll
        // the grid.
        QCOMPARE(g.hbar()->value(), scrolled);
    }

    void frozenCellsAreEditedWithTheGridsDelegates()
    {
        // Any Qt warning with this text fails the test, so opening editors through the overlay
        // must not provoke it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        WideGrid g;
        // The delegate is set on the grid only; finding its editor in the overlay shows the
        // overlay borrows the grid's delegates.
        g.grid->setItemDelegateForColumn(0, new UpperCaseDelegate(g.grid));
        // The document grids edit the cell they move to.
        g.grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.scrollFullyRight();
        const int scrolled = g.hbar()->value();
        g.grid->setFocus();

        g.grid->setCurrentIndex(g.at(2, 0));
        // AllEditTriggers include CurrentChanged, so making a frozen cell current opens its
        // editor, expected in the overlay.
        auto* editor = qobject_cast<QLineEdit*>(g.overlay()->indexWidget(g.at(2, 0)));
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), QStringLiteral("upperCase"));
        QVERIFY(!g.grid->indexWidget(g.at(2, 0))); // no second editor out of sight
        QCOMPARE(g.hbar()->value(), scrolled);
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Retried because the commit may land after the key event returns; "ABC" proves
        // UpperCaseDelegate wrote it.
        QTRY_COMPARE(g.model.item(2, 0)->text(), QStringLiteral("ABC"));

        // Tab goes on from the frozen part to the grid's next column.
        g.grid->setCurrentIndex(g.at(2, 1));
        QWidget* second = g.overlay()->indexWidget(g.at(2, 1));
        QVERIFY(second);
        QTest::keyClick(second, Qt::Key_Tab);
        // Tab from frozen column 1 moves to column 2, whose editor opens in the grid, scrolled so
        // the column clears the overlay.
        QCOMPARE(g.grid->currentIndex(), g.at(2, 2));
        QVERIFY(g.grid->indexWidget(g.at(2, 2)));
        QVERIFY(!g.overlay()->indexWidget(g.at(2, 2)));
        QVERIFY(g.grid->visualRect(g.at(2, 2)).left() >= g.overlay()->width());
    }

    void typingOnAFrozenCellEditsItInTheOverlay()
    {
        WideGrid g;
        // Without CurrentChanged, making a cell current opens no editor, so the key press is what
        // starts the edit.
        g.grid->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::AnyKeyPressed);
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.scrollFullyRight();
        g.grid->setFocus();
        g.grid->setCurrentIndex(g.at(3, 1));
        QVERIFY(!g.overlay()->indexWidget(g.at(3, 1)));
        // The key goes to the grid, but the editor must open in the overlay, already holding the
        // typed "x".
        QTest::keyClick(g.grid, Qt::Key_X);
        auto* editor = qobject_cast<QLineEdit*>(g.overlay()->indexWidget(g.at(3, 1)));
        QVERIFY(editor);
        QVERIFY(!g.grid->indexWidget(g.at(3, 1)));
        QCOMPARE(editor->text(), QStringLiteral("x"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g.model.item(3, 1)->text(), QStringLiteral("x"));
        // Arrows still move the grid's cursor.
        QTest::keyClick(g.grid, Qt::Key_Right);
        QCOMPARE(g.grid->currentIndex(), g.at(3, 2));

        // Tab out of the last column goes on to the next row's first, in the overlay.
        g.grid->setCurrentIndex(g.at(3, 5));
        // Opened by hand, since these triggers do not edit on a current change.
        g.grid->edit(g.at(3, 5));
        QWidget* last = g.grid->indexWidget(g.at(3, 5));
        QVERIFY(last);
        QTest::keyClick(last, Qt::Key_Tab);
        // Tab out of column 5, the last one, wraps to row 4, column 0. That cell is frozen, so its
        // editor must open in the overlay with focus; it may open later, hence the retry.
        QCOMPARE(g.grid->currentIndex(), g.at(4, 0));
        QTRY_VERIFY(g.overlay()->indexWidget(g.at(4, 0)));
        QVERIFY(g.overlay()->indexWidget(g.at(4, 0))->hasFocus());
        QVERIFY(!g.grid->indexWidget(g.at(4, 0)));
    }

    void aFrozenHeaderSortsTheGrid()
    {
        WideGrid g(WideGrid::Sorting);
        QSortFilterProxyModel& sorted = g.sorted;
        // "zz" sorts after every "r…c1" text: last when ascending, first when descending.
        g.model.setItem(0, 1, new QStandardItem(QStringLiteral("zz")));
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));

        QHeaderView* header = g.overlay()->horizontalHeader();
        // Ten pixels into section 1 of the overlay's header, halfway down.
        const QPoint second(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(g.grid->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(sorted.sortColumn(), 1);
        const Qt::SortOrder first = sorted.sortOrder();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
        QVERIFY(sorted.sortOrder() != first);
        QCOMPARE(header->sortIndicatorOrder(), sorted.sortOrder());
        // After the second click the order is the opposite of the first. If the first was
        // ascending, "zz" now heads the rows (row 0); otherwise it ends them (row 39).
        QCOMPARE(sorted.index(first == Qt::AscendingOrder ? 0 : 39, 1).data().toString(),
                 QStringLiteral("zz"));
    }

    void aNewQueryAndAColumnSetUpKeepTheFreeze()
    {
        QTableView view;
        auto* grid = new BaseDataGrid(&view);
        const FrozenColumns* frozen = new FrozenColumns(&view, 2);
        // A RecordSet with the given fields and three appended rows.
        const auto rowsOf = [](const QStringList& fields) {
            RecordSet rows(fields);
            for (int i = 0; i < 3; ++i)
                rows.appendRow();
            return rows;
        };
        view.show();
        // The test expects setRows to return true when the field list differs from the previous
        // one and false when it repeats.
        QVERIFY(grid->setRows(rowsOf({"A", "B", "C"})));
        QCOMPARE(shownColumns(frozen->overlay()), (QList<int>{0, 1}));

        // Another statement's columns, then their set-up: the key hidden, the price first.
        const QStringList fields{"No", "Code", "Name", "Qty", "Price"};
        QVERIFY(grid->setRows(rowsOf(fields)));
        QCOMPARE(shownColumns(frozen->overlay()), (QList<int>{0, 1}));
        // Price is logical column 4 and No column 0. With No hidden and Price moved first, the
        // first two shown columns are 4 and Code's 1, and the overlay takes Price's width of 70.
        ApplyGridColumns(&view, {{"Price", "Price", 70, true, true, 1},
                                 {"No", "No", 80, true, false, 2},
                                 {"Code", "Code", 80, true, true, 3},
                                 {"Name", "Name", 80, true, true, 4},
                                 {"Qty", "Qty", 80, true, true, 5}});
        QCOMPARE(frozen->columns(), (QList<int>{4, 1}));
        QCOMPARE(shownColumns(frozen->overlay()), (QList<int>{4, 1}));
        QCOMPARE(frozen->overlay()->columnWidth(4), 70);

        // New rows under the same columns keep the layout.
        QVERIFY(!grid->setRows(rowsOf(fields)));
        QCOMPARE(shownColumns(frozen->overlay()), (QList<int>{4, 1}));
    }

    void theFooterFreezesWithItsGrid()
    {
        WideGrid g(WideGrid::Footer);
        g.footer->showTexts(6, 0, {{1, QStringLiteral("12.50")}, {5, QStringLiteral("99")}});
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        g.scrollFullyRight();
        // The footer has its own FrozenColumns, found through of(), whose overlay freezes the same
        // columns as the grid's.
        const QTableView* under = FrozenColumns::of(g.footer)->overlay();
        QCOMPARE(FrozenColumns::of(g.footer)->columns(), (QList<int>{0, 1}));
        QVERIFY(under->isVisible());
        for (int column : {0, 1})
            QCOMPARE(g.inWindow(under, under->model()->index(0, column)).left(),
                     g.inWindow(g.overlay(), g.at(0, column)).left());
        // An unfrozen footer column still lines up with the grid's column after scrolling.
        QCOMPARE(g.inWindow(g.footer, g.footer->model()->index(0, 5)).left(),
                 g.inWindow(g.grid, g.at(0, 5)).left());
    }

    void aListWindowFreezesWithMoreThanTwoColumns()
    {
        // Collects the messages shown during the test; it ends by requiring none.
        MessageRecorder recorder;
        QPointer<TfrmTTItemInfo> list = new TfrmTTItemInfo;
        list->show();
        // dbgBaseInfo is the list window's grid; of() finds the FrozenColumns attached to it.
        const FrozenColumns* frozen = FrozenColumns::of(list->dbgBaseInfo);
        QVERIFY(frozen);
        // The code and the name of the three columns shown.
        const QAbstractItemModel* model = list->dbgBaseInfo->model();
        QCOMPARE(frozen->columns().size(), 2);
        QCOMPARE(model->headerData(frozen->columns()[0], Qt::Horizontal).toString(),
                 QStringLiteral("ItemCode title"));
        QCOMPARE(model->headerData(frozen->columns()[1], Qt::Horizontal).toString(),
                 QStringLiteral("ItemName title"));
        QVERIFY(frozen->overlay()->isVisible());
        delete list.data();

        // With two columns shown nothing is frozen.
        mainConnection().exec(QStringLiteral("UPDATE XTSqlField SET ClientVisibleFlag = 0"
                                             " WHERE DataNo = ? AND SqFieldName = ?"),
                              {TTList, QStringLiteral("TypeName")});
        ModuleDictionaryChanged(mainConnection());
        list = new TfrmTTItemInfo;
        list->show();
        QVERIFY(FrozenColumns::of(list->dbgBaseInfo)->columns().isEmpty());
        QVERIFY(!FrozenColumns::of(list->dbgBaseInfo)->overlay()->isVisible());
        delete list.data();
        QVERIFY(recorder.texts().isEmpty());
    }
};

QTEST_MAIN(TestFrozenColumns)
#include "tst_frozencolumns.moc"
