#include "support/bookgenerator.h"

#include "book/session.h"
#include "common/numbering.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/benchenv.h"

#include <functional>
#include <random>
#include <stdexcept>

namespace
{

constexpr int KeyWidth = 6; // as the base-data windows number their keys
constexpr int GoodsCodeWidth = 8;
constexpr int StoreCodeWidth = 4;
constexpr int SupplierCodeWidth = 6;
const QString BarcodePrefix = QStringLiteral("29"); // EAN-13 numbers for in-store use

QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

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
    const QString key = NewTableSerialNo(s, table, field, KeyWidth);
    const qint64 first = key.mid(s.book.strOrgDptNo.size()).toLongLong();
    if (first + count - 1 >= power10(KeyWidth))
        throw std::runtime_error(QStringLiteral("%1 has room for %2 more rows only")
                                     .arg(table)
                                     .arg(power10(KeyWidth) - first)
                                     .toStdString());
    return first;
}

qint64 firstCode(Connection& conn, const QString& table, const QString& field, int width, int count)
{
    const qint64 first = NextNumericCode(conn, field, table, width).toLongLong();
    if (first + count - 1 >= power10(width))
        throw std::runtime_error("no room for more codes in " + table.toStdString());
    return first;
}

qint64 firstBarcodeSerial(Connection& conn)
{
    const QString greatest =
        conn.scalar(QStringLiteral("SELECT MAX(BarCode) FROM JBGoodsBarCode WHERE "
                                   "LENGTH(BarCode) = 13 AND SUBSTR(BarCode, 1, 2) = ?"),
                    {BarcodePrefix})
            .toString();
    return greatest.isEmpty() ? 1 : greatest.mid(2, 10).toLongLong() + 1;
}

QString keyOf(const Session& s, qint64 serial)
{
    return s.book.strOrgDptNo + padded(serial, KeyWidth);
}

// Runs `row(i)` for i in [0, count), one transaction per batch.
void inBatches(Connection& conn, int count, int batch, const std::function<void(int)>& row)
{
    for (int start = 0; start < count; start += batch) {
        Transaction t(conn);
        for (int i = start; i < std::min(count, start + batch); ++i)
            row(i);
        t.commit();
    }
}

Decimal cents(qint64 value)
{
    return Decimal::fromRaw(value * (Decimal::One / 100));
}

} // namespace

int Ean13CheckDigit(const QString& twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelveDigits.at(i).digitValue()) * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

GeneratedData GenerateBookData(Session& s, const GeneratorSizes& sizes, quint32 seed)
{
    Connection& conn = s.conn;
    if (sizes.goods < 0 || sizes.stores < 0 || sizes.suppliers < 0 || sizes.batch < 1)
        throw std::invalid_argument("sizes must not be negative and a batch has a row at least");
    GeneratedData out;
    std::mt19937 random(seed);
    const int batch = sizes.batch;

    if (sizes.goods > 0) {
        const qint64 firstKey =
            firstKeySerial(s, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), sizes.goods);
        const qint64 firstCodeNo =
            firstCode(conn, QStringLiteral("JBGoods"), QStringLiteral("GoodsCode"), GoodsCodeWidth,
                      sizes.goods);
        const qint64 firstBarcode = firstBarcodeSerial(conn);
        if (firstBarcode + sizes.goods - 1 >= power10(10))
            throw std::runtime_error("no room for more barcodes");
        BoundStatement goods(
            conn, QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, "
                                 "BaseUnit, BRefPrice, SRefPrice, MemberPrice, StopFlag) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
        BoundStatement barcode(conn, QStringLiteral("INSERT INTO JBGoodsBarCode (BarCode, GoodsNo, "
                                                    "UnitType, MainFlag) VALUES (?, ?, 0, 1)"));
        std::uniform_int_distribution<int> buyCents(50, 50000);
        std::uniform_int_distribution<int> margin(120, 160); // selling price in % of buying
        const QString unit = QStringLiteral("pcs");
        inBatches(conn, sizes.goods, batch, [&](int i) {
            const QString goodsNo = keyOf(s, firstKey + i);
            const QString code = padded(firstCodeNo + i, GoodsCodeWidth);
            const QString twelve = BarcodePrefix + padded(firstBarcode + i, 10);
            const QString ean = twelve + QString::number(Ean13CheckDigit(twelve));
            const Decimal buy = cents(buyCents(random));
            const Decimal sell = (buy * Decimal(margin(random)) / Decimal(100)).rounded(2);
            const Decimal member = (sell * Decimal(95) / Decimal(100)).rounded(2);
            goods.run({goodsNo, code, QString(QStringLiteral("Goods ") + code), ean, unit,
                       buy.toVariant(), sell.toVariant(), member.toVariant()});
            barcode.run({ean, goodsNo});
            out.goods << GeneratedGoods{goodsNo, buy};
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
        inBatches(conn, sizes.stores, batch, [&](int i) {
            const QString code = padded(firstCodeNo + i, StoreCodeWidth);
            store.run({keyOf(s, firstKey + i), code, QString(QStringLiteral("Warehouse ") + code)});
            out.stores << keyOf(s, firstKey + i);
        });
    }

    if (sizes.suppliers > 0) {
        const qint64 firstKey = firstKeySerial(s, QStringLiteral("JBSupplier"),
                                               QStringLiteral("SupplierNo"), sizes.suppliers);
        const qint64 firstCodeNo =
            firstCode(conn, QStringLiteral("JBSupplier"), QStringLiteral("SupplierCode"),
                      SupplierCodeWidth, sizes.suppliers);
        BoundStatement supplier(
            conn, QStringLiteral("INSERT INTO JBSupplier (SupplierNo, SupplierCode, SupplierName, "
                                 "StopFlag) VALUES (?, ?, ?, 0)"));
        inBatches(conn, sizes.suppliers, batch, [&](int i) {
            const QString code = padded(firstCodeNo + i, SupplierCodeWidth);
            supplier.run(
                {keyOf(s, firstKey + i), code, QString(QStringLiteral("Supplier ") + code)});
            out.suppliers << keyOf(s, firstKey + i);
        });
    }
    // As after any bulk load: the planner's statistics describe the filled
    // tables, not the empty ones, before the first statement is planned for reuse.
    conn.exec(QStringLiteral("ANALYZE"));
    return out;
}
