/*
 * Exercises the goods price window, which lists goods in a grid whose selling price cells are
 * edited in place and stored by the Save tool. Each test starts from two goods, a pen at 10 and
 * ink at 4, inserted straight into JBGoods. cell() makes a goods row current by its code and
 * returns the index of a named field; sellingPrice reads the stored SRefPrice back. The tests
 * cover the visible tools, saving while an editor is open, failures that keep typed text, a search
 * guarded by a question, and a view-only operator.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/operatorfixture.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodsprice.h"
#include "ui/basedata/goodswindows.h"
#include "ui/framework/context.h"
#include "ui/framework/rootbasegrid.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <memory>

namespace
{

// These are fixed goods numbers, used as keys in the inserts and the price reads.
const QString Pen = QStringLiteral("1111000001");
const QString Ink = QStringLiteral("1111000002");

// The grid cell of the goods with `code` in `field`, made current.
QModelIndex cell(TfrmSetGoodsPrice& w, const QString& code, const char* field)
{
    // Returns an invalid index when no row has the code. Otherwise the column is found by field
    // name in the grid's rows, on the row made current.
    if (!w.grid().selectValue(QStringLiteral("GoodsCode"), code))
        return {};
    const int column = w.grid().rows().fieldIndex(QLatin1String(field));
    return w.dbgBaseInfo->model()->index(w.dbgBaseInfo->currentIndex().row(), column);
}

Decimal sellingPrice(const QString& goodsNo)
{
    return decimalOf(mainConnection(),
                     QStringLiteral("SELECT SRefPrice FROM JBGoods WHERE GoodsNo = ?"), {goodsNo});
}

} // namespace

// The goods price grid: prices typed in place and saved at once, searched by
// code and name.
class TestGoodsPriceWindow : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerGoodsWindows();
    }

    void init()
    {
        Connection& c = mainConnection();
        c.exec(QStringLiteral("DELETE FROM JBGoods"));
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice) "
                              "VALUES (?, 'P01', 'Blue pen', 10), (?, 'P02', 'Black ink', 4)"),
               {Pen, Ink});
    }

    void typedPriceIsSaved()
    {
        MessageRecorder rec;
        // The window is built by class name through the registry and owned by the unique_ptr.
        std::unique_ptr<QWidget> opened(
            WindowRegistry::create(QStringLiteral("TfrmSetGoodsPrice"), nullptr));
        auto& w = *qobject_cast<TfrmSetGoodsPrice*>(opened.get());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Set Goods Price"));
        QStringList tools;
        // Hidden actions are skipped, so only the tools a user can see are compared.
        for (QAction* tool : w.suitbHead->actions())
            if (tool->isVisible())
                tools << tool->text();
        QCOMPARE(tools, (QStringList{"Save", "Exit"}));
        QVERIFY(!(cell(w, "P01", "GoodsName").flags() & Qt::ItemIsEditable));

        // Typed into the cell's editor and saved while the editor is still open.
        const QModelIndex price = cell(w, "P01", "SRefPrice");
        w.dbgBaseInfo->setCurrentIndex(price);
        // Opens the cell's delegate editor, which is then found as the view's QLineEdit child.
        w.dbgBaseInfo->edit(price);
        auto* editor = w.dbgBaseInfo->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("12.35"));
        // Save must take the text still in the open editor. Otherwise the stored price would stay
        // at 10.
        w.bSave->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("Saving the data has succeeded!"));
        QCOMPARE(sellingPrice(Pen), Decimal::fromString(QStringLiteral("12.35")));
        QCOMPARE(sellingPrice(Ink), Decimal(4));
        // After a successful save, no typed value is left pending.
        QVERIFY(!w.grid().hasTyped());

        // A failed save names the goods and keeps what was typed.
        QVERIFY(w.dbgBaseInfo->model()->setData(cell(w, "P02", "SRefPrice"), "4,5"));
        w.bSave->trigger();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Saving the data has failed:\nP02: the Standard selling price "
                                "\"4,5\" is not a number."));
        // The refused text stays in the cell, and the stored price remains 4.
        QCOMPARE(cell(w, "P02", "SRefPrice").data().toString(), QStringLiteral("4,5"));
        QCOMPARE(sellingPrice(Ink), Decimal(4));
    }

    void searchPanelFilters()
    {
        MessageRecorder rec;
        TfrmSetGoodsPrice w;
        w.show();
        QCOMPARE(w.lblCode->text(), QStringLiteral("Goods Code"));
        QCOMPARE(w.lblName->text(), QStringLiteral("Goods Name"));
        w.suiedtCode->setText(QStringLiteral("p0"));
        // "p0" matches both codes and "INK" matches only Black ink. The filters therefore combine,
        // and matching ignores case.
        w.suiedtName->setText(QStringLiteral("INK"));
        w.btSearch->click();
        QCOMPARE(columnValues(w.grid(), QStringLiteral("GoodsCode")), QStringList{"P02"});

        // Typed prices are dropped only when the operator agrees.
        QVERIFY(w.dbgBaseInfo->model()->setData(cell(w, "P02", "SRefPrice"), "5"));
        w.suiedtName->clear();
        // A "no" answer abandons the search: the grid keeps its single row and the typed price
        // stays.
        rec.answers << false;
        w.btSearch->click();
        QCOMPARE(columnValues(w.grid(), QStringLiteral("GoodsCode")), QStringList{"P02"});
        QVERIFY(w.grid().hasTyped());
        rec.answers << true;
        w.btSearch->click();
        // A "yes" answer discards the typed price and searches again with only the code filter,
        // which shows both goods.
        QCOMPARE(columnValues(w.grid(), QStringLiteral("GoodsCode")), (QStringList{"P01", "P02"}));
        QVERIFY(!w.grid().hasTyped());
    }

    // An operator who may only look sees the prices but can't type or save them.
    void viewerCanNotType()
    {
        Connection& c = mainConnection();
        const QString viewer = QStringLiteral("1111000070");
        addTestOperator(c, viewer);
        // The viewer is granted only the right coded 01 on the price module.
        grantRights(c, viewer, moduleIdOf(c, QStringLiteral("frmSetGoodsPrice")),
                    {QStringLiteral("01")});
        mainSession().user.strUserNo = viewer;
        TfrmSetGoodsPrice w;
        w.show();
        // The viewer is in effect only while the window is built and shown. Later reads run as the
        // admin again.
        mainSession().user.strUserNo = QStringLiteral("1111000001");
        QCOMPARE(w.grid().rowCount(), 2);
        QVERIFY(!(cell(w, "P01", "SRefPrice").flags() & Qt::ItemIsEditable));
        QVERIFY(!w.bSave->isEnabled());
    }
};

QTEST_MAIN(TestGoodsPriceWindow)
#include "tst_goodsprice.moc"
