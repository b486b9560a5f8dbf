/*
 * Fills an open account book with generated base data and audited trade bills for benchmarks.
 * GenerateBookData continues keys and codes after those already in the book, inserts goods with
 * barcodes, warehouses, suppliers and clients through prepared statements run in batches, and
 * returns what it made as GeneratedData. GenerateAuditedReceipts and GenerateAuditedDeliveries
 * take that data, draw bills with a ReceiptPlanner, and write each one through an
 * AuditedBillWriter. Meanwhile AuditTotals collects what the audits would change, and writes it
 * only after the last bill. Each generation phase ends with ANALYZE; FillStock and StockRows give
 * a plain stock and a text listing for comparing books.
 */
#include "support/bookgenerator.h"

#include "book/accountbook.h"
#include "book/session.h"
#include "common/numbering.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/benchenv.h"
#include "support/documentwriter.h"
#include "support/receiptplan.h"
#include "trade/purchasereceipt.h"
#include "trade/salesdelivery.h"
#include "trade/tradebill.h"
#include "trade/tradeparty.h"

#include <QHash>
#include <QMap>

#include <functional>
#include <random>
#include <stdexcept>

namespace
{

constexpr int KeyWidth = 6; // as the base-data windows number their keys
constexpr int GoodsCodeWidth = 8;
constexpr int StoreCodeWidth = 4;
constexpr int PartnerCodeWidth = 6;
const QString BarcodePrefix = QStringLiteral("29"); // EAN-13 numbers for in-store use

// Zero-pads on the left to at least `width` characters and never cuts digits: padded(42, 6) is
// "000042", and padded(1234567, 6) keeps all seven digits.
QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// The first value that no longer fits in `width` digits: power10(6) is 1000000. A width of 0 or
// less gives 1.
qint64 power10(int width)
{
    qint64 p = 1;
    while (width-- > 0)
        p *= 10;
    return p;
}

// The serial of the next free key (the organisation code + KeyWidth digits).
qint64 firstKeySerial(Session& s, const QString& table, const QString& field, int count)
{
    // The next key starts with the organisation code, so cutting off that many characters leaves
    // only the numeric serial.
    const QString key = NewTableSerialNo(s, table, field, KeyWidth);
    const qint64 first = key.mid(s.book.strOrgDptNo.size()).toLongLong();
    // The last of the `count` keys must still fit in KeyWidth digits. With first 999990 and count
    // 20, the last serial 1000009 fails the check, and the message reports room for 10 rows.
    if (first + count - 1 >= power10(KeyWidth))
        throw std::runtime_error(QStringLiteral("%1 has room for %2 more rows only")
                                     .arg(table)
                                     .arg(power10(KeyWidth) - first)
                                     .toStdString());
    return first;
}

qint64 firstCode(Connection& conn, const QString& table, const QString& field, int width, int count)
{
    // The same room check as for keys, made on the code width. Note that NextNumericCode takes the
    // field before the table.
    const qint64 first = NextNumericCode(conn, field, table, width).toLongLong();
    if (first + count - 1 >= power10(width))
        throw std::runtime_error("no room for more codes in " + table.toStdString());
    return first;
}

qint64 firstBarcodeSerial(Connection& conn)
{
    // Only 13-character barcodes with the in-store prefix are counted, so other barcodes do not
    // move the series. For equal-length digit strings, MAX on text agrees with numeric order.
    const QString greatest =
        conn.scalar(QStringLiteral("SELECT MAX(BarCode) FROM JBGoodsBarCode WHERE "
                                   "LENGTH(BarCode) = 13 AND SUBSTR(BarCode, 1, 2) = ?"),
                    {BarcodePrefix})
            .toString();
    // Characters 2 to 11 are the ten-digit serial between the prefix and the check digit. When
    // there is none, the series starts at 1.
    return greatest.isEmpty() ? 1 : greatest.mid(2, 10).toLongLong() + 1;
}

QString keyOf(const Session& s, qint64 serial)
{
    return s.book.strOrgDptNo + padded(serial, KeyWidth);
}

Decimal cents(qint64 value)
{
    // Decimal::One / 100 is the raw value of one hundredth, so cents(1999) is 19.99.
    return Decimal::fromRaw(value * (Decimal::One / 100));
}

// Used only when months is 0: bill k is dated (receipts - 1 - k) / 100 days back, so the last 100
// bills fall on today.
constexpr int ReceiptsPerDay = 100;

// What a delivery's goods leave in each warehouse they were sold from, as if an
// opening stock had brought in what the deliveries take and this much more.
constexpr int StockLeftAfterSales = 100;

// A purchase receipt's (sales delivery's) master and its lines entered in the
// goods' unit, as saving and auditing leave them: each line costed at the goods'
// moving cost, which for a receipt is the price paid.
class AuditedBillWriter
{
public:
    // The two column lists set the order of the values write passes: the master values follow the
    // first list and each line's values the second. The side picks the bill kind and, through
    // PartyOf, the partner column and the base-amount column.
    AuditedBillWriter(Session& s, TradeSide side)
        : m_writer(s, side == TradeSide::Purchase ? PurchaseReceiptKind() : SalesDeliveryKind(),
                   {PartyOf(side).partnerColumn, "StoreNo", "DepartmentNo", "EmployeeNo",
                    "Operator", "Amount", "CKAmount", "RecordCount", "CheckMan", "CheckDate",
                    "InOutTypeNo", "CollateType", "PatchAmount", "PayAmount", "AdjustAmount",
                    "CheckFlag", "RedFlag", "HasRed"},
                   {"GoodsNo", "Quantity", "UnitQuantity", "Unit", "MixUnit", "OrigPrice", "Price",
                    "UnitPrice", PartyOf(side).baseAmount, "TaxRate", "TaxAmount", "Amount",
                    "CKPrice", "CKAmount", "UnitRate", "DisCount"})
    {
    }

    void write(const PlannedReceipt& r, const QDate& date, int inOutType,
               const BookEmployee& employee)
    {
        const QString user = QLatin1String(AccountBook::AdminUserName);
        // The mixed-unit text is one base unit, "1" followed by the unit name.
        const QString mixUnit = QStringLiteral("1") + GeneratedUnit;
        QList<QVariantList> lines;
        for (const PlannedLine& l : r.lines) {
            const QVariant price = l.price.toVariant();
            const QVariant quantity = l.quantity.toVariant();
            // Quantity and UnitQuantity are the same, and the three price columns all take the
            // planned price. CKAmount is quantity times cost rounded to cents, so 3 at 2.50 gives
            // 7.50; UnitRate is 1 and DisCount 100.
            lines << QVariantList{l.goodsNo,
                                  quantity,
                                  quantity,
                                  GeneratedUnit,
                                  mixUnit,
                                  price,
                                  price,
                                  price,
                                  l.baseAmount.toVariant(),
                                  l.taxRate.toVariant(),
                                  l.taxAmount.toVariant(),
                                  l.amount.toVariant(),
                                  l.cost.toVariant(),
                                  (l.quantity * l.cost).rounded(2).toVariant(),
                                  1,
                                  100};
        }
        // The administrator is both Operator and CheckMan, and the check time is 18:00 on the bill
        // date. CheckFlag is 1 and the other flags and extra amounts are 0. A missing department
        // or employee is written as SQL NULL, not as empty text.
        m_writer.write(date,
                       {r.partnerNo, r.storeNo, nullIfEmpty(employee.departmentNo),
                        nullIfEmpty(employee.employeeNo), user, r.amount.toVariant(),
                        r.ckAmount.toVariant(), int(r.lines.size()), user,
                        QDateTime(date, QTime(18, 0)), inOutType, 0, 0, 0, 0, 1, 0, 0},
                       lines);
    }

    // Passed as the end-of-batch callback in generateAuditedBills, so the buffered rows go out
    // inside each batch's transaction.
    void flush() { m_writer.flush(); }

private:
    static QVariant nullIfEmpty(const QString& key)
    {
        return key.isEmpty() ? QVariant() : QVariant(key);
    }

    DocumentWriter m_writer;
};

// What the audits of all bills add up to. They are written once a row at the
// end: the stock in key order, which writes far fewer index pages than a row per
// line all over the book.
struct AuditTotals {
    TradeSide side;
    // QMap orders by store and then goods, which gives the key order the write-out relies on.
    QMap<std::pair<QString, QString>, Decimal> stock; // moved in, by warehouse and goods
    QHash<QString, QDate> lastBought;                 // by goods
    QHash<QString, Decimal> balances;                 // payables (receivables) by partner

    // A return takes its goods and its amount back.
    void add(const PlannedReceipt& r, const QDate& date, bool isReturn)
    {
        const bool buying = side == TradeSide::Purchase;
        for (const PlannedLine& l : r.lines) {
            Decimal& held = stock[{r.storeNo, l.goodsNo}];
            // On the purchase side a receipt adds its quantity and a return subtracts it. On the
            // sales side the entry is simply set to StockLeftAfterSales, so every warehouse and
            // goods pair sold from contributes exactly 100, however much was sold.
            held = buying ? (isReturn ? held - l.quantity : held + l.quantity)
                          : Decimal(StockLeftAfterSales);
            // This is overwritten on each bill. Bill dates never fall as k rises, under either
            // dating rule, so the value kept is the latest date. On the sales side it only marks
            // which goods were moved.
            lastBought[l.goodsNo] = date;
        }
        // For example, a bill of 120.00 followed by a return of 20.00 from the same partner leaves
        // 100.00.
        balances[r.partnerNo] += isReturn ? -r.amount : r.amount;
    }

    // The stock, the goods' cost (each goods had no stock before, so its moving
    // cost is the price it was bought at; a goods only sold gets that cost where
    // it has none) with the last buying price of goods bought, and the balances.
    void write(Connection& conn, const GeneratedData& data, int batch) const
    {
        // The upsert adds to any quantity already stored and treats NULL as 0, so existing stock
        // is raised rather than replaced. ON CONFLICT needs a unique index on (StoreNo, GoodsNo).
        BoundStatement stockRow(conn, QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, "
                                                     "Quantity) VALUES (?, ?, ?) ON CONFLICT "
                                                     "(StoreNo, GoodsNo) DO UPDATE SET Quantity = "
                                                     "COALESCE(CKCurrStore.Quantity, 0) + "
                                                     "excluded.Quantity"));
        const QList<std::pair<QString, QString>> places = stock.keys();
        InBatches(conn, int(places.size()), batch, [&](int i) {
            stockRow.run({places[i].first, places[i].second, stock.value(places[i]).toVariant()});
        });

        const bool buying = side == TradeSide::Purchase;
        // Purchases set the cost and last buying price to the goods' buying price, along with the
        // last date. Sales only fill CostPrice where it is NULL and leave any existing cost alone.
        BoundStatement cost(conn, buying ? QStringLiteral("UPDATE JBGoods SET CostPrice = ?, "
                                                          "LastBuyPrice = ?, LastBuyDate = ? WHERE "
                                                          "GoodsNo = ?")
                                         : QStringLiteral("UPDATE JBGoods SET CostPrice = "
                                                          "COALESCE(CostPrice, ?) WHERE GoodsNo = "
                                                          "?"));
        // Only goods that appear on some bill are updated, walked in data.goods order.
        QList<const GeneratedGoods*> moved;
        for (const GeneratedGoods& g : data.goods)
            if (lastBought.contains(g.goodsNo))
                moved << &g;
        InBatches(conn, int(moved.size()), batch, [&](int i) {
            const GeneratedGoods& g = *moved[i];
            cost.run(buying ? QVariantList{g.buyPrice.toVariant(), g.buyPrice.toVariant(),
                                           lastBought.value(g.goodsNo), g.goodsNo}
                            : QVariantList{g.buyPrice.toVariant(), g.goodsNo});
        });

        const TradeParty& party = PartyOf(side);
        const QString balance = buying ? QStringLiteral("NeedPay") : QStringLiteral("NeedRecive");
        // QString::arg replaces both occurrences of %2. For purchases this adds to NeedPay in the
        // partner table named by PartyOf.
        BoundStatement owed(conn, QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE "
                                                 "%3 = ?")
                                      .arg(party.partnerTable, balance, party.partnerColumn));
        const QList<QString> partners = balances.keys();
        InBatches(conn, int(partners.size()), batch, [&](int i) {
            owed.run({balances.value(partners[i]).toVariant(), partners[i]});
        });
    }
};

// Audited receipts (deliveries), as GenerateAuditedReceipts and
// GenerateAuditedDeliveries describe them.
qint64 generateAuditedBills(Session& s, const GeneratedData& data, const ReceiptSizes& sizes,
                            quint32 seed, TradeSide side)
{
    // Both checks come before anything is written, so bad sizes leave the book untouched.
    if (sizes.receipts < 0 || sizes.batch < 1)
        throw std::invalid_argument("bills must not be negative and a batch has a line at least");
    // Zero bills returns before PrepareBulkLoad, so the connection's settings are not changed.
    if (sizes.receipts == 0)
        return 0;
    Connection& conn = s.conn;
    PrepareBulkLoad(conn);
    ReceiptPlanner planner(data, sizes.lines, seed, side);
    AuditedBillWriter writer(s, side);
    AuditTotals totals{side, {}, {}, {}};
    const QDate today = QDate::currentDate();
    const BookEmployee nobody;
    // Each transaction holds sizes.batch / sizes.lines whole bills, and at least one. A batch of
    // 1000 with 10 lines gives 100 bills, while a batch of 5 with 10 lines still gives 1.
    InBatches(
        conn, sizes.receipts, std::max(1, sizes.batch / sizes.lines),
        [&](int k) {
            // Without months, integer division truncates toward zero. With 250 bills, bill 0 is
            // dated two days back, bill 149 one day back, and bill 150 today.
            const QDate date = sizes.months > 0
                                   ? SpreadDate(k, sizes.receipts, sizes.months, today)
                                   : today.addDays(-(sizes.receipts - 1 - k) / ReceiptsPerDay);
            // Bill 0 is always a return when returnEvery is positive: with 5, bills 0, 5, 10 and
            // so on are returns.
            const bool isReturn = sizes.returnEvery > 0 && k % sizes.returnEvery == 0;
            // Bills are drawn in k order from one planner, so the same seed and sizes give the
            // same bills.
            const PlannedReceipt r = planner.next();
            // Employees sign in turn by k. With none, the empty BookEmployee leaves the department
            // and employee NULL.
            writer.write(r, date, isReturn ? BillReturn : BillForward,
                         data.employees.isEmpty() ? nobody
                                                  : data.employees[k % data.employees.size()]);
            totals.add(r, date, isReturn);
        },
        [&] { writer.flush(); });
    // Written after every bill, in separate transactions of sizes.batch rows each.
    totals.write(conn, data, sizes.batch);
    // As after any bulk load: the planner's statistics are to describe the filled tables.
    conn.exec(QStringLiteral("ANALYZE"));
    // Computed from the sizes, not counted from the planned bills.
    return qint64(sizes.receipts) * sizes.lines;
}

} // namespace

QDate SpreadDate(int index, int count, int months, const QDate& today)
{
    // The span runs from the first day of the earliest month to the first day of the next month.
    // With months 2, a 31-day month followed by a 30-day one gives 61 days; with 61 bills, each
    // gets its own day. The product is taken in qint64 so index times days cannot overflow int.
    const QDate thisMonth(today.year(), today.month(), 1);
    const QDate first = thisMonth.addMonths(1 - months);
    return first.addDays(qint64(index) * first.daysTo(thisMonth.addMonths(1)) / count);
}

int Ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    // Digits at even zero-based positions weigh 1, and those at odd positions weigh 3.
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits.at(i).digitValue()) * (i % 2 == 0 ? 1 : 3);
    // A sum of 57 gives 3, and a sum ending in 0 gives 0 rather than 10.
    return (10 - sum % 10) % 10;
}

namespace
{

// `count` suppliers (JBSupplier) or clients (JBClient), named `kind` and their code.
QStringList addPartners(Session& s, const QString& table, const QString& kind, int count, int batch)
{
    QStringList keys;
    // Returns before any numbering query, so a count of zero reads nothing from the table.
    if (count <= 0)
        return keys;
    Connection& conn = s.conn;
    const QString keyColumn = kind + QStringLiteral("No");
    const qint64 firstKey = firstKeySerial(s, table, keyColumn, count);
    const qint64 firstCodeNo =
        firstCode(conn, table, kind + QStringLiteral("Code"), PartnerCodeWidth, count);
    // The kind names all three columns: "Supplier" gives SupplierNo, SupplierCode and
    // SupplierName, with names such as "Supplier 000001".
    BoundStatement partner(conn, QStringLiteral("INSERT INTO %1 (%2No, %2Code, %2Name, StopFlag) "
                                                "VALUES (?, ?, ?, 0)")
                                     .arg(table, kind));
    InBatches(conn, count, batch, [&](int i) {
        const QString code = padded(firstCodeNo + i, PartnerCodeWidth);
        partner.run({keyOf(s, firstKey + i), code, QString(kind + u' ' + code)});
        keys << keyOf(s, firstKey + i);
    });
    return keys;
}

} // namespace

GeneratedData GenerateBookData(Session& s, const GeneratorSizes& sizes, quint32 seed)
{
    Connection& conn = s.conn;
    // Every size is checked before the first insert, so a bad size writes nothing.
    if (sizes.goods < 0 || sizes.stores < 0 || sizes.suppliers < 0 || sizes.clients < 0 ||
        sizes.batch < 1)
        throw std::invalid_argument("sizes must not be negative and a batch has a row at least");
    GeneratedData out;
    // One generator serves every goods, drawing the buying price and then the margin, so the same
    // seed and count repeat the same prices.
    std::mt19937 random(seed);
    const int batch = sizes.batch;

    if (sizes.goods > 0) {
        const qint64 firstKey =
            firstKeySerial(s, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), sizes.goods);
        const qint64 firstCodeNo =
            firstCode(conn, QStringLiteral("JBGoods"), QStringLiteral("GoodsCode"), GoodsCodeWidth,
                      sizes.goods);
        const qint64 firstBarcode = firstBarcodeSerial(conn);
        // The barcode serial has ten digits, so the last goods' serial must stay below 10^10.
        if (firstBarcode + sizes.goods - 1 >= power10(10))
            throw std::runtime_error("no room for more barcodes");
        // Goods types are handed out in key order, one after another, and are NULL when the book
        // has none.
        const QStringList types =
            FirstColumn(conn, QStringLiteral("SELECT GoodsTypeNo FROM JBGoodsType "
                                             "ORDER BY GoodsTypeNo"));
        BoundStatement goods(
            conn, QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, "
                                 "BaseUnit, BRefPrice, SRefPrice, MemberPrice, GoodsTypeNo, "
                                 "MinStorage, MaxStorage, NewFlag, StopFlag) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
        BoundStatement barcode(conn, QStringLiteral("INSERT INTO JBGoodsBarCode (BarCode, GoodsNo, "
                                                    "UnitType, MainFlag) VALUES (?, ?, 0, 1)"));
        // Buying prices range from 0.50 to 500.00.
        std::uniform_int_distribution<int> buyCents(50, 50000);
        std::uniform_int_distribution<int> margin(120, 160); // selling price in % of buying
        InBatches(conn, sizes.goods, batch, [&](int i) {
            const QString goodsNo = keyOf(s, firstKey + i);
            const QString code = padded(firstCodeNo + i, GoodsCodeWidth);
            const QString twelve = BarcodePrefix + padded(firstBarcode + i, 10);
            const QString ean = twelve + QString::number(Ean13CheckDigit(twelve));
            const Decimal buy = cents(buyCents(random));
            // For example, a buying price of 10.00 with margin 140 sells at 14.00, and the member
            // price is 95 percent of that, 13.30.
            const Decimal sell = (buy * Decimal(margin(random)) / Decimal(100)).rounded(2);
            const Decimal member = (sell * Decimal(95) / Decimal(100)).rounded(2);
            // Limits from none up to 950 pieces, the upper one above the lower.
            const int least = 50 * (i % 20);
            goods.run({goodsNo, code, QString(QStringLiteral("Goods ") + code), ean, GeneratedUnit,
                       buy.toVariant(), sell.toVariant(), member.toVariant(),
                       types.isEmpty() ? QVariant() : QVariant(types[i % types.size()]), least,
                       2 * least + 200, i % 10 == 0 ? 1 : 0});
            barcode.run({ean, goodsNo});
            out.goods << GeneratedGoods{goodsNo, buy, sell};
        });
    }

    if (sizes.stores > 0) {
        const qint64 firstKey =
            firstKeySerial(s, QStringLiteral("JBStore"), QStringLiteral("StoreNo"), sizes.stores);
        const qint64 firstCodeNo =
            firstCode(conn, QStringLiteral("JBStore"), QStringLiteral("StoreCode"), StoreCodeWidth,
                      sizes.stores);
        BoundStatement store(conn, QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, "
                                                  "StoreName, StopFlag) VALUES (?, ?, ?, 0)"));
        InBatches(conn, sizes.stores, batch, [&](int i) {
            const QString code = padded(firstCodeNo + i, StoreCodeWidth);
            store.run({keyOf(s, firstKey + i), code, QString(QStringLiteral("Warehouse ") + code)});
            out.stores << keyOf(s, firstKey + i);
        });
    }

    {
        // Employees are read from the book, never generated, in key order.
        SqlRows staff = conn.exec(QStringLiteral("SELECT EmployeeNo, DepartmentNo FROM "
                                                 "JBEmployee ORDER BY EmployeeNo"));
        while (staff.next())
            out.employees << BookEmployee{staff.value(0).toString(), staff.value(1).toString()};
    }
    out.suppliers = addPartners(s, QStringLiteral("JBSupplier"), QStringLiteral("Supplier"),
                                sizes.suppliers, batch);
    out.clients =
        addPartners(s, QStringLiteral("JBClient"), QStringLiteral("Client"), sizes.clients, batch);
    // As after any bulk load: the planner's statistics describe the filled
    // tables, not the empty ones, before the first statement is planned for reuse.
    conn.exec(QStringLiteral("ANALYZE"));
    return out;
}

qint64 GenerateAuditedReceipts(Session& s, const GeneratedData& data, const ReceiptSizes& sizes,
                               quint32 seed)
{
    return generateAuditedBills(s, data, sizes, seed, TradeSide::Purchase);
}

qint64 GenerateAuditedDeliveries(Session& s, const GeneratedData& data, const ReceiptSizes& sizes,
                                 quint32 seed)
{
    return generateAuditedBills(s, data, sizes, seed, TradeSide::Sales);
}

void FillStock(Connection& conn, const GeneratedData& data)
{
    // All rows go in one transaction, each goods with 1000 in the first generated warehouse only.
    Transaction t(conn);
    BoundStatement stock(conn, QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, "
                                              "Quantity) VALUES (?, ?, 1000)"));
    for (const GeneratedGoods& goods : data.goods)
        stock.run({data.stores[0], goods.goodsNo});
    t.commit();
}

QStringList StockRows(Connection& conn)
{
    QStringList out;
    // Sorting by store and goods lets two books' lists be compared line by line. The quantity is
    // read back through Decimal before it is turned into text.
    SqlRows q = conn.exec(QStringLiteral(
        "SELECT StoreNo, GoodsNo, Quantity FROM CKCurrStore ORDER BY StoreNo, GoodsNo"));
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' +
                   Decimal::fromVariant(q.value(2)).toString();
    return out;
}
