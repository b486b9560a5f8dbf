/*
 * Qt Test checks of the stock movement windows: allocation, other in/out, loss, kit assembling and
 * cost adjustment, plus the masking of cost columns. initTestCase builds one book for all slots:
 * every goods costs 2, there is a second warehouse, 20 pens and 20 inks are in Store, and a kit is
 * added. Nothing resets between slots, so each slot sees the stock the earlier ones left, and Qt
 * Test runs them in declaration order. Each bill is driven the same way: add, fill the header,
 * type the lines, save, audit, and sometimes unaudit; the book is then read back through SQL.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/tradefixture.h"
#include "support/ui/linetyping.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/stock/stockwindows.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>

namespace
{

using namespace TradeFixture;

// Store number of the W2 warehouse that initTestCase inserts.
const QString Second = QStringLiteral("1111000002");

// Returns 0 through COALESCE when the warehouse has no row for the pen.
Decimal stockIn(const QString& store)
{
    return decimalOf(mainConnection(),
                     QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore WHERE "
                                    "StoreNo = ? AND GoodsNo = ?"),
                     {store, Pen});
}

} // namespace

// The stock movement windows: goods typed by code, warehouses picked, audited.
class TestStockWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerStockWindows();
        Connection& c = mainConnection();
        TradeFixture::addTradeBasics(c);
        // A cost of 2 for every goods gives the allocation amount of 10 and the original price
        // that the cost adjustment shows.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 2"));
        c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                              "'W2', 'Second')"),
               {Second});
        for (const QString& goods : {Pen, Ink})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES "
                                  "(?, ?, 20)"),
                   {Store, goods});
        // The kit that assemblingAKit picks by name.
        TradeFixture::addKit(c);
    }

    void registeredForTheMenu()
    {
        for (const char* name : {"TfrmCKMove", "TfrmCKOtherInOut", "TfrmCKLose", "TfrmCKCombine",
                                 "TfrmCKDepart", "TfrmInitStoreGoods"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::create(QLatin1String(name), nullptr));
            QVERIFY2(w && QLatin1String(w->metaObject()->className()) == QLatin1String(name), name);
        }
    }

    // While a bill is edited, only the business types of its direction are offered.
    void otherInOutOffersTheTypesOfItsDirection()
    {
        Connection& c = mainConnection();
        // Only two business types exist: InOutFlag 0 for "Found" and 1 for "Damaged".
        c.exec(QStringLiteral("DELETE FROM JBSTInOutType"));
        c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag) VALUES "
                              "(1, 'Found', 0), (3, 'Damaged', 1)"));
        TfrmCKOtherInOut w;
        w.show();
        w.bAdd->trigger();
        auto* types = w.field<QComboBox>("suidblkbInOutType");
        auto* direction = w.field<QComboBox>("suiCmbStoreType");
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->itemText(0), QStringLiteral("Found"));
        direction->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which only user interaction raises, so the
        // signal is emitted by hand to refresh the type list.
        Q_EMIT direction->activated(1);
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->itemText(0), QStringLiteral("Damaged"));
    }

    // Cost prices and values of the lines show only to operators with the right.
    void costColumnsMaskedWithoutTheRight()
    {
        Connection& c = mainConnection();
        // The clerk gets right type '01' on the loss window's module; with it, price and amount
        // still show as masked.
        c.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                              "VALUES ('1111000077', 'clerk', 'Clerk', '')"));
        c.exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID) SELECT "
                              "'1111000077', '01', ModuleId FROM XTModule WHERE ModuleNo = ?"),
               {QStringLiteral("frmCKLose")});
        // A new window per call, so each reading is made with the session's user at that moment; a
        // column without a styled delegate yields an empty string.
        auto shown = [](const char* field) {
            TfrmCKLose w;
            w.show();
            const int column = w.linesModel()->columnOfField(QLatin1String(field));
            auto* delegate =
                qobject_cast<QStyledItemDelegate*>(w.dbgDetail->itemDelegateForColumn(column));
            return delegate ? delegate->displayText(QVariant(2.5), QLocale()) : QString();
        };
        QCOMPARE(shown("CKPrice"), QStringLiteral("2.5"));
        mainSession().user.strUserNo = QStringLiteral("1111000077");
        QCOMPARE(shown("CKPrice"), QStringLiteral("******"));
        QCOMPARE(shown("CKAmount"), QStringLiteral("******"));
        // Puts the session's user number back so the later slots do not run as the clerk.
        mainSession().user.strUserNo = QStringLiteral("1111000001");
    }

    void allocationBetweenTwoWarehouses()
    {
        MessageRecorder rec;
        TfrmCKMove w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbOutStoreName")->setText(QStringLiteral("W1"));
        // pick(7) and pick(8) follow the out and in warehouse fields; both are W1 at first, and
        // the save is refused.
        w.header()->pick(7);
        w.field("suidbInStoreName")->setText(QStringLiteral("W1"));
        w.header()->pick(8);
        type(w, 0, "GoodsCode", Pen.right(3));
        type(w, 0, "Quantity", QStringLiteral("5"));
        w.bSave->trigger();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Out-allocation warehouse cannot be the same with the "
                                "in-allocation warehouse! "));
        w.field("suidbInStoreName")->setText(QStringLiteral("W2"));
        w.header()->pick(8);
        rec.clear();
        w.bSave->trigger();
        // The audit moves 5 pens: Store goes from 20 to 15, W2 gets 5, and the amount is 5 × 2 =
        // 10.
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(stockIn(Store), Decimal(15));
        QCOMPARE(decimalOf(mainConnection(), QStringLiteral("SELECT CKAmount FROM CKMove")),
                 Decimal(10)); // at the goods' cost of 2
        QCOMPARE(stockIn(Second), Decimal(5));
        // Unauditing takes the pens back out of W2.
        w.bUnCheck->trigger();
        QCOMPARE(stockIn(Second), Decimal());
    }

    void abandonWritesOff()
    {
        MessageRecorder rec;
        TfrmCKLose w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbStoreName")->setText(QStringLiteral("W1"));
        w.header()->pick(3);
        type(w, 0, "GoodsCode", Pen.right(3));
        type(w, 0, "Quantity", QStringLiteral("2"));
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The allocation was unaudited, so Store is back at 20, and the write-off of 2 leaves 18
        // and records 2 as LoseQty.
        QCOMPARE(stockIn(Store), Decimal(18));
        QCOMPARE(decimalOf(mainConnection(),
                           QStringLiteral("SELECT LoseQty FROM CKCurrStore WHERE StoreNo = ? AND "
                                          "GoodsNo = ?"),
                           {Store, Pen}),
                 Decimal(2));
    }

    // A kit chosen by name brings its components; the number of kits scales them
    // and back; 0 kits is refused and changes nothing.
    void assemblingAKit()
    {
        MessageRecorder rec;
        TfrmCKCombine w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbGoodsName")->setText(QStringLiteral("Writing set"));
        // pick(9) follows the goods name field; without a warehouse the kit is refused.
        w.header()->pick(9); // no warehouse yet
        QCOMPARE(rec.lastText(), QStringLiteral("The Warehouse  can not be empty!"));
        w.field("suidbStoreName")->setText(QStringLiteral("W1"));
        w.header()->pick(3);
        w.field("suidbGoodsName")->setText(QStringLiteral("Writing set"));
        w.header()->pick(9);
        auto quantityOf = [&](int row) {
            return Decimal::fromVariant(w.document().lines.value(row, "Quantity"));
        };
        // The kit has two component lines, with 2 pens per kit on row 0.
        QCOMPARE(w.document().lines.rowCount(), 2);
        QCOMPARE(quantityOf(0), Decimal(2));
        auto kits = [&](const char* text) {
            w.field("suidbQuantity")->setText(QLatin1String(text));
            // setText does not emit editingFinished, so the test emits it to make the window
            // rescale the lines.
            Q_EMIT w.field("suidbQuantity")->editingFinished();
        };
        kits("3");
        QCOMPARE(quantityOf(0), Decimal(6));
        // Going to 7 and back to 3 yields the same 6 pens and 3 inks as before, so the scaling
        // does not drift.
        kits("7");
        kits("3");
        QCOMPARE(quantityOf(0), Decimal(6));
        QCOMPARE(quantityOf(1), Decimal(3));
        rec.clear();
        // 0 kits is refused, and the lines keep their quantities for 3 kits.
        kits("0");
        QCOMPARE(rec.lastText(), QStringLiteral("Quantity of finished product can not be 0!"));
        QCOMPARE(quantityOf(0), Decimal(6));
        // The field is set back to 3 before saving, since it still holds the refused 0.
        kits("3");
        rec.clear();
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The audit puts the 3 assembled kits into Store.
        QCOMPARE(decimalOf(mainConnection(),
                           QStringLiteral("SELECT Quantity FROM CKCurrStore WHERE StoreNo = ? AND "
                                          "GoodsNo = ?"),
                           {Store, Kit}),
                 Decimal(3));
    }

    // A goods entered shows its cost and stock; the new cost gives the change.
    void adjustingACost()
    {
        MessageRecorder rec;
        Connection& c = mainConnection();
        // The pen's stock is read at run time because earlier slots have changed it.
        const Decimal stock = decimalOf(
            c, QStringLiteral("SELECT SUM(Quantity) FROM CKCurrStore WHERE GoodsNo = ?"), {Pen});
        TfrmCKAdjPrice w;
        w.show();
        w.bAdd->trigger();
        type(w, 0, "GoodsCode", Pen.right(3));
        auto value = [&](const char* column) {
            return Decimal::fromVariant(w.document().lines.value(0, column));
        };
        // The original price is the cost of 2, and the quantity is the stock over all warehouses.
        QCOMPARE(value("CKOPrice"), Decimal(2));
        QCOMPARE(value("Quantity"), stock);
        type(w, 0, "CkNPrice", QStringLiteral("2.5"));
        // Price holds the change, 2.5 - 2 = 0.5, and Amount is stock × 0.5 rounded to 2 places.
        QCOMPARE(value("Price"), Decimal::fromString(QStringLiteral("0.5")));
        QCOMPARE(value("Amount"), (stock * Decimal::fromString(QStringLiteral("0.5"))).rounded(2));
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The audit writes the new cost to JBGoods, and unauditing restores 2.
        QCOMPARE(costPriceOf(c, Pen), Decimal::fromString(QStringLiteral("2.5")));
        w.bUnCheck->trigger();
        QCOMPARE(costPriceOf(c, Pen), Decimal(2));
    }
};

QTEST_MAIN(TestStockWindows)
#include "tst_stockwindows.moc"
