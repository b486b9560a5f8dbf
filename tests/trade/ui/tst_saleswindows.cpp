/*
 * Follows a sale through its windows against one book holding 100 pens in stock. A sales order for
 * 6 is audited without moving stock. A delivery then draws that order's lines, and auditing it
 * lowers stock and raises the client's receivable. A sales return entered in the same delivery
 * window brings one pen back. A second test checks that drawing an order needs a sales type.
 * Shared helpers read grid cells by field name, pick the client and warehouse, and read the
 * client's NeedRecive.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/tradefixture.h"
#include "support/ui/linetyping.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/rootselectorder.h"
#include "ui/documents/settlementgroup.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/trade/clientcredit.h"
#include "ui/trade/tradebillwindow.h"
#include "ui/trade/tradeorderwindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace
{

const QString Pen = QStringLiteral("1111000001");
using TradeFixture::Client;

QString cell(TfrmRootOrderBill& w, int row, const char* field)
{
    DocumentLinesModel* model = w.linesModel();
    return model->index(row, model->columnOfField(QLatin1String(field))).data().toString();
}

// Types each code and lets the header pick resolve it. This is used for both the order and the
// return windows.
void pickClientAndStore(TfrmRootOrderBill& w)
{
    w.field("suidbClientName")->setText(QStringLiteral("C1"));
    w.header()->pick(2);
    w.field("suidbStoreName")->setText(QStringLiteral("W1"));
    w.header()->pick(3);
}

Decimal receivable(Connection& c)
{
    return decimalOf(c, QStringLiteral("SELECT NeedRecive FROM JBClient WHERE ClientNo = ?"),
                     {Client});
}

} // namespace

// The road of a sale through its windows: a sales order, a delivery drawn from
// it and audited, then a sales return.
class TestSalesWindows : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerTradeWindows();
        Connection& c = mainConnection();
        TradeFixture::addPartners(c);
        TradeFixture::addClient(c);
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, "
                              "SRefPrice, CostPrice) VALUES (?, 'P001', 'Pen', 'pcs', 10, 2.5)"),
               {Pen});
        // 100 pens in the fixture's store give the delivery stock to take from.
        c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES (?, ?, "
                              "100)"),
               {TradeFixture::Store, Pen});
    }

    void registeredForTheMenu()
    {
        // Each registered name must create a widget whose runtime class name is that same name.
        for (const char* name : {"TfrmSaleOrder", "TfrmSaleReturnOrder", "TfrmCKXSOrder"}) {
            std::unique_ptr<QWidget> w(WindowRegistry::create(QLatin1String(name), nullptr));
            QVERIFY2(w && QLatin1String(w->metaObject()->className()) == QLatin1String(name), name);
        }
    }

    void orderDeliveryAndReturn()
    {
        MessageRecorder rec;
        Connection& c = mainConnection();

        TfrmSaleOrder ordering;
        ordering.show();
        ordering.bAdd->trigger();
        pickClientAndStore(ordering);
        // A client without credit settings shows zeros.
        QCOMPARE(ordering.creditPanel->lblMaxAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(ordering.creditPanel->lblNeedRecive->text(), QStringLiteral("0.00"));
        // The price comes from the goods' SRefPrice of 10.
        type(ordering, 0, "GoodsCode", QStringLiteral("P001"));
        QCOMPARE(cell(ordering, 0, "Price"), QStringLiteral("10"));
        type(ordering, 0, "Quantity", QStringLiteral("6"));
        ordering.bSave->trigger();
        ordering.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        const QString orderNo = ordering.dbOrderNo->text();
        QCOMPARE(stockOf(c, Pen), Decimal(100)); // no settlement: nothing moves yet

        TfrmCKXSOrder delivering;
        delivering.show();
        delivering.bAdd->trigger();
        // A new delivery starts with the sales-deliver type, which the order chooser needs.
        QCOMPARE(delivering.field<QComboBox>("suiCmbInStoreType")->currentText(),
                 QStringLiteral("Sales deliver"));
        whenModal<TfrmRootSelectOrder>([&](TfrmRootSelectOrder* list) {
            QCOMPARE(list->objectName(), QStringLiteral("frmSelectSOrder"));
            QVERIFY(list->masterGrid().selectValue(QStringLiteral("OrderNo"), orderNo));
            list->btSelect->click();
        });
        // The chooser handler picks the order audited above by its number.
        delivering.findChild<QToolButton*>(QStringLiteral("btSelectOrder"))->click();
        QCOMPARE(delivering.field("suidbBillOrderNo")->text(), orderNo);
        QCOMPARE(delivering.field("suidbClientName")->text(), QStringLiteral("Corner Shop"));
        QCOMPARE(cell(delivering, 0, "Quantity"), QStringLiteral("6"));
        delivering.bSave->trigger();
        delivering.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Stock drops 100 − 6 = 94, and the receivable rises by 6 × 10 = 60.
        QCOMPARE(stockOf(c, Pen), Decimal(94));
        QCOMPARE(receivable(c), Decimal(60));
        // The cost price stays 2.5, so the line's CKAmount is 6 × 2.5 = 15. The credit panel now
        // shows the 60.
        QCOMPARE(costPriceOf(c, Pen), Decimal::fromString(QStringLiteral("2.5")));
        QCOMPARE(cell(delivering, 0, "CKAmount"), QStringLiteral("15"));
        QCOMPARE(delivering.creditPanel->lblNeedRecive->text(), QStringLiteral("60.00"));
        // Delivering the whole order marks it finished.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT FinishFlag FROM XSOrder WHERE OrderNo = ?"), {orderNo})
                .toInt(),
            1);

        // The client brings one back.
        TfrmCKXSOrder returning;
        returning.show();
        returning.bAdd->trigger();
        // The return uses index 1 of the same type box, chosen before the client is picked.
        returning.field<QComboBox>("suiCmbInStoreType")->setCurrentIndex(1);
        pickClientAndStore(returning);
        type(returning, 0, "GoodsCode", QStringLiteral("P001"));
        type(returning, 0, "Quantity", QStringLiteral("1"));
        returning.bSave->trigger();
        returning.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Stock goes 94 + 1 = 95, and the receivable drops by one pen's 10, from 60 to 50.
        QCOMPARE(stockOf(c, Pen), Decimal(95));
        QCOMPARE(receivable(c), Decimal(50));
    }

    void aDeliveryNeedsItsSalesTypeToDraw()
    {
        MessageRecorder rec;
        TfrmCKXSOrder w;
        w.show();
        w.bAdd->trigger();
        // Index −1 leaves the combo box with no current item, so no sales type is chosen.
        w.field<QComboBox>("suiCmbInStoreType")->setCurrentIndex(-1);
        w.findChild<QToolButton*>(QStringLiteral("btSelectOrder"))->click();
        QCOMPARE(rec.lastText(), QStringLiteral("Please choose the Sales Type!"));
        w.bCancel->trigger();
    }
};

QTEST_MAIN(TestSalesWindows)
#include "tst_saleswindows.moc"
