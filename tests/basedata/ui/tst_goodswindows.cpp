/*
 * Drives the goods base-data windows through their real widgets against a freshly created book and
 * checks both what the operator sees and what lands in the goods tables. initTestCase logs in as
 * admin and registers the goods windows; every later slot shares that session and database, so
 * rows saved in one slot persist into the next, which is why each slot uses its own goods codes.
 * Each modal dialog is handled by a whenModal callback queued before the action that opens it,
 * because that action blocks until the dialog closes. MessageRecorder captures every message box
 * and supplies the queued answers to confirmation questions. The helpers read editors by column
 * name and seed goods through SaveGoods, bypassing the edit dialog.
 */
#include "support/ui/windowtesting.h"

#include "basedata/goods.h"
#include "sql/connection.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "support/xlsxreader.h"
#include "ui/basedata/brandwindows.h"
#include "ui/basedata/goodsbarcodes.h"
#include "ui/basedata/goodsedit.h"
#include "ui/basedata/goodsunitpicker.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/context.h"
#include "ui/framework/gridexport.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/roottypeedit.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// Looks up the dialog's editor for a column and casts it to QLineEdit; the cast yields null when
// that editor is not a line edit, so this is only used for columns edited as text.
QLineEdit* field(TfrmGoodsEdit* dlg, const char* column)
{
    return qobject_cast<QLineEdit*>(dlg->editorOf(QLatin1String(column)));
}

// Reads one column of the goods row with the given code; the column name is spliced into the SQL
// text, so it must be a literal column name. An invalid QVariant means no such row, which the
// delete checks rely on.
QVariant goodsValue(const QString& code, const char* column)
{
    return mainConnection().scalar(
        QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsCode = ?").arg(QLatin1String(column)),
        {code});
}

// Seeds a goods through the SaveGoods business call rather than the dialog and returns the
// generated GoodsNo key; callers treat an empty key as a failed save.
QString savedGoods(const QString& code, const QString& name, const QString& barCode,
                   bool assembled = false, const QString& component = {})
{
    GoodsSave save;
    // CombineFlag is stored as 0 or 1 from the assembled flag.
    save.values = {{QStringLiteral("GoodsCode"), code},
                   {QStringLiteral("GoodsName"), name},
                   {QStringLiteral("BarCode"), barCode},
                   {QStringLiteral("CombineFlag"), int(assembled)}};
    // With no component key the goods is saved without a component list; otherwise it gets exactly
    // one component entry built with the decimals 2 and 0.
    if (!component.isEmpty())
        save.components = QList<GoodsComponent>{{component, Decimal(2), Decimal(0)}};
    return Required(SaveGoods(mainSession(), save)).goodsNo;
}

} // namespace

class TestGoodsWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // Every window opened by the later slots reads this session, so the login and the department
    // number must be set before any of them runs.
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
        // Registration must happen here, before the slots that look classes up in WindowRegistry.
        registerGoodsWindows();
    }

    void menuClassesAndLookupPickerAreRegistered()
    {
        // Each name is passed as the failure text, so a failing check names the missing class.
        for (const char* cls : {"TfrmGoodsInfo", "TfrmGoodsType", "TfrmBrandInfo"})
            QVERIFY2(WindowRegistry::contains(QLatin1String(cls)), cls);
        // The picker is created without a parent, so unique_ptr is what deletes it.
        std::unique_ptr<QWidget> picker(
            WindowRegistry::create(QStringLiteral("TfrmSelectGoodsOne"), nullptr));
        QVERIFY(qobject_cast<TfrmSelectGoodsOne*>(picker.get()));
    }

    // The list shows cost prices only to operators with the cost-price right.
    void costPricesMaskedWithoutTheRight()
    {
        // Seeds goods C7001 with cost price 3.5, a second user 'clerk', and a right row of type
        // '01' for the frmGoodsInfo module; the admin sees the real value and the clerk sees the
        // mask.
        QVERIFY(!savedGoods(QStringLiteral("C7001"), QStringLiteral("Costed pen"), "690000000077")
                     .isEmpty());
        Connection& c = mainConnection();
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 3.5 WHERE GoodsCode = 'C7001'"));
        c.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                              "VALUES ('1111000077', 'clerk', 'Clerk', '')"));
        c.exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) SELECT "
                              "'1111000077', '01', ModuleId FROM XTModule WHERE ModuleNo = ?"),
               {QStringLiteral("frmGoodsInfo")});
        // Opens a fresh list on each call so the CostPrice column's delegate is built for
        // whichever user is current; it returns an empty string when that column has no styled
        // delegate, which fails both comparisons.
        auto shownCost = [] {
            TfrmGoodsInfo list;
            list.show();
            const int column = list.grid().rows().fieldIndex(QStringLiteral("CostPrice"));
            auto* delegate =
                qobject_cast<QStyledItemDelegate*>(list.dbgBaseInfo->itemDelegateForColumn(column));
            return delegate ? delegate->displayText(QVariant(3.5), QLocale()) : QString();
        };
        QCOMPARE(shownCost(), QStringLiteral("3.5"));
        mainSession().user.strUserNo = QStringLiteral("1111000077");
        QCOMPARE(shownCost(), QStringLiteral("******"));
        // Switches back to the admin user number so the later slots run with full rights again.
        mainSession().user.strUserNo = QStringLiteral("1111000001");
    }

    void goodsWindowEndToEnd()
    {
        MessageRecorder rec;
        // T8001 exists only so that its barcode 690000000099 can be reused below to provoke the
        // duplicate-barcode refusal.
        const QString otherGoods =
            savedGoods(QStringLiteral("T8001"), QStringLiteral("Other pen"), "690000000099");
        QVERIFY(!otherGoods.isEmpty());
        QPointer<TfrmGoodsInfo> list = new TfrmGoodsInfo;
        list->show();

        // Add, first with a packing unit that lacks its quantity.
        whenModal<TfrmGoodsEdit>([&rec](TfrmGoodsEdit* dlg) {
            // The Add button opens the dialog in Add mode.
            QCOMPARE(dlg->intEdit, int(TfrmRootSet::Add));
            field(dlg, "GoodsCode")->setText(QStringLiteral("T9001"));
            field(dlg, "GoodsName")->setText(QStringLiteral("Test stapler"));
            field(dlg, "BarCode")->setText(QStringLiteral("690000000001"));
            field(dlg, "BaseUnit")->setText(QStringLiteral("pcs"));
            field(dlg, "BigUnit")->setText(QStringLiteral("box"));
            field(dlg, "SRefPrice")->setText(QStringLiteral("12.50"));
            // A big unit without its quantity is refused; the dialog must stay open with the typed
            // values intact so the operator can complete it.
            dlg->suibtSave->click();
            QCOMPARE(rec.lastText(), QStringLiteral("The unit related data can not be empty!"));
            QVERIFY(dlg->isVisible());
            QCOMPARE(field(dlg, "GoodsName")->text(), QStringLiteral("Test stapler"));
            field(dlg, "BigUnitQty")->setText(QStringLiteral("12"));
            dlg->suibtSave->click();
            QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
            QVERIFY(!dlg->isVisible());
        });
        // Trigger blocks in the modal dialog, so the whenModal callback above performs the whole
        // dialog session before this returns.
        list->bAdd->trigger();
        QCOMPARE(goodsValue(QStringLiteral("T9001"), "BigUnit").toString(), QStringLiteral("box"));
        QCOMPARE(Decimal::fromVariant(goodsValue(QStringLiteral("T9001"), "BigUnitQty")),
                 Decimal(12));
        // 12.50 typed in the dialog is stored as the decimal 12.5.
        QCOMPARE(Decimal::fromVariant(goodsValue(QStringLiteral("T9001"), "SRefPrice")),
                 Decimal::fromString(QStringLiteral("12.5")));
        QCOMPARE(goodsValue(QStringLiteral("T9001"), "BarCode").toString(),
                 QStringLiteral("690000000001"));
        // The generated key, used to check the search, the picker and the barcode rows after
        // deletion.
        const QString key = goodsValue(QStringLiteral("T9001"), "GoodsNo").toString();

        // Quick search finds it.
        list->suiedtCode->setText(QStringLiteral("T9001"));
        list->btSearch->click();
        QCOMPARE(list->grid().rowCount(), 1);
        QCOMPARE(list->grid().currentValue(QStringLiteral("GoodsNo")).toString(), key);

        // Modify: another goods' barcode is refused and keeps what was typed;
        // its own barcode is accepted again.
        whenModal<TfrmGoodsEdit>([&rec](TfrmGoodsEdit* dlg) {
            QCOMPARE(dlg->intEdit, int(TfrmRootSet::Edit));
            // Compared as a number because the quantity may be shown with decimal places, such as
            // "12.00".
            QCOMPARE(field(dlg, "BigUnitQty")->text().toDouble(), 12.0);
            field(dlg, "GoodsName")->setText(QStringLiteral("Heavy stapler"));
            field(dlg, "BarCode")->setText(QStringLiteral("690000000099"));
            dlg->suibtSave->click();
            QVERIFY2(rec.lastText().startsWith(
                         QStringLiteral("The same bar code  exists,Please check the bar code!")),
                     qPrintable(rec.lastText()));
            QVERIFY(dlg->isVisible());
            // After the barcode refusal, focus moves to the BarCode editor.
            QCOMPARE(dlg->focusWidget(), dlg->editorOf(QStringLiteral("BarCode")));
            QCOMPARE(field(dlg, "GoodsName")->text(), QStringLiteral("Heavy stapler"));
            // The goods' own stored barcode is accepted again; only another goods' barcode counts
            // as a duplicate.
            field(dlg, "BarCode")->setText(QStringLiteral("690000000001"));

            // An extra barcode follows the same rule and is listed once stored.
            GoodsBarCodesPanel* extra = dlg->pnlBarCodes;
            extra->edtNewBarCode->setText(QStringLiteral("690000000099"));
            QVERIFY(!extra->AddBarCode());
            QVERIFY(rec.lastText().startsWith(
                QStringLiteral("The same bar code  exists,Please check the bar code!")));
            extra->edtNewBarCode->setText(QStringLiteral("690000000055"));
            extra->cmbUnitType->setCurrentIndex(2);
            // With a new barcode and unit type index 2 selected, the barcode is stored and listed
            // as the panel's first row.
            QVERIFY2(extra->AddBarCode(), qPrintable(rec.lastText()));
            QCOMPARE(extra->lstBarCodes->rowCount(), 1);
            QCOMPARE(extra->lstBarCodes->item(0, 0)->text(), QStringLiteral("690000000055"));

            dlg->suibtSave->click();
            QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
            QVERIFY(!dlg->isVisible());
        });
        // Edit acts on the grid's current row, which is T9001 after the search.
        list->bEdit->trigger();
        QCOMPARE(goodsValue(QStringLiteral("T9001"), "GoodsName").toString(),
                 QStringLiteral("Heavy stapler"));
        // The list's current row shows the new name once the dialog has saved.
        QCOMPARE(list->grid().currentValue(QStringLiteral("GoodsName")).toString(),
                 QStringLiteral("Heavy stapler"));

        // The picker returns key, code and name.
        {
            TfrmSelectGoodsOne picker;
            // The code value prefilters the picker, so it opens with T9001 as its only row.
            picker.strCodeFieldValue = QStringLiteral("T9001");
            whenModal<TfrmSelectGoodsOne>([](TfrmSelectGoodsOne* d) {
                QCOMPARE(d->grid().rowCount(), 1);
                d->siobtSelect->click();
            });
            picker.exec();
            // blnSelect reports that a row was chosen; the three return values carry its key, code
            // and name.
            QVERIFY(picker.blnSelect);
            QCOMPARE((QStringList{picker.returnKeyValue, picker.returnCodeValue,
                                  picker.returnNameValue}),
                     (QStringList{key, QStringLiteral("T9001"), QStringLiteral("Heavy stapler")}));
        }

        // A goods used as a component is refused and stays; once free it goes.
        const QString kit = savedGoods(QStringLiteral("T9100"), QStringLiteral("Stapler kit"),
                                       QString(), true, key);
        QVERIFY(!kit.isEmpty());
        // Answers yes to the delete confirmation; the refusal still follows because T9001 is a
        // component of kit T9100.
        rec.answers << true;
        list->bDeleteOrder->trigger();
        QVERIFY2(rec.lastText().startsWith(QStringLiteral(
                     "The data has set up the business relation, it can not be deleted.")),
                 qPrintable(rec.lastText()));
        // After the refusal the goods row is still present.
        QVERIFY(goodsValue(QStringLiteral("T9001"), "GoodsNo").isValid());
        // Deleting the kit through the business call removes the component link that blocked the
        // delete.
        QVERIFY(DeleteGoods(mainSession(), kit).ok);

        rec.answers << true;
        list->bDeleteOrder->trigger();
        // This time the confirmation is the last message, so no error followed it.
        QCOMPARE(rec.lastText(), QStringLiteral("Are you sure to delete the data? "));
        QVERIFY(!goodsValue(QStringLiteral("T9001"), "GoodsNo").isValid());
        // The extra barcode stored at the edit step is removed together with the goods.
        QVERIFY(!mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM JBGoodsBarCode WHERE GoodsNo = ?"), {key}));
        // The search filter still says T9001, so the grid is left empty.
        QCOMPARE(list->grid().rowCount(), 0);
        delete list.data();
    }

    // Seeds part T7001 and kit T7100 that uses it as its single component, then edits the kit
    // through RunEditDialog.
    void assemblingOffRemovesComponents()
    {
        MessageRecorder rec;
        const QString part =
            savedGoods(QStringLiteral("T7001"), QStringLiteral("Spring"), QString());
        const QString kit = savedGoods(QStringLiteral("T7100"), QStringLiteral("Spring kit"),
                                       QString(), true, part);
        TfrmGoodsEdit dlg;
        whenModal<TfrmGoodsEdit>([&rec, part](TfrmGoodsEdit* d) {
            QCOMPARE(d->dbgCombine->rowCount(), 1);
            // Adding a component already in the list is refused with a message naming that goods.
            QVERIFY(!d->AddComponent(part)); // the same component twice
            QCOMPARE(rec.lastText(), QStringLiteral("Goods : Spring exist!"));
            // Turning the assembled flag off and saving deletes the kit's component rows, checked
            // in JBGoodsCombine below.
            d->findChild<QCheckBox*>(QStringLiteral("chkCombineFlag"))->setChecked(false);
            d->suibtSave->click();
            QVERIFY2(!d->isVisible(), qPrintable(rec.lastText()));
        });
        // The arguments give the SQL name, table, key field, key value and edit mode; the callback
        // above runs once this dialog goes modal.
        RunEditDialog(&dlg, {QStringLiteral("SQLGoods"), QStringLiteral("JBGoods"),
                             QStringLiteral("GoodsNo"), kit, TfrmRootSet::Edit});
        QVERIFY(!mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM JBGoodsCombine WHERE GoodsNo = ?"), {kit}));
    }
    // Brand code and name are both required, a name of only spaces counts as empty, and a second
    // brand with the same code is refused.
    void brandCodeAndNameRequiredAndUnique()
    {
        MessageRecorder rec;
        QPointer<TfrmBrandInfo> list = new TfrmBrandInfo;
        list->show();
        // Fills code and name, clicks Save and returns whatever message that click produced.
        auto save = [&rec](TfrmBrandEdit* d, const QString& code, const QString& name) {
            d->edtCode->setText(code);
            d->edtName->setText(name);
            d->suibtSave->click();
            return rec.lastText();
        };
        whenModal<TfrmBrandEdit>([&save](TfrmBrandEdit* d) {
            QCOMPARE(save(d, QString(), QStringLiteral("Acme")),
                     QStringLiteral("The code of brand can not be empty!"));
            // The name " " is refused, so the name is checked after trimming.
            QCOMPARE(save(d, QStringLiteral("B77"), QStringLiteral(" ")),
                     QStringLiteral("The name of brand can not be empty!"));
            QCOMPARE(save(d, QStringLiteral("B77"), QStringLiteral("Acme")),
                     QStringLiteral("Saving the data has succeeded!"));
            QVERIFY(!d->isVisible());
        });
        list->bAdd->trigger();
        // The second dialog reuses code B77; the refusal leaves the dialog open.
        whenModal<TfrmBrandEdit>([&save](TfrmBrandEdit* d) {
            QCOMPARE(save(d, QStringLiteral("B77"), QStringLiteral("Acme again")),
                     QStringLiteral("saving data has failed. The same code exists!"));
            QVERIFY(d->isVisible());
        });
        list->bAdd->trigger();
        // Only the first B77 brand reached the table.
        QCOMPARE(mainConnection()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM JBBrand WHERE BrandCode = 'B77'"))
                     .toInt(),
                 1);
        QCOMPARE(list->grid().currentValue(QStringLiteral("BrandName")).toString(),
                 QStringLiteral("Acme"));
        delete list.data();
    }

    // Selecting the top-level tree item before Add gives the new category a parent; the edit
    // dialog's title tells which category table it serves.
    void goodsTypeWindowAddsCategory()
    {
        MessageRecorder rec;
        TfrmGoodsType window;
        window.show();
        QTreeWidgetItem* root = window.suitreeBase->topLevelItem(0);
        QVERIFY(root);
        window.suitreeBase->setCurrentItem(root);
        whenModal<TfrmTypeEdit>([](TfrmTypeEdit* edit) {
            QCOMPARE(edit->windowTitle(), QStringLiteral("Goods Type Edit"));
            edit->suidnName->setText(QStringLiteral("Test fasteners"));
            edit->suibtSave->click();
        });
        window.suibtAdd->click();
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM JBGoodsType WHERE GoodsTypeName = 'Test fasteners'")));
    }

    void unitPickerListsFilledUnits()
    {
        GoodsSave save;
        // T6001 has a base and a big unit but no small unit.
        save.values = {{QStringLiteral("GoodsCode"), QStringLiteral("T6001")},
                       {QStringLiteral("GoodsName"), QStringLiteral("Clips")},
                       {QStringLiteral("BaseUnit"), QStringLiteral("pcs")},
                       {QStringLiteral("BigUnit"), QStringLiteral("box")},
                       {QStringLiteral("BigUnitQty"), QStringLiteral("100")}};
        const GoodsOutcome saved = SaveGoods(mainSession(), save);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        TfrmSelectUnit picker;
        // LoadUnits fills the grid from the goods key and returns false on failure.
        QVERIFY(picker.LoadUnits(saved.goodsNo));
        // Only filled units are listed.
        QCOMPARE(picker.dbgUnit->rowCount(), 2); // no small unit
        whenModal<TfrmSelectUnit>([](TfrmSelectUnit* d) {
            // Row 1 is the big unit, as the base unit comes first, so Return on it returns "box".
            d->dbgUnit->setCurrentCell(1, 0);
            QTest::keyClick(d->dbgUnit, Qt::Key_Return);
        });
        picker.exec();
        QVERIFY(picker.blnSelect);
        QCOMPARE(picker.strSelectValue, QStringLiteral("box"));
    }
    void multiPickerReportsEveryMarkedGoods()
    {
        // The three keys are collected in creation order, which is the order the signal is
        // expected to report them.
        QStringList keys;
        for (const char* code : {"T5001", "T5002", "T5003"})
            keys << savedGoods(QLatin1String(code), QStringLiteral("Marker ") + QLatin1String(code),
                               QString());
        TfrmSelectGoods picker;
        // The where clause and its bound value limit the picker to these three goods.
        picker.strWhereSelect = {QStringLiteral("GoodsCode LIKE ?"), {QStringLiteral("T500%")}};
        QStringList reported;
        // recordChosen fires once per marked row; its second argument is true only for the final
        // one, marked here with " last".
        connect(&picker, &TfrmSelect::recordChosen, this, [&](const QString& key, bool last) {
            reported << key + (last ? QStringLiteral(" last") : QString());
        });
        whenModal<TfrmSelectGoods>([](TfrmSelectGoods* d) {
            QCOMPARE(d->grid().rowCount(), 3);
            // Marks every row before Select so all three are reported.
            d->dbgSelect->selectAll();
            d->siobtSelect->click();
        });
        picker.exec();
        QCOMPARE(reported, (QStringList{keys[0], keys[1], keys[2] + QStringLiteral(" last")}));
    }
    // The server's drivers type an empty number after its column; it shows blank
    // in the grid, as the export writes it.
    void anEmptyNumberIsBlankInTheGridAndTheSheet()
    {
        // E5001 is saved without BigUnitQty, so that column holds the empty number the test looks
        // at.
        QVERIFY(!savedGoods(QStringLiteral("E5001"), QStringLiteral("Loose pen"), "690000000500")
                     .isEmpty());
        TfrmGoodsInfo list;
        list.show();
        list.suiedtCode->setText(QStringLiteral("E5001"));
        list.btSearch->click();
        QCOMPARE(list.grid().rowCount(), 1);
        const QTableView* view = list.dbgBaseInfo;
        const int column = list.grid().rows().fieldIndex(QStringLiteral("BigUnitQty"));
        QVERIFY(column >= 0 && !view->isColumnHidden(column));
        const QModelIndex cell = view->model()->index(0, column);
        // Uses the column's own delegate when one is set, and otherwise the view's default
        // delegate, since either may render the cell.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(
            view->itemDelegateForColumn(column) ? view->itemDelegateForColumn(column)
                                                : view->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(cell.data(), QLocale()), QString());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("goods.xlsx"));
        QVERIFY(ExportGridToExcel(view, file));
        int sheetColumn = 0; // the visible columns before it, in their on-screen order
        // Example: if BigUnitQty sits at visual position 5 and one of visual positions 0 to 4 is
        // hidden, sheetColumn is 4 and the sheet column is E.
        for (int visual = 0; visual < view->horizontalHeader()->visualIndex(column); ++visual)
            sheetColumn += !view->isColumnHidden(view->horizontalHeader()->logicalIndex(visual));
        // The cell address below is a single letter, so it only covers columns A to Z.
        QVERIFY(sheetColumn < 26);
        // The global cell reader is qualified with :: because a local variable named cell hides
        // it; row 2 is read as the single data row under one header row.
        QCOMPARE(::cell(file, QChar(u'A' + sheetColumn) + QStringLiteral("2")).first, QString());
    }

    void goOnAddingStartsWithoutCodeAndBarCode()
    {
        MessageRecorder rec;
        TfrmGoodsEdit dlg;
        whenModal<TfrmGoodsEdit>([&rec](TfrmGoodsEdit* d) {
            // With the continue box checked, a successful save keeps the dialog open in Add mode,
            // clears the code and barcode and keeps the rest.
            d->suichkContinue->setChecked(true);
            field(d, "GoodsCode")->setText(QStringLiteral("T4001"));
            field(d, "GoodsName")->setText(QStringLiteral("Glue"));
            field(d, "BarCode")->setText(QStringLiteral("690000000401"));
            d->suibtSave->click();
            QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
            QVERIFY(d->isVisible());
            QCOMPARE(d->intEdit, int(TfrmRootSet::Add));
            QCOMPARE(field(d, "GoodsCode")->text(), QString());
            QCOMPARE(field(d, "BarCode")->text(), QString());
            QCOMPARE(field(d, "GoodsName")->text(), QStringLiteral("Glue"));
            field(d, "GoodsName")->setText(QStringLiteral("Glue stick"));
            // The second save happens inside the same dialog session, so two goods come out of one
            // RunEditDialog call.
            d->suibtSave->click(); // an empty code gets the next numeric one
            QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
        });
        RunEditDialog(&dlg, {QStringLiteral("SQLGoods"), QStringLiteral("JBGoods"),
                             QStringLiteral("GoodsNo"), QString(), TfrmRootSet::Add});
        // The first goods kept the typed code T4001.
        QCOMPARE(goodsValue(QStringLiteral("T4001"), "GoodsName").toString(),
                 QStringLiteral("Glue"));
        // Exactly one "Glue stick" exists, saved under the generated code.
        QCOMPARE(mainConnection()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods WHERE GoodsName = ?"),
                             {QStringLiteral("Glue stick")})
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(TestGoodsWindows)
#include "tst_goodswindows.moc"
