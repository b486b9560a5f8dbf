/*
 * Drives the purchase order and purchase return order windows against one book set up in
 * initTestCase. The first test enters an order for 8 pens and must name a warehouse once stock-in
 * settlement is chosen. It audits and checks that stock and the line's InStoreQty both reach 8,
 * then un-audits. After forcing InStoreQty to 5 in SQL, it checks that the quantity can't be
 * edited below it. The second test seeds an audited order JD7 directly in the tables and draws a
 * return order from it. It checks stock and the order's ReturnQty after the return is audited.
 */
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/tradefixture.h"
#include "support/ui/linetyping.h"
#include "support/ui/windowtesting.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/documents/settlementgroup.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/tradebillwindow.h"
#include "ui/trade/tradeorderwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

} // namespace

// The purchase order window: an order settled by stock-in receives its goods at audit.
class TestPurchaseOrderWindow : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    // Adds partners and one pen with BRefPrice 5. No stock row is inserted here.
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        registerTradeWindows();
        Connection& c = mainConnection();
        TradeFixture::addPartners(c);
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, "
                              "BRefPrice) VALUES ('1111000001', 'P001', 'Pen', 'pcs', 5)"));
    }

    void stockInOrderReceivesAtAudit()
    {
        MessageRecorder rec;
        TfrmBuyOrder w;
        w.show();
        // The settlement group is disabled while browsing and enabled only once a new bill is
        // being entered.
        QVERIFY(!w.grbSelectType->isEnabled());
        w.bAdd->trigger();
        QVERIFY(w.grbSelectType->isEnabled());
        w.field("suidbSupplierName")->setText(QStringLiteral("S1"));
        w.header()->pick(1);
        type(w, 0, "GoodsCode", QStringLiteral("P001"));
        type(w, 0, "Quantity", QStringLiteral("8"));

        // Stock-in needs the warehouse.
        w.grbSelectType->chkSelectStore->click();
        // With stock-in ticked and no warehouse, saving is refused with this message and the bill
        // stays open for correction.
        w.bSave->trigger();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("Please choose the Warehouse when you pay for the money or "
                                "Stock-in!"));
        w.field("suidbStoreName")->setText(QStringLiteral("W1"));
        w.header()->pick(3);
        rec.clear();
        w.bSave->trigger();
        // A successful save disables the Save action. On failure the recorded messages are
        // printed. After saving, the stock-in choice is kept but the group is locked.
        QVERIFY2(!w.bSave->isEnabled(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(w.grbSelectType->chkSelectStore->isChecked());
        QVERIFY(!w.grbSelectType->isEnabled());

        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        Connection& c = mainConnection();
        // Auditing a stock-in order adds its 8 pens to stock and writes 8 into the line's
        // InStoreQty.
        QCOMPARE(stockOf(c, QStringLiteral("1111000001")), Decimal(8));
        QCOMPARE(w.linesModel()
                     ->index(0, w.linesModel()->columnOfField(QStringLiteral("InStoreQty")))
                     .data()
                     .toString(),
                 QStringLiteral("8"));
        w.bUnCheck->trigger();
        // Un-auditing takes the 8 back out of stock.
        QCOMPARE(stockOf(c, QStringLiteral("1111000001")), Decimal());

        // A line can't be ordered below what was received on it.
        c.exec(QStringLiteral("UPDATE JHOrderDetail SET InStoreQty = 5"));
        w.RefreshBill();
        w.bEdit->trigger();
        // 3 is below the 5 received, so the edit is refused with this message.
        type(w, 0, "Quantity", QStringLiteral("3"));
        QCOMPARE(rec.lastText(), QStringLiteral("订货数量不能小于入库数量!"));
        // The cell ends at 5, the received quantity, not at the typed 3 or the earlier 8.
        QCOMPARE(w.linesModel()
                     ->index(0, w.linesModel()->columnOfField(QStringLiteral("Quantity")))
                     .data()
                     .toString(),
                 QStringLiteral("5"));
        w.bCancel->trigger();
    }

    // A return order drawn from an audited order brings what was received and not
    // yet returned; audited with stock-in, the goods leave again.
    void returnOrderDrawnFromAnOrder()
    {
        MessageRecorder rec;
        Connection& c = mainConnection();
        // Seeds an audited order with CheckFlag 1, dated today. Its line has 10 ordered, 6
        // received and 1 already returned, leaving 5 that can be returned.
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag) VALUES ('JD7', ?, '1111000001', '1111000001', 1)"),
               {c.serverTime().date()});
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "InStoreQty, ReturnQty, Price) VALUES ('JD7', 1, '1111000001', 10, "
                              "6, 1, 5)"));
        // Stock is reset to the 6 received pens, so the return can take 5 out.
        c.exec(QStringLiteral("DELETE FROM CKCurrStore"));
        c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES "
                              "('1111000001', '1111000001', 6)"));
        TfrmBuyReturnOrder w;
        w.show();
        w.bAdd->trigger();
        w.field("suidbSupplierName")->setText(QStringLiteral("S1"));
        w.header()->pick(1);
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            // The purchase return draws from the same chooser as purchase orders, named
            // frmSelectBOrder.
            QCOMPARE(list->objectName(), QStringLiteral("frmSelectBOrder"));
            QVERIFY(
                list->masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JD7")));
            list->btSelect->click();
        });
        w.findChild<QToolButton*>(QStringLiteral("btSelectOrder"))->click();
        QCOMPARE(w.field("suidbReturnOrderNo")->text(), QStringLiteral("JD7"));
        DocumentLinesModel* model = w.linesModel();
        // 6 received − 1 returned = 5 drawn onto the line.
        QCOMPARE(
            model->index(0, model->columnOfField(QStringLiteral("Quantity"))).data().toString(),
            QStringLiteral("5"));
        w.grbSelectType->chkSelectStore->click();
        rec.clear();
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Stock goes from 6 − 5 = 1. The order's ReturnQty goes from 1 + 5 = 6.
        QCOMPARE(stockOf(c, QStringLiteral("1111000001")), Decimal(1));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = "
                                             "'JD7'")),
                 Decimal(6));
    }
};

QTEST_MAIN(TestPurchaseOrderWindow)
#include "tst_purchaseorderwindow.moc"
