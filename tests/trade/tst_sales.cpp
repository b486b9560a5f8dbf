#include "base/decimal.h"
#include "sql/connection.h"
#include "support/bookvalues.h"
#include "support/clients.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"
#include "trade/salesdelivery.h"
#include "trade/salesorder.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

Decimal dec(const char* text)
{
    return Decimal::fromString(QLatin1String(text));
}

struct Line {
    QString goodsNo;
    const char* quantity;
    const char* price;
};

void fillLines(RecordSet& lines, const QList<Line>& entered)
{
    for (const Line& l : entered) {
        const int row = lines.appendRow();
        const Decimal base = (dec(l.quantity) * dec(l.price)).rounded(2);
        lines.setValue(row, "SerialNo", row + 1);
        lines.setValue(row, "GoodsNo", l.goodsNo);
        lines.setValue(row, "Quantity", dec(l.quantity).toVariant());
        lines.setValue(row, "Price", dec(l.price).toVariant());
        lines.setValue(row, "SaleAmount", base.toVariant());
        lines.setValue(row, "TaxRate", 0);
        lines.setValue(row, "TaxAmount", 0);
        lines.setValue(row, "Amount", base.toVariant());
    }
}

// A delivery (or, type 2, a sales return) as the entry window hands it over.
Document delivery(const QList<Line>& lines, int type = SalesDeliver)
{
    Document doc;
    doc.master =
        RecordSet({"OrderNo", "OrderDate", "ClientNo", "StoreNo", "InOutTypeNo", "CollateType",
                   "PatchAmount", "RePayType", "Memo", "Amount", "CKAmount", "BillOrderNo"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("XS-provisional"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 1));
    doc.master.setValue(0, "ClientNo", Client);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "InOutTypeNo", type);
    doc.master.setValue(0, "CollateType", 0);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "SaleAmount",
                           "TaxRate", "TaxAmount", "Amount", "CKPrice", "CKAmount",
                           "RelatedOrderNo", "OrderSerialNo", "UnitRate", "UnitQuantity"});
    fillLines(doc.lines, lines);
    return doc;
}

Document receivedAtOnce(Document doc)
{
    doc.master.setValue(0, "CollateType", 1);
    doc.master.setValue(0, "RePayType", Account);
    doc.master.setValue(0, "PatchAmount", doc.lines.value(0, "Amount"));
    return doc;
}

// A sales (return) order of 10 pens at 5 with the settlement option given, an
// advance of 20.
Document order(int settle, bool isReturn = false)
{
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "ClientNo", "StoreNo", "SettleTypeFlag",
                            "PreAmount", "RePayType", "Amount", "SaleAmount", "TaxAmount",
                            "CKAmount", isReturn ? "ReturnOrderNo" : "DeliveryDate"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("XD-provisional"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 1));
    doc.master.setValue(0, "ClientNo", Client);
    doc.master.setValue(0, "StoreNo", Store);
    doc.master.setValue(0, "SettleTypeFlag", settle);
    doc.master.setValue(0, "PreAmount", 20);
    doc.master.setValue(0, "RePayType", Account);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "SaleAmount",
                           "TaxRate", "TaxAmount", "Amount", "CKAmount", "UnitRate"});
    fillLines(doc.lines, {{Pen, "10", "5"}});
    return doc;
}

// What the postings of the tests move.
struct Books {
    Decimal stock;      // pens in the warehouse
    Decimal receivable; // the client's NeedRecive
    Decimal advance;    // the client's AdvanceAmount
    Decimal account;    // the gathering account's balance
    Decimal cost;       // the pen's moving cost
    bool operator==(const Books&) const = default;
};

char* toString(const Books& b)
{
    return qstrdup(QStringLiteral("stock %1, receivable %2, advance %3, account %4, cost %5")
                       .arg(b.stock.toString(), b.receivable.toString(), b.advance.toString(),
                            b.account.toString(), b.cost.toString())
                       .toUtf8());
}

Books books(Connection& c)
{
    return {stockOf(c, Pen),
            decimalOf(c, QStringLiteral("SELECT NeedRecive FROM JBClient WHERE ClientNo = ?"),
                      {Client}),
            decimalOf(c, QStringLiteral("SELECT AdvanceAmount FROM JBClient WHERE ClientNo = ?"),
                      {Client}),
            decimalOf(c,
                      QStringLiteral("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo = ?"),
                      {Account}),
            costPriceOf(c, Pen)};
}

Books moved(Books b, const char* stock, const char* receivable, const char* advance,
            const char* account)
{
    b.stock += dec(stock);
    b.receivable += dec(receivable);
    b.advance += dec(advance);
    b.account += dec(account);
    return b;
}

int countOf(Connection& c, const char* table)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
}

} // namespace

Q_DECLARE_METATYPE(Books)

// Selling: orders, deliveries and returns with stock at the moving cost, the
// client's receivable and advance, and the money received.
class TestSales : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;
    SalesDeliveryRules rules;

    QString saved(const DocumentRules& r, Document doc)
    {
        return Required(SaveDocument(env.session(), r, doc, SaveMode::New)).orderNo;
    }
    QString audited(const DocumentRules& r, const Document& doc)
    {
        const QString no = saved(r, doc);
        Required(AuditDocument(env.session(), r, no));
        return no;
    }
    QString field(const char* table, const char* column, const QString& orderNo)
    {
        return env.book()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo = ?")
                        .arg(QLatin1String(column), QLatin1String(table)),
                    {orderNo})
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
        TradeFixture::addClient(c);
    }

    void init()
    {
        Connection& c = env.book();
        TradeFixture::clearTrade(c);
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 2.5"));
        for (const QString& goods : {Pen, Ink})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES "
                                  "(?, ?, 100)"),
                   {Store, goods});
        env.session().book.blnMinusStorage = true;
    }

    // A delivery takes the goods out at their moving cost, which it records as
    // the cost of what was sold, and the client owes its amount; a sales return
    // brings them back and lowers the receivable. The cost itself never moves.
    void deliveryAndReturnPostStockCostOfSalesAndReceivable()
    {
        Connection& c = env.book();
        const Books before = books(c);
        const QString sold = audited(rules, delivery({{Pen, "4", "10"}, {Pen, "2", "10"}}));
        QCOMPARE(books(c), moved(before, "-6", "60", "0", "0"));
        QCOMPARE(dec(qPrintable(field("CKXSCheck", "CKAmount", sold))), dec("15"));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT CKPrice FROM CKXSCheckDetail WHERE OrderNo = ? "
                                          "AND SerialNo = 2"),
                           {sold}),
                 dec("2.5"));
        audited(rules, delivery({{Pen, "1", "10"}}, SalesReturn));
        QCOMPARE(books(c), moved(before, "-5", "50", "0", "0"));

        // Un-auditing the delivery takes it all back.
        Required(UnAuditDocument(env.session(), rules, sold));
        QCOMPARE(books(c), moved(before, "1", "-10", "0", "0"));
    }

    // Received at once, the delivery generates the receipt of money that settles
    // it; a delivery with money received can't be un-audited.
    void receivedAtOnceGeneratesTheReceipt()
    {
        Connection& c = env.book();
        const Books before = books(c);
        const QString no = audited(rules, receivedAtOnce(delivery({{Pen, "4", "10"}})));
        QCOMPARE(books(c), moved(before, "-4", "0", "0", "40"));
        const QString receipt = field("CKXSCheck", "XSReceiveOrderNo", no);
        QCOMPARE(field("XSReceive", "Amount", receipt).toDouble(), 40.0);
        QCOMPARE(field("XSReceive", "BillOrderNo", receipt), no);
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::DeliveryReceived);
    }

    // A delivery whose sales type is neither would be marked audited with nothing
    // posted: it is refused and stays unaudited.
    void aDeliveryOfNoSalesTypeIsRefused()
    {
        Connection& c = env.book();
        const QString no = saved(rules, delivery({{Pen, "4", "10"}}));
        c.exec(QStringLiteral("UPDATE CKXSCheck SET InOutTypeNo = 0 WHERE OrderNo = ?"), {no});
        const Books before = books(c);
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::SalesTypeMissing);
        QCOMPARE(field("CKXSCheck", "CheckFlag", no).toInt(), 0);
        QCOMPARE(books(c), before);
    }

    // Where the book forbids negative stock a delivery beyond the stock is refused
    // naming the goods, and nothing changes.
    void aDeliveryBeyondStockIsRefusedWhenForbidden()
    {
        Connection& c = env.book();
        env.session().book.blnMinusStorage = false;
        const QString no = saved(rules, delivery({{Ink, "1", "10"}, {Pen, "101", "10"}}));
        const Books before = books(c);
        const DocumentOutcome out = AuditDocument(env.session(), rules, no);
        QCOMPARE(out.refusal, Refused::NegativeStock);
        QVERIFY2(out.error.contains(QStringLiteral("Goods 1")), qPrintable(out.error));
        QCOMPARE(books(c), before);
        QCOMPARE(stockOf(c, Ink), Decimal(100));
        QCOMPARE(field("CKXSCheck", "CheckFlag", no).toInt(), 0);
    }

    // The red copy of a delivery posts the costs the original recorded, negated,
    // even when the moving cost changed since: both cancel exactly.
    void aRedFlushedDeliveryCancelsAtItsOwnCost()
    {
        Connection& c = env.book();
        const Books before = books(c);
        const QString no = audited(rules, delivery({{Pen, "3", "10"}}));
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 7"));
        const QString red = Required(RedFlushDocument(env.session(), rules, no)).orderNo;
        QCOMPARE(field("CKXSCheck", "CKAmount", red).toDouble(), -7.5);
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT SUM(CKAmount) FROM CKXSCheckDetail")),
                 Decimal());
        Books after = before;
        after.cost = dec("7");
        QCOMPARE(books(c), after);
    }

    // Red flush of a delivery received at once: the red copy takes the money back
    // with a red receipt, unless that receipt was reversed on its own; then the
    // receivable is corrected instead, for a delivery and a return alike.
    void redFlushOfAReceivedDelivery_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("receiptReversed");
        QTest::newRow("delivery") << SalesDeliver << false;
        QTest::newRow("delivery, receipt reversed") << SalesDeliver << true;
        QTest::newRow("return") << SalesReturn << false;
        QTest::newRow("return, receipt reversed") << SalesReturn << true;
    }
    void redFlushOfAReceivedDelivery()
    {
        QFETCH(int, type);
        QFETCH(bool, receiptReversed);
        Connection& c = env.book();
        const Books before = books(c);
        const QString no = audited(rules, receivedAtOnce(delivery({{Pen, "4", "10"}}, type)));
        const QString receipt = field("CKXSCheck", "XSReceiveOrderNo", no);
        if (receiptReversed) {
            // What the receipt's own red flush leaves: the money back out of the
            // account and owed by (to) the client again.
            const int sign = type == SalesDeliver ? 1 : -1;
            c.exec(QStringLiteral("UPDATE XSReceive SET HasRed = 1 WHERE OrderNo = ?"), {receipt});
            c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = Amount - ?"), {40 * sign});
            c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = NeedRecive + ?"), {40 * sign});
        }
        Required(RedFlushDocument(env.session(), rules, no));
        QCOMPARE(books(c), before);
        QCOMPARE(countOf(c, "XSReceive"), receiptReversed ? 1 : 2);
    }

    // Each settlement option of a sales (return) order, audited, un-audited and
    // audited again, then red-flushed: the audit moves exactly its share, the
    // un-audit is its mirror, and the red flush cancels it.
    void orderSettlements_data()
    {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<int>("settle");
        QTest::addColumn<Books>("delta"); // stock, receivable, advance, account
        auto row = [](const char* name, bool isReturn, int settle, const char* stock,
                      const char* receivable, const char* advance, const char* account) {
            QTest::newRow(name) << isReturn << settle
                                << Books{dec(stock), dec(receivable), dec(advance), dec(account),
                                         Decimal()};
        };
        row("order, none", false, SettleNone, "0", "0", "0", "0");
        row("order, stock-out", false, SettleByStock, "-10", "50", "0", "0");
        row("order, advance", false, SettleByAdvance, "0", "0", "20", "20");
        row("order, stock-out and gathering", false, SettleByStockAndPayment, "-10", "0", "0",
            "50");
        row("return, stock-out", true, SettleByStock, "10", "-50", "0", "0");
        row("return, advance", true, SettleByAdvance, "0", "0", "-20", "-20");
        row("return, stock-out and gathering", true, SettleByStockAndPayment, "10", "0", "0",
            "-50");
    }
    void orderSettlements()
    {
        QFETCH(bool, isReturn);
        QFETCH(int, settle);
        QFETCH(Books, delta);
        Connection& c = env.book();
        const SalesOrderRules orderRules(isReturn);
        const QString table = orderRules.kind().masterTable;
        const Books before = books(c);
        Books expected = before;
        expected.stock += delta.stock;
        expected.receivable += delta.receivable;
        expected.advance += delta.advance;
        expected.account += delta.account;

        const QString no = audited(orderRules, order(settle, isReturn));
        QCOMPARE(books(c), expected);
        const bool byStock = settle == SettleByStock || settle == SettleByStockAndPayment;
        const QString deliveryNo = field(qPrintable(table), "CKXSCheckOrderNO", no);
        QCOMPARE(deliveryNo.isEmpty(), !byStock);
        if (byStock) {
            QCOMPARE(field(qPrintable(table), "FinishFlag", no).toInt(), 1);
            QCOMPARE(field("CKXSCheck", "InOutTypeNo", deliveryNo).toInt(),
                     isReturn ? SalesReturn : SalesDeliver);
            // 10 pens at their cost of 2.5, whichever way they went
            QCOMPARE(field("CKXSCheck", "CKAmount", deliveryNo).toDouble(), 25.0);
        }
        // A generated delivery is the order's: not un-audited or red-flushed alone.
        if (byStock) {
            QVERIFY(!UnAuditDocument(env.session(), rules, deliveryNo).ok);
            QCOMPARE(RedFlushDocument(env.session(), rules, deliveryNo).refusal,
                     Refused::DeliveryFromOrderRedFlush);
            QCOMPARE(books(c), expected);
        }

        Required(UnAuditDocument(env.session(), orderRules, no));
        QCOMPARE(books(c), before);
        QCOMPARE(countOf(c, "CKXSCheck") + countOf(c, "XSReceive"), 0);
        QCOMPARE(
            decimalOf(
                c, QStringLiteral("SELECT OutStoreQty FROM %1Detail WHERE OrderNo = ?").arg(table),
                {no}),
            Decimal());
        QCOMPARE(field(qPrintable(table), "FinishFlag", no).toInt(), 0);

        Required(AuditDocument(env.session(), orderRules, no));
        QCOMPARE(books(c), expected);
        const QString red = Required(RedFlushDocument(env.session(), orderRules, no)).orderNo;
        QCOMPARE(books(c), before);
        QCOMPARE(field(qPrintable(table), "HasRed", no).toInt(), 1);
        QCOMPARE(field(qPrintable(table), "RedFlag", red).toInt(), 1);
        if (byStock)
            QCOMPARE(decimalOf(c, QStringLiteral("SELECT SUM(CKAmount) FROM CKXSCheck")),
                     Decimal());
    }

    // A document the order's audit generated and that changed on its own stops
    // the order's un-audit; so do deliveries drawn from the order.
    void anOrderWhoseFollowersChangedIsNotUnAudited_data()
    {
        QTest::addColumn<int>("settle");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("refusal");
        QTest::newRow("delivery paid") << SettleByStock << "UPDATE CKXSCheck SET PayAmount = 5"
                                       << int(Refused::OrderFollowerChanged);
        QTest::newRow("receipt red-flushed") << SettleByAdvance << "UPDATE XSReceive SET HasRed = 1"
                                             << int(Refused::OrderFollowerChanged);
        QTest::newRow("receipt un-audited")
            << SettleByStockAndPayment << "UPDATE XSReceive SET CheckFlag = 0"
            << int(Refused::OrderFollowerChanged);
        QTest::newRow("delivered through a delivery")
            << SettleNone << QString() << int(Refused::SalesOrderHasMovements);
    }
    void anOrderWhoseFollowersChangedIsNotUnAudited()
    {
        QFETCH(int, settle);
        QFETCH(QString, change);
        QFETCH(int, refusal);
        Connection& c = env.book();
        const SalesOrderRules orderRules;
        const QString no = audited(orderRules, order(settle));
        if (change.isEmpty()) {
            Document drawn = delivery({});
            DrawDeliveryFromOrder(c, drawn, no);
            audited(rules, drawn);
        } else {
            c.exec(change);
        }
        const Books before = books(c);
        QCOMPARE(int(UnAuditDocument(env.session(), orderRules, no).refusal), refusal);
        QCOMPARE(books(c), before);
        QCOMPARE(field("XSOrder", "CheckFlag", no).toInt(), 1);
    }

    // Drawing from a partly delivered order brings only what is open, in base and
    // in the line's unit, at the goods' current cost; the delivery then fulfils
    // the order, which refuses further deliveries once finished.
    void aDeliveryDrawnFromAnOrderTakesWhatIsOpen()
    {
        Connection& c = env.book();
        const SalesOrderRules orderRules;
        Document ordered = order(SettleNone);
        ordered.lines.setValue(0, "UnitRate", 2); // ordered in pairs
        const QString no = audited(orderRules, ordered);
        c.exec(QStringLiteral("UPDATE XSOrderDetail SET OutStoreQty = 4 WHERE OrderNo = ?"), {no});

        Document drawn = delivery({});
        DrawDeliveryFromOrder(c, drawn, no);
        QCOMPARE(drawn.lines.rowCount(), 1);
        QCOMPARE(Decimal::fromVariant(drawn.lines.value(0, "Quantity")), Decimal(6));
        QCOMPARE(Decimal::fromVariant(drawn.lines.value(0, "UnitQuantity")), Decimal(12));
        QCOMPARE(Decimal::fromVariant(drawn.lines.value(0, "CKPrice")), dec("2.5"));
        QCOMPARE(drawn.value(QStringLiteral("BillOrderNo")).toString(), no);
        const QString first = audited(rules, drawn);
        QCOMPARE(field("XSOrder", "FinishFlag", no).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(Refusal, DrawDeliveryFromOrder(c, drawn, no));

        // Un-auditing the delivery reopens the order.
        Required(UnAuditDocument(env.session(), rules, first));
        QCOMPARE(field("XSOrder", "FinishFlag", no).toInt(), 0);
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT OutStoreQty FROM XSOrderDetail WHERE "
                                          "OrderNo = ?"),
                           {no}),
                 Decimal(4));
    }

    // A return order drawn from a sales order takes what was delivered and not yet
    // returned, and counts it returned there when audited.
    void aReturnOrderDrawnFromAnOrderCountsItsReturns()
    {
        Connection& c = env.book();
        const SalesOrderRules orderRules;
        const SalesOrderRules returnRules(true);
        const QString no = audited(orderRules, order(SettleByStock));
        Document returned = order(SettleByStock, true);
        returned.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price",
                                    "SaleAmount", "TaxRate", "TaxAmount", "Amount", "CKAmount",
                                    "RelateOrderNo", "OrderSerialNo"});
        SalesReturnOrderDrawSource().draw(env.session(), returned, no);
        QCOMPARE(Decimal::fromVariant(returned.lines.value(0, "Quantity")), Decimal(10));
        const Books before = books(c);
        const QString back = audited(returnRules, returned);
        QCOMPARE(books(c), moved(before, "10", "-50", "0", "0"));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo = ?"),
                           {no}),
                 Decimal(10));
        QCOMPARE(UnAuditDocument(env.session(), orderRules, no).refusal,
                 Refused::SalesOrderHasMovements);
        Required(UnAuditDocument(env.session(), returnRules, back));
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo = ?"),
                           {no}),
                 Decimal());
    }

    // Eight clients deliver the same goods at once from a stock of 100 with
    // negative stock forbidden: the stock never goes below zero, exactly what the
    // audited deliveries took left, the rest are refused with the shortage
    // message, and no number repeats.
    void concurrentDeliveriesNeverOversell()
    {
        if (!env.isPostgres())
            QSKIP("several clients at once need the server");
        Connection& c = env.book();
        env.session().book.blnMinusStorage = false;
        constexpr int clients = 8;
        constexpr int perClient = 5;
        QStringList numbers[clients];
        int refused[clients] = {};
        const QList<QStringList> errors =
            RunClients(env, book, clients, [&](Session& session, int client, QStringList& errors) {
                for (int i = 0; i < perClient; ++i) {
                    Document doc = delivery({{Pen, "3", "10"}, {Ink, "1", "10"}});
                    DocumentOutcome out = SaveDocument(session, rules, doc, SaveMode::New);
                    if (!out.ok) {
                        errors << out.error;
                        continue;
                    }
                    numbers[client] << out.orderNo;
                    const DocumentOutcome audit = AuditDocument(session, rules, out.orderNo);
                    if (audit.refusal == Refused::NegativeStock)
                        ++refused[client];
                    else if (!audit.ok)
                        errors << audit.error;
                }
            });
        QStringList all;
        int refusals = 0;
        for (int client = 0; client < clients; ++client) {
            QVERIFY2(errors[client].isEmpty(), qPrintable(errors[client].join(u'|')));
            all += numbers[client];
            refusals += refused[client];
        }
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), clients * perClient);
        const int audited =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM CKXSCheck WHERE CheckFlag = 1")).toInt();
        QCOMPARE(audited, 33); // 33 × 3 pens fit in 100
        QCOMPARE(refusals, clients * perClient - audited);
        QCOMPARE(stockOf(c, Pen), Decimal(100 - 3 * audited));
        QCOMPARE(stockOf(c, Ink), Decimal(100 - audited));
        QCOMPARE(decimalOf(c, QStringLiteral("SELECT NeedRecive FROM JBClient WHERE ClientNo = ?"),
                           {Client}),
                 Decimal(40 * audited));
    }
};

QTEST_GUILESS_MAIN(TestSales)
#include "tst_sales.moc"
