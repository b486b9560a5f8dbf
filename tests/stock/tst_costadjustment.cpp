/*
 * Checks one cost-adjusting bill end to end against a fresh book. initTestCase prices pens at 2
 * and ink at 4, puts 100 pens and 7 ink in stock with no cost or value, and adds two pen
 * deliveries costed at 2 on either side of the bill's date. auditAndUnAudit snapshots every value
 * an adjustment can reach through values(), audits a bill raising the pen's cost from 2 to 3,
 * checks what moved and what did not, un-audits against the snapshot, then shows that a later cost
 * change blocks both un-audit and red flush.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "stock/costadjustment.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

// A delivery of `quantity` pens on `date` costed at 2 each.
void addDelivery(Connection& c, const char* orderNo, const QDate& date, int quantity)
{
    // Audited delivery header (CheckFlag 1) whose cost total is 2 × quantity, e.g. 4 pens give 8.
    c.exec(QStringLiteral("INSERT INTO CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, "
                          "InOutTypeNo, CheckFlag, CKAmount) VALUES (?, ?, ?, ?, 1, 1, ?)"),
           {QLatin1String(orderNo), date, Client, Store, 2 * quantity});
    // One line sold at 10 and costed at 2, so Amount is 10 × quantity and CKAmount 2 × quantity.
    c.exec(QStringLiteral("INSERT INTO CKXSCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, "
                          "Price, Amount, CKPrice, CKAmount) VALUES (?, 1, ?, ?, 10, ?, 2, ?)"),
           {QLatin1String(orderNo), Pen, quantity, 10 * quantity, 2 * quantity});
}

} // namespace

// The cost-adjusting bill touches only its goods, re-costs only their deliveries
// from its date on, and its un-audit restores every value it changed.
class TestCostAdjustment : public QObject
{
    Q_OBJECT
    TestEnv env;

    // Everything an adjustment of the pen may touch, as text to compare.
    QStringList values()
    {
        // Builds one text entry per goods, stock row and delivery line, each query ordered so two
        // snapshots compare entry by entry.
        Connection& c = env.book();
        QStringList out;
        SqlRows goods = c.exec(QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods ORDER BY "
                                              "GoodsNo"));
        while (goods.next())
            out << goods.value(0).toString() + u' ' +
                       Decimal::fromVariant(goods.value(1)).toString();
        SqlRows stock = c.exec(QStringLiteral("SELECT StoreNo, GoodsNo, CostPrice, Amount FROM "
                                              "CKCurrStore ORDER BY StoreNo, GoodsNo"));
        while (stock.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(stock.value(0).toString(), stock.value(1).toString(),
                            Decimal::fromVariant(stock.value(2)).toString(),
                            Decimal::fromVariant(stock.value(3)).toString());
        // Each delivery line is joined to its header so both the line's and the header's cost
        // totals are captured; "XS-after" sorts before "XS-before".
        SqlRows lines = c.exec(QStringLiteral(
            "SELECT d.OrderNo, d.CKPrice, d.CKAmount, m.CKAmount FROM CKXSCheckDetail d JOIN "
            "CKXSCheck m ON m.OrderNo = d.OrderNo ORDER BY d.OrderNo"));
        while (lines.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(lines.value(0).toString(),
                            Decimal::fromVariant(lines.value(1)).toString(),
                            Decimal::fromVariant(lines.value(2)).toString(),
                            Decimal::fromVariant(lines.value(3)).toString());
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
        // One statement prices ink at 4 and every other goods at 2.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = CASE WHEN GoodsNo = ? THEN 4 ELSE 2 "
                              "END"),
               {Ink});
        // Stock rows start with NULL cost and value, which the checks later tell apart from
        // written values.
        for (const auto& [goods, qty] : {std::pair{Pen, 100}, std::pair{Ink, 7}})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity, "
                                  "CostPrice, Amount) VALUES (?, ?, ?, NULL, NULL)"),
                   {Store, goods, qty});
        // The two deliveries straddle the bill's date of 2026-12-05, so only "XS-after" should be
        // re-costed.
        addDelivery(c, "XS-before", QDate(2026, 11, 30), 4);
        addDelivery(c, "XS-after", QDate(2026, 12, 10), 3);
    }

    void auditAndUnAudit()
    {
        Connection& c = env.book();
        const CostAdjustmentRules rules;
        const QStringList before = values();
        Document doc;
        doc.master = RecordSet({"OrderNo", "OrderDate", "Amount"});
        doc.master.appendRow();
        doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
        doc.master.setValue(0, "OrderDate", QDate(2026, 12, 5));
        // One line moving all 100 pens from cost 2 to 3: Price 1 is the difference and Amount 100
        // = 100 × 1.
        doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "CKOPrice", "CkNPrice",
                               "Price", "Amount"});
        doc.lines.appendRow();
        for (const auto& [field, value] : QList<std::pair<const char*, QVariant>>{{"SerialNo", 1},
                                                                                  {"GoodsNo", Pen},
                                                                                  {"Quantity", 100},
                                                                                  {"CKOPrice", 2},
                                                                                  {"CkNPrice", 3},
                                                                                  {"Price", 1},
                                                                                  {"Amount", 100}})
            doc.lines.setValue(0, QLatin1String(field), value);
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), rules, no));

        QCOMPARE(costPriceOf(c, Pen), Decimal(3));
        QCOMPARE(costPriceOf(c, Ink), Decimal(4)); // another goods is left alone
        // The pen's stock value becomes 100 × 3 = 300.
        QCOMPARE(
            decimalOf(c, QStringLiteral("SELECT Amount FROM CKCurrStore WHERE GoodsNo = ?"), {Pen}),
            Decimal(300));
        // Ink is not on the bill, so its stock cost stays NULL.
        QVERIFY(
            c.scalar(QStringLiteral("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo = ?"), {Ink})
                .isNull());
        // The later delivery is re-costed: 3 pens × 3 = 9, up from 6.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT CKAmount FROM CKXSCheck WHERE OrderNo = "
                                             "'XS-after'")),
                 Decimal(9));
        // The earlier delivery keeps 4 × 2 = 8.
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT CKAmount FROM CKXSCheckDetail WHERE OrderNo "
                                             "= 'XS-before'")),
                 Decimal(8)); // before the adjustment's date

        // The un-audit restores the goods' costs and the delivery lines exactly; the
        // pen's stock rows carry the restored cost and its value (no NULL written).
        Required(UnAuditDocument(env.session(), rules, no));
        const QStringList after = values();
        // The leading entries come from goods and the trailing two from the two deliveries; the
        // stock entries are left out because they held NULL before and now hold the restored cost
        // and value.
        QCOMPARE(after.mid(0, 2), before.mid(0, 2));
        QCOMPARE(after.mid(after.size() - 2), before.mid(before.size() - 2));
        QCOMPARE(
            decimalOf(c, QStringLiteral("SELECT Amount FROM CKCurrStore WHERE GoodsNo = ?"), {Pen}),
            Decimal(200));

        // Once the cost has moved since, the adjustment can't be taken back.
        Required(AuditDocument(env.session(), rules, no));
        // Moving the pen's cost directly stands for any later change, after which the audit's
        // effects can no longer be undone.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 5 WHERE GoodsNo = ?"), {Pen});
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal,
                 Refused::CostChangedSinceAdjustment);
        // Red flush is refused as well, so no route reverses the adjustment.
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::CannotRedFlush);
    }
};

// Runs under a QCoreApplication only, since no window is opened.
QTEST_GUILESS_MAIN(TestCostAdjustment)
#include "tst_costadjustment.moc"
