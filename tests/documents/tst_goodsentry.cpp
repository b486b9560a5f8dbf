/*
 * Tests entering goods into document lines against a fresh book. Covered here are typed lookup,
 * FillGoodsLine, default prices and cost coefficients, scanning by EnterBarCode and the panel,
 * stocktake counting, text and sheet import, and SearchGoodsLine. initTestCase sets the
 * catalogue's cost coefficients, saves five goods with extra barcodes, adds suppliers and clients
 * with price levels, and writes earlier purchase and sales bills; every test reads that data. init
 * resets both price-rule options on the shared session before each test. Lines are RecordSets
 * whose blank rows carry only a SerialNo, and dump turns chosen columns into one "Column=value"
 * string so a whole line is compared at once.
 */
#include "basedata/goods.h"
#include "book/catalog.h"
#include "documents/defaultprice.h"
#include "documents/goodsentry.h"
#include "documents/linerow.h"
#include "sql/connection.h"
#include "sql/recordset.h"
#include "support/testenv.h"

#include <QtTest>

// Entering goods into document lines: typed codes, barcodes by panel and file,
// spreadsheet rows, default prices and finding a line again.
class TestGoodsEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds the shared book, catalogue coefficients, goods, partners and bills that every test
    // depends on.
    void initTestCase();
    // Runs before each test to undo price-rule changes other tests make on the shared session.
    void init();
    void typedTextFindsGoods_data();
    void typedTextFindsGoods();
    void fillCopiesGoodsAndPricesTheLine();
    void defaultPrice_data();
    void defaultPrice();
    void costCoefficientFromCatalogue();
    void scanningAddsToTheGoodsLine();
    void unitBarCodesCountInBaseUnits();
    void panelChecks_data();
    void panelChecks();
    void stocktakeCountsRealQuantity();
    void textImport();
    void textImportRefusals();
    void sheetImportReplacesLines();
    void searchGoods_data();
    void searchGoods();

private:
    // Saves one goods item and records its GoodsNo under the first value given, which every caller
    // makes the GoodsCode.
    QString addGoods(const ColumnValues& values);
    // A purchase-order window context for supplier P1, with no store.
    GoodsEntryContext purchase() const;
    // Builds an empty line set with the document line columns and the given number of blank rows.
    RecordSet purchaseLines(int blankRows) const;
    // QMap::value returns an empty string for a code that was never saved.
    QString goodsNo(const QString& code) const { return m_goods.value(code); }

    TestEnv env;
    QString book;
    QMap<QString, QString> m_goods; // code -> GoodsNo
};

namespace
{

// Null becomes "<null>" so that it stays distinct from an empty string. Decimal and double values
// both go through Decimal, so either kind prints the way the expected strings are written, such as
// 2.5.
QString text(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (v.userType() == qMetaTypeId<Decimal>() || v.typeId() == QMetaType::Double)
        return Decimal::fromVariant(v).toString();
    return v.toString();
}

// "Column=value ..." of the row for the given columns.
QString dump(const RecordSet& lines, int row, const QString& columns)
{
    QStringList items;
    for (const QString& column : columns.split(u' ', Qt::SkipEmptyParts))
        items << column + u'=' + text(lines.value(row, column));
    return items.join(u' ');
}

// Counts the lines holding one goods item. A rescan must add to an existing line rather than open
// a second one.
int linesOfGoods(const RecordSet& lines, const QString& goodsNo)
{
    int count = 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        count += lines.value(row, QStringLiteral("GoodsNo")).toString() == goodsNo ? 1 : 0;
    return count;
}

// Keeps only the message texts, so they can be compared as one string list.
QStringList textsOf(const QList<LineMessage>& messages)
{
    QStringList out;
    for (const LineMessage& m : messages)
        out << m.text;
    return out;
}

// The quantity, unit and price columns that unitBarCodesCountInBaseUnits compares after each scan.
const QString Amounts = QStringLiteral("Quantity Unit UnitRate UnitQuantity MixUnit Price "
                                       "UnitPrice BuyAmount");

} // namespace

QString TestGoodsEntry::addGoods(const ColumnValues& values)
{
    GoodsSave save;
    save.values = values;
    const GoodsOutcome out = SaveGoods(env.session(), save);
    // Later tests look goods up by code, so a failed save ends the whole run instead of letting
    // later tests fail in confusing ways.
    if (!out.ok)
        qFatal("goods not saved: %s", qPrintable(out.message));
    m_goods.insert(values.first().second.toString(), out.goodsNo);
    return out.goodsNo;
}

void TestGoodsEntry::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
    Connection& c = env.book();
    {
        // This second connection to the catalogue database is scoped to the block and ends there.
        // The book's own connection c stays in use.
        Connection catalog(QStringLiteral("goodsentry-catalog"));
        QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
        // The book's account number, found by its database name, is stored in the session, where
        // CostPriceCoefficient reads it later.
        env.session().book.intAccountNo = Catalog::findByDbName(catalog, book)->accountNo;
        // A100's CostPrice of 2 turns these into cost-based prices: 2 × 1.5 = 3 on the purchase
        // side and 2 × 1.2 = 2.4 on the sales side.
        catalog.exec(QStringLiteral("UPDATE AccountInfo SET CPriceX = 1.5, CPriceY = 1.2 "
                                    "WHERE AccountNo = ?"),
                     {env.session().book.intAccountNo});
    }
    // Pairs a column name with its value to form the entries of a ColumnValues list.
    auto v = [](const char* column, const QVariant& value) {
        return std::pair<QString, QVariant>(QLatin1String(column), value);
    };
    // Z9 is saved first and is named like K1's code.
    addGoods({v("GoodsCode", "Z9"), v("GoodsName", "K1")});
    addGoods({v("GoodsCode", "K1"), v("GoodsName", "Kiwi"), v("BaseUnit", "kg")});
    // Apple's units are pcs as base, half (2 to a pcs) and box (12 pcs). Its purchase reference is
    // 2.5 and its sales reference 4. It has a purchase level-2 price of 2.2 and a sales level-1
    // price of 3.6.
    addGoods({v("GoodsCode", "A100"), v("GoodsName", "Apple"), v("BarCode", "6901"),
              v("Model", "M-1"), v("ProduceArea", "North"), v("BaseUnit", "pcs"),
              v("SmallUnit", "half"), v("SmallUnitQty", 2), v("BigUnit", "box"),
              v("BigUnitQty", 12), v("BRefPrice", "2.5"), v("SRefPrice", 4),
              v("BPriceLevel2", "2.2"), v("SPriceLevel1", "3.6")});
    // DiscountFlag 1 is what makes sheetImportReplacesLines keep Banana's discount at 100.
    addGoods({v("GoodsCode", "B300"), v("GoodsName", "Banana"), v("BarCode", "6902"),
              v("BaseUnit", "pcs"), v("BRefPrice", 1), v("DiscountFlag", 1)});
    // Stopped goods: typed entry and scans of its code or barcodes must find nothing.
    addGoods({v("GoodsCode", "S1"), v("GoodsName", "Stopped"), v("BarCode", "6909"),
              v("BaseUnit", "pcs"), v("BigUnit", "box"), v("BigUnitQty", 6), v("StopFlag", 1)});
    // In unitBarCodesCountInBaseUnits, 6901-BOX scans as one box and 6901-HALF as one half.
    QVERIFY(AddGoodsBarCode(env.session(), goodsNo("A100"), QStringLiteral("6901-BOX"), 2).ok);
    QVERIFY(AddGoodsBarCode(env.session(), goodsNo("A100"), QStringLiteral("6901-HALF"), 1).ok);
    QVERIFY(AddGoodsBarCode(env.session(), goodsNo("S1"), QStringLiteral("6909-BOX"), 2).ok);
    // This cost gives A100's lines a CKPrice of 2 and is the base of the cost-based default
    // prices.
    c.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = 2 WHERE GoodsNo = ?"), {goodsNo("A100")});

    // P1's level 2 has a price on A100, P3's level 3 has none, and P2's level 0 falls back to the
    // reference price.
    c.exec(QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, PriceLevel) VALUES "
                          "('P1', 'p1', 2), ('P2', 'p2', 0), ('P3', 'p3', 3)"));
    // C1's level 1 has a sales price on A100, and C2's level 4 has none.
    c.exec(QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, PriceLevel) VALUES "
                          "('C1', 'c1', 1), ('C2', 'c2', 4)"));
    // Writes one bill header into the given table and its lines into the table name plus "Detail".
    // Serial numbers start at 1 and each line has quantity 1.
    auto bill = [&](const char* table, const char* partnerColumn, const char* orderNo,
                    const char* date, const char* partner,
                    const QList<std::pair<QString, const char*>>& prices) {
        c.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2) VALUES (?, ?, ?)")
                   .arg(QLatin1String(table), QLatin1String(partnerColumn)),
               {QLatin1String(orderNo), QDate::fromString(QLatin1String(date), Qt::ISODate),
                QLatin1String(partner)});
        int serial = 0;
        for (const auto& [code, price] : prices)
            c.exec(QStringLiteral("INSERT INTO %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, "
                                  "Price) VALUES (?, ?, ?, 1, ?)")
                       .arg(QLatin1String(table)),
                   {QLatin1String(orderNo), ++serial, goodsNo(code),
                    Decimal::fromString(QLatin1String(price)).toVariant()});
    };
    // JH2 and JH3 share the latest date of P1: the higher number counts.
    bill("CKJHCheck", "SupplierNo", "JH1", "2026-01-05", "P1", {{"A100", "2.1"}});
    // JH3 is inserted before JH2, so the last price of 2.4 cannot come from insertion order.
    bill("CKJHCheck", "SupplierNo", "JH3", "2026-02-01", "P1", {{"A100", "2.4"}, {"K1", "7"}});
    bill("CKJHCheck", "SupplierNo", "JH2", "2026-02-01", "P1", {{"A100", "2.3"}});
    // P2 has a later bill, so a last price of 9 for P1 would show the supplier being ignored.
    bill("CKJHCheck", "SupplierNo", "JH9", "2026-03-01", "P2", {{"A100", "9"}});
    // XS2 is later than XS1 but is inserted first, so the sales last price of 3.9 comes from the
    // date.
    bill("CKXSCheck", "ClientNo", "XS2", "2026-02-10", "C1", {{"A100", "3.9"}});
    bill("CKXSCheck", "ClientNo", "XS1", "2026-01-10", "C1", {{"A100", "3.8"}});
}

void TestGoodsEntry::init()
{
    // defaultPrice and costCoefficientFromCatalogue change these rules, and rule 0 is what the
    // other tests' prices assume.
    env.session().book.intBuyPriceType = 0;
    env.session().book.intSGetPriceType = 0;
}

GoodsEntryContext TestGoodsEntry::purchase() const
{
    GoodsEntryContext context;
    context.windowName = QStringLiteral("frmBuyOrder");
    context.partnerNo = QStringLiteral("P1");
    return context;
}

RecordSet TestGoodsEntry::purchaseLines(int blankRows) const
{
    RecordSet lines(QStringLiteral("SerialNo GoodsNo GoodsCode GoodsName BarCode Model BaseUnit "
                                   "SmallUnit SmallUnitQty BigUnit BigUnitQty ProduceArea Unit "
                                   "UnitRate UnitQuantity MixUnit Quantity OrigPrice Price "
                                   "UnitPrice LastPrice Discount TaxRate TaxAmount BuyAmount "
                                   "Amount CKPrice CKAmount StoreNo StoreCode StoreName Memo")
                        .split(u' '));
    // Only SerialNo is set, numbered from 1; the panel and import tests treat such rows as blank.
    for (int i = 0; i < blankRows; ++i)
        lines.setValue(lines.appendRow(), QStringLiteral("SerialNo"), i + 1);
    return lines;
}

void TestGoodsEntry::typedTextFindsGoods_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");    // found goods, empty for the chooser
    QTest::addColumn<QString>("barCode"); // on the line
    // "k1" matches Z9's name K1 as well as K1's code. The lower code, K1, wins.
    QTest::newRow("one's code, another's name: lowest code") << "k1"
                                                             << "K1"
                                                             << "";
    // Surrounding spaces are trimmed and the name is matched without regard to case.
    QTest::newRow("name") << " kiwi "
                          << "K1"
                          << "";
    QTest::newRow("main barcode") << "6901"
                                  << "A100"
                                  << "6901";
    // The lowercase text finds the extra barcode, and the line stores it as registered, 6901-BOX.
    QTest::newRow("extra barcode, other case") << "6901-box"
                                               << "A100"
                                               << "6901-BOX";
    QTest::newRow("stopped goods by code") << "S1"
                                           << ""
                                           << "";
    QTest::newRow("stopped goods by extra barcode") << "6909-BOX"
                                                    << ""
                                                    << "";
    QTest::newRow("nothing") << "no such"
                             << ""
                             << "";
    QTest::newRow("empty") << "  "
                           << ""
                           << "";
    // The quote is searched as plain text, so nothing is found.
    QTest::newRow("quote") << "A100' OR '1'='1"
                           << ""
                           << "";
}

void TestGoodsEntry::typedTextFindsGoods()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, barCode);
    RecordSet lines = purchaseLines(1);
    const TypedGoodsEntry entry = EnterTypedGoods(env.session(), purchase(), lines, 0, typed);
    // filled must be true exactly when a code is expected. The serial is 1 because purchaseLines
    // numbered row 0 that way.
    QCOMPARE(entry.filled, !code.isEmpty());
    QCOMPARE(lines.value(0, QStringLiteral("GoodsCode")).toString(), code);
    if (entry.filled) {
        QCOMPARE(entry.serialNo, 1);
        QCOMPARE(lines.value(0, QStringLiteral("BarCode")).toString(), barCode);
        // Typed entry always starts in the base unit.
        QCOMPARE(text(lines.value(0, QStringLiteral("Quantity"))), QStringLiteral("1"));
        QCOMPARE(lines.value(0, QStringLiteral("Unit")),
                 lines.value(0, QStringLiteral("BaseUnit")));
    }
}

void TestGoodsEntry::fillCopiesGoodsAndPricesTheLine()
{
    GoodsEntryContext context = purchase();
    context.storeNo = QStringLiteral("W1");
    context.storeCode = QStringLiteral("w1");
    context.storeName = QStringLiteral("Main");
    // The values set on row 1 before the fill show which ones the fill keeps: TaxRate 10 stays and
    // LastPrice 3 is reset to 0.
    RecordSet lines = purchaseLines(3);
    lines.setValue(1, QStringLiteral("TaxRate"), 10);
    lines.setValue(1, QStringLiteral("LastPrice"), 3);
    const GoodsHit hit = FindScannedGoods(env.book(), QStringLiteral("A100"));
    QVERIFY(hit.found());
    QList<LineMessage> messages;
    // The returned 2 is row 1's SerialNo from purchaseLines; an empty record below returns 0.
    QCOMPARE(FillGoodsLine(env.session(), context, lines, 1, hit.goods, {}, &messages), 2);
    // Under rule 0 the price is Apple's reference price of 2.5. Tax is 10% of 2.5 = 0.25, so
    // Amount is 2.75. CKPrice is the cost of 2, so CKAmount is 1 × 2. The store columns come from
    // the context.
    QCOMPARE(dump(lines, 1,
                  "GoodsCode GoodsName BarCode Model BaseUnit SmallUnit SmallUnitQty BigUnit "
                  "BigUnitQty ProduceArea Unit UnitRate UnitQuantity MixUnit Quantity OrigPrice "
                  "Price UnitPrice LastPrice Discount TaxAmount BuyAmount Amount CKPrice CKAmount "
                  "StoreNo StoreCode StoreName"),
             QStringLiteral("GoodsCode=A100 GoodsName=Apple BarCode=6901 Model=M-1 BaseUnit=pcs "
                            "SmallUnit=half SmallUnitQty=2 BigUnit=box BigUnitQty=12 "
                            "ProduceArea=North Unit=pcs UnitRate=1 UnitQuantity=1 MixUnit=1pcs "
                            "Quantity=1 OrigPrice=2.5 Price=2.5 UnitPrice=2.5 LastPrice=0 "
                            "Discount=100 TaxAmount=0.25 BuyAmount=2.5 Amount=2.75 CKPrice=2 "
                            "CKAmount=2 StoreNo=W1 StoreCode=w1 StoreName=Main"));
    QVERIFY(messages.isEmpty());

    // Another goods on the same line replaces everything of the first.
    const GoodsHit kiwi = FindTypedGoods(env.book(), QStringLiteral("Kiwi"));
    FillGoodsLine(env.session(), context, lines, 1, kiwi.goods);
    // Kiwi has no barcode or big unit, so these become null. With no reference price under rule 0,
    // Price and both amounts fall to 0.
    QCOMPARE(dump(lines, 1, "GoodsCode BarCode Unit MixUnit BigUnit Price BuyAmount CKAmount"),
             QStringLiteral("GoodsCode=K1 BarCode=<null> Unit=kg MixUnit=1kg BigUnit=<null> "
                            "Price=0 BuyAmount=0 CKAmount=0"));

    // An empty record clears the goods columns, returns 0 and leaves a blank line. GoodsName and
    // the unit columns become empty strings rather than null.
    QCOMPARE(FillGoodsLine(env.session(), context, lines, 1, QSqlRecord()), 0);
    QCOMPARE(dump(lines, 1, "GoodsNo GoodsCode GoodsName Model BaseUnit"),
             QStringLiteral("GoodsNo=<null> GoodsCode=<null> GoodsName= Model= BaseUnit="));
    QVERIFY(IsBlankLine(lines, 1));
}

// The window name chooses the price side, and the rule sets both the purchase and sales options.
// Worked prices: cost 2 × 1.5 = 3 and 2 × 1.2 = 2.4. A rule of 7 acts as the cost rule. A transfer
// takes the sales reference of 4 even under rule 3, and a stocktake takes no price.
void TestGoodsEntry::defaultPrice_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("price"); // "none": the window takes no price
    QTest::newRow("purchase reference") << "frmBuyOrder" << 0 << "P1"
                                        << "A100"
                                        << "2.5";
    QTest::newRow("purchase last, same date: higher number") << "frmCKJHOrder" << 1 << "P1"
                                                             << "A100"
                                                             << "2.4";
    QTest::newRow("purchase last of another supplier") << "frmBuyReturnOrder" << 1 << "P2"
                                                       << "A100"
                                                       << "9";
    // Without a supplier there is no purchase bill to draw on, so the last price is 0.
    QTest::newRow("purchase last without supplier") << "frmBuyOrder" << 1 << ""
                                                    << "A100"
                                                    << "0";
    QTest::newRow("purchase level 2") << "frmBuyOrder" << 2 << "P1"
                                      << "A100"
                                      << "2.2";
    QTest::newRow("purchase level without price: reference") << "frmBuyOrder" << 2 << "P3"
                                                             << "A100"
                                                             << "2.5";
    QTest::newRow("purchase level 0: reference") << "frmBuyOrder" << 2 << "P2"
                                                 << "A100"
                                                 << "2.5";
    // K1 has no reference price, so with no level price the P1 last price from JH3, 7, is used.
    QTest::newRow("purchase level, no reference: last price") << "frmBuyOrder" << 2 << "P1"
                                                              << "K1"
                                                              << "7";
    QTest::newRow("purchase cost x CPriceX") << "frmBuyOrder" << 3 << "P1"
                                             << "A100"
                                             << "3";
    QTest::newRow("purchase other option is cost") << "frmBuyOrder" << 7 << "P1"
                                                   << "A100"
                                                   << "3";
    QTest::newRow("sales reference") << "frmSaleOrder" << 0 << "C1"
                                     << "A100"
                                     << "4";
    QTest::newRow("sales last") << "frmCKXSOrder" << 1 << "C1"
                                << "A100"
                                << "3.9";
    QTest::newRow("sales level 1") << "frmSaleReturnOrder" << 2 << "C1"
                                   << "A100"
                                   << "3.6";
    QTest::newRow("sales level 4 without price") << "frmSaleOrder" << 2 << "C2"
                                                 << "A100"
                                                 << "4";
    QTest::newRow("sales cost x CPriceY") << "frmSaleOrder" << 3 << "C1"
                                          << "A100"
                                          << "2.4";
    QTest::newRow("transfer: sales reference") << "frmCKMove" << 3 << ""
                                               << "A100"
                                               << "4";
    QTest::newRow("stocktake: none") << "frmCKCheck" << 0 << ""
                                     << "A100"
                                     << "none";
}

// Beyond DefaultGoodsPrice itself, a line filled in the same window must carry the price as both
// Price and UnitPrice, or null when the window takes none.
void TestGoodsEntry::defaultPrice()
{
    QFETCH(QString, window);
    QFETCH(int, rule);
    QFETCH(QString, partner);
    QFETCH(QString, code);
    QFETCH(QString, price);
    env.session().book.intBuyPriceType = rule;
    env.session().book.intSGetPriceType = rule;
    const QSqlRecord goods = ReadGoods(env.book(), goodsNo(code));
    const std::optional<Decimal> found =
        DefaultGoodsPrice(env.session(), PriceSideOf(window), goods, partner);
    QCOMPARE(found ? found->toString() : QStringLiteral("none"), price);

    // A filled line carries it as list and actual price.
    GoodsEntryContext context;
    context.windowName = window;
    context.partnerNo = partner;
    RecordSet lines = purchaseLines(1);
    FillGoodsLine(env.session(), context, lines, 0, goods);
    const QString expected = price == QLatin1String("none") ? QStringLiteral("<null>") : price;
    QCOMPARE(text(lines.value(0, QStringLiteral("Price"))), expected);
    QCOMPARE(text(lines.value(0, QStringLiteral("UnitPrice"))), expected);
}

// The catalogue gives 1.5 for purchase and 1.2 for sales, and the None side gives 1.
void TestGoodsEntry::costCoefficientFromCatalogue()
{
    Connection& c = env.book();
    QCOMPARE(CostPriceCoefficient(env.session(), PriceSide::Purchase).toString(),
             QStringLiteral("1.5"));
    QCOMPARE(CostPriceCoefficient(env.session(), PriceSide::Sales).toString(),
             QStringLiteral("1.2"));
    QCOMPARE(CostPriceCoefficient(env.session(), PriceSide::None), Decimal(1));
    // A coefficient the window read once is used as it is.
    env.session().book.intBuyPriceType = 3;
    const QSqlRecord apple = ReadGoods(c, goodsNo("A100"));
    // A coefficient passed in is used without a catalogue read: A100's cost of 2 × 2 = 4 under
    // rule 3.
    QCOMPARE(
        DefaultGoodsPrice(env.session(), PriceSide::Purchase, apple, {}, Decimal(2))->toString(),
        QStringLiteral("4"));
    const int accountNo = env.session().book.intAccountNo;
    // No account has this number, so the coefficient falls back to 1. The real number is restored
    // before the check, so a failure cannot leave the session on the wrong account.
    env.session().book.intAccountNo = 987654;
    const Decimal unavailable = CostPriceCoefficient(env.session(), PriceSide::Purchase);
    env.session().book.intAccountNo = accountNo;
    QCOMPARE(unavailable, Decimal(1));
}

void TestGoodsEntry::scanningAddsToTheGoodsLine()
{
    Connection& c = env.book();
    RecordSet lines = purchaseLines(3);
    // Rows 0 and 2 hold goods and row 1 stays blank, so the scan has to pick the blank line
    // between them.
    FillGoodsLine(env.session(), purchase(), lines, 0, ReadGoods(c, goodsNo("K1")));
    FillGoodsLine(env.session(), purchase(), lines, 2, ReadGoods(c, goodsNo("Z9")));

    BarCodeEntry first =
        EnterBarCode(env.session(), purchase(), lines, QStringLiteral(" 6901 "), 2);
    QVERIFY(first.found);
    QCOMPARE(first.row, 1); // the first blank line, between two filled ones
    BarCodeEntry again = EnterBarCode(env.session(), purchase(), lines, QStringLiteral("6901"), 3);
    QCOMPARE(again.row, 1);
    QCOMPARE(linesOfGoods(lines, goodsNo("A100")), 1);
    // 2 + 3 scans give 5 pcs. BuyAmount is 5 × 2.5 = 12.5 and CKAmount is 5 × 2 = 10. The
    // neighbouring lines keep a quantity of 1.
    QCOMPARE(dump(lines, 1, "Quantity UnitQuantity MixUnit BuyAmount CKAmount"),
             QStringLiteral("Quantity=5 UnitQuantity=5 MixUnit=5pcs BuyAmount=12.5 CKAmount=10"));
    QCOMPARE(dump(lines, 0, "GoodsCode Quantity"), QStringLiteral("GoodsCode=K1 Quantity=1"));
    QCOMPARE(dump(lines, 2, "GoodsCode Quantity"), QStringLiteral("GoodsCode=Z9 Quantity=1"));

    // No blank line left: a new one is appended with the next number.
    const BarCodeEntry banana =
        EnterBarCode(env.session(), purchase(), lines, QStringLiteral("6902"), 1);
    QCOMPARE(banana.row, 3);
    QCOMPARE(dump(lines, 3, "SerialNo GoodsCode Quantity"),
             QStringLiteral("SerialNo=4 GoodsCode=B300 Quantity=1"));

    // 6909 belongs to the stopped goods, so it is not found and no line is added; there are still
    // four rows.
    const BarCodeEntry missing =
        EnterBarCode(env.session(), purchase(), lines, QStringLiteral("6909"), 1);
    QVERIFY(!missing.found);
    QCOMPARE(textsOf(missing.messages),
             QStringList{QStringLiteral("The bar code can not be found!")});
    QCOMPARE(lines.rowCount(), 4);
}

void TestGoodsEntry::unitBarCodesCountInBaseUnits()
{
    RecordSet lines = purchaseLines(2);
    // Each scan adds to row 0, and the expected line is the state after that scan.
    const struct {
        const char* barCode;
        int quantity;
        const char* line;
    } scans[] = {
        {"6901-BOX", 1,
         "Quantity=12 Unit=box UnitRate=0.083333 UnitQuantity=1 MixUnit=1box Price=2.5 "
         "UnitPrice=30 BuyAmount=30"},
        {"6901-box", 1,
         "Quantity=24 Unit=box UnitRate=0.083333 UnitQuantity=2 MixUnit=2box Price=2.5 "
         "UnitPrice=30 BuyAmount=60"},
        {"6901", 6,
         "Quantity=30 Unit=box UnitRate=0.083333 UnitQuantity=2.5 MixUnit=2.5box Price=2.5 "
         "UnitPrice=30 BuyAmount=75"},
        {"6901-HALF", 1,
         "Quantity=30.5 Unit=box UnitRate=0.083333 UnitQuantity=2.541667 MixUnit=2.541667box "
         "Price=2.5 UnitPrice=30 BuyAmount=76.25"},
    };
    // Box scans add 12 pcs each, giving 12 and then 24. UnitRate is 1/12, shown as 0.083333, and
    // UnitPrice is 12 × 2.5 = 30. Six base units make 30 pcs, which is 2.5 boxes and 75. A half
    // adds 0.5, giving 30.5 pcs, 2.541667 boxes and 76.25. The line keeps the box unit it started
    // with.
    for (const auto& scan : scans) {
        const BarCodeEntry entry = EnterBarCode(env.session(), purchase(), lines,
                                                QLatin1String(scan.barCode), scan.quantity);
        QVERIFY2(entry.found, scan.barCode);
        QCOMPARE(entry.row, 0);
        QCOMPARE(dump(lines, 0, Amounts), QLatin1String(scan.line));
    }
    // The barcode of the line's first scan is the one kept.
    QCOMPARE(lines.value(0, QStringLiteral("BarCode")).toString(), QStringLiteral("6901-BOX"));

    // A small-unit barcode on a new line shows the small unit.
    RecordSet fresh = purchaseLines(1);
    EnterBarCode(env.session(), purchase(), fresh, QStringLiteral("6901-HALF"), 3);
    // Three halves make 1.5 pcs. UnitPrice is 2.5 / 2 = 1.25, and BuyAmount is 3 × 1.25 = 3.75.
    QCOMPARE(dump(fresh, 0, Amounts),
             QStringLiteral("Quantity=1.5 Unit=half UnitRate=2 UnitQuantity=3 MixUnit=3half "
                            "Price=2.5 UnitPrice=1.25 BuyAmount=3.75"));
}

// Messages are joined with '|', and an empty message means the goods were entered. Focus goes to
// the quantity box only when the quantity is missing or not a number.
void TestGoodsEntry::panelChecks_data()
{
    QTest::addColumn<QString>("barCode");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusQuantity");
    QTest::newRow("no barcode") << " "
                                << "1" << true << "Please input barcode" << false;
    QTest::newRow("no quantity") << "6901"
                                 << " " << true << "Please input num" << true;
    QTest::newRow("quantity not a number") << "6901"
                                           << "two" << true << "Please input num" << true;
    QTest::newRow("browsing") << "6901"
                              << "1" << false
                              << "The bill is not in editor state ! The goods can not be imported!"
                              << false;
    QTest::newRow("unknown") << "000"
                             << "1" << true << "The bar code can not be found!" << false;
    QTest::newRow("entered") << "6901"
                             << "2.5" << true << "" << false;
}

void TestGoodsEntry::panelChecks()
{
    QFETCH(QString, barCode);
    QFETCH(QString, quantity);
    QFETCH(bool, editable);
    QFETCH(QString, message);
    QFETCH(bool, focusQuantity);
    RecordSet lines = purchaseLines(1);
    const BarCodePanelEntry panel =
        EnterPanelBarCode(env.session(), purchase(), lines, barCode, quantity, editable);
    // Every refusal leaves row 0 blank. A successful entry fills row 0 with the typed quantity and
    // appends a blank row 1 as the next row.
    QCOMPARE(textsOf(panel.messages).join(u'|'), message);
    QCOMPARE(panel.focus == BarCodePanelEntry::Focus::Quantity, focusQuantity);
    QCOMPARE(panel.found, message.isEmpty());
    if (panel.found) {
        QCOMPARE(text(lines.value(0, QStringLiteral("Quantity"))), quantity);
        QCOMPARE(panel.nextRow, 1); // appended, as no blank line was left
        QVERIFY(IsBlankLine(lines, 1));
    } else {
        QVERIFY(IsBlankLine(lines, 0));
    }
}

void TestGoodsEntry::stocktakeCountsRealQuantity()
{
    GoodsEntryContext context;
    context.windowName = QStringLiteral("frmCKCheck");
    context.storeNo = QStringLiteral("W1");
    int filled = 0;
    // afterFill runs only when goods first land on a line. Here it sets the book quantity of 10,
    // and the assertion below shows it runs once.
    context.afterFill = [&](RecordSet& lines, int row, const QSqlRecord& goods) {
        ++filled;
        QCOMPARE(goods.value(QStringLiteral("GoodsCode")).toString(), QStringLiteral("A100"));
        lines.setValue(row, QStringLiteral("AccountQuantity"), 10);
        lines.setValue(row, QStringLiteral("RealQuantity"), 0);
    };
    RecordSet lines(QStringLiteral("SerialNo GoodsNo GoodsCode GoodsName BaseUnit SmallUnit "
                                   "SmallUnitQty BigUnit BigUnitQty Unit UnitRate UnitQuantity "
                                   "MixUnit AccountQuantity RealQuantity Quantity CKPrice CKAmount")
                        .split(u' '));
    lines.appendRow();
    const QString counted = QStringLiteral("RealQuantity Quantity CKAmount UnitQuantity MixUnit");
    EnterBarCode(env.session(), context, lines, QStringLiteral("6901"), 4);
    // RealQuantity 4 gives Quantity 4 − 10 = −6 and CKAmount −6 × 2 = −12.
    QCOMPARE(dump(lines, 0, counted),
             QStringLiteral("RealQuantity=4 Quantity=-6 CKAmount=-12 UnitQuantity=4 MixUnit=4pcs"));
    EnterBarCode(env.session(), context, lines, QStringLiteral("6901-BOX"), 1);
    // A box adds 12, so the count is 16, Quantity is 16 − 10 = 6 and CKAmount is 12.
    QCOMPARE(dump(lines, 0, counted),
             QStringLiteral("RealQuantity=16 Quantity=6 CKAmount=12 UnitQuantity=16 "
                            "MixUnit=16pcs"));
    QCOMPARE(filled, 1);

    // A sheet's "Check Quantity" is the counted quantity.
    RecordSet sheet(QStringList{QStringLiteral("Code"), QStringLiteral("Check Quantity"),
                                QStringLiteral("Quantity")});
    sheet.appendRow();
    sheet.setValue(0, QStringLiteral("Code"), QStringLiteral("A100"));
    sheet.setValue(0, QStringLiteral("Check Quantity"), 7.0);
    sheet.setValue(0, QStringLiteral("Quantity"), 99);
    // The sheet's count of 7 replaces the line's 16 and its Quantity column of 99 is ignored. That
    // gives 7 − 10 = −3 and −3 × 2 = −6.
    const SheetImport imported = ImportSheetRows(env.session(), context, lines, sheet, {}, true);
    QCOMPARE(imported.imported, 1);
    QCOMPARE(dump(lines, 0, counted),
             QStringLiteral("RealQuantity=7 Quantity=-3 CKAmount=-6 UnitQuantity=7 MixUnit=7pcs"));
}

void TestGoodsEntry::textImport()
{
    RecordSet lines = purchaseLines(1);
    // The text starts with a byte-order mark and mixes CRLF and LF endings. 6901 with 12 and
    // 6901-box with 1 give 12 + 12 = 24 pcs and a BuyAmount of 24 × 2.5 = 60. "K1," has no
    // quantity and is not entered. The empty line is passed over. "6901,abc" stops the import, so
    // "K1,5" after it is not entered.
    const CheckTextImport result = ImportCheckText(
        env.session(), purchase(), lines,
        QStringLiteral("\uFEFF6901,12\r\nK1,\r\nnosuch,2\n6901-box,1\n\n6901,abc\nK1,5\n"), true);
    QVERIFY(result.started);
    QCOMPARE(result.entered, 2);
    QCOMPARE(result.notFound, QStringList{QStringLiteral("nosuch")});
    QVERIFY2(result.error.startsWith(QStringLiteral("Import data failed!Reason:：")),
             qPrintable(result.error));
    QVERIFY(result.error.contains(QStringLiteral("abc")));
    // The not-found message comes first and the error message last, in the order the lines were
    // read.
    QCOMPARE(textsOf(result.messages),
             (QStringList{QStringLiteral("The bar code can not be found!"), result.error}));
    // Entered before the error: kept. After it, and without a quantity: not entered.
    QCOMPARE(dump(lines, 0, "GoodsCode Quantity BuyAmount"),
             QStringLiteral("GoodsCode=A100 Quantity=24 BuyAmount=60"));
    QCOMPARE(LineOfGoods(lines, goodsNo("K1")), -1);
}

void TestGoodsEntry::textImportRefusals()
{
    RecordSet lines = purchaseLines(1);
    // A document that is not being edited and a stocktake without a store are both refused before
    // anything starts, and the line stays blank.
    CheckTextImport browsing =
        ImportCheckText(env.session(), purchase(), lines, QStringLiteral("6901,1"), false);
    QCOMPARE(textsOf(browsing.messages),
             QStringList{QStringLiteral("The bill is not in edit mode，can not input the goods")});
    GoodsEntryContext stocktake;
    stocktake.windowName = QStringLiteral("frmCKCheck");
    CheckTextImport noStore =
        ImportCheckText(env.session(), stocktake, lines, QStringLiteral("6901,1"), true);
    QCOMPARE(textsOf(noStore.messages), QStringList{QStringLiteral("Please choose the store!")});
    QVERIFY(!browsing.started && !noStore.started);
    QVERIFY(IsBlankLine(lines, 0));
}

void TestGoodsEntry::sheetImportReplacesLines()
{
    Connection& c = env.book();
    const QStringList columns{QStringLiteral("Code"),          QStringLiteral("Name"),
                              QStringLiteral("Quantity"),      QStringLiteral("Price"),
                              QStringLiteral("Selling Price"), QStringLiteral("Purchase Price"),
                              QStringLiteral("Discount"),      QStringLiteral("Tax Rate"),
                              QStringLiteral("Memo"),          QStringLiteral("Basic Unit"),
                              QStringLiteral("Model")};
    RecordSet sheet(columns);
    // The row with no code and the Total row raise no question and appear in neither list. NEW1
    // and NEW2 are unknown codes. K1's quantity "lots" is not a number. b300 is found despite its
    // case, and its discount of 80 is not applied.
    const QList<QVariantList> rows{
        {"A100", "Apple", 3, 2, QVariant(), "2.4", QVariant(), 10, "m1"},
        {"", "no code", 1},
        {"Total", "", 99},
        {"NEW1", "Declined", 1},
        {"NEW2", "Fresh", 5, " 1.5 ", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         "kg", "M2"},
        {"K1", "Kiwi", "lots"},
        {"b300", "Banana", 2, QVariant(), QVariant(), QVariant(), 80},
    };
    for (const QVariantList& values : rows) {
        const int row = sheet.appendRow();
        for (int i = 0; i < values.size(); ++i)
            sheet.setValue(row, columns[i], values[i]);
    }
    RecordSet lines = purchaseLines(2);
    FillGoodsLine(env.session(), purchase(), lines, 0, ReadGoods(c, goodsNo("Z9")));

    const SheetImport browsing =
        ImportSheetRows(env.session(), purchase(), lines, sheet, {}, false);
    QCOMPARE(textsOf(browsing.messages),
             QStringList{QStringLiteral("The bill is not in editor state! You can't import!")});
    QCOMPARE(LineOfGoods(lines, goodsNo("Z9")), 0);

    QStringList questions;
    QList<bool> answers{false, true};
    // The answers are taken in question order: NEW1 is declined and NEW2 is created.
    const SheetImport result = ImportSheetRows(
        env.session(), purchase(), lines, sheet,
        [&](const QString& question) {
            questions << question;
            return answers.takeFirst();
        },
        true);
    QCOMPARE(questions,
             (QStringList{QStringLiteral("NEW1doesn't exist,if it need to add automatically?"),
                          QStringLiteral("NEW2doesn't exist,if it need to add automatically?")}));
    QCOMPARE(result.imported, 3);
    QCOMPARE(result.created, QStringList{QStringLiteral("NEW2")});
    QCOMPARE(result.skipped, (QStringList{QStringLiteral("NEW1"), QStringLiteral("K1")}));
    // After the import the document has 30 lines and Z9's earlier line is gone.
    QCOMPARE(lines.rowCount(), 30);
    QCOMPARE(LineOfGoods(lines, goodsNo("Z9")), -1); // the earlier line is gone
    const QString values = QStringLiteral(
        "GoodsCode Quantity OrigPrice Price Discount TaxAmount BuyAmount Amount Memo");
    // The Purchase Price of 2.4 is used over the Price column's 2, against the original price of
    // 2.5. Discount is 2.4 / 2.5 = 96. Tax is 10% of 3 × 2.4 = 7.2, which is 0.72, so Amount is
    // 7.92.
    QCOMPARE(dump(lines, 0, values),
             QStringLiteral("GoodsCode=A100 Quantity=3 OrigPrice=2.5 Price=2.4 Discount=96 "
                            "TaxAmount=0.72 BuyAmount=7.2 Amount=7.92 Memo=m1"));
    // The new goods take their unit and model from the sheet. The price " 1.5 " is read despite
    // its spaces, giving 5 × 1.5 = 7.5.
    QCOMPARE(dump(lines, 1, "GoodsCode GoodsName BaseUnit Model Quantity Price BuyAmount"),
             QStringLiteral("GoodsCode=NEW2 GoodsName=Fresh BaseUnit=kg Model=M2 Quantity=5 "
                            "Price=1.5 BuyAmount=7.5"));
    // Banana allows no discount: the discount stays 100, with the hint.
    QCOMPARE(dump(lines, 2, "GoodsCode Quantity Discount Price BuyAmount"),
             QStringLiteral("GoodsCode=B300 Quantity=2 Discount=100 Price=1 BuyAmount=2"));
    QVERIFY(IsBlankLine(lines, 3));
    const QStringList messages = textsOf(result.messages);
    QVERIFY(messages.contains(QStringLiteral("the goods can not be discounts !")));
    // Exactly one message names the unreadable quantity.
    QVERIFY2(messages.filter(QStringLiteral("lots")).size() == 1, qPrintable(messages.join(u'|')));

    // NEW2 is saved with the sheet's name, unit and model and StopFlag 0. The declined NEW1 is not
    // saved.
    SqlRows made = c.exec(QStringLiteral("SELECT GoodsName, BaseUnit, Model, StopFlag FROM "
                                           "JBGoods WHERE GoodsCode = 'NEW2'"));
    QVERIFY(made.next());
    QCOMPARE(made.value(0).toString() + made.value(1).toString() + made.value(2).toString() +
                 made.value(3).toString(),
             QStringLiteral("FreshkgM20"));
    QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM JBGoods WHERE GoodsCode = 'NEW1'")));
}

void TestGoodsEntry::searchGoods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // "k1" is Z9's name and K1's code. The code match on row 1 wins over the name match on row 0.
    QTest::newRow("code before an earlier name") << "k1" << 1;
    QTest::newRow("name") << " KIWI" << 1;
    QTest::newRow("code") << "a100" << 2;
    // Only whole names match, so a part of one finds nothing, as does an empty text.
    QTest::newRow("part of a name") << "Kiw" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestGoodsEntry::searchGoods()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    RecordSet lines(QStringList{QStringLiteral("GoodsCode"), QStringLiteral("GoodsName")});
    for (const auto& [code, name] : {std::pair{"Z9", "K1"}, {"K1", "Kiwi"}, {"A100", "Apple"}}) {
        const int r = lines.appendRow();
        lines.setValue(r, QStringLiteral("GoodsCode"), QLatin1String(code));
        lines.setValue(r, QStringLiteral("GoodsName"), QLatin1String(name));
    }
    QCOMPARE(SearchGoodsLine(lines, text), row);
}

QTEST_GUILESS_MAIN(TestGoodsEntry)
#include "tst_goodsentry.moc"
