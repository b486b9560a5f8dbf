/*
 * Tests the base-information list window, its edit dialog, the selection dialog, BaseDataGrid and
 * the category window against a test database. Local subclasses wire the framework to the TT
 * tables: TfrmTTItemInfo lists TTItem through the TTList SQL with categories in TTType,
 * TfrmTTItemEdit edits two fields, and TfrmTTSelect picks items through TTSelect. initTestCase
 * logs in as admin on a new book and creates the tables once. init empties the tables and seeds
 * items A_1 and AB1 before every test, and cleanup deletes any open list. Modal dialogs are
 * answered by whenModal callbacks registered before the action that opens them, and
 * MessageRecorder answers confirmations queued in its answers list.
 */
#include "common/lookup.h"
#include "sql/transaction.h"
#include "support/basedatafixture.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/framework/context.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/rootbaseinfo.h"
#include "ui/framework/rootselect.h"
#include "ui/framework/rootset.h"
#include "ui/framework/roottypebase.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/tdmfm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// The same number names the list form and is the module whose operator rights govern both the list
// and the selection dialog.
const QString Items = QStringLiteral("frmTTItemInfo");

// Edit dialog for one item; bindEditor ties each line edit to a record field, so the save writes
// ItemCode and ItemName.
class TfrmTTItemEdit : public TfrmRootSet
{
public:
    // The member initializers below run before this body, so code and name already exist when the
    // form rows are added.
    TfrmTTItemEdit() : TfrmRootSet(QStringLiteral("frmTTItemEdit"))
    {
        auto* form = new QFormLayout(pnlBody);
        form->addRow(QStringLiteral("Code"), code);
        form->addRow(QStringLiteral("Name"), name);
        bindEditor(code, QStringLiteral("ItemCode"));
        bindEditor(name, QStringLiteral("ItemName"));
    }
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
};

// Each string names a table, a column or a caption the framework reads when it builds the list and
// the category tree.
class TfrmTTItemInfo : public TfrmRootBaseInfo
{
public:
    TfrmTTItemInfo() : TfrmRootBaseInfo(Items)
    {
        strMDataSQL = TTList;
        strMTableName = QStringLiteral("TTItem");
        strModuleCName = QStringLiteral("Items");
        strTypeTableName = QStringLiteral("TTType");
        strBTypeNo = QStringLiteral("TypeNo");
        strBTypeCode = QStringLiteral("TypeCode");
        strBTypeName = QStringLiteral("TypeName");
        strTypeRootCaption = QStringLiteral("Item Type");
        setRootSetForm(new TfrmTTItemEdit);
    }
};

// strRightModuleNo points at the Items module, so rights granted there also gate this dialog's
// buttons.
class TfrmTTSelect : public TfrmSelect
{
public:
    explicit TfrmTTSelect(QWidget* parent = nullptr)
        : TfrmSelect(QStringLiteral("frmTTSelect"), parent)
    {
        strMDataSQL = TTSelect;
        strCodeFieldName = QStringLiteral("ItemCode");
        strNameFieldName = QStringLiteral("ItemName");
        strRightModuleNo = Items;
        strMTableName = QStringLiteral("TTItem");
        setRootSetForm(new TfrmTTItemEdit);
    }
};

// The click runs the save synchronously while the dialog is still modal, so the caller's trigger
// returns only after the dialog closes.
void saveItem(TfrmTTItemEdit* dlg, const QString& code, const QString& name)
{
    dlg->code->setText(code);
    dlg->name->setText(name);
    dlg->suibtSave->click();
}

// Codes come in the order of the grid's record set, not the view's sorted order.
QStringList shownCodes(const BaseDataGrid& grid)
{
    QStringList codes;
    for (int r = 0; r < grid.rowCount(); ++r)
        codes << grid.rows().value(r, QStringLiteral("ItemCode")).toString();
    return codes;
}

// Reads the name straight from the database, so the checks do not depend on what the grid shows.
QString itemName(const QString& key)
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT ItemName FROM TTItem WHERE ItemNo = ?"), {key})
        .toString();
}

} // namespace

class TestRootBaseInfo : public QObject
{
    Q_OBJECT
    TestEnv env;
    // QPointer turns null when a test deletes the window itself, so cleanup's delete is then
    // harmless.
    QPointer<TfrmTTItemInfo> win;
    MessageRecorder recorder; // no real message box ever blocks the tests

    // Storing the window in win lets cleanup delete it even when a test fails midway.
    TfrmTTItemInfo* openList()
    {
        win = new TfrmTTItemInfo;
        win->show();
        return win;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Each run gets a new book, so the tables created next start empty.
        env.loginAsAdmin(env.createBook(), &mainSession());
        Connection& conn = mainConnection();
        createTTTables(conn);
        addTestModule(conn, Items);
    }
    void init()
    {
        // New item keys are expected to carry this prefix: after the seeded 1111000001 and
        // 1111000002, an added item gets 1111000003.
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
        Connection& conn = mainConnection();
        // TTDoc rows refer to items by ItemNo, so it is emptied along with the items each time.
        conn.exec(QStringLiteral("DELETE FROM TTDoc"));
        conn.exec(QStringLiteral("DELETE FROM TTItem"));
        conn.exec(QStringLiteral("DELETE FROM TTType"));
        addTTItem(conn, QStringLiteral("1111000001"), QStringLiteral("A_1"),
                  QStringLiteral("Red Apple"));
        addTTItem(conn, QStringLiteral("1111000002"), QStringLiteral("AB1"),
                  QStringLiteral("Pear"));
    }
    void cleanup()
    {
        // Any message left unchecked is printed as a warning, then cleared so it does not leak
        // into the next test.
        delete win.data();
        if (!recorder.boxes.isEmpty())
            qWarning() << "messages:" << recorder.texts();
        recorder.clear();
    }

    void addModifyViewDelete()
    {
        MessageRecorder rec;
        TfrmTTItemInfo* list = openList();
        QCOMPARE(shownCodes(list->grid()), (QStringList{"A_1", "AB1"}));
        QCOMPARE(list->dbgBaseInfo->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("ItemCode title"));
        // Column 0 holds the ItemNo key; it stays in the model but hidden.
        QVERIFY(list->dbgBaseInfo->isColumnHidden(0)); // the key is not shown

        // Registered before the trigger, because the trigger blocks in the dialog's exec until it
        // closes.
        whenModal<TfrmTTItemEdit>([](TfrmTTItemEdit* dlg) {
            QCOMPARE(dlg->intEdit, int(TfrmRootSet::Add));
            saveItem(dlg, QStringLiteral("C9"), QStringLiteral("Cherry"));
        });
        list->bAdd->trigger();
        QCOMPARE(list->grid().rowCount(), 3);
        const QString added = list->grid().currentValue(QStringLiteral("ItemNo")).toString();
        // The new row becomes current, and its key follows the seeded keys under the prefix set in
        // init.
        QCOMPARE(added, QStringLiteral("1111000003"));
        QCOMPARE(itemName(added), QStringLiteral("Cherry"));

        whenModal<TfrmTTItemEdit>([](TfrmTTItemEdit* dlg) {
            QCOMPARE(dlg->intEdit, int(TfrmRootSet::Edit));
            QCOMPARE(dlg->code->text(), QStringLiteral("C9"));
            saveItem(dlg, QStringLiteral("C9"), QStringLiteral("Sour cherry"));
        });
        // Return on the grid opens the dialog in Edit mode on the current row.
        QTest::keyClick(list->dbgBaseInfo, Qt::Key_Return); // Enter modifies
        QCOMPARE(itemName(added), QStringLiteral("Sour cherry"));
        QCOMPARE(list->grid().currentValue(QStringLiteral("ItemName")).toString(),
                 QStringLiteral("Sour cherry"));

        bool viewed = false;
        whenModal<TfrmTTItemEdit>([&viewed](TfrmTTItemEdit* dlg) {
            viewed = dlg->intEdit == TfrmRootSet::View && !dlg->suibtSave->isEnabled() &&
                     dlg->name->text() == QStringLiteral("Sour cherry");
            QTest::keyClick(dlg->name, Qt::Key_Escape);
        });
        // A double click opens View mode with Save disabled; Escape closes it without saving.
        Q_EMIT list->dbgBaseInfo->doubleClicked(list->dbgBaseInfo->currentIndex());
        QVERIFY(viewed);

        // The queued true answers the delete confirmation.
        rec.answers << true;
        list->bDeleteOrder->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("Are you sure to delete the data? "));
        QCOMPARE(shownCodes(list->grid()), (QStringList{"A_1", "AB1"}));
        // The user log records the action as "Delete", the module name and the key, here
        // DeleteItems1111000003.
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ActionContent = ?"),
            {QString(QStringLiteral("DeleteItems") + added)}));
    }

    void sortedGridKeepsEachRowsRecord()
    {
        QTableView view;
        // The grid attaches itself to the view; the test reads through the view's model.
        auto* grid = new BaseDataGrid(&view);
        RecordSet rs({QStringLiteral("Code"), QStringLiteral("Qty")});
        for (const auto& [code, qty] : {std::pair{"B", 2}, {"C", 1}, {"A", 3}}) {
            const int r = rs.appendRow();
            rs.setValue(r, QStringLiteral("Code"), QString::fromLatin1(code));
            rs.setValue(r, QStringLiteral("Qty"), qty);
        }
        // setRows returns true when it builds new columns and false when the fields match the
        // previous set.
        QVERIFY(grid->setRows(rs));
        QAbstractItemModel* model = view.model();
        // Titles default to the field names until changed on the model.
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Qty"));
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Goods code"));

        // Descending by code gives C, B, A on screen over records B(0), C(1), A(2).
        view.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("C"));
        QCOMPARE(model->index(0, 1).data(Qt::EditRole), QVariant(1));
        QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 1);
        // The field name matches without regard to case, and A is found on view row 2 as record 2.
        QVERIFY(grid->selectValue(QStringLiteral("code"), QStringLiteral("A")));
        QCOMPARE(view.currentIndex().row(), 2);
        QCOMPARE(grid->currentRecord(), 2);
        QCOMPARE(grid->currentValue(QStringLiteral("Qty")).toInt(), 3);
        view.selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        view.selectionModel()->select(model->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // View rows 0 and 1 hold C and B, which are records 1 and 0, so selections are reported as
        // record indexes.
        QCOMPARE(grid->selectedRecords(), (QList<int>{1, 0}));

        // New rows under the same fields keep the title and the order.
        rs.setValue(0, QStringLiteral("Code"), QStringLiteral("D"));
        // Same fields, so the model keeps its titles and sort; record 0 is now D and sorts to the
        // top.
        QVERIFY(!grid->setRows(rs));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Goods code"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("D"));
        grid->selectRow(0);
        QCOMPARE(grid->currentRecord(), 0);

        // A different field list rebuilds the columns; with no rows there is no current record,
        // which is -1.
        QVERIFY(grid->setRows(RecordSet({QStringLiteral("Name")})));
        QCOMPARE(model->columnCount(), 1);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(grid->currentRecord(), -1);
    }

    // A long list shows a page first and reads the rest when the user scrolls to
    // its end, sorts it, searches it or re-queries it sorted.
    void aLongListIsReadAPageAtATime()
    {
        Connection& conn = mainConnection();
        // The expected last code L1199 means 1200 added items, so a page holds 1000 rows.
        const int items = BaseDataGrid::PageRows + 200;
        {
            // One transaction keeps the bulk insert short; the keys start with 22, so they do not
            // clash with the seeded 1111 keys.
            Transaction t(conn);
            for (int i = 0; i < items; ++i)
                addTTItem(conn, QStringLiteral("22%1").arg(i, 8, 10, QLatin1Char('0')),
                          QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("Item %1").arg(i));
            t.commit();
        }
        // Sorting by code puts A_1 and AB1 before L0000.
        const int all = items + 2; // with A_1 and AB1 before them
        const QStringList firstCodes{"A_1", "AB1", "L0000"};

        TfrmTTItemInfo* list = openList();
        BaseDataGrid& grid = list->grid();
        QCOMPARE(grid.rowCount(), BaseDataGrid::PageRows);
        QCOMPARE(shownCodes(grid).mid(0, 3), firstCodes);
        // Scrolling to the end reads every remaining row.
        list->dbgBaseInfo->scrollToBottom();
        QCOMPARE(grid.rowCount(), all);
        QCOMPARE(shownCodes(grid).mid(0, 3), firstCodes);
        QCOMPARE(shownCodes(grid).last(), QStringLiteral("L1199"));

        // Requery drops back to the first page only.
        list->Requery();
        QCOMPARE(grid.rowCount(), BaseDataGrid::PageRows);
        const int codeColumn = grid.rows().fieldIndex(QStringLiteral("ItemCode"));
        QAbstractItemModel* shown = list->dbgBaseInfo->model();
        // The top row after a descending sort is L1199, which is beyond the first page, so sorting
        // must read the whole list.
        list->dbgBaseInfo->sortByColumn(codeColumn, Qt::DescendingOrder);
        QCOMPARE(shown->index(0, codeColumn).data().toString(), QStringLiteral("L1199"));
        // Requery while sorted reads everything again, and the sort is kept.
        list->Requery();
        QCOMPARE(grid.rowCount(), all);
        QCOMPARE(shown->index(0, codeColumn).data().toString(), QStringLiteral("L1199"));
        delete list;

        list = openList();
        // L1150 lies beyond the first page, which ends at L0997, so the search reads the rest.
        QVERIFY(list->grid().selectValue(QStringLiteral("ItemCode"), QStringLiteral("L1150")));
        QCOMPARE(list->grid().currentValue(QStringLiteral("ItemName")).toString(),
                 QStringLiteral("Item 1150"));
        QVERIFY(!list->grid().selectValue(QStringLiteral("ItemCode"), QStringLiteral("none")));
        delete list;

        // An export writes the whole list.
        list = openList();
        QTemporaryDir dir;
        // After the export the grid holds every row, which shows the export read the rest first.
        QVERIFY(ExportGridToExcel(list->dbgBaseInfo, dir.filePath(QStringLiteral("all.xlsx"))));
        QCOMPARE(list->grid().rowCount(), all);
        delete list;

        // Rows changed by another client between the page and the rest: the rest
        // is the whole list as it is now, each row once.
        list = openList();
        // AB1 was already in the shown page and L1199 was not; the rest must drop both and repeat
        // no row.
        conn.exec(QStringLiteral("DELETE FROM TTItem WHERE ItemCode IN ('AB1', 'L1199')"));
        list->dbgBaseInfo->scrollToBottom();
        const QStringList codes = shownCodes(list->grid());
        QCOMPARE(codes.size(), all - 2);
        QCOMPARE(codes.mid(0, 2), (QStringList{"A_1", "L0000"}));
        QCOMPARE(codes.last(), QStringLiteral("L1198"));
    }

    void refusedDeletes()
    {
        Connection& conn = mainConnection();
        conn.exec(QStringLiteral("INSERT INTO TTDoc (DocNo, ItemNo) VALUES ('D1', '1111000001')"));
        // The trailing 1 marks this item as the system administrator's, which cannot be deleted.
        addTTItem(conn, QStringLiteral("1111000003"), QStringLiteral("SYS"),
                  QStringLiteral("System"), {}, 1);
        TfrmTTItemInfo* list = openList();
        MessageRecorder rec;
        QVERIFY(list->grid().selectValue(QStringLiteral("ItemNo"), QStringLiteral("1111000003")));
        list->bDeleteOrder->trigger();
        // One error box and no confirmation: the refusal comes before the question.
        QCOMPARE(rec.boxes.size(), 1); // refused before asking
        QCOMPARE(rec.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(rec.lastText(), QStringLiteral("System administrator's data can not be deleted!"));

        rec.clear();
        rec.answers << true;
        // This item is referenced by document D1, so the delete is refused after the yes answer.
        QVERIFY(list->grid().selectValue(QStringLiteral("ItemNo"), QStringLiteral("1111000001")));
        list->bDeleteOrder->trigger();
        QCOMPARE(
            rec.lastText(),
            QStringLiteral("The data has set up the business relation, it can not be deleted."));
        // Both seeded items and SYS remain, and the refused item stays current.
        QCOMPARE(list->grid().rowCount(), 3);
        QCOMPARE(list->grid().currentValue(QStringLiteral("ItemNo")).toString(),
                 QStringLiteral("1111000001"));
    }

    void quickSearchAndCategories()
    {
        Connection& conn = mainConnection();
        // An empty parent puts the category at the root; SonID is the new category's key.
        const TNodeData fruit =
            AddCategory(mainSession(), ttTypes(), {}, {}, QStringLiteral("Fruit"));
        const TNodeData apples =
            AddCategory(mainSession(), ttTypes(), fruit.SonID, {}, QStringLiteral("Apples"));
        conn.exec(QStringLiteral("UPDATE TTItem SET TypeNo = ? WHERE ItemCode = 'A_1'"),
                  {apples.SonID});
        TfrmTTItemInfo* list = openList();

        // Search ignores case and treats the underscore literally, so a_ matches A_1 but not AB1.
        list->suiedtCode->setText(QStringLiteral("a_"));
        QTest::keyClick(list->suiedtCode, Qt::Key_Return);
        QCOMPARE(shownCodes(list->grid()), QStringList{"A_1"});
        list->suiedtCode->clear();
        // The name search matches Pear in any case, leaving only AB1.
        list->suiedtName->setText(QStringLiteral("PEAR"));
        list->btSearch->click();
        QCOMPARE(shownCodes(list->grid()), QStringList{"AB1"});
        list->suiedtName->clear();
        list->btSearch->click();

        QTreeWidget* tree = list->suitreeType;
        QVERIFY(tree->isVisible());
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Item Type"));
        QTreeWidgetItem* fruitNode = root->child(0);
        QCOMPARE(fruitNode->child(0)->text(0), QStringLiteral("Apples"));
        // A_1 sits in Apples, a child of Fruit, so clicking Fruit shows it.
        Q_EMIT tree->itemClicked(fruitNode, 0); // a category shows its sub-categories' rows too
        QCOMPARE(shownCodes(list->grid()), QStringList{"A_1"});
        // The clicked category's key is kept as the list's filter.
        QCOMPARE(list->strBTypeNoValue, fruit.SonID);
        Q_EMIT tree->itemClicked(root, 0);
        QCOMPARE(shownCodes(list->grid()), (QStringList{"A_1", "AB1"}));
    }

    void escClosesTheList()
    {
        TfrmTTItemInfo* list = openList();
        list->dbgBaseInfo->setFocus();
        QTest::keyClick(list->dbgBaseInfo, Qt::Key_Escape);
        // Closing may finish on a later event pass, and the window may be deleted rather than
        // hidden, so either outcome passes.
        QTRY_VERIFY(win.isNull() || !win->isVisible());
    }

    void selectionDialogFiltersAndPicks()
    {
        // With StopFlag set, XY must not appear in the selection dialog.
        addTTItem(mainConnection(), QStringLiteral("1111000003"), QStringLiteral("XY"),
                  QStringLiteral("Stopped apple"));
        mainConnection().exec(
            QStringLiteral("UPDATE TTItem SET StopFlag = 1 WHERE ItemCode = 'XY'"));
        {
            TfrmTTSelect dlg;
            whenModal<TfrmTTSelect>([](TfrmTTSelect* d) {
                QCOMPARE(shownCodes(d->grid()), (QStringList{"A_1", "AB1"}));
                // Leaving with Exit sets no selection and returns no key.
                d->siobtExit->click();
            });
            dlg.exec();
            QVERIFY(!dlg.blnSelect);
            QVERIFY(dlg.returnKeyValue.isEmpty());
        }
        {
            TfrmTTSelect dlg;
            // Preset values fill the filter fields, but the first list still shows both items.
            dlg.strCodeFieldValue = QStringLiteral("b1");
            dlg.strNameFieldValue = QStringLiteral("APPLE");
            whenModal<TfrmTTSelect>([](TfrmTTSelect* d) {
                QCOMPARE(shownCodes(d->grid()), (QStringList{"A_1", "AB1"}));
                QCOMPARE(d->suiCodeWhere->text(), QStringLiteral("b1"));
                d->suiCodeWhere->setText(QStringLiteral("_"));
                d->suiCodeWhere->setFocus();
                // Return in the code field searches and moves focus to the grid, where Return
                // picks the current row.
                QTest::keyClick(d->suiCodeWhere, Qt::Key_Return); // searches, then to the grid
                QCOMPARE(shownCodes(d->grid()), QStringList{"A_1"});
                QTest::keyClick(d->dbgSelect, Qt::Key_Return);
            });
            dlg.exec();
            QVERIFY(dlg.blnSelect);
            QCOMPARE((QStringList{dlg.returnKeyValue, dlg.returnCodeValue, dlg.returnNameValue}),
                     (QStringList{"1111000001", "A_1", "Red Apple"}));
        }
    }

    void multiSelectReportsEveryChosenRow()
    {
        TfrmTTSelect dlg;
        dlg.blnMultiSelect = true;
        QStringList reported;
        // recordChosen is emitted once per selected row, with true only for the last.
        connect(&dlg, &TfrmSelect::recordChosen, this, [&](const QString& key, bool last) {
            reported << key + (last ? QStringLiteral(" last") : QString());
        });
        whenModal<TfrmTTSelect>([](TfrmTTSelect* d) {
            d->dbgSelect->selectAll();
            d->siobtSelect->click();
        });
        dlg.exec();
        QCOMPARE(reported, (QStringList{"1111000001", "1111000002 last"}));
    }

    void operatorRightsGovernTheActions()
    {
        Connection& conn = mainConnection();
        const QString savedUser = mainSession().user.strUserNo;
        addTestOperator(conn, QStringLiteral("U7"));
        const int module =
            conn.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = ?"), {Items})
                .toInt();
        // With only these two rights granted, the test expects Add enabled and Edit and Delete
        // disabled.
        grantRights(conn, QStringLiteral("U7"), module,
                    {QStringLiteral("01"), QStringLiteral("02")});
        mainSession().user.strUserNo = QStringLiteral("U7");
        TfrmTTItemInfo* list = openList();
        // Results are read before the user is restored and asserted after it, so a failed check
        // never leaves U7 as the session user.
        const bool addAllowed = list->bAdd->isEnabled();
        const bool deleteAllowed = list->bDeleteOrder->isEnabled();
        const bool editAllowed = list->bEdit->isEnabled();
        {
            MessageRecorder rec;
            TfrmTTSelect dlg;
            whenModal<TfrmTTSelect>([](TfrmTTSelect* d) {
                d->siobtEdit->click();
                d->siobtExit->click();
            });
            dlg.exec();
            QCOMPARE(rec.texts(), QStringList{"You are not authorized to use this function!"});
        }
        // Restored before any assertion, which may return from the test early.
        mainSession().user.strUserNo = savedUser;
        QVERIFY(addAllowed);
        QVERIFY(!deleteAllowed);
        QVERIFY(!editAllowed);
    }

    void exportPrintAndLayout()
    {
        class ExportingList : public TfrmTTItemInfo
        {
        public:
            QString file;
            // The override avoids a file dialog; the export adds the .xlsx extension itself.
            QString exportFileName() override { return file; }
        };
        QTemporaryDir dir;
        auto* list = new ExportingList;
        win = list;
        list->file = dir.filePath(QStringLiteral("items"));
        list->show();
        list->bExcel->trigger();
        QVERIFY(QFile::exists(list->file + QStringLiteral(".xlsx")));

        // The shown order becomes the dictionary order (the hidden key stays first).
        QHeaderView* header = list->dbgBaseInfo->horizontalHeader();
        // The key is hidden at visual 0, so moving name to visual 1 puts it before code.
        header->moveSection(header->visualIndex(2), 1); // name before code
        // Saving the layout writes the visual order into XTSqlField, so serial 2 becomes ItemName.
        list->popGrid->findChild<QAction*>(QStringLiteral("pmSaveInterface"))->trigger();
        QCOMPARE(mainConnection()
                     .scalar(QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo = ?"
                                            " AND SerialNo = 2"),
                             {TTList})
                     .toString()
                     .toLower(),
                 QStringLiteral("itemname"));

        MessageRecorder rec;
        list->suiedtCode->setText(QStringLiteral("nothing like this"));
        list->btSearch->click();
        list->bExcel->trigger();
        list->bPrint->trigger();
        // A search that matches nothing leaves an empty grid, which both export and print refuse
        // with a message.
        QCOMPARE(rec.texts(), (QStringList{"No data can be export", "No data can be print!"}));
    }

    void selectionDialogAddsThroughTheEditDialog()
    {
        TfrmTTSelect dlg;
        whenModal<TfrmTTSelect>([](TfrmTTSelect* d) {
            // The nested callback answers the edit dialog that the Add click opens from within the
            // selection dialog.
            whenModal<TfrmTTItemEdit>([](TfrmTTItemEdit* edit) {
                saveItem(edit, QStringLiteral("N1"), QStringLiteral("Nut"));
            });
            d->siobtAdd->click();
            QCOMPARE(d->grid().currentValue(QStringLiteral("ItemCode")).toString(),
                     QStringLiteral("N1"));
            // The added row is current, so Select returns it.
            d->siobtSelect->click();
        });
        dlg.exec();
        QCOMPARE(dlg.returnNameValue, QStringLiteral("Nut"));
    }

    void lookupOffersTheSelectionDialog()
    {
        Connection& conn = mainConnection();
        // This registers a dictionary SQL and its fields so the goods selection dialog can query
        // JBGoods.
        conn.exec(
            QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES ('SQLTTGoods',"
                           " 'g', 'SELECT GoodsNo, GoodsCode, GoodsName FROM JBGoods WHERE %s')"));
        conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag,"
                                 " VisibleFlag, ClientVisibleFlag) VALUES ('SQLTTGoods', 1,"
                                 " 'GoodsNo', 1, 0, 0), ('SQLTTGoods', 2, 'GoodsName', 0, 1, 1)"));
        conn.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, StopFlag)"
                                 " VALUES ('1111000001', 'G1', 'Blue Widget', 0)"));
        // The hook builds the dialog only for the goods selection class and returns null for any
        // other name.
        installSelectionDialogHook([](const QString& className, QWidget* parent) -> QWidget* {
            if (className != QStringLiteral("TfrmSelectGoodsOne"))
                return nullptr;
            auto* dlg = new TfrmSelect(QStringLiteral("frmSelectGoodsOne"), parent);
            dlg->strMDataSQL = QStringLiteral("SQLTTGoods");
            dlg->strCodeFieldName = QStringLiteral("GoodsCode");
            dlg->strNameFieldName = QStringLiteral("GoodsName");
            return dlg;
        });
        whenModal<TfrmSelect>([](TfrmSelect* d) {
            QCOMPARE(d->grid().rowCount(), 1);
            QTest::keyClick(d->dbgSelect, Qt::Key_Return);
        });
        // A partial code opens the selection dialog, and the Return key queued above picks its one
        // row.
        const auto found = FindBaseByCode(mainConnection(), LookupKind::Goods,
                                          QStringLiteral("GoodsCode"), QStringLiteral("widg"));
        // Called before the checks, so it runs even when one of them fails.
        setSelectionDialog({});
        QVERIFY(found);
        // The field is looked up in lower case against the GoodsName column.
        QCOMPARE(found->value(QStringLiteral("goodsname")).toString(),
                 QStringLiteral("Blue Widget"));
    }

    void categoryWindowMaintainsAndPicks()
    {
        MessageRecorder rec;
        TfrmTypeBase window(QStringLiteral("frmTTType"));
        // Pick mode makes Return on a node close the window and hand back that category.
        window.setPickMode(true);
        window.table = ttTypes();
        window.strRootCaption = QStringLiteral("Item Type");
        window.show();
        QTreeWidget* tree = window.suitreeBase;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // Selects the parent, queues the name for the edit dialog and clicks Add; the new node
        // becomes current.
        auto addUnder = [&](QTreeWidgetItem* parent, const QString& name) {
            tree->setCurrentItem(parent);
            whenModal<TfrmTypeEdit>([name](TfrmTypeEdit* edit) {
                edit->suidnName->setText(name);
                QTest::keyClick(edit->suidnName, Qt::Key_Return);
            });
            window.suibtAdd->click();
            return tree->currentItem();
        };
        QTreeWidgetItem* fruit = addUnder(root, QStringLiteral("Fruit"));
        QTreeWidgetItem* apples = addUnder(fruit, QStringLiteral("Apples"));
        QCOMPARE(apples->parent(), fruit);
        // Apples is the second category, so its key is the prefix 1111 and 0002.
        const TNodeData saved =
            ReadCategory(mainConnection(), ttTypes(), QStringLiteral("11110002"));
        QCOMPARE(saved.Soncaption, QStringLiteral("Apples"));
        // The auto value joins the parent's key 11110001 and the category's own key 11110002.
        QCOMPARE(saved.AutoValue, QStringLiteral("1111000111110002"));
        QCOMPARE(saved.code, QStringLiteral("002"));

        tree->setCurrentItem(fruit);
        // Fruit has a child, so the delete is refused with a message.
        window.suibtDelete->click();
        QCOMPARE(rec.texts(),
                 QStringList{"The crunode comprises subordinate crunode ,it can not be deleted!"});

        tree->setCurrentItem(apples);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.strReturnTypeNo, QStringLiteral("11110002"));
        QCOMPARE(window.strReturnAutoCode, QStringLiteral("1111000111110002"));
        QCOMPARE(ctx().strPickedDeptName, QStringLiteral("Apples"));
    }
};

QTEST_MAIN(TestRootBaseInfo)
#include "tst_rootbaseinfo.moc"
