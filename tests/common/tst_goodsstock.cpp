/*
 * Checks the goods price, stock and flag lookups against a small book. initTestCase fills goods,
 * partners, warehouses, purchase and sale bills, and stock rows once. costPrice, storeQty and
 * flags only read that data, so they depend on it running first. addBill writes one bill header
 * plus one G1 detail line per price.
 */
#include "common/goodsstock.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

// Goods G1 with purchase bills from suppliers S1 and S2 and sales bills to
// clients K1 and K2; stock of G1 and G2 in warehouses W1 and W2.
class TestGoodsStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void costPrice_data();
    void costPrice();
    void storeQty();
    void flags();

private:
    void addBill(const char* table, const char* partnerColumn, const char* orderNo,
                 const QString& date, const char* partner, const QList<const char*>& prices);
    TestEnv env;
};

// Writes the header with a NULL date when date is empty. It then writes one detail line per price,
// each for one unit of G1, with SerialNo counting from 1 in list order.
void TestGoodsStock::addBill(const char* table, const char* partnerColumn, const char* orderNo,
                             const QString& date, const char* partner,
                             const QList<const char*>& prices)
{
    Connection& c = env.book();
    c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2) VALUES (?, ?, ?)")
               .arg(QLatin1String(table), QLatin1String(partnerColumn)),
           {QLatin1String(orderNo),
            date.isEmpty() ? QVariant() : QVariant(QDate::fromString(date, Qt::ISODate)),
            QLatin1String(partner)});
    int serial = 0;
    for (const char* price : prices)
        c.exec(QStringLiteral("INSERT INTO %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, Price) "
                              "VALUES (?, ?, 'G1', 1, ?)")
                   .arg(QLatin1String(table)),
               {QLatin1String(orderNo), ++serial,
                Decimal::fromString(QLatin1String(price)).toVariant()});
}

void TestGoodsStock::initTestCase()
{
    const QString book = env.createBook();
    env.loginAsAdmin(book);
    Connection& c = env.book();
    c.exec(QStringLiteral(
        "INSERT INTO JBGoods (GoodsNo, GoodsCode, CostPrice, MaxBPrice, MinSPrice, DiscountFlag, "
        "NewFlag)"
        " VALUES ('G1', 'g1', 10.5, 20.125, 8.01, 1, 1), ('G2', 'g2', 0, 0, 0, 0, 0)"));
    c.exec(QStringLiteral(
        "INSERT INTO JBSupplier (SupplierNo, SupplierCode) VALUES ('S1', 's1'), ('S2', 's2')"));
    c.exec(QStringLiteral(
        "INSERT INTO JBClient (ClientNo, ClientCode) VALUES ('K1', 'k1'), ('K2', 'k2')"));
    c.exec(QStringLiteral(
        "INSERT INTO JBStore (StoreNo, StoreCode) VALUES ('W1', 'w1'), ('W2', 'w2')"));
    // Same date on JH2 and JH3: the later number wins. JH0 has no date.
    addBill("CKJHCheck", "SupplierNo", "JH1", "2026-01-05", "S1", {"12.25", "0"});
    addBill("CKJHCheck", "SupplierNo", "JH3", "2026-02-01", "S1", {"13.5"});
    addBill("CKJHCheck", "SupplierNo", "JH2", "2026-02-01", "S2", {"11"});
    addBill("CKJHCheck", "SupplierNo", "JH0", "", "S2", {"99"});
    // XS1 has two lines, and its second line, 25.75, is the one the latest sale returns.
    addBill("CKXSCheck", "ClientNo", "XS1", "2026-03-01", "K1", {"30", "25.75"});
    addBill("CKXSCheck", "ClientNo", "XS2", "2026-01-01", "K2", {"40"});
    // Totals are 6.75 over all rows, 4.5 for W1 and 7.75 for G1; the negative G2 row counts in the
    // sums.
    c.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES"
                          " ('W1', 'G1', 5.5), ('W2', 'G1', 2.25), ('W1', 'G2', -1)"));
}

void TestGoodsStock::costPrice_data()
{
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    // Modes 1, 8 and 9 read CostPrice, MaxBPrice and MinSPrice from the goods record.
    QTest::newRow("1 cost price") << "" << 1 << "10.5";
    // JH3 and JH2 share the latest date, and JH3 wins by number. The undated JH0 is never the
    // latest, so for S2 the result is the 11 of JH2.
    QTest::newRow("2 latest purchase") << "" << 2 << "13.5";
    QTest::newRow("2 latest purchase of S2") << "S2" << 2 << "11";
    // The highest purchase counts the undated JH0, so 99 beats 13.5.
    QTest::newRow("3 highest purchase") << "" << 3 << "99";
    QTest::newRow("3 highest purchase of S1") << "S1" << 3 << "13.5";
    QTest::newRow("4 lowest positive purchase of S1") << "S1" << 4 << "12.25";
    QTest::newRow("5 latest sale") << "" << 5 << "25.75";
    QTest::newRow("5 latest sale of K2") << "K2" << 5 << "40";
    QTest::newRow("6 highest sale of K1") << "K1" << 6 << "30";
    QTest::newRow("7 lowest sale") << "" << 7 << "25.75";
    // A partner with no bills yields zero rather than failing.
    QTest::newRow("7 no bills of partner") << "K9" << 7 << "0";
    QTest::newRow("8 max purchase price") << "" << 8 << "20.125";
    QTest::newRow("9 min sale price") << "" << 9 << "8.01";
}

void TestGoodsStock::costPrice()
{
    QFETCH(QString, partner);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QCOMPARE(GetGoodsCostPrice(env.book(), partner, QStringLiteral("G1"), mode).toString(),
             expected);
    // Every mode returns zero for goods that do not exist.
    QCOMPARE(GetGoodsCostPrice(env.book(), partner, QStringLiteral("no such"), mode), Decimal(0));
}

void TestGoodsStock::storeQty()
{
    // Empty store and goods filter on neither: 5.5 + 2.25 - 1 = 6.75.
    QCOMPARE(GetStoreQty(env.book(), {}, {}).toString(), QStringLiteral("6.75"));
    QCOMPARE(GetStoreQty(env.book(), QStringLiteral("W1"), {}).toString(), QStringLiteral("4.5"));
    QCOMPARE(GetStoreQty(env.book(), {}, QStringLiteral("G1")).toString(), QStringLiteral("7.75"));
    QCOMPARE(GetStoreQty(env.book(), QStringLiteral("W2"), QStringLiteral("G1")).toString(),
             QStringLiteral("2.25"));
    QCOMPARE(GetStoreQty(env.book(), QStringLiteral("W2"), QStringLiteral("G2")), Decimal(0));
    // The store name is compared as a bound value, so a quoted string matches no row.
    QCOMPARE(GetStoreQty(env.book(), QStringLiteral("W1' OR '1'='1"), {}), Decimal(0));
    // Modes outside 1 to 9 throw std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             GetGoodsCostPrice(env.book(), {}, QStringLiteral("G1"), 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             GetGoodsCostPrice(env.book(), {}, QStringLiteral("G1"), 10));
}

void TestGoodsStock::flags()
{
    // Expected flags of G1 for kinds 1 to 5. Every flag column of G2 is zero, so G2 is false for
    // every kind.
    const QList<bool> g1{false, true, false, false, true};
    for (int kind = 1; kind <= 5; ++kind) {
        QCOMPARE(GetGoodsFlag(env.book(), QStringLiteral("G1"), kind), g1[kind - 1]);
        QVERIFY(!GetGoodsFlag(env.book(), QStringLiteral("G2"), kind));
    }
    // Kind 6 is out of range and throws.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             GetGoodsFlag(env.book(), QStringLiteral("G1"), 6));
}

QTEST_GUILESS_MAIN(TestGoodsStock)
#include "tst_goodsstock.moc"
