#include "book/session.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <QMap>
#include <QSqlQuery>

namespace
{

constexpr int LastPurchasePriceCosting = 3;

Decimal decimalOf(const QVariant& value)
{
    return Decimal::fromVariant(value);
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

// Values a signed movement of the goods into its cost price, under the goods' row lock.
// Only the cost changes, never a key, so clients saving lines of this goods meanwhile
// are not blocked by the lock.
void applyCost(Session& s, const QString& goodsNo, Decimal qty, Decimal value)
{
    Connection& conn = s.conn;
    QSqlQuery goods = conn.exec(QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?%1")
                                    .arg(conn.dialect().forNoKeyUpdate()),
                                {goodsNo});
    if (!goods.next())
        throw DbError(DbError::Kind::StateChanged,
                      QStringLiteral("The goods %1 does not exist.").arg(goodsNo));
    const Decimal cost = decimalOf(goods.value(0));
    const Decimal stock = decimalOf(conn.scalar(
        QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore WHERE GoodsNo = ?"),
        {goodsNo}));
    const Decimal next = costAfter(s.book.intStorageCountType, stock, cost, qty, value);
    if (next != cost)
        conn.exec(QStringLiteral("UPDATE JBGoods SET CostPrice = ? WHERE GoodsNo = ?"),
                  {next.toVariant(), goodsNo});
}

// Adds the signed quantity to the warehouse's stock; the stock afterwards.
Decimal moveStock(Connection& conn, const QString& goodsNo, const QString& storeNo, Decimal qty)
{
    QSqlQuery q = conn.exec(
        QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity) VALUES (?, ?, ?)"
                       " ON CONFLICT (StoreNo, GoodsNo) DO UPDATE"
                       " SET Quantity = COALESCE(CKCurrStore.Quantity, 0) + excluded.Quantity"
                       " RETURNING Quantity"),
        {storeNo, goodsNo, qty.toVariant()});
    q.next();
    return decimalOf(q.value(0));
}

StockMovementResult shortageOf(Connection& conn, const QString& goodsNo, Decimal available)
{
    return {
        true, available,
        conn.scalar(QStringLiteral("SELECT GoodsName FROM JBGoods WHERE GoodsNo = ?"), {goodsNo})
            .toString()};
}

// Moves one goods; a shortage where it is forbidden is reported, not applied.
StockMovementResult move(Connection& conn, const QString& goodsNo, const QString& storeNo,
                         Decimal qty, bool forbidNegative)
{
    const Decimal after = moveStock(conn, goodsNo, storeNo, qty);
    if (forbidNegative && qty.isNegative() && after.isNegative())
        return shortageOf(conn, goodsNo, after - qty);
    return {};
}

struct LineMovement {
    Decimal qty;
    Decimal value;
};

Decimal signFor(int inOutFlag)
{
    return inOutFlag == 0 ? Decimal(1) : Decimal(-1);
}

} // namespace

void P_UpdateCostPrice(Session& s, const QString& goodsNo, Decimal buyQty, Decimal buyPrice,
                       int inOutFlag)
{
    const Decimal qty = buyQty * signFor(inOutFlag);
    applyCost(s, goodsNo, qty, qty * buyPrice);
}

StockMovementResult P_InOutCurrStock(Connection& conn, const QString& goodsNo,
                                     const QString& storeNo, Decimal quantity, bool forbidNegative,
                                     int inOutFlag)
{
    Transaction t(conn);
    const StockMovementResult result =
        move(conn, goodsNo, storeNo, quantity * signFor(inOutFlag), forbidNegative);
    if (result.shortage)
        return result; // rolled back with `t`
    t.commit();
    return result;
}

StockMovementResult P_UpdateCKStock(Session& s, const QString& orderNo, const QString& tableName,
                                    int inOutFlag, bool forbidNegative, bool changeCostPrice)
{
    Connection& conn = s.conn;
    const QString& table = checkedIdentifier(tableName);
    Transaction t(conn);
    const QString storeNo =
        conn.scalar(QStringLiteral("SELECT StoreNo FROM %1 WHERE OrderNo = ?").arg(table),
                    {orderNo})
            .toString();
    // One movement per goods, in goods order, so every posting locks rows alike.
    QMap<QString, LineMovement> byGoods;
    QSqlQuery lines =
        conn.exec(QStringLiteral("SELECT GoodsNo, Quantity, Price FROM %1Detail WHERE OrderNo = ?")
                      .arg(table),
                  {orderNo});
    const Decimal sign = signFor(inOutFlag);
    while (lines.next()) {
        LineMovement& m = byGoods[lines.value(0).toString()];
        const Decimal qty = decimalOf(lines.value(1)) * sign;
        m.qty += qty;
        m.value += qty * decimalOf(lines.value(2));
    }
    for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it) {
        if (changeCostPrice)
            applyCost(s, it.key(), it->qty, it->value);
        const StockMovementResult result = move(conn, it.key(), storeNo, it->qty, forbidNegative);
        if (result.shortage)
            return result; // nothing of the document stays moved
    }
    t.commit();
    return {};
}
