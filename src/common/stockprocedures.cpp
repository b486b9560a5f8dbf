#include "base/refusal.h"
#include "book/session.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dialect.h"
#include "sql/recordset.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <optional>

namespace
{

constexpr int LastPurchasePriceCosting = 3;

// Goods per statement: the set statements take their goods as bound lists.
constexpr qsizetype GoodsPerStatement = 100;

Decimal decimalOf(const QVariant& value)
{
    return Decimal::fromVariant(value);
}

// The stock posting's statements, in one place. Those taking a list of goods are
// written for the list's length, so each length is prepared once per connection.
namespace StockSql
{

QString placeholders(qsizetype count, const QString& one = QStringLiteral("?"))
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << one;
    return marks.join(QStringLiteral(", "));
}

QString documentLines(const QString& table)
{
    return QStringLiteral("SELECT d.GoodsNo, d.Quantity, d.Price, m.StoreNo FROM %1 m "
                          "JOIN %1Detail d ON d.OrderNo = m.OrderNo WHERE m.OrderNo = ? "
                          "ORDER BY d.SerialNo")
        .arg(table);
}

// Locks the goods rows in goods order, so postings that share goods queue up in
// the same order instead of deadlocking. Only the cost changes, never a key, so
// clients saving lines of these goods meanwhile are not blocked.
QString lockGoods(const Dialect& dialect, qsizetype count)
{
    return QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods WHERE GoodsNo IN (%1) "
                          "ORDER BY GoodsNo%2")
        .arg(placeholders(count), dialect.forNoKeyUpdate());
}

QString stockOnHand(qsizetype count)
{
    return QStringLiteral("SELECT GoodsNo, SUM(Quantity) FROM CKCurrStore WHERE GoodsNo IN (%1) "
                          "GROUP BY GoodsNo")
        .arg(placeholders(count));
}

// Sets `column` of each listed goods to its own value, and the `fixed`
// assignments (bound before the list) on the same rows.
QString writeGoodsDecimals(const QString& column, const QString& fixed, qsizetype count)
{
    return QStringLiteral("UPDATE JBGoods SET %1%2 = v.Value FROM (SELECT ? AS GoodsNo, "
                          "CAST(? AS NUMERIC) AS Value%3) v WHERE JBGoods.GoodsNo = v.GoodsNo")
        .arg(
            fixed.isEmpty() ? QString() : fixed + QStringLiteral(", "), column,
            QString(QStringLiteral(" UNION ALL SELECT ?, CAST(? AS NUMERIC)")).repeated(count - 1));
}

// Adds each signed quantity to its goods' stock in the warehouse, in goods order.
QString moveStock(qsizetype count)
{
    return QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES %1"
                          " ON CONFLICT (StoreNo, GoodsNo) DO UPDATE"
                          " SET Quantity = COALESCE(CKCurrStore.Quantity, 0) + excluded.Quantity"
                          " RETURNING GoodsNo, Quantity")
        .arg(placeholders(count, QStringLiteral("(?, ?, ?)")));
}

const QString GoodsName = QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?");

} // namespace StockSql

// Runs `work` on each run of at most GoodsPerStatement keys.
template <class Map, class Work> void inChunks(const Map& byGoods, Work work)
{
    auto it = byGoods.cbegin();
    while (it != byGoods.cend()) {
        QStringList goods;
        auto from = it;
        while (it != byGoods.cend() && goods.size() < GoodsPerStatement)
            goods << (it++).key();
        work(goods, from, it);
    }
}

// The cost price after a movement of `qty` (signed, + in) worth `value` (signed
// like qty), from stock `stock` at cost `cost`; see P_UpdateCostPrice.
Decimal costAfter(int costing, Decimal stock, Decimal cost, Decimal qty, Decimal value)
{
    if (qty.isZero())
        return cost;
    const bool inflow = qty > Decimal();
    if (costing == LastPurchasePriceCosting)
        return inflow ? value / qty : cost;
    if (inflow && stock <= Decimal())
        return value / qty;
    const Decimal remaining = stock + qty;
    if (remaining <= Decimal())
        return cost;
    const Decimal averaged = (stock * cost + value) / remaining;
    return averaged.isNegative() ? cost : averaged;
}

// The lines of each goods, in goods order, each goods' lines in their order.
using LinesByGoods = QMap<QString, QList<StockLine>>;

LinesByGoods byGoods(const QList<StockLine>& lines)
{
    LinesByGoods out;
    for (const StockLine& line : lines)
        out[line.goodsNo] << line;
    return out;
}

struct GoodsState {
    Decimal cost;
    Decimal stock; // over all warehouses
};

// Locks the goods rows and reads their cost and, with `withStock`, their stock:
// two statements per GoodsPerStatement goods. A goods that does not exist is
// refused (GoodsGone).
QHash<QString, GoodsState> lockedGoods(Connection& conn, const LinesByGoods& lines,
                                       bool withStock = true)
{
    QHash<QString, GoodsState> state;
    inChunks(lines, [&](const QStringList& goods, auto, auto) {
        const QVariantList keys(goods.cbegin(), goods.cend());
        SqlRows costs = conn.exec(StockSql::lockGoods(conn.dialect(), goods.size()), keys);
        while (costs.next())
            state[costs.value(0).toString()].cost = decimalOf(costs.value(1));
        costs.finish();
        for (const QString& goodsNo : goods)
            if (!state.contains(goodsNo))
                throw Refusal(Refused::GoodsGone, {goodsNo});
        if (!withStock)
            return;
        SqlRows stock = conn.exec(StockSql::stockOnHand(goods.size()), keys);
        while (stock.next())
            state[stock.value(0).toString()].stock = decimalOf(stock.value(1));
    });
    return state;
}

// Values the movements into the goods' cost prices, before the stock moves: each
// line in turn, as if posted one by one. Writes the costs that changed.
void applyCosts(Session& s, const LinesByGoods& lines, const QHash<QString, GoodsState>& state)
{
    Connection& conn = s.conn;
    QMap<QString, Decimal> changed;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        GoodsState goods = state.value(it.key());
        const Decimal before = goods.cost;
        for (const StockLine& line : *it) {
            goods.cost = costAfter(s.book.intStorageCountType, goods.stock, goods.cost,
                                   line.quantity, line.quantity * line.price);
            goods.stock += line.quantity;
        }
        if (goods.cost != before)
            changed.insert(it.key(), goods.cost);
    }
    WriteGoodsDecimals(conn, QStringLiteral("CostPrice"), changed);
}

// Adds the net quantities to the warehouse's stock; with `forbidNegative`, the
// first goods (in goods order) left below zero by a removal is the shortage.
StockMovementResult moveStock(Connection& conn, const QString& storeNo,
                              const QMap<QString, Decimal>& net, bool forbidNegative)
{
    // A goods whose lines cancel out keeps its stock as it is.
    QMap<QString, Decimal> moving;
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        if (!it->isZero())
            moving.insert(it.key(), *it);
    QHash<QString, Decimal> after;
    inChunks(moving, [&](const QStringList&, auto from, auto to) {
        QVariantList binds;
        for (auto it = from; it != to; ++it)
            binds << storeNo << it.key() << it->toVariant();
        SqlRows moved = conn.exec(StockSql::moveStock(binds.size() / 3), binds);
        while (moved.next())
            after.insert(moved.value(0).toString(), decimalOf(moved.value(1)));
    });
    if (!forbidNegative)
        return {};
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        const Decimal left = after.value(it.key());
        if (it->isNegative() && left.isNegative())
            return {true, left - *it, conn.scalar(StockSql::GoodsName, {it.key()}).toString()};
    }
    return {};
}

QMap<QString, Decimal> netQuantities(const LinesByGoods& lines)
{
    QMap<QString, Decimal> net;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        Decimal& sum = net[it.key()];
        for (const StockLine& line : *it)
            sum += line.quantity;
    }
    return net;
}

Decimal signFor(int inOutFlag)
{
    return inOutFlag == 0 ? Decimal(1) : Decimal(-1);
}

} // namespace

void WriteGoodsDecimals(Connection& conn, const QString& column,
                        const QMap<QString, Decimal>& values, const QString& fixed,
                        const QVariantList& fixedValues)
{
    checkedIdentifier(column);
    inChunks(values, [&](const QStringList& goods, auto from, auto to) {
        QVariantList binds = fixedValues;
        for (auto it = from; it != to; ++it)
            binds << it.key() << it->toVariant();
        conn.exec(StockSql::writeGoodsDecimals(column, fixed, goods.size()), binds);
    });
}

StockMovementResult P_PostStockLines(Session& s, const QString& storeNo,
                                     const QList<StockLine>& lines, bool forbidNegative,
                                     bool changeCostPrice, bool readCosts)
{
    if (lines.isEmpty())
        return {};
    const LinesByGoods grouped = byGoods(lines);
    const QMap<QString, Decimal> net = netQuantities(grouped);
    // A shortage is reported, not thrown, so what the lines moved must be rolled
    // back here: a savepoint in the caller's transaction, which only a removal
    // that may find a shortage needs. Otherwise a failure propagates and the
    // caller's rollback takes it back.
    const bool mayFindShortage =
        forbidNegative && std::any_of(net.cbegin(), net.cend(), [](const Decimal& quantity) {
            return quantity.isNegative();
        });
    std::optional<Transaction> t;
    if (mayFindShortage || s.conn.transactionDepth() == 0)
        t.emplace(s.conn);
    QHash<QString, GoodsState> state;
    if (changeCostPrice || readCosts)
        state = lockedGoods(s.conn, grouped, changeCostPrice);
    if (changeCostPrice)
        applyCosts(s, grouped, state);
    StockMovementResult result = moveStock(s.conn, storeNo, net, forbidNegative);
    if (result.shortage)
        return result; // rolled back with `t`: nothing of the lines stays moved
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        result.costs.insert(it.key(), it->cost);
    if (t)
        t->commit();
    return result;
}

void P_UpdateCostPrice(Session& s, const QString& goodsNo, Decimal buyQty, Decimal buyPrice,
                       int inOutFlag)
{
    const LinesByGoods lines{
        {goodsNo, {StockLine{goodsNo, buyQty * signFor(inOutFlag), buyPrice}}}};
    applyCosts(s, lines, lockedGoods(s.conn, lines));
}

StockMovementResult P_InOutCurrStock(Connection& conn, const QString& goodsNo,
                                     const QString& storeNo, Decimal quantity, bool forbidNegative,
                                     int inOutFlag)
{
    Transaction t(conn);
    const StockMovementResult result =
        moveStock(conn, storeNo, {{goodsNo, quantity * signFor(inOutFlag)}}, forbidNegative);
    if (result.shortage)
        return result; // rolled back with `t`
    t.commit();
    return result;
}

StockMovementResult P_UpdateCKStock(Session& s, const QString& orderNo, const QString& tableName,
                                    int inOutFlag, bool forbidNegative, bool changeCostPrice)
{
    const QString& table = checkedIdentifier(tableName);
    SqlRows rows = s.conn.exec(StockSql::documentLines(table), {orderNo});
    const Decimal sign = signFor(inOutFlag);
    QString storeNo;
    QList<StockLine> lines;
    while (rows.next()) {
        storeNo = rows.value(3).toString();
        lines << StockLine{rows.value(0).toString(), decimalOf(rows.value(1)) * sign,
                           decimalOf(rows.value(2))};
    }
    rows.finish();
    return P_PostStockLines(s, storeNo, lines, forbidNegative, changeCostPrice);
}

void P_CreateNoCheckGoods(Connection& conn, const QString& orderNo, const QString& storeNo)
{
    const QString uncounted = QStringLiteral(
        "SELECT c.GoodsNo FROM CKCurrStore c WHERE c.StoreNo = ? AND NOT EXISTS "
        "(SELECT 1 FROM CKCheckDetail d WHERE d.OrderNo = ? AND d.GoodsNo = c.GoodsNo)");
    SqlRows locked = conn.exec(QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods WHERE "
                                              "GoodsNo IN (%1) ORDER BY GoodsNo%2")
                                   .arg(uncounted, conn.dialect().forNoKeyUpdate()),
                               {storeNo, orderNo});
    QMap<QString, Decimal> costs;
    while (locked.next())
        costs.insert(locked.value(0).toString(), decimalOf(locked.value(1)));
    locked.finish();
    if (costs.isEmpty())
        return;
    SqlRows stock =
        conn.exec(QStringLiteral("SELECT c.GoodsNo, c.Quantity FROM CKCurrStore c JOIN (%1) u "
                                 "ON u.GoodsNo = c.GoodsNo WHERE c.StoreNo = ?")
                      .arg(uncounted),
                  {storeNo, orderNo, storeNo});
    QMap<QString, Decimal> onHand;
    while (stock.next())
        onHand.insert(stock.value(0).toString(), decimalOf(stock.value(1)));
    stock.finish();
    int serial = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(SerialNo), 0) FROM "
                                            "CKCheckDetail WHERE OrderNo = ?"),
                             {orderNo})
                     .toInt();
    RecordSet lines({"OrderNo", "SerialNo", "GoodsNo", "AccountQuantity", "RealQuantity",
                     "Quantity", "CKPrice", "CKAmount", "AddedByCount"});
    // Only the goods locked: one whose stock row appeared since was not there to count.
    for (auto it = costs.cbegin(); it != costs.cend(); ++it) {
        const Decimal book = onHand.value(it.key());
        const int row = lines.appendRow();
        const QVariantList values{orderNo,
                                  ++serial,
                                  it.key(),
                                  book.toVariant(),
                                  Decimal().toVariant(),
                                  (-book).toVariant(),
                                  it->toVariant(),
                                  (-book * *it).rounded(2).toVariant(),
                                  1};
        for (int column = 0; column < values.size(); ++column)
            lines.setValue(row, lines.fields()[column], values[column]);
    }
    InsertAllRecords(conn, QStringLiteral("CKCheckDetail"), lines);
}
