/*
 * Drives the filter condition dialog TfrmFilterCondition and the window's AskFilterCondition over
 * the condition fields of module frmTFQuery. initTestCase seeds suppliers, a store, three goods
 * categories, four TFBill bills and eight XTFCondition rows. It also replaces the record selection
 * dialog with a stub that logs the looked-up table and answers with nextPick. Tests set the
 * dialog's widgets, read its messages from MessageRecorder, and run each resulting condition
 * against TFBill through matching(), so a condition is judged by which bills it finds.
 */
#include "book/schema.h"
#include "common/categorytree.h"
#include "common/conditionfields.h"
#include "common/lookup.h"
#include "sql/connection.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/filterconditiondialog.h"
#include "ui/framework/roottypebase.h"
#include "ui/framework/tdmfm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// Module number of the seeded condition rows and of the window under test.
const QString Module = QStringLiteral("frmTFQuery");
// Refusal for an empty value in the line editor; the list editor shows a different text, ending in
// "!! ".
const QString EmptyValue = QStringLiteral("The  Condition data can not be empty!");
// Refusal for a value that is not a number.
const QString NotAFigure = QStringLiteral("You did not input figure! Please input figure! ");

// Bills of the tests' own with the columns the module's condition fields name.
void createBills(Connection& conn)
{
    // Length 0 for the column types that take none.
    auto col = [](const char* name, ColumnType type, int length = 0) {
        return ColumnDef{QLatin1String(name), type, length};
    };
    // OrderNo is the key, and TypeCode is long enough to hold a category path.
    createTables(
        conn, {{QStringLiteral("TFBill"),
                {col("OrderNo", ColumnType::CiText, 20), col("OrderDate", ColumnType::Date),
                 col("SupplierNo", ColumnType::CiText, 20), col("StoreNo", ColumnType::CiText, 20),
                 col("Memo", ColumnType::Text, 50), col("Amount", ColumnType::Decimal),
                 col("CheckFlag", ColumnType::Flag), col("TypeCode", ColumnType::CiText, 200)},
                {QStringLiteral("OrderNo")}}});
}

void choose(TfrmFilterCondition& d, const char* caption)
{
    // Exact text match on the field combo; a caption that is not found fails with the caption as
    // the message.
    const int index = d.cmbFieldName->findText(QLatin1String(caption));
    QVERIFY2(index >= 0, caption);
    d.cmbFieldName->setCurrentIndex(index);
}

// The shown value of each kept row, in order.
QStringList rowValues(const QList<FilterRow>& rows)
{
    QStringList values;
    for (const FilterRow& r : rows)
        values << r.cValue;
    return values;
}

} // namespace

// The condition dialog over a module's fields: the editor of each kind of field,
// Add's refusals in their order, the rows it keeps for the calling window, the
// required fields, and the condition OK gives, run against a few bills on both
// engines.
class TestFilterConditionDialog : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Captures message boxes instead of showing them; cleared in init.
    MessageRecorder rec;
    // Path of the Fruit category, which is the value a goods type pick must produce.
    QString fruitPath;
    // What the record lookups' selection dialog answers next, and what it was asked for.
    std::optional<QString> nextPick;
    QStringList lookedUp;

    // Read anew on each call, so the dialog gets the fields as they are currently stored.
    QList<ConditionField> fields() { return ConditionFields(mainConnection(), Module); }

    // The condition's SQL goes into the WHERE clause along with its bound values; ordering by
    // OrderNo makes the lists comparable.
    QStringList matching(const SqlCondition& condition)
    {
        QStringList numbers;
        SqlRows q = mainConnection().exec(
            QStringLiteral("SELECT OrderNo FROM TFBill WHERE %1 ORDER BY OrderNo")
                .arg(condition.sql),
            condition.binds);
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    }

    // Picks `key` through the selection button of the chosen field.
    void pick(TfrmFilterCondition& d, const std::optional<QString>& key)
    {
        // The stub hands this answer back on the button click; std::nullopt stands for a cancelled
        // selection.
        nextPick = key;
        d.btSelectType->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The dialog code works through mainSession and mainConnection, so the administrator login
        // goes there.
        env.loginAsAdmin(env.createBook(), &mainSession());
        // Needed because AddCategory refuses to add without an organisation number.
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
        registerGoodsWindows();
        Connection& conn = mainConnection();
        conn.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName) "
                                 "VALUES ('P1', '01', 'Acme'), ('P2', '02', 'Bolt')"));
        conn.exec(QStringLiteral(
            "INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES ('S1', '01', 'Main')"));
        const TNodeData fruit =
            AddCategory(mainSession(), goodsTypeTable(), {}, {}, QStringLiteral("Fruit"));
        const TNodeData apples =
            AddCategory(mainSession(), goodsTypeTable(), fruit.SonID, {}, QStringLiteral("Apples"));
        const TNodeData tools =
            AddCategory(mainSession(), goodsTypeTable(), {}, {}, QStringLiteral("Tools"));
        fruitPath = fruit.AutoValue;
        createBills(conn);
        // B1 is filed in Fruit, B2 and B4 in Apples under Fruit, and B3 in Tools at store S2; only
        // B2 is unaudited, and only B4's date falls in November.
        conn.exec(QStringLiteral("INSERT INTO TFBill (OrderNo, OrderDate, SupplierNo, StoreNo, "
                                 "Memo, Amount, CheckFlag, TypeCode) VALUES "
                                 "('B1', ?, 'P1', 'S1', 'Red pen', 12, 1, ?), "
                                 "('B2', ?, 'P2', 'S1', 'Blue ink', 12.5, 0, ?), "
                                 "('B3', ?, 'P1', 'S2', 'pencil', 3, 1, ?), "
                                 "('B4', ?, 'P1', 'S1', 'Ruler', 100, 1, ?)"),
                  {QDate(2026, 12, 1), fruit.AutoValue, QDate(2026, 12, 15), apples.AutoValue,
                   QDate(2026, 12, 16), tools.AutoValue, QDate(2026, 11, 30), apples.AutoValue});
        // Eight fields, one per SerialNo; Batch reuses the Memo column with DataType 5, like
        // Supplier and Warehouse, but with TypeValue 99.
        conn.exec(QStringLiteral(
                      "INSERT INTO XTFCondition (ModuleNo, SerialNo, CFieldName, FieldsName, "
                      "DataType, TypeValue, DemandFlag) VALUES "
                      "(?, 1, 'Bill Date', 'OrderDate', 3, 2, 0), "
                      "(?, 2, 'Supplier', 'SupplierNo', 5, 12, 0), "
                      "(?, 3, 'Warehouse', 'StoreNo', 5, 13, 0), (?, 4, 'Memo', 'Memo', 1, 1, 0), "
                      "(?, 5, 'Amount', 'Amount', 2, 1, 0), "
                      "(?, 6, 'Audited', 'CheckFlag', 6, 34, 0), "
                      "(?, 7, 'Goods Type', 'TypeCode', 4, 21, 0), "
                      "(?, 8, 'Batch', 'Memo', 5, 99, 0)"),
                  QVariantList(8, Module));
        // Records the table of each lookup and returns the prepared answer, ignoring the other
        // arguments.
        setSelectionDialog([this](const LookupMember& member, const QString&, const SqlCondition&) {
            lookedUp << member.table;
            return nextPick;
        });
    }
    // Puts the default selection dialog back.
    void cleanupTestCase() { setSelectionDialog({}); }
    void init()
    {
        // Keeps the message and lookup counts limited to the current test.
        rec.clear();
        lookedUp.clear();
    }

    // Amounts are figures: what is refused, and what is taken makes a condition
    // that finds its bill.
    void numberValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("empty") << "" << EmptyValue << QStringList{};
        QTest::newRow("blank") << "  " << EmptyValue << QStringList{};
        QTest::newRow("letters") << "12a" << NotAFigure << QStringList{};
        QTest::newRow("two points") << "1.2.3" << NotAFigure << QStringList{};
        // "12" finds only B1 and not B2's 12.5, while "12.50" finds B2, so the value is compared
        // as a number, not as text.
        QTest::newRow("whole") << "12"
                               << "" << QStringList{"B1"};
        QTest::newRow("decimal") << "12.50"
                                 << "" << QStringList{"B2"};
    }
    void numberValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        QFETCH(QStringList, matches);
        QList<FilterRow> rows;
        TfrmFilterCondition d(fields(), rows);
        d.show();
        choose(d, "Amount");
        // Amount opens with the equality comparison selected.
        QCOMPARE(d.cmbOperator->currentText(), QStringLiteral("egual to"));
        d.edtValue->setText(value);
        d.btAdd->click();
        if (!refusal.isEmpty()) {
            // A refusal shows exactly one box captioned Hint, returns focus to the value editor
            // and adds no row.
            QCOMPARE(rec.texts(), QStringList{refusal});
            QCOMPARE(rec.boxes.first().caption, QStringLiteral("Hint"));
            QCOMPARE(d.focusWidget(), d.edtValue);
            QVERIFY(rows.isEmpty());
            return;
        }
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(rows.size(), 1);
        // The row keeps the comparison token and the caption shown for it as separate values.
        QCOMPARE(rows[0].op, QStringLiteral("等于"));
        QCOMPARE(rows[0].operatorCaption, QStringLiteral("egual to"));
        // BuildFilterText turns the kept rows into the SQL condition.
        QCOMPARE(matching(BuildFilterText(rows).condition), matches);
    }

    // The checks before the value come first: the field, then a comparison; a
    // list needs an item chosen. Each field kind brings its comparisons.
    void refusalsInOrder()
    {
        QList<ConditionField> withOddKind = fields();
        // A field of kind 9, for which the dialog offers no comparison.
        withOddKind << ConditionField{QStringLiteral("Odd"), QStringLiteral("Memo"), FilterKind(9),
                                      1, false};
        QList<FilterRow> rows;
        TfrmFilterCondition d(withOddKind, rows);
        d.show();
        d.edtValue->setText(QStringLiteral("x"));
        // No field has been chosen yet, so the field is asked for first even though a value is
        // present.
        d.btAdd->click();
        QCOMPARE(rec.lastText(), QStringLiteral("Please choose the Condition name! "));
        QCOMPARE(d.focusWidget(), d.cmbFieldName);

        choose(d, "Odd");
        d.edtValue->setText(QStringLiteral("x"));
        // A field with no comparisons is refused at the comparison step.
        d.btAdd->click();
        QCOMPARE(rec.lastText(), QStringLiteral("Please choose the Comparison code! "));
        QCOMPARE(d.focusWidget(), d.cmbOperator);

        choose(d, "Memo");
        QStringList captions;
        for (int i = 0; i < d.cmbOperator->count(); ++i)
            captions << d.cmbOperator->itemText(i);
        // A text field offers six comparisons and opens on containing.
        QCOMPARE(captions, (QStringList{"egual to", "containing", "not egual to", "not containing",
                                        "left containing", "right containing"}));
        QCOMPARE(d.cmbOperator->currentText(), QStringLiteral("containing"));

        choose(d, "Audited");
        // Audited is edited through a two-item list instead of the line editor.
        QVERIFY(d.cmbValue->isVisible());
        QVERIFY(!d.edtValue->isVisible());
        QCOMPARE(d.cmbValue->count(), 2);
        d.btAdd->click();
        // With no item chosen, the list refuses with its own text and takes the focus.
        QCOMPARE(rec.lastText(), QStringLiteral("The  Condition data can not be empty!! "));
        QCOMPARE(d.focusWidget(), d.cmbValue);
        // Each refusal in this test showed one box, and none of them added a row.
        QCOMPARE(rec.boxes.size(), 3);
        QVERIFY(rows.isEmpty());

        d.cmbValue->setCurrentIndex(d.cmbValue->findText(QStringLiteral("Pending")));
        d.btAdd->click();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].cValue, QStringLiteral("Pending"));
        // The row shows the caption Pending but keeps 0 as the value compared; only B2 has
        // CheckFlag 0.
        QCOMPARE(rows[0].cValue1, QStringLiteral("0"));
        QCOMPARE(matching(BuildFilterText(rows).condition), QStringList{"B2"});
    }

    // A range of whole days: both end days included, explained as "Time: " and
    // both dates.
    void dateRange()
    {
        QList<FilterRow> rows;
        TfrmFilterCondition d(fields(), rows);
        d.show();
        choose(d, "Bill Date");
        QVERIFY(d.pnlValue->isVisible());
        QVERIFY(!d.edtValue->isVisible());
        QCOMPARE(d.cmbOperator->currentText(), QStringLiteral("be part of"));
        // The range opens on the last fifteen days up to today.
        QCOMPARE(d.dteStart->date(), QDate::currentDate().addDays(-15));
        QCOMPARE(d.dteEnd->date(), QDate::currentDate());
        d.dteStart->setDate(QDate(2026, 12, 1));
        d.dteEnd->setDate(QDate(2026, 12, 15));
        d.btAdd->click();
        // The kept value and the grid cell both read "start To end".
        QCOMPARE(rowValues(rows), QStringList{"2026-12-01 To 2026-12-15"});
        QCOMPARE(d.grdCondition->item(0, 2)->text(), QStringLiteral("2026-12-01 To 2026-12-15"));
        d.btOK->click();
        QVERIFY(d.blnIsOK);
        QCOMPARE(d.strFilterExplain, QStringLiteral(" [Time: 2026-12-01 To 2026-12-15] "));
        // B1 on the first and B2 on the fifteenth are both included, so both end days count; B3 on
        // the sixteenth and B4 in November are excluded.
        QCOMPARE(matching(d.strFilterString), (QStringList{"B1", "B2"}));
    }

    // The window asks for its module's conditions; the rows it keeps come back
    // the next time, also after Cancel. The first row's joint mark joins nothing;
    // a category matches its sub-categories.
    void windowKeepsItsRows()
    {
        TfrmRoot window(Module);
        QList<FilterRow> rows;
        FilterText result;
        // whenModal handles the next TfrmFilterCondition shown modally, which here is the one
        // AskFilterCondition opens.
        whenModal<TfrmFilterCondition>([&](TfrmFilterCondition* d) {
            choose(*d, "Supplier");
            // Lookup fields take their value only through a pick, not by typing.
            QVERIFY(d->edtValue->isReadOnly());
            // Or is set on the first row; the explanation below shows that it joins nothing.
            d->cmbAndOr->setCurrentIndex(d->cmbAndOr->findText(QStringLiteral("Or")));
            pick(*d, QStringLiteral("P1"));
            // The supplier's name is shown, while its key P1 is the value kept.
            QCOMPARE(d->edtValue->text(), QStringLiteral("Acme"));
            QVERIFY(d->AddCondition());
            choose(*d, "Audited");
            d->cmbAndOr->setCurrentIndex(d->cmbAndOr->findText(QStringLiteral("And")));
            d->cmbValue->setCurrentIndex(d->cmbValue->findText(QStringLiteral("Audited")));
            QVERIFY(d->AddCondition());
            choose(*d, "Goods Type");
            // The goods type button opens the category tree, and Return on Fruit chooses it.
            whenModal<TfrmTypeBase>([](TfrmTypeBase* types) {
                const QList<QTreeWidgetItem*> found = types->suitreeBase->findItems(
                    QStringLiteral("Fruit"), Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(found.size(), 1);
                types->suitreeBase->setCurrentItem(found.first());
                QTest::keyClick(types->suitreeBase, Qt::Key_Return);
            });
            d->btSelectType->click();
            // The chosen category's path becomes the real value, which lets bills filed in its
            // sub-categories match as well.
            QCOMPARE(d->strRealValue, fruitPath);
            QVERIFY(d->AddCondition());
            d->btOK->click();
        });
        QVERIFY(window.AskFilterCondition(rows, result));
        // Only the supplier went through the selection stub; the list and the category tree did
        // not.
        QCOMPARE(lookedUp, QStringList{"JBSupplier"});
        QCOMPARE(
            result.explanation,
            QStringLiteral(
                " [Supplier: Acme] And [Audited: Audited] And [Goods Type be part of Fruit] "));
        // Supplier P1 gives B1, B3 and B4, all three are audited, and the Fruit condition drops
        // B3, which is filed in Tools, leaving B1 and B4.
        QCOMPARE(matching(result.condition), (QStringList{"B1", "B4"}));
        QCOMPARE(rowValues(rows), (QStringList{"Acme", "Audited", "Fruit"}));

        whenModal<TfrmFilterCondition>([](TfrmFilterCondition* d) {
            // Reopening the dialog shows the three kept rows; the first still shows its Or in the
            // joint column.
            QCOMPARE(d->grdCondition->rowCount(), 3);
            QStringList first;
            for (int c = 0; c < d->grdCondition->columnCount(); ++c)
                first << d->grdCondition->item(0, c)->text();
            QCOMPARE(first, (QStringList{"Supplier", "egual to", "Acme", "Or"}));
            d->btCancel->click();
        });
        // Cancel still returns true, since the dialog was shown, but with an empty condition and
        // explanation and the rows left untouched.
        QVERIFY(window.AskFilterCondition(rows, result));
        QVERIFY(result.condition.isEmpty());
        QVERIFY(result.explanation.isEmpty());
        QCOMPARE(rows.size(), 3);

        // No rows: OK gives no condition at all.
        whenModal<TfrmFilterCondition>([](TfrmFilterCondition* d) {
            // Clear followed by OK empties the kept rows, gives no condition and shows no message.
            d->btClear->click();
            QCOMPARE(d->grdCondition->rowCount(), 0);
            d->btOK->click();
        });
        QVERIFY(window.AskFilterCondition(rows, result));
        QVERIFY(rows.isEmpty());
        QVERIFY(result.condition.isEmpty());
        QVERIFY(result.explanation.isEmpty());
        QVERIFY(rec.boxes.isEmpty());
    }

    // OK without a row on a required field names its column and stays open.
    void requiredField()
    {
        QList<ConditionField> demanding = fields();
        // Index 2 is Warehouse, SerialNo 3.
        demanding[2].demand = true; // Warehouse
        QList<FilterRow> rows;
        TfrmFilterCondition d(demanding, rows);
        d.show();
        choose(d, "Memo");
        d.edtValue->setText(QStringLiteral("pen"));
        QVERIFY(d.AddCondition());
        d.btOK->click();
        // The message names the column, StoreNo, not the caption Warehouse.
        QCOMPARE(rec.texts(), QStringList{"Query condition [StoreNo] must be an adding condition! "
                                          "\n please add it into query condition!"});
        QCOMPARE(rec.boxes.last().caption, QStringLiteral("Hint!"));
        // The dialog stays open and not OK, and it keeps its row.
        QVERIFY(d.isVisible());
        QVERIFY(!d.blnIsOK);
        QCOMPARE(rows.size(), 1);

        choose(d, "Warehouse");
        pick(d, QStringLiteral("S1"));
        QVERIFY(d.AddCondition());
        d.btOK->click();
        QVERIFY(d.blnIsOK);
        QVERIFY(!d.isVisible());
        // Memo containing "pen" matches B1's "Red pen" and B3's "pencil", and StoreNo S1 then
        // leaves only B1.
        QCOMPARE(matching(d.strFilterString), QStringList{"B1"});
    }

    // A key picked for one field is never stored for another: a new field starts
    // with no pick, also one whose kind keeps the editor it finds.
    void pickBelongsToItsField()
    {
        QList<FilterRow> rows;
        TfrmFilterCondition d(fields(), rows);
        d.show();
        choose(d, "Supplier");
        pick(d, QStringLiteral("P2"));
        // The key is kept as the real value while the name Bolt is shown.
        QCOMPARE(d.strRealValue, QStringLiteral("P2"));
        QCOMPARE(d.edtValue->text(), QStringLiteral("Bolt"));
        choose(d, "Warehouse");
        // Choosing another lookup field drops the earlier pick.
        QVERIFY(d.strRealValue.isEmpty());
        QVERIFY(d.edtValue->text().isEmpty());

        choose(d, "Supplier");
        pick(d, QStringLiteral("P2"));
        choose(d, "Batch");
        // Batch keeps the read-only line editor, yet it starts empty with no real value.
        QVERIFY(d.edtValue->isVisible());
        QVERIFY(d.edtValue->isReadOnly());
        QVERIFY(d.strRealValue.isEmpty());
        QVERIFY(d.edtValue->text().isEmpty());
        d.btSelectType->click(); // the supplier lookup is not the batch's
        // Both entries come from the two Supplier picks; the click on Batch looked nothing up.
        QCOMPARE(lookedUp, (QStringList{"JBSupplier", "JBSupplier"}));
        d.btAdd->click();
        // With nothing picked, Add refuses with the empty-value text.
        QCOMPARE(rec.texts(), QStringList{EmptyValue});
        QVERIFY(rows.isEmpty());

        // A selection cancelled leaves nothing picked.
        choose(d, "Supplier");
        pick(d, QStringLiteral("P1"));
        // Cancelling a selection after a pick clears both the pick and its shown name.
        pick(d, std::nullopt);
        QVERIFY(d.strRealValue.isEmpty());
        QVERIFY(d.edtValue->text().isEmpty());
    }

    void deleteAndClear()
    {
        QList<FilterRow> rows;
        TfrmFilterCondition d(fields(), rows);
        d.show();
        choose(d, "Memo");
        for (const char* value : {"a", "b", "c"}) {
            d.edtValue->setText(QLatin1String(value));
            QVERIFY(d.AddCondition());
        }
        // Deleting the selected row also removes it from the kept rows.
        d.grdCondition->setCurrentCell(1, 0);
        d.btDelete->click();
        QCOMPARE(rowValues(rows), (QStringList{"a", "c"}));
        // A double click on a row deletes that row as well.
        Q_EMIT d.grdCondition->cellDoubleClicked(0, 1);
        QCOMPARE(rowValues(rows), QStringList{"c"});
        QCOMPARE(d.grdCondition->rowCount(), 1);
        QCOMPARE(d.grdCondition->item(0, 2)->text(), QStringLiteral("c"));
        // Clear empties the grid and the kept rows alike.
        d.btClear->click();
        QVERIFY(rows.isEmpty());
        QCOMPARE(d.grdCondition->rowCount(), 0);
    }

    // Fields that cannot be read are reported, and no dialog is shown.
    void unreadableFields()
    {
        Connection& conn = mainConnection();
        // With the condition table renamed, reading the fields fails.
        conn.exec(QStringLiteral("ALTER TABLE XTFCondition RENAME TO XTFConditionAway"));
        // Would close a dialog shown all the same.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        TfrmRoot window(Module);
        QList<FilterRow> rows;
        // A preset result shows that a failed ask clears the condition.
        FilterText result{{QStringLiteral("(1=0)"), {}}, QStringLiteral("old")};
        const bool shown = window.AskFilterCondition(rows, result);
        // The table is renamed back before the checks, so later tests find it even if a check here
        // fails.
        conn.exec(QStringLiteral("ALTER TABLE XTFConditionAway RENAME TO XTFCondition"));
        // Runs the pending single shot now, so it cannot fire during a later test.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(rec.boxes.size(), 1);
        // The failure is reported once, as an error.
        QCOMPARE(rec.boxes.first().kind, Messages::Kind::Error);
        QVERIFY(result.condition.isEmpty());
    }
};

// Widgets need a full QApplication.
QTEST_MAIN(TestFilterConditionDialog)
#include "tst_filterconditiondialog.moc"
