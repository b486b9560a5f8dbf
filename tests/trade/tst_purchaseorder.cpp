#include "ui/framework/context.h"
#include "base/decimal.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "support/bookvalues.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/purchaseorder.h"
#include "trade/purchasereceipt.h"

#include <QSqlQuery>
#include <QtTest>

namespace
{

using namespace TradeFixture;

// An order of 10 pens at 5 with the settlement option given.
Document order(int settle, const char* advance = nullptr)
{
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "SettleTypeFlag",
                            "PreAmount", "RePayType", "Amount", "BuyAmount", "TaxAmount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("JD-provisional"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 1));
    doc.master.setValue(0, "SupplierNo", Supplier);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "SettleTypeFlag", settle);
    if (advance)
        doc.master.setValue(0, "PreAmount",
                            Decimal::fromString(QLatin1String(advance)).toVariant());
    if (settle >= SettleByAdvance)
        doc.master.setValue(0, "RePayType", Account);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                           "TaxRate", "TaxAmount", "Amount"});
    const int row = doc.lines.appendRow();
    for (const auto& [field, value] : QList<std::pair<const char*, QVariant>>{{"SerialNo", 1},
                                                                              {"GoodsNo", Pen},
                                                                              {"Quantity", 10},
                                                                              {"Price", 5},
                                                                              {"BuyAmount", 50},
                                                                              {"TaxRate", 0},
                                                                              {"TaxAmount", 0},
                                                                              {"Amount", 50}})
        doc.lines.setValue(row, QLatin1String(field), value);
    return doc;
}

} // namespace

// The purchase order's audit settles it by its option; the un-audit takes back
// what that generated, unless something else happened to it meanwhile.
class TestPurchaseOrder : public QObject
{
    Q_OBJECT
    TestEnv env;
    PurchaseOrderRules rules;
    PurchaseReceiptRules receiptRules;
    PurchaseOrderRules returnRules{true};

    QString audited(const Document& doc)
    {
        Document copy = doc;
        const DocumentOutcome saved = SaveDocument(mainConnection(), rules, copy, SaveMode::New);
        if (!saved.ok) {
            qWarning("save: %s", qPrintable(saved.error));
            return {};
        }
        const DocumentOutcome out = AuditDocument(mainConnection(), rules, saved.orderNo);
        if (!out.ok)
            qWarning("audit: %s", qPrintable(out.error));
        return saved.orderNo;
    }
    // A return order of 4 of the 10 pens of order `from`.
    QString auditedReturn(int settle, const QString& from)
    {
        Document doc = order(settle, "8");
        RecordSet master({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "SettleTypeFlag",
                          "PreAmount", "RePayType", "Amount", "BuyAmount", "TaxAmount",
                          "ReturnOrderNo"});
        master.appendRow();
        CopyFieldValues(doc.master, 0, master, 0);
        master.setValue(0, "ReturnOrderNo", from);
        doc.master = master;
        RecordSet lines({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                         "TaxRate", "TaxAmount", "Amount", "RelateOrderNo", "OrderSerialNo"});
        lines.appendRow();
        CopyFieldValues(doc.lines, 0, lines, 0);
        lines.setValue(0, "Quantity", 4);
        lines.setValue(0, "BuyAmount", 20);
        lines.setValue(0, "Amount", 20);
        lines.setValue(0, "RelateOrderNo", from);
        lines.setValue(0, "OrderSerialNo", 1);
        doc.lines = lines;
        const DocumentOutcome saved =
            SaveDocument(mainConnection(), returnRules, doc, SaveMode::New);
        if (!saved.ok)
            qWarning("save: %s", qPrintable(saved.error));
        const DocumentOutcome out = AuditDocument(mainConnection(), returnRules, saved.orderNo);
        if (!out.ok)
            qWarning("audit: %s", qPrintable(out.error));
        return saved.orderNo;
    }
    QString field(const QString& orderNo, const char* column)
    {
        return mainConnection()
            .scalar(QStringLiteral("SELECT %1 FROM JHOrder WHERE OrderNo = ?")
                        .arg(QLatin1String(column)),
                    {orderNo})
            .toString();
    }
    Decimal supplierValue(const char* column)
    {
        return decimalOf(mainConnection(),
                         QStringLiteral("SELECT %1 FROM JBSupplier").arg(QLatin1String(column)));
    }
    Decimal accountBalance()
    {
        return decimalOf(
            mainConnection(),
            QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = ?"), {Account});
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = mainConnection();
        TradeFixture::addTradeBasics(c);
    }

    void init()
    {
        Connection& c = mainConnection();
        for (const char* table :
             {"JHPayDetail", "JHPay", "CKJHCheckDetail", "CKJHCheck", "JHReOrderDetail",
              "JHReOrder", "JHOrderDetail", "JHOrder", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        c.exec(QStringLiteral("UPDATE JBSupplier SET NeedPay = 0, AdvanceAmount = 0"));
        c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = 0"));
    }

    void checksOfTheSettlementOptions_data()
    {
        QTest::addColumn<int>("settle");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock-in without warehouse")
            << SettleByStock << "StoreNo"
            << "Please choose the Warehouse when you pay for the money or Stock-in!";
        QTest::newRow("advance without amount")
            << SettleByAdvance << "PreAmount"
            << "Please input the advance payment When you advance the payment!";
        QTest::newRow("payment without account")
            << SettleByStockAndPayment << "RePayType"
            << "Please choose the payment account when you advance the payment or pay for the "
               "money! ";
    }
    void checksOfTheSettlementOptions()
    {
        QFETCH(int, settle);
        QFETCH(QString, cleared);
        QFETCH(QString, message);
        Document doc = order(settle, "20");
        doc.master.setValue(0, cleared, QVariant());
        QCOMPARE(SaveDocument(mainConnection(), rules, doc, SaveMode::New).error, message);
    }

    void stockInGeneratesTheAuditedReceipt()
    {
        Connection& c = mainConnection();
        const QString no = audited(order(SettleByStock));
        const QString receipt = field(no, "CKJHCheckOrderNO");
        QVERIFY(!receipt.isEmpty());
        QSqlQuery r = c.exec(QStringLiteral("SELECT CheckFlag, CheckMan, BillOrderNo, StoreNo, "
                                            "Amount FROM CKJHCheck WHERE OrderNo = ?"),
                             {receipt});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 1);
        QCOMPARE(r.value(1).toString(), ctx().strUserName);
        QCOMPARE(r.value(2).toString(), no);
        QCOMPARE(r.value(3).toString(), Store);
        QCOMPARE(Decimal::fromVariant(r.value(4)), Decimal(50));
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));
        QCOMPARE(field(no, "FinishFlag"), QStringLiteral("1"));
        QCOMPARE(UnAuditDocument(c, receiptRules, receipt).error,
                 QStringLiteral("The bill is generated from the Purchase Order,unable to "
                                "anti-audit!"));

        const DocumentOutcome undone = UnAuditDocument(c, rules, no);
        QVERIFY2(undone.ok, qPrintable(undone.error));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheck")));
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        QCOMPARE(field(no, "FinishFlag"), QStringLiteral("0"));
        QVERIFY(field(no, "CKJHCheckOrderNO").isEmpty());
    }

    void advanceAndFullPaymentGenerateThePayment()
    {
        Connection& c = mainConnection();
        const QString advance = audited(order(SettleByAdvance, "20"));
        QCOMPARE(accountBalance(), Decimal(-20));
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal(20));
        QCOMPARE(c.scalar(QStringLiteral("SELECT PayType FROM JHPay WHERE OrderNo = ?"),
                          {field(advance, "JHPayOrderNO")})
                     .toInt(),
                 2);

        const QString paid = audited(order(SettleByStockAndPayment));
        const QString receipt = field(paid, "CKJHCheckOrderNO");
        QCOMPARE(accountBalance(), Decimal(-70));
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT PayAmount FROM CKJHCheck WHERE OrderNo = ?"),
                           {receipt}),
                 Decimal(50));
        QCOMPARE(c.scalar(QStringLiteral("SELECT PayOrderNo FROM JHPayDetail WHERE OrderNo = ?"),
                          {field(paid, "JHPayOrderNO")})
                     .toString(),
                 receipt);

        QVERIFY(UnAuditDocument(c, rules, paid).ok);
        QVERIFY(UnAuditDocument(c, rules, advance).ok);
        QCOMPARE(accountBalance(), Decimal());
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal());
        QCOMPARE(stockOf(c, Pen), Decimal());
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay")));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPayDetail")));
    }

    void redFlushTakesBackWhatTheAuditSettled_data()
    {
        QTest::addColumn<int>("settle");
        QTest::newRow("stock-in") << SettleByStock;
        QTest::newRow("advance") << SettleByAdvance;
        QTest::newRow("stock-in and paid") << SettleByStockAndPayment;
    }
    void redFlushTakesBackWhatTheAuditSettled()
    {
        QFETCH(int, settle);
        Connection& c = mainConnection();
        const QString no = audited(order(settle, "20"));
        const DocumentOutcome red = RedFlushDocument(c, rules, no);
        QVERIFY2(red.ok, qPrintable(red.error));
        QCOMPARE(stockOf(c, Pen), Decimal());
        QCOMPARE(accountBalance(), Decimal());
        QCOMPARE(supplierValue("NeedPay"), Decimal());
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal());
        QCOMPARE(field(no, "HasRed"), QStringLiteral("1"));
        QCOMPARE(field(red.orderNo, "RedFlag"), QStringLiteral("1"));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT Amount FROM JHOrder WHERE OrderNo = ?"),
                           {red.orderNo}),
                 Decimal(-50));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT COALESCE(SUM(InStoreQty), 0) FROM "
                                          "JHOrderDetail WHERE OrderNo = ?"),
                           {no}),
                 Decimal());
        // Every generated document of the original is marked red-flushed.
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheck WHERE RedFlag = 0 AND "
                                          "HasRed = 0")));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JHPay WHERE RedFlag = 0 AND HasRed = 0")));
        QCOMPARE(RedFlushDocument(c, rules, no).error,
                 QStringLiteral("The bill has invalied,it can not be invalied again!"));
        QVERIFY(!UnAuditDocument(c, rules, no).ok);
        QVERIFY(!UnAuditDocument(c, rules, red.orderNo).ok);
    }

    // A return order sends goods and money back the other way, and counts as
    // returned on the order it was drawn from.
    void returnOrderSettlesTheOtherWay()
    {
        Connection& c = mainConnection();
        const QString bought = audited(order(SettleByStock));
        const QString returned = auditedReturn(SettleByStock, bought);
        QCOMPARE(stockOf(c, Pen), Decimal(6));
        QCOMPARE(supplierValue("NeedPay"), Decimal(30));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = ?"),
                           {bought}),
                 Decimal(4));
        QCOMPARE(c.scalar(QStringLiteral("SELECT InOutTypeNo FROM CKJHCheck WHERE BillOrderNo = ?"),
                          {returned})
                     .toInt(),
                 PurchaseReturn);
        // The order it returns against can't be taken back meanwhile.
        QVERIFY(!UnAuditDocument(c, rules, bought).ok);

        QVERIFY(UnAuditDocument(c, returnRules, returned).ok);
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo = ?"),
                           {bought}),
                 Decimal());
        QVERIFY(AuditDocument(c, returnRules, returned).ok);
        QVERIFY(RedFlushDocument(c, returnRules, returned).ok);
        QCOMPARE(stockOf(c, Pen), Decimal(10));
        QCOMPARE(supplierValue("NeedPay"), Decimal(50));

        const QString advance = auditedReturn(SettleByAdvance, bought);
        QCOMPARE(accountBalance(), Decimal(8));
        QCOMPARE(supplierValue("AdvanceAmount"), Decimal(-8));
        QVERIFY(UnAuditDocument(c, returnRules, advance).ok);
        QCOMPARE(accountBalance(), Decimal());
    }

    // Goods received through a receipt drawn from the order, or a generated
    // payment reversed on its own, keep the order audited.
    void unAuditRefusedAfterOtherMovements()
    {
        Connection& c = mainConnection();
        const QString plain = audited(order(SettleNone));
        c.exec(QStringLiteral("UPDATE JHOrderDetail SET InStoreQty = 3 WHERE OrderNo = ?"),
               {plain});
        QCOMPARE(UnAuditDocument(c, rules, plain).error,
                 QStringLiteral("The order has occurred the stock taking, unable to anti-audit!"));

        const QString advance = audited(order(SettleByAdvance, "20"));
        c.exec(QStringLiteral("UPDATE JHPay SET HasRed = 1"));
        QCOMPARE(UnAuditDocument(c, rules, advance).error,
                 QStringLiteral("A bill generated by this order has been paid or invalided on its "
                                "own, unable to anti-audit!"));
        QCOMPARE(accountBalance(), Decimal(-20));
        QCOMPARE(field(advance, "CheckFlag"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPurchaseOrder)
#include "tst_purchaseorder.moc"
