/*
 * Drives the purchase receipt window TfrmCKJHOrder the way an operator would. It fills in supplier
 * and warehouse and enters goods by code, by barcode and through the goods chooser. Then it checks
 * the computed amounts, saves, audits, un-audits and browses back to the bill. Further tests draw
 * open lines from an audited order and check that a header error keeps the unsaved bill in the
 * window. All tests share one book seeded in initTestCase with two goods, Pen and Ink. The local
 * type and cell helpers find grid columns by field name.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/tradefixture.h"
#include "support/ui/windowtesting.h"
#include "ui/basedata/goodswindows.h"
#include "ui/documents/gridfooter.h"
#include "ui/documents/headerfields.h"
#include "ui/documents/linesmodel.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/framework/windowregistry.h"
#include "ui/trade/documentlists.h"
#include "ui/trade/tradebillwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace
{

// Goods numbers used both in the seeding inserts and in the stock checks.
const QString Pen = QStringLiteral("1111000001");
const QString Ink = QStringLiteral("1111000002");

// Types into a cell of the line grid as the operator would.
void type(TfrmCKJHOrder* w, int row, const char* field, const QString& text)
{
    DocumentLinesModel* model = w->linesModel();
    const QModelIndex at = model->index(row, model->columnOfField(QLatin1String(field)));
    // Failing here with the field name shows a read-only column directly, instead of as a later
    // value mismatch. setData must also accept the text.
    QVERIFY2(model->flags(at) & Qt::ItemIsEditable, field);
    QVERIFY(model->setData(at, text, Qt::EditRole));
}

QString cell(TfrmCKJHOrder* w, int row, const char* field)
{
    DocumentLinesModel* model = w->linesModel();
    return model->index(row, model->columnOfField(QLatin1String(field))).data().toString();
}

} // namespace

// The purchase receipt window driven as a new user would: new bill, supplier and
// warehouse, goods by code, barcode and chooser, save, audit, un-audit.
class TestPurchaseReceiptWindow : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook(), &mainSession());
        mainSession().book.strOrgDptNo = QStringLiteral("1111");
        registerTradeWindows();
        registerGoodsWindows();
        Connection& c = mainConnection();
        TradeFixture::addPartners(c);
        // Pen has base unit pcs, 12 to a box, reference price 5 and a barcode. The second barcode,
        // in JBGoodsBarCode, is the one scanned later, and scanning it adds 12.
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, "
                              "BaseUnit, BigUnit, BigUnitQty, BRefPrice) VALUES (?, 'P001', "
                              "'Pen', '6900000000011', 'pcs', 'box', 12, 5)"),
               {Pen});
        c.exec(QStringLiteral("INSERT INTO JBGoodsBarCode (GoodsNo, BarCode, UnitType) VALUES "
                              "(?, '16900000000011', 2)"),
               {Pen});
        // Ink is priced 2.5, which the chooser test later sees on its line.
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, "
                              "BRefPrice) VALUES (?, 'I001', 'Ink', 'btl', '2.5')"),
               {Ink});
    }

    void registeredForTheMenu()
    {
        // Creates the window by class name through the registry, as the menu does. The unique_ptr
        // deletes it afterwards.
        std::unique_ptr<QWidget> w(
            WindowRegistry::create(QStringLiteral("TfrmCKJHOrder"), nullptr));
        QVERIFY(qobject_cast<TfrmCKJHOrder*>(w.get()));
    }

    void enterSaveAuditAndTakeBack()
    {
        MessageRecorder rec;
        // A QPointer becomes null if the widget is destroyed, which lets the test check that
        // close() left the window alive.
        QPointer<TfrmCKJHOrder> w = new TfrmCKJHOrder;
        w->show();
        QVERIFY(!w->bEdit->isEnabled()); // no bill yet
        w->bAdd->trigger();
        QVERIFY(w->bSave->isEnabled());
        // A new bill gets its number as soon as it is added.
        QVERIFY(!w->dbOrderNo->text().isEmpty());
        QCOMPARE(w->field<QComboBox>("suiCmbInStoreType")->currentText(),
                 QStringLiteral("Purchase receiving"));

        // The code is typed in lower case and still resolves to the supplier's name after the
        // pick.
        w->field("suidbSupplierName")->setText(QStringLiteral("s1"));
        w->header()->pick(1);
        QCOMPARE(w->field("suidbSupplierName")->text(), QStringLiteral("Paper Mill"));
        w->field("suidbStoreName")->setText(QStringLiteral("W1"));
        w->header()->pick(3);
        QCOMPARE(w->field("suidbStoreName")->text(), QStringLiteral("Main"));

        // By code: the line gets the goods and its purchase reference price.
        type(w, 0, "GoodsCode", QStringLiteral("P001"));
        QCOMPARE(cell(w, 0, "GoodsName"), QStringLiteral("Pen"));
        QCOMPARE(cell(w, 0, "Price"), QStringLiteral("5"));
        type(w, 0, "Quantity", QStringLiteral("10"));
        // 10 × 5 = 50.
        QCOMPARE(cell(w, 0, "BuyAmount"), QStringLiteral("50"));
        type(w, 0, "TaxRate", QStringLiteral("17"));
        // With tax 17, 50 × 1.17 = 58.5.
        QCOMPARE(cell(w, 0, "Amount"), QStringLiteral("58.5"));

        // By barcode: a box of 12 adds to the same line and the amounts follow.
        w->BarCode1->trigger();
        w->suiEdtBarcode->setText(QStringLiteral("16900000000011"));
        w->BarcodeEntered();
        // 10 + 12 = 22 pcs, and 22 × 5 × 1.17 = 128.7.
        QCOMPARE(cell(w, 0, "Quantity"), QStringLiteral("22"));
        QCOMPARE(cell(w, 0, "Amount"), QStringLiteral("128.7"));
        QVERIFY(w->suiEdtBarcode->text().isEmpty());

        // By the chooser: an unknown text opens it; the chosen goods fills the row.
        whenModal<TfrmSelectGoods>([](TfrmSelectGoods* chooser) {
            QCOMPARE(chooser->grid().rowCount(), 0); // filtered by the typed text
            chooser->suiCodeWhere->clear();
            chooser->SearchData();
            QVERIFY(
                chooser->grid().selectValue(QStringLiteral("GoodsCode"), QStringLiteral("I001")));
            chooser->siobtSelect->click();
        });
        type(w, 1, "GoodsCode", QStringLiteral("nothing like it"));
        QCOMPARE(cell(w, 1, "GoodsName"), QStringLiteral("Ink"));
        type(w, 1, "Quantity", QStringLiteral("4"));
        // The footer adds the Ink line to the Pen line: 128.7 + 4 × 2.5 = 138.7.
        QCOMPARE(w->footer()->textOf(QStringLiteral("Amount")), QStringLiteral("138.7"));

        // A typed price that is not a number is refused and the cell keeps its value.
        DocumentLinesModel* model = w->linesModel();
        // setData returns false for a price that is not a number.
        QVERIFY(!model->setData(model->index(1, model->columnOfField(QStringLiteral("Price"))),
                                QStringLiteral("abc"), Qt::EditRole));
        QCOMPARE(cell(w, 1, "Price"), QStringLiteral("2.5"));

        rec.clear();
        w->bSave->trigger();
        QVERIFY2(!w->bSave->isEnabled(), qPrintable(rec.texts().join(u'|')));
        const QString number = w->dbOrderNo->text();
        Connection& c = mainConnection();
        // The saved header carries the same 138.7 total shown in the footer.
        QCOMPARE(Decimal::fromVariant(c.scalar(
                     QStringLiteral("SELECT Amount FROM CKJHCheck WHERE OrderNo = ?"), {number})),
                 Decimal::fromString(QStringLiteral("138.7")));
        QCOMPARE(w->linesModel()->rowCount(), 2); // browsing shows the stored lines only

        w->bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Auditing shows the audit image, disables Edit, enables un-audit and records the current
        // user as checker. It also puts 22 pens and 4 bottles of ink into stock.
        QVERIFY(w->imgCheck->isVisible());
        QVERIFY(!w->bEdit->isEnabled());
        QVERIFY(w->bUnCheck->isEnabled());
        QCOMPARE(w->suidbCheckMan->text(), mainSession().user.strUserName);
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal(22));
        QCOMPARE(stockOf(mainConnection(), Ink), Decimal(4));

        w->bUnCheck->trigger();
        QVERIFY(!w->imgCheck->isVisible());
        // Un-auditing takes the pens back out, and the stock compares equal to a
        // default-constructed Decimal.
        QCOMPARE(stockOf(mainConnection(), Pen), Decimal());

        // Browsing by number finds it again; a modified bill asks before closing.
        w->bFirOrder->trigger();
        QCOMPARE(w->dbOrderNo->text(), number);
        w->bEdit->trigger();
        QVERIFY(w->bSave->isEnabled());
        w->close(); // answered No: it stays
        QVERIFY(w);
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The data haven't been saved .,are you sure to exit?"));
        w->bCancel->trigger();
        // The window survived close(), so the test deletes it itself once the edit is cancelled.
        delete w.data();
    }

    // The button beside "Order Bill No." draws the open lines of an audited order.
    void drawLinesFromAnOrder()
    {
        MessageRecorder rec;
        Connection& c = mainConnection();
        // Seeds audited order JD9 with 10 ordered and 4 already received.
        c.exec(QStringLiteral("INSERT INTO JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, "
                              "CheckFlag) VALUES ('JD9', ?, '1111000001', '1111000001', 1)"),
               {c.serverTime().date()});
        c.exec(QStringLiteral("INSERT INTO JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                              "InStoreQty, Price, Unit, UnitRate) VALUES ('JD9', 1, ?, 10, 4, 5, "
                              "'pcs', 1)"),
               {Pen});
        TfrmCKJHOrder w;
        w.show();
        auto* chooseOrder = w.findChild<QToolButton*>(QStringLiteral("btSelectOrder"));
        QVERIFY(chooseOrder);
        // Before a bill is added the window is not editing, so drawing an order is refused with
        // this message.
        chooseOrder->click();
        QCOMPARE(rec.lastText(),
                 QStringLiteral("The bill is not in editor state! You can't choose order!"));
        w.bAdd->trigger();
        whenModal<TfrmRootSelectOrder>([](TfrmRootSelectOrder* list) {
            QCOMPARE(list->objectName(), QStringLiteral("frmSelectBOrder"));
            QVERIFY(
                list->masterGrid().selectValue(QStringLiteral("OrderNo"), QStringLiteral("JD9")));
            list->btSelect->click();
        });
        chooseOrder->click();
        QCOMPARE(w.field("suidbBillOrderNo")->text(), QStringLiteral("JD9"));
        QCOMPARE(w.field("suidbSupplierName")->text(), QStringLiteral("Paper Mill"));
        // Only the open quantity is drawn: 10 − 4 = 6.
        QCOMPARE(cell(&w, 0, "Quantity"), QStringLiteral("6"));
        QCOMPARE(cell(&w, 0, "GoodsName"), QStringLiteral("Pen"));
        rec.clear();
        w.bSave->trigger();
        w.bCheck->trigger();
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // Auditing the receipt of the remaining 6 marks the order finished.
        QCOMPARE(c.scalar(QStringLiteral("SELECT FinishFlag FROM JHOrder WHERE OrderNo = 'JD9'"))
                     .toInt(),
                 1);
        w.bUnCheck->trigger();
    }

    // Saving with no supplier is refused with a message. Save stays enabled and the typed line is
    // still in the grid, so nothing entered is lost.
    void headerChecksKeepTheBillInTheWindow()
    {
        MessageRecorder rec;
        TfrmCKJHOrder w;
        w.show();
        w.bAdd->trigger();
        type(&w, 0, "GoodsCode", QStringLiteral("P001"));
        w.bSave->trigger();
        QCOMPARE(rec.lastText(), QStringLiteral("The supplier can not be empty! "));
        QVERIFY(w.bSave->isEnabled());
        QCOMPARE(cell(&w, 0, "GoodsName"), QStringLiteral("Pen"));
        w.bCancel->trigger();
    }
};

QTEST_MAIN(TestPurchaseReceiptWindow)
#include "tst_purchasereceiptwindow.moc"
