/*
 * Reads goods prices, stock quantity and goods flags, each with one scalar query.
 * GetGoodsCostPrice switches on the mode. Goods-table modes read a JBGoods column. Bill modes go
 * through billPrice, which joins a bill detail table to its master on OrderNo and filters by goods
 * and, when given, by the partner column. Table and column names come only from literals here,
 * while goods and partner numbers are bound.
 */
#include "common/goodsstock.h"

#include "sql/connection.h"

#include <QStringList>
#include <stdexcept>

namespace
{

// The bill tables and partner column of a purchase or sales mode.
struct BillSource {
    const char* master;
    const char* detail;
    const char* partnerColumn;
};

const BillSource PurchaseBills{"CKJHCheck", "CKJHCheckDetail", "SupplierNo"};
const BillSource SalesBills{"CKXSCheck", "CKXSCheckDetail", "ClientNo"};

Decimal goodsColumn(Connection& conn, const QString& goodsNo, const char* column)
{
    return Decimal::fromVariant(conn.scalar(
        QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo = ?").arg(QLatin1String(column)),
        {goodsNo}));
}

// `select` is the SELECT list and `tail` what follows the WHERE clause.
Decimal billPrice(Connection& conn, const BillSource& bills, const QString& partnerNo,
                  const QString& goodsNo, const QString& select, const QString& condition,
                  const QString& tail = {})
{
    // Example: latest purchase for partner P gives SELECT d.Price FROM CKJHCheckDetail d JOIN
    // CKJHCheck m ON m.OrderNo = d.OrderNo WHERE d.GoodsNo = ? AND m.SupplierNo = ? followed by
    // the tail, binding goods then P.
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 d JOIN %3 m ON m.OrderNo = d.OrderNo"
                       " WHERE d.GoodsNo = ?%4")
            .arg(select, QLatin1String(bills.detail), QLatin1String(bills.master), condition);
    QVariantList binds{goodsNo};
    if (!partnerNo.isEmpty()) {
        sql += QStringLiteral(" AND m.%1 = ?").arg(QLatin1String(bills.partnerColumn));
        binds << partnerNo;
    }
    // The tail goes after the partner filter so that ORDER BY and LIMIT follow every WHERE part.
    return Decimal::fromVariant(conn.scalar(sql + tail, binds));
}

Decimal latestPrice(Connection& conn, const BillSource& bills, const QString& partnerNo,
                    const QString& goodsNo)
{
    // Newest by OrderDate with undated bills last; OrderNo and then SerialNo break ties, and LIMIT
    // 1 keeps a single line.
    return billPrice(conn, bills, partnerNo, goodsNo, QStringLiteral("d.Price"), {},
                     QStringLiteral(" ORDER BY m.OrderDate DESC NULLS LAST, m.OrderNo DESC,"
                                    " d.SerialNo DESC LIMIT 1"));
}

Decimal extremePrice(Connection& conn, const BillSource& bills, const QString& partnerNo,
                     const QString& goodsNo, const char* aggregate)
{
    // Zero and negative prices are excluded before MAX or MIN, so goods with only such prices give
    // a NULL aggregate.
    return billPrice(conn, bills, partnerNo, goodsNo,
                     QStringLiteral("%1(d.Price)").arg(QLatin1String(aggregate)),
                     QStringLiteral(" AND d.Price > 0"));
}

} // namespace

Decimal GetGoodsCostPrice(Connection& conn, const QString& partnerNo, const QString& goodsNo,
                          int mode)
{
    // The int is cast unchecked; any value outside 1..9 matches no case and reaches the throw.
    switch (static_cast<CostPriceMode>(mode)) {
    case CostPriceMode::GoodsCostPrice:
        return goodsColumn(conn, goodsNo, "CostPrice");
    case CostPriceMode::LatestPurchase:
        return latestPrice(conn, PurchaseBills, partnerNo, goodsNo);
    case CostPriceMode::HighestPurchase:
        return extremePrice(conn, PurchaseBills, partnerNo, goodsNo, "MAX");
    case CostPriceMode::LowestPurchase:
        return extremePrice(conn, PurchaseBills, partnerNo, goodsNo, "MIN");
    case CostPriceMode::LatestSale:
        return latestPrice(conn, SalesBills, partnerNo, goodsNo);
    case CostPriceMode::HighestSale:
        return extremePrice(conn, SalesBills, partnerNo, goodsNo, "MAX");
    case CostPriceMode::LowestSale:
        return extremePrice(conn, SalesBills, partnerNo, goodsNo, "MIN");
    case CostPriceMode::MaxPurchasePrice:
        return goodsColumn(conn, goodsNo, "MaxBPrice");
    case CostPriceMode::MinSalePrice:
        return goodsColumn(conn, goodsNo, "MinSPrice");
    }
    throw std::invalid_argument("GetGoodsCostPrice: mode must be 1 to 9");
}

Decimal GetStoreQty(Connection& conn, const QString& storeNo, const QString& goodsNo)
{
    QStringList conditions;
    QVariantList binds;
    // Each given number adds one condition and its bind in the same order; with both empty the sum
    // covers the whole table.
    if (!goodsNo.isEmpty()) {
        conditions << QStringLiteral("GoodsNo = ?");
        binds << goodsNo;
    }
    if (!storeNo.isEmpty()) {
        conditions << QStringLiteral("StoreNo = ?");
        binds << storeNo;
    }
    QString sql = QStringLiteral("SELECT SUM(Quantity) FROM CKCurrStore");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return Decimal::fromVariant(conn.scalar(sql, binds));
}

bool GetGoodsFlag(Connection& conn, const QString& goodsNo, int kind)
{
    // Indexed by kind - 1, so the range check must come before the lookup.
    static const char* const columns[] = {"StopFlag", "DiscountFlag", "StoreFlag", "CombineFlag",
                                          "NewFlag"};
    if (kind < 1 || kind > 5)
        throw std::invalid_argument("GetGoodsFlag: kind must be 1 to 5");
    // Only a stored value of 1 counts as true.
    return conn.scalar(QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo = ?")
                           .arg(QLatin1String(columns[kind - 1])),
                       {goodsNo})
               .toInt() == 1;
}
