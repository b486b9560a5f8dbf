/*
 * Tests stock movements by driving bills through SaveDocument, AuditDocument, UnAuditDocument and
 * RedFlushDocument against a freshly created book, then reading CKCurrStore and JBGoods back with
 * SQL. The bills covered are allocations between two warehouses, other in-and-out bills, abandon
 * bills, opening stock and kit assembling or teardown. initTestCase builds the book once. init
 * runs before every test and empties the movement and stock tables, so each test starts from 100
 * pens and 100 inks in the first warehouse only, with negative stock forbidden. The
 * anonymous-namespace helpers build the bills and sum stock per warehouse, and the test slots
 * compare those sums after each step.
 */
#include "base/decimal.h"
#include "sql/connection.h"
#include "stock/kitbills.h"
#include "stock/stockmovements.h"
#include "support/bookvalues.h"
#include "support/clients.h"
#include "support/failfast.h"
#include "support/testenv.h"
#include "support/tradefixture.h"

#include <QtTest>

namespace
{

using namespace TradeFixture;

// Has no CKCurrStore rows until a movement puts goods there, so its sums start from COALESCE's
// zero.
const QString Second = QStringLiteral("1111000002"); // a second warehouse
// Registered in initTestCase with InOutFlag 0 (receipt), while IssueType is registered with
// InOutFlag 1 (issue).
constexpr int ReceiptType = 1;                       // business types of other in-and-out bills
constexpr int IssueType = 3;

// Sums over every CKCurrStore row for the pair, and COALESCE turns "no row" into 0 rather than
// NULL.
Decimal stockIn(Connection& c, const QString& store, const QString& goods = Pen)
{
    return decimalOf(c,
                     QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore WHERE "
                                    "StoreNo = ? AND GoodsNo = ?"),
                     {store, goods});
}

// Reads the written-off pens of a warehouse; only abandon bills are expected to raise it, by 10 in
// the lifeCycle case.
Decimal lostIn(Connection& c, const QString& store)
{
    return decimalOf(c,
                     QStringLiteral("SELECT COALESCE(SUM(LoseQty), 0) FROM CKCurrStore WHERE "
                                    "StoreNo = ? AND GoodsNo = ?"),
                     {store, Pen});
}

// A movement of `quantity` pens (and one ink): an allocation from the first
// warehouse to the second, or an other in-and-out / abandon bill of the first.
Document movement(MovementKind kind, int quantity, int inOutFlag = 0, bool back = false)
{
    // The master carries the columns of all three movement kinds, and the ones a kind does not use
    // stay unset.
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", "StoreNo", "OutStoreNo", "InStoreNo",
                            "InOutFlag", "InOutTypeNo", "CKAmount", "Amount"});
    doc.master.appendRow();
    // The order number given here is not the one stored: tests take the real one from the save
    // outcome.
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", QDate(2026, 12, 5));
    if (kind == MovementKind::Allocation) {
        // With back set, the direction is reversed, from the second warehouse to the first, so the
        // concurrency test can move goods both ways.
        doc.master.setValue(0, "OutStoreNo", back ? Second : Store);
        doc.master.setValue(0, "InStoreNo", back ? Store : Second);
    } else {
        // Opening bills also land here, since every kind other than an allocation uses the single
        // StoreNo.
        doc.master.setValue(0, "StoreNo", Store);
    }
    if (kind == MovementKind::OtherInOut) {
        doc.master.setValue(0, "InOutFlag", inOutFlag);
        // Picks the type whose registered direction matches the flag: flag 1 gives IssueType,
        // anything else ReceiptType.
        doc.master.setValue(0, "InOutTypeNo", inOutFlag == 1 ? IssueType : ReceiptType);
    }
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"});
    // Always two lines: the pens first at row 0, which tests edit by row index, then one ink, both
    // at price 2.
    for (const auto& [goods, qty] : {std::pair{Pen, quantity}, std::pair{Ink, 1}}) {
        const int row = doc.lines.appendRow();
        // SerialNo is 1-based, so row 0 gets 1.
        doc.lines.setValue(row, "SerialNo", row + 1);
        doc.lines.setValue(row, "GoodsNo", goods);
        doc.lines.setValue(row, "Quantity", qty);
        doc.lines.setValue(row, "CKPrice", 2);
        // Line amounts are quantity times 2, so ten pens plus one ink give 20 + 2 = 22, the value
        // the red flush in lifeCycle negates.
        doc.lines.setValue(row, "CKAmount", 2 * qty);
    }
    return doc;
}

} // namespace

// Allocations, other in-and-out and abandon bills: stock per warehouse and the
// written-off quantities at audit, un-audit and red flush.
class TestStockMovements : public QObject
{
    Q_OBJECT
    TestEnv env;
    // Kept so that RunClients can log each concurrent client into the same book.
    QString book;

private Q_SLOTS:
    // Runs once for the whole class; the per-test stock reset is left to init.
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& c = env.book();
        TradeFixture::addTradeBasics(c);
        // Adds the second warehouse with fixed code and name, so allocations have a destination.
        c.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, "
                              "'W2', 'Second')"),
               {Second});
        TradeFixture::addKit(c);
        // Existing business types are removed so only the two used here exist, with the directions
        // that BusinessTypeDirection is checked against.
        c.exec(QStringLiteral("DELETE FROM JBSTInOutType"));
        c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag) VALUES "
                              "(?, 'Found', 0), (?, 'Damaged', 1)"),
               {ReceiptType, IssueType});
    }

    // Runs before every test slot, so no test depends on the stock another one left behind.
    void init()
    {
        Connection& c = env.book();
        // Each detail table is emptied before its master.
        for (const char* table : {"CKMoveDetail", "CKMove", "CKOtherInOutDetail", "CKOtherInOut",
                                  "CKLoseDetail", "CKLose", "CKCombineDetail", "CKCombine",
                                  "CKDepartDetail", "CKDepart", "CKCurrStore"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Only the first warehouse gets stock: 100 each of pens and inks, and no kits.
        for (const QString& goods : {Pen, Ink})
            c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES "
                                  "(?, ?, 100)"),
                   {Store, goods});
        // The ink costs 4 and every other goods 2, including pens and the kit; kitLines and the
        // assembled kit's cost of 8 rely on these prices.
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = CASE WHEN GoodsNo = ? THEN 4 ELSE 2 "
                              "END"),
               {Ink});
        // Forbids negative stock again, because shortages switches it on partway through.
        env.session().book.blnMinusStorage = false;
    }

    // Each kind audited, un-audited, audited again and red-flushed: the pens in
    // the two warehouses and the first one's written-off pens after each step.
    void lifeCycle_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("inOutFlag");
        QTest::addColumn<QList<int>>("audited"); // first, second, written off
        // Allocating 10 pens moves them 100 to 90 in the first warehouse and 0 to 10 in the
        // second, with nothing written off.
        QTest::newRow("allocation") << int(MovementKind::Allocation) << 0 << QList<int>{90, 10, 0};
        QTest::newRow("other in") << int(MovementKind::OtherInOut) << 0 << QList<int>{110, 0, 0};
        QTest::newRow("other out") << int(MovementKind::OtherInOut) << 1 << QList<int>{90, 0, 0};
        // Abandoning 10 pens lowers the stock to 90 and records the 10 as written off.
        QTest::newRow("abandon") << int(MovementKind::Abandon) << 0 << QList<int>{90, 0, 10};
    }
    void lifeCycle()
    {
        QFETCH(int, kind);
        QFETCH(int, inOutFlag);
        QFETCH(QList<int>, audited);
        Connection& c = env.book();
        const StockMovementRules rules{MovementKind(kind)};
        // Returns the three values in the order the audited column lists them, so one QCOMPARE
        // checks all of them.
        auto state = [&] {
            return QList<Decimal>{stockIn(c, Store), stockIn(c, Second), lostIn(c, Store)};
        };
        const QList<Decimal> before = state();
        const QList<Decimal> after{Decimal(audited[0]), Decimal(audited[1]), Decimal(audited[2])};
        // Ten pens per bill, which produces the 90, 110 and 10 figures in the data rows.
        Document doc = movement(MovementKind(kind), 10, inOutFlag);
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(state(), after);
        // A second audit of the same bill is refused and must leave the stock untouched.
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::AlreadyAudited);
        Required(UnAuditDocument(env.session(), rules, no));
        // Un-auditing has to restore exactly the state from before the first audit.
        QCOMPARE(state(), before);
        // A bill that is no longer audited cannot be un-audited a second time.
        QVERIFY(!UnAuditDocument(env.session(), rules, no).ok);
        // Audited once more so that the red flush acts on an audited bill.
        Required(AuditDocument(env.session(), rules, no));
        const QString red = Required(RedFlushDocument(env.session(), rules, no)).orderNo;
        // The red copy cancels the audit's effect, so the stock returns to the starting values.
        QCOMPARE(state(), before);
        // The red copy's master amount is read from the kind's own master table: the 22 of the
        // lines, negated.
        QCOMPARE(decimalOf(c,
                           QStringLiteral("SELECT CKAmount FROM %1 WHERE OrderNo = ?")
                               .arg(rules.kind().masterTable),
                           {red}),
                 Decimal(-22));
        QCOMPARE(RedFlushDocument(env.session(), rules, no).refusal, Refused::AlreadyRedFlushed);
    }

    // With negative stock forbidden a movement beyond the stock is refused naming
    // the goods and moves nothing; allowed, the stock goes below zero.
    void shortages()
    {
        Connection& c = env.book();
        const StockMovementRules rules{MovementKind::Allocation};
        // 150 pens exceed the 100 in stock, while the single ink line would fit on its own.
        Document doc = movement(MovementKind::Allocation, 150);
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        const DocumentOutcome refused = AuditDocument(env.session(), rules, no);
        QCOMPARE(refused.refusal, Refused::NegativeStock);
        QVERIFY2(refused.error.contains(QStringLiteral("Goods 1")), qPrintable(refused.error));
        QCOMPARE(stockIn(c, Store), Decimal(100));
        // The ink stays at 100 too, which shows the whole bill was refused, not only the pen line.
        QCOMPARE(stockIn(c, Second), Decimal());
        QCOMPARE(stockIn(c, Store, Ink), Decimal(100));
        // Once negative stock is allowed, the same saved bill audits: 100 - 150 leaves -50 pens.
        env.session().book.blnMinusStorage = true;
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(stockIn(c, Store), Decimal(-50));
    }

    // A kit's component lines from its definition, scaled from one base both ways.
    void kitLines()
    {
        Connection& c = env.book();
        // Three sets give 6 pens, two per set, and 3 inks priced at the ink's cost of 4.
        const RecordSet three = KitComponentLines(c, Kit, Decimal(3));
        QCOMPARE(three.rowCount(), 2);
        QCOMPARE(Decimal::fromVariant(three.value(0, "Quantity")), Decimal(6));  // pens
        QCOMPARE(Decimal::fromVariant(three.value(1, "CKAmount")), Decimal(12)); // 3 inks at 4
        // Rescaling from 3 sets to 7 multiplies each quantity by 7/3, so the 6 pens become 14.
        const RecordSet seven =
            ScaledKitLines(three, Decimal(3), Decimal(7), Refused::AssemblingQuantityZero);
        QCOMPARE(Decimal::fromVariant(seven.value(0, "Quantity")), Decimal(14));
        // Scaling to the same number of sets must return the quantities unchanged.
        const RecordSet back =
            ScaledKitLines(three, Decimal(3), Decimal(3), Refused::AssemblingQuantityZero);
        for (int row = 0; row < three.rowCount(); ++row)
            QCOMPARE(back.value(row, "Quantity"), three.value(row, "Quantity"));
        // A target of zero sets throws a Refusal instead of returning lines.
        QVERIFY_THROWS_EXCEPTION(
            Refusal, ScaledKitLines(three, Decimal(3), Decimal(), Refused::AssemblingQuantityZero));
    }

    // Assembling three sets at their components' cost, taking one apart again,
    // and the assembly's red flush; a teardown beyond the sets in stock is refused.
    void assemblingAndTeardown()
    {
        Connection& c = env.book();
        // Builds, saves and returns the number of an assembling or teardown bill for the kit; the
        // component lines come from KitComponentLines for that number of sets.
        auto kitBill = [&](KitBill which, int sets) {
            Document doc;
            doc.master = RecordSet(
                {"OrderNo", "OrderDate", "StoreNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"});
            doc.master.appendRow();
            doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
            doc.master.setValue(0, "OrderDate", QDate(2026, 12, 6));
            doc.master.setValue(0, "StoreNo", Store);
            doc.master.setValue(0, "GoodsNo", Kit);
            doc.master.setValue(0, "Quantity", sets);
            doc.master.setValue(0, "CKPrice", 8);
            doc.lines = KitComponentLines(c, Kit, Decimal(sets));
            const KitBillRules rules(which);
            return Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        };
        const KitBillRules assembling(KitBill::Assembling);
        const KitBillRules teardown(KitBill::Teardown);
        // Three sets use 6 pens and 3 inks, so pens go 100 to 94 and inks to 97.
        const QString built = kitBill(KitBill::Assembling, 3);
        Required(AuditDocument(env.session(), assembling, built));
        QCOMPARE(stockIn(c, Store, Kit), Decimal(3));
        QCOMPARE(stockIn(c, Store), Decimal(94));
        QCOMPARE(stockIn(c, Store, Ink), Decimal(97));
        // The kit costs 8 per set: 2 pens at 2 plus 1 ink at 4.
        QCOMPARE(costPriceOf(c, Kit), Decimal(8));

        // Taking one set apart returns its 2 pens, 94 to 96, and leaves 2 kits.
        const QString apart = kitBill(KitBill::Teardown, 1);
        Required(AuditDocument(env.session(), teardown, apart));
        QCOMPARE(stockIn(c, Store, Kit), Decimal(2));
        QCOMPARE(stockIn(c, Store), Decimal(96));
        // Five sets would need more than the 2 kits left, so the audit is refused and the error
        // names the kit.
        const QString tooMany = kitBill(KitBill::Teardown, 5);
        const DocumentOutcome refused = AuditDocument(env.session(), teardown, tooMany);
        QCOMPARE(refused.refusal, Refused::NegativeStockOnHand);
        QVERIFY2(refused.error.contains(QStringLiteral("Writing set")), qPrintable(refused.error));
        // After this un-audit there are 3 kits and 94 pens again, so all three sets can be torn
        // down next.
        Required(UnAuditDocument(env.session(), teardown, apart));

        // Un-auditing the assembly while its sets are gone would take them below
        // zero: refused where negative stock is forbidden.
        const QString allApart = kitBill(KitBill::Teardown, 3);
        // This leaves no kits in stock, so un-auditing the assembly would need -3 kits.
        Required(AuditDocument(env.session(), teardown, allApart));
        QCOMPARE(UnAuditDocument(env.session(), assembling, built).refusal,
                 Refused::NegativeStockOnHand);
        QCOMPARE(stockIn(c, Store, Kit), Decimal());
        // The teardown is undone first so the assembly's red copy has three kits to remove.
        Required(UnAuditDocument(env.session(), teardown, allApart));
        Required(RedFlushDocument(env.session(), assembling, built));
        QCOMPARE(stockIn(c, Store, Kit), Decimal());
        // With the assembly red-flushed, every component is back at its starting 100.
        QCOMPARE(stockIn(c, Store), Decimal(100));
        QCOMPARE(stockIn(c, Store, Ink), Decimal(100));
    }

    // Opening stock of 2 pens at 8 over 8 pens at 3 leaves 10 at 4; its un-audit
    // and its red copy take the cost back out as well: 8 at 3 again.
    void openingStockMovesTheCostBothWays()
    {
        Connection& c = env.book();
        // 8 pens at 3 make a stock value of 24 before the opening bill.
        c.exec(QStringLiteral("UPDATE CKCurrStore SET Quantity = 8 WHERE GoodsNo = ?"), {Pen});
        c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 3 WHERE GoodsNo = ?"), {Pen});
        const StockMovementRules rules{MovementKind::Opening};
        // Row 0 is the pen line, now 2 pens at 8; the ink line keeps its defaults.
        Document doc = movement(MovementKind::Opening, 2);
        doc.lines.setValue(0, "CKPrice", 8);
        doc.lines.setValue(0, "CKAmount", 16);
        const QString no = Required(SaveDocument(env.session(), rules, doc, SaveMode::New)).orderNo;
        Required(AuditDocument(env.session(), rules, no));
        QCOMPARE(stockIn(c, Store), Decimal(10));
        // (24 + 16) / (8 + 2) = 4 per pen.
        QCOMPARE(costPriceOf(c, Pen), Decimal(4));
        // An opening bill has its own refusal on a second audit, separate from AlreadyAudited.
        QCOMPARE(AuditDocument(env.session(), rules, no).refusal, Refused::OpeningAlreadyAudited);
        Required(UnAuditDocument(env.session(), rules, no));
        QCOMPARE(stockIn(c, Store), Decimal(8));
        // Un-auditing removes 16 of value and 2 pens: 24 / 8 = 3.
        QCOMPARE(costPriceOf(c, Pen), Decimal(3));
        Required(AuditDocument(env.session(), rules, no));
        Required(RedFlushDocument(env.session(), rules, no));
        QCOMPARE(stockIn(c, Store), Decimal(8));
        QCOMPARE(costPriceOf(c, Pen), Decimal(3));
    }

    // checkDocument is called on the rules alone for the first three cases, while the
    // type-direction case goes through SaveDocument with the session.
    void checksBeforeSaving()
    {
        const StockMovementRules allocation{MovementKind::Allocation};
        Document same = movement(MovementKind::Allocation, 1);
        // Points the allocation back at its own source warehouse.
        same.master.setValue(0, "InStoreNo", Store);
        QCOMPARE(allocation.checkDocument(same), Refused::SameStoreMove);
        Document noStore = movement(MovementKind::Abandon, 1);
        noStore.master.setValue(0, "StoreNo", QVariant());
        QCOMPARE(StockMovementRules(MovementKind::Abandon).checkDocument(noStore),
                 Refused::AbandonStoreEmpty);
        Document noType = movement(MovementKind::OtherInOut, 1);
        noType.master.setValue(0, "InOutTypeNo", QVariant());
        QCOMPARE(StockMovementRules(MovementKind::OtherInOut).checkDocument(noType),
                 Refused::BusinessTypeEmpty);
        Document wrongType = movement(MovementKind::OtherInOut, 1, 1);
        // An issue bill (flag 1) given the receipt type is refused for its direction.
        wrongType.master.setValue(0, "InOutTypeNo", ReceiptType);
        QCOMPARE(SaveDocument(env.session(), StockMovementRules(MovementKind::OtherInOut),
                              wrongType, SaveMode::New)
                     .refusal,
                 Refused::BusinessTypeDirection);
    }

    // Eight clients move the same goods back and forth between two warehouses at
    // once with negative stock forbidden: no error but a refused shortage reaches
    // them, the total never changes and no warehouse goes below zero.
    void concurrentAllocationsBothWays()
    {
        // Without PostgreSQL, the test is skipped.
        if (!env.isPostgres())
            QSKIP("several clients at once need the server");
        Connection& c = env.book();
        const QList<QStringList> errors =
            RunClients(env, book, 8, [&](Session& session, int client, QStringList& errors) {
                const StockMovementRules rules{MovementKind::Allocation};
                for (int i = 0; i < 6; ++i) {
                    // The direction alternates with client + i, so at any step half the clients
                    // push goods forward and half push them back.
                    Document doc = movement(MovementKind::Allocation, 30, 0, (client + i) % 2);
                    const DocumentOutcome saved = SaveDocument(session, rules, doc, SaveMode::New);
                    if (!saved.ok) {
                        errors << saved.error;
                        continue;
                    }
                    const DocumentOutcome audit = AuditDocument(session, rules, saved.orderNo);
                    // A NegativeStock refusal is an expected outcome when a warehouse runs short;
                    // any other failure is collected as an error.
                    if (!audit.ok && audit.refusal != Refused::NegativeStock)
                        errors << audit.error;
                }
            });
        for (const QStringList& e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e.join(u'|')));
        // Allocations only move goods, so the two warehouses together must still hold the starting
        // 100.
        QCOMPARE(stockIn(c, Store) + stockIn(c, Second), Decimal(100));
        QCOMPARE(stockIn(c, Store, Ink) + stockIn(c, Second, Ink), Decimal(100));
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM CKCurrStore WHERE Quantity < 0")));
        // At least one allocation must have been audited, or the checks above would pass
        // trivially.
        QVERIFY(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM CKMove WHERE CheckFlag = 1")).toInt() >
            0);
    }
};

// Provides main() for the test without a GUI application; the .moc include after it is needed
// because Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestStockMovements)
#include "tst_stockmovements.moc"
