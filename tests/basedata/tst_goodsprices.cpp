/*
 * Tests SaveGoodsPrices, which takes a list of price changes per goods and writes them together.
 * Each change is a goods key, a goods code and, for each price column, the value as read and the
 * value typed. Before each test, init rebuilds three goods rows. Each test then calls the service
 * through the environment's session and reads the columns back with plain SQL, checking the stored
 * prices, whether DownLogNo moved and whether one line was added to XTUserLog. The tests cover a
 * mixed successful save, single failures that must leave every row untouched, several failures
 * reported together, and the right and column checks.
 */
#include "base/decimal.h"
#include "basedata/goodsprices.h"
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

// Goods keys shared by all tests; init recreates the rows under these keys, so a test may change
// or delete them freely.
const QString Pen = QStringLiteral("1111000001");
const QString Ink = QStringLiteral("1111000002");
const QString Pad = QStringLiteral("1111000003");

// Brace-initialises a GoodsPriceChange in the order key, code, edits; an empty code is allowed and
// makes failure messages name the goods by its key.
GoodsPriceChange change(const QString& goodsNo, const QString& code,
                        const QList<GoodsPriceEdit>& prices)
{
    return {goodsNo, code, prices};
}

} // namespace

// Saving many goods' selling prices at once: all or nothing, each failing goods
// named with its reason, and only what was typed over written.
class TestGoodsPrices : public QObject
{
    Q_OBJECT
    TestEnv env;

    // Reads one column of one goods row straight from the book, past the service; the column name
    // is pasted into the SQL text, and every call here passes a fixed literal.
    QVariant stored(const QString& goodsNo, const char* column)
    {
        return env.book().scalar(
            QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo = ?").arg(QLatin1String(column)),
            {goodsNo});
    }
    // Lets tests compare prices as Decimal values; cleared prices are checked with
    // stored().isNull() rather than through this.
    Decimal price(const QString& goodsNo, const char* column)
    {
        return Decimal::fromVariant(stored(goodsNo, column));
    }
    // Row count of the user log; a successful save is expected to add exactly one line for the
    // whole batch, and a refused one none.
    int logLines()
    {
        return env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toInt();
    }

private Q_SLOTS:
    // One fresh book for the whole class, logged in as the administrator, so env.session() holds
    // every right unless a test asks for another operator's session.
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    // Pen P01, ink P02 and pad P03, each selling at 10 with a member price of 9.
    void init()
    {
        Connection& c = env.book();
        // Emptying the table first means each test starts from exactly these three rows.
        c.exec(QStringLiteral("DELETE FROM JBGoods"));
        // DownLogNo starts at 1 so a changed goods shows as a value above 1, and SPriceLevel1
        // starts NULL so a price typed into an empty column can be checked.
        for (const auto& [no, code] :
             {std::pair{Pen, "P01"}, std::pair{Ink, "P02"}, std::pair{Pad, "P03"}})
            c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, "
                                  "MemberPrice, SPriceLevel1, DownLogNo) VALUES (?, ?, ?, 10, 9, "
                                  "NULL, 1)"),
                   {no, QLatin1String(code), QString(QStringLiteral("Goods ") + code)});
    }

    void savesTheTypedPricesOfSeveralGoodsTogether()
    {
        // Taken before anything else runs, so the single extra line can only come from the save.
        const int logBefore = logLines();
        // Another user changes what this one does not type over, after it was read.
        env.book().exec(
            QStringLiteral("UPDATE JBGoods SET MemberPrice = 8.5 WHERE GoodsNo IN (?, ?)"),
            {Pen, Pad});
        // Each edit is column, value as read, value typed. Pen: " 12.345 " is stored as 12.345 and
        // SPriceLevel1 goes from NULL to 11. Ink: an empty SRefPrice is cleared and MemberPrice
        // becomes 0. Pad: "10.00" equals the 10 it read, so it is no change, which makes
        // goodsWritten 2.
        const GoodsPriceOutcome out = SaveGoodsPrices(
            env.session(),
            {change(Pen, "P01", {{"SRefPrice", "10", " 12.345 "}, {"SPriceLevel1", {}, "11"}}),
             change(Ink, "P02", {{"SRefPrice", "10.000000", ""}, {"MemberPrice", 9, 0}}),
             // typed back to what it was: no change
             change(Pad, "P03", {{"SRefPrice", 10, "10.00"}})});
        QVERIFY2(out.ok, qPrintable(out.message()));
        QCOMPARE(out.goodsWritten, 2);

        QCOMPARE(price(Pen, "SRefPrice"), Decimal::fromString(QStringLiteral("12.345")));
        QCOMPARE(price(Pen, "SPriceLevel1"), Decimal(11));
        // MemberPrice was not among the pen's edits, so the 8.5 another user wrote after the read
        // survives.
        QCOMPARE(price(Pen, "MemberPrice"), Decimal::fromString(QStringLiteral("8.5")));
        QVERIFY(stored(Ink, "SRefPrice").isNull()); // cleared
        // A typed 0 is stored as zero, not NULL, unlike the empty SRefPrice just above.
        QVERIFY(!stored(Ink, "MemberPrice").isNull());
        QCOMPARE(price(Ink, "MemberPrice"), Decimal(0));
        // The pad's only edit matched what it read, so its row, including the 8.5 written
        // meanwhile, is left alone.
        QCOMPARE(price(Pad, "MemberPrice"), Decimal::fromString(QStringLiteral("8.5")));
        // Terminals download the goods whose prices changed, and only those.
        QVERIFY(stored(Pen, "DownLogNo").toInt() > 1);
        QVERIFY(stored(Ink, "DownLogNo").toInt() > 1);
        // The pad had no real change, so terminals are not told to download it.
        QCOMPARE(stored(Pad, "DownLogNo").toInt(), 1);
        // Two goods written, but only one log line for the batch.
        QCOMPARE(logLines(), logBefore + 1);
    }

    // Each row gives the ink's typed standard selling price, optional SQL run first with the ink's
    // key as its one parameter, the expected refusal code as an int, and the exact message.
    void oneFailingGoodsWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meanwhile"); // SQL another user runs on the ink first
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number")
            << "12,5"
            << "" << int(Refused::PriceNotNumber)
            << "P02: the Standard selling price \"12,5\" is not a number.";
        QTest::newRow("negative") << "-0.01"
                                  << "" << int(Refused::PriceNegative)
                                  << "P02: the Standard selling price can not be negative.";
        // The row is gone, yet the message names the goods by the code P02 carried in the change.
        QTest::newRow("deleted meanwhile")
            << "7"
            << "DELETE FROM JBGoods WHERE GoodsNo = ?" << int(Refused::GoodsGone)
            << "The goods P02 no longer exists.";
        // The value read, "10", no longer matches the stored 10.5, so the save is refused and the
        // message quotes the current value.
        QTest::newRow("same price changed meanwhile")
            << "7"
            << "UPDATE JBGoods SET SRefPrice = 10.5 WHERE GoodsNo = ?"
            << int(Refused::PriceChangedMeanwhile)
            << "P02: the Standard selling price was changed by another user meanwhile (now 10.5).";
    }

    void oneFailingGoodsWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, meanwhile);
        QFETCH(int, refusal);
        QFETCH(QString, message);
        // An empty cell means nothing is run before the save.
        if (!meanwhile.isEmpty())
            env.book().exec(meanwhile, {Ink});
        const int logBefore = logLines();
        // The pen's change is fine and comes first in key order; the pad's too.
        const GoodsPriceOutcome out =
            SaveGoodsPrices(env.session(), {change(Pad, "P03", {{"MemberPrice", "9", "5"}}),
                                            change(Ink, "P02", {{"SRefPrice", "10", typed}}),
                                            change(Pen, "P01", {{"SRefPrice", "10", "20"}})});
        // The pad and pen changes are valid, but with the ink failing the outcome lists only the
        // ink and writes neither of the others.
        QVERIFY(!out.ok);
        QCOMPARE(out.goodsWritten, 0);
        QCOMPARE(out.failures.size(), 1);
        QCOMPARE(out.failures[0].goodsNo, Ink);
        QCOMPARE(int(out.failures[0].refusal), refusal);
        QCOMPARE(out.message(), message);
        // Pen price, pad member price, pen DownLogNo and the log all stay as they were: nothing of
        // the batch is kept.
        QCOMPARE(price(Pen, "SRefPrice"), Decimal(10));
        QCOMPARE(price(Pad, "MemberPrice"), Decimal(9));
        QCOMPARE(stored(Pen, "DownLogNo").toInt(), 1);
        QCOMPARE(logLines(), logBefore);
    }

    // Every failing goods is reported, not only the first; one without a code is
    // named by its key.
    void everyFailureIsReported()
    {
        // The pen is deleted first and passed with an empty code, so its failure is named by the
        // key 1111000001.
        env.book().exec(QStringLiteral("DELETE FROM JBGoods WHERE GoodsNo = ?"), {Pen});
        const GoodsPriceOutcome out = SaveGoodsPrices(
            env.session(),
            {change(Pad, "P03", {{"SRefPrice", "10", "30"}, {"SPriceLevel4", "0", "abc"}}),
             change(Pen, QString(), {{"SRefPrice", "10", "3"}})});
        QVERIFY(!out.ok);
        // Both failures appear, separated by a newline, the pad's first; the pad's valid SRefPrice
        // edit in the same change is not written either.
        QCOMPARE(out.message(), QStringLiteral("P03: the Selling price 4 \"abc\" is not a number.\n"
                                               "The goods 1111000001 no longer exists."));
        QCOMPARE(price(Pad, "SRefPrice"), Decimal(10));
    }

    void onlySellingPricesWithTheEditRight()
    {
        Connection& c = env.book();
        // Of the two operators, only the editor holds right 03 on this module. The viewer's save
        // must be refused with NotAuthorized and leave the price at 10, while the editor's save
        // goes through.
        const int module = moduleIdOf(c, QStringLiteral("frmSetGoodsPrice"));
        QVERIFY(module > 0);
        const QString viewer = QStringLiteral("1111000060");
        const QString editor = QStringLiteral("1111000061");
        addTestOperator(c, viewer);
        addTestOperator(c, editor);
        grantRights(c, viewer, module, {QStringLiteral("01")});
        grantRights(c, editor, module, {QStringLiteral("01"), QStringLiteral("03")});
        const QList<GoodsPriceChange> raise{change(Pen, "P01", {{"SRefPrice", "10", "11"}})};
        QCOMPARE(refusalOf([&] { SaveGoodsPrices(env.sessionAs(viewer), raise); }),
                 Refused::NotAuthorized);
        QCOMPARE(price(Pen, "SRefPrice"), Decimal(10));
        QVERIFY(SaveGoodsPrices(env.sessionAs(editor), raise).ok);
        QCOMPARE(price(Pen, "SRefPrice"), Decimal(11));

        // The grid's columns are the book's data: a cost typed into it is never written.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            SaveGoodsPrices(env.session(), {change(Pen, "P01", {{"CostPrice", {}, "1"}})}));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file is included after
// the test main.
QTEST_GUILESS_MAIN(TestGoodsPrices)
#include "tst_goodsprices.moc"
