#include "base/decimal.h"
#include "sql/connection.h"
#include "stock/stocktaking.h"
#include "support/bookvalues.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

// Pens, inks and kits in the one warehouse.
QList<Decimal> stock(Connection& c)
{
    return {stockOf(c, Pen), stockOf(c, Ink), stockOf(c, Kit)};
}

Document header(const QStringList& columns)
{
    Document doc;
    doc.master = RecordSet(QStringList{"OrderNo", "OrderDate", "StoreNo"} + columns);
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 10));
    doc.master.setValue(0, "StoreNo", Store);
    return doc;
}

// A count bill of the first method: per goods its book and counted quantity.
Document countBill(const QList<std::tuple<QString, int, int>>& counts)
{
    Document doc = header({"BeginTime", "Amount"});
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "AccountQuantity", "RealQuantity",
                           "Quantity", "CKPrice", "CKAmount"});
    for (const auto& [goods, book, counted] : counts) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "GoodsNo", goods);
        doc.lines.setValue(row, "AccountQuantity", book);
        doc.lines.setValue(row, "RealQuantity", counted);
        doc.lines.setValue(row, "CKPrice", 2);
    }
    return doc;
}

// An input bill of counts entered against the whole-store check `wholeNo`.
Document inputBill(const QString& wholeNo, const QList<std::pair<QString, QString>>& counts)
{
    Document doc = header({"WholeOrderNo"});
    doc.master.setValue(0, "StoreNo", QVariant()); // taken from the check
    doc.master.setValue(0, "WholeOrderNo", wholeNo);
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity"});
    for (const auto& [goods, quantity] : counts) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "GoodsNo", goods);
        doc.lines.setValue(row, "Quantity", quantity);
    }
    return doc;
}

} // namespace

// Stocktaking: a count by each method, the complete count, the whole-store
// check with its input bills, and what is refused on the way.
class TestStocktaking : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;

    QString saved(const DocumentRules& rules, Document doc)
    {
        return Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        TradeFixture::addTradeBasics(env.book());
        TradeFixture::addKit(env.book());
    }

    void init()
    {
        Connection& c = env.book();
        for (const char* table : {"CKCheckDetail", "CKCheck", "CKSaveCheckDetail", "CKSaveCheck",
                                  "CKWholeCheckDetail", "CKWholeCheck", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // 100 pens and 100 inks, 5 kits; the pens cost 2.00, the inks 4.00, the kits 9.50.
        c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES (?, ?, "
                              "100), (?, ?, 100), (?, ?, 5)"),
               {Store, Pen, Store, Ink, Store, Kit});
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = CASE GoodsNo WHEN ? THEN 2 WHEN ? "
                              "THEN 4 ELSE 9.5 END"),
               {Pen, Ink});
        env.session().book.blnMinusStorage = false;
    }

    // Pens counted 95 of 100, inks 103 of 100, kits not counted: a partial count
    // leaves the kits, a complete one adds a line that brings them to zero. The
    // un-audit restores the stock and the bill as it was entered.
    void countByFirstMethod_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("kitsAfter");
        QTest::addColumn<int>("linesAfter");
        QTest::addColumn<QString>("amountAfter");
        QTest::newRow("partial") << int(CountMethod::Partial) << 5 << 2 << "-4";
        QTest::newRow("complete") << int(CountMethod::Complete) << 0 << 3 << "-51.5";
    }
    void countByFirstMethod()
    {
        QFETCH(int, method);
        QFETCH(int, kitsAfter);
        QFETCH(int, linesAfter);
        QFETCH(QString, amountAfter);
        Connection& c = env.book();
        const CountCheckRules rules{CountMethod(method)};
        const QString no = saved(rules, countBill({{Pen, 100, 95}, {Ink, 100, 103}}));
        auto lineCount = [&] {
            return c
                .scalar(QStringLiteral("SELECT COUNT(*) FROM CKCheckDetail WHERE OrderNo = ?"),
                        {no})
                .toInt();
        };
        auto amount = [&] {
            return decimalOf(c, QStringLiteral("SELECT Amount FROM CKCheck WHERE OrderNo = ?"),
                             {no});
        };
        // Differences and their value derived on saving: -5 x 2.00 + 3 x 2.00.
        QCOMPARE(amount(), Decimal(-4));
        QVERIFY(!c.scalar(QStringLiteral("SELECT BeginTime FROM CKCheck WHERE OrderNo = ?"), {no})
                     .toString()
                     .isEmpty());

        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(stock(c), (QList<Decimal>{Decimal(95), Decimal(103), Decimal(kitsAfter)}));
        QCOMPARE(lineCount(), linesAfter);
        QCOMPARE(amount(), Decimal::fromString(amountAfter));

        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(stock(c), (QList<Decimal>{Decimal(100), Decimal(100), Decimal(5)}));
        QCOMPARE(lineCount(), 2);
        QCOMPARE(amount(), Decimal(-4));
        QCOMPARE(UnAuditDocument(env.session(), rules, no).refusal, Refused::CountNotAudited);
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::CannotRedFlush);
        QVERIFY(!rules.redFlushes());
    }

    void countBillChecks()
    {
        const CountCheckRules rules;
        Document noStore = countBill({{Pen, 100, 95}});
        noStore.master.setValue(0, "StoreNo", QString());
        QCOMPARE(SaveDocument(env.session(), rules, noStore, SaveMode::New).refusal,
                 Refused::CountStoreEmpty);
        Document noLines = countBill({});
        QCOMPARE(SaveDocument(env.session(), rules, noLines, SaveMode::New).refusal,
                 Refused::ReceiptLinesEmpty);
    }

    // Counting more pens than are left after a sale since the count was entered
    // would leave the pens below zero: refused where negative stock is not allowed.
    void differenceBelowZeroIsRefused()
    {
        Connection& c = env.book();
        const CountCheckRules rules;
        const QString no = saved(rules, countBill({{Pen, 100, 1}}));
        c.exec(QStringLiteral("UPDATE CKCurrStore SET Quantity = 50 WHERE GoodsNo = ?"), {Pen});
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::NegativeStock);
        QCOMPARE(stockOf(c, Pen), Decimal(50));
    }

    // "Begin Check" lists the pens and inks with their stock; 10 pens come in
    // afterwards. Two teams count 60 + 38.5 pens and 2 kits, nobody the inks: the
    // inks are missed (counted 0), the kits over-counted (added as a line). The
    // differences are those against the book at "Begin Check".
    void wholeStoreCheck()
    {
        Connection& c = env.book();
        c.exec(QStringLiteral("DELETE FROM CKCurrStore WHERE GoodsNo = ?"), {Kit});
        const WholeCheckRules rules;
        const InputCheckRules inputs;
        Document check = header({"BeginTime", "EndTime"});
        check.lines = BeginCheckLines(c, Store);
        QCOMPARE(check.lines.rowCount(), 2);
        QCOMPARE(Decimal::fromVariant(check.lines.value(0, "AccountQuantity")), Decimal(100));
        QCOMPARE(Decimal::fromVariant(check.lines.value(1, "CKPrice")), Decimal(4));
        const QString no = saved(rules, check);
        c.exec(QStringLiteral("UPDATE CKCurrStore SET Quantity = 110 WHERE GoodsNo = ?"), {Pen});

        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::NoCountsEntered);
        const QString first = saved(inputs, inputBill(no, {{Pen, QStringLiteral("60")}}));
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT StoreNo FROM CKSaveCheck WHERE OrderNo = ?"), {first})
                .toString(),
            Store);
        Required(AuditDocument(env.session(), inputs, first));
        const QString second = saved(
            inputs, inputBill(no, {{Pen, QStringLiteral("38.5")}, {Kit, QStringLiteral("2")}}));
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::CountsNotAudited);
        Required(AuditDocument(env.session(), inputs, second));

        const Document stored = ReadDocument(c, rules.kind(), no);
        const CountCollection counts = CollectCounts(c, no, stored.lines);
        QCOMPARE(counts.counted.value(Pen), Decimal::fromString(QStringLiteral("98.5")));
        QCOMPARE(counts.missed.size(), 1);
        QCOMPARE(counts.missed.first().goodsNo, Ink);
        QCOMPARE(counts.overCounted.size(), 1);
        QCOMPARE(counts.overCounted.first().goodsName, QStringLiteral("Writing set"));

        // Confirmed on other counts than the bills now give: refused.
        const WholeCheckRules staleConfirmation{QMap<QString, Decimal>{{Pen, Decimal(98)}}};
        QCOMPARE(AuditDocument(env.session(), staleConfirmation, no).refusal,
                 Refused::CountsChangedMeanwhile);
        Required(AuditDocument(env.session(), WholeCheckRules{counts.counted}, no));
        // 110 - 1.5 pens, 100 - 100 inks, 0 + 2 kits.
        QCOMPARE(stock(c), (QList<Decimal>{Decimal::fromString(QStringLiteral("108.5")), Decimal(0),
                                           Decimal(2)}));
        const Document audited = ReadDocument(c, rules.kind(), no);
        QCOMPARE(audited.lines.rowCount(), 3);
        QVERIFY(!audited.text("EndTime").isEmpty());

        // The counts of an audited check stay as they are.
        QCOMPARE(UnAuditDocument(env.session(), inputs, first).refusal,
                 Refused::CheckAlreadyAudited);
        Document late = inputBill(no, {{Ink, QStringLiteral("1")}});
        QCOMPARE(SaveDocument(env.session(), inputs, late, SaveMode::New).refusal,
                 Refused::CheckAlreadyAudited);

        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(stock(c), (QList<Decimal>{Decimal(110), Decimal(100), Decimal(0)}));
        QVERIFY(ReadDocument(c, rules.kind(), no).value("EndTime").isNull());
        Required(UnAuditDocument(env.session(), inputs, first));
        QCOMPARE(RedFlushDocument(env.session(), inputs, second).refusal, Refused::CannotRedFlush);
    }

    void inputBillNeedsItsCheck()
    {
        Document doc = inputBill(QString(), {{Pen, QStringLiteral("1")}});
        QCOMPARE(SaveDocument(env.session(), InputCheckRules(), doc, SaveMode::New).refusal,
                 Refused::CheckNoEmpty);
    }
};

QTEST_GUILESS_MAIN(TestStocktaking)
#include "tst_stocktaking.moc"
