/*
 * Provides the reads the goods pickers use: a goods' units with their prices, a goods brief by
 * key, a goods by barcode, and an assembled goods' components. Each function runs one
 * parameterised SELECT on the given connection. An unknown key gives an empty list or nullopt, not
 * an error. FindGoods and GoodsComponents share briefFrom, which depends on both SELECTs listing
 * the brief columns in the same order.
 */
#include "basedata/goodsqueries.h"

#include "basedata/goods.h"
#include "sql/connection.h"


namespace
{

// Reads five consecutive columns starting at first: key, code, name, model and base unit.
GoodsBrief briefFrom(const SqlRows& q, int first)
{
    return {q.value(first).toString(), q.value(first + 1).toString(), q.value(first + 2).toString(),
            q.value(first + 3).toString(), q.value(first + 4).toString()};
}

} // namespace

QList<GoodsUnit> GoodsUnits(Connection& conn, const QString& goodsNo)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT BaseUnit, SRefPrice, SmallUnit, SmallUnitQty, "
                                           "SUSRefPrice, BigUnit, BigUnitQty, BUSRefPrice "
                                           "FROM JBGoods WHERE GoodsNo = ?"),
                            {goodsNo});
    QList<GoodsUnit> units;
    // An unknown goods yields no units at all.
    if (!q.next())
        return units;
    auto decimalAt = [&](int i) { return Decimal::fromVariant(q.value(i)); };
    // With BaseUnit "pcs", SmallUnit blank, BigUnit "box" and BigUnitQty 12, the list holds two
    // units: pcs as Basic and box as Packing with 12. A blank BaseUnit drops the basic unit but
    // keeps the others.
    if (!q.value(0).toString().trimmed().isEmpty())
        units << GoodsUnit{q.value(0).toString(), UnitType::Basic, 1, 1, decimalAt(1)};
    // SmallUnitQty small units make one basic unit; one packing unit holds
    // BigUnitQty basic units. The database keeps both quantities positive.
    if (!q.value(2).toString().trimmed().isEmpty() && decimalAt(3) > Decimal(0))
        units << GoodsUnit{q.value(2).toString(), UnitType::Small, 1, decimalAt(3), decimalAt(4)};
    if (!q.value(5).toString().trimmed().isEmpty() && decimalAt(6) > Decimal(0))
        units << GoodsUnit{q.value(5).toString(), UnitType::Packing, decimalAt(6), 1, decimalAt(7)};
    return units;
}

std::optional<GoodsBrief> FindGoods(Connection& conn, const QString& goodsNo)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT GoodsNo, GoodsCode, GoodsName, Model, BaseUnit "
                                           "FROM JBGoods WHERE GoodsNo = ?"),
                            {goodsNo});
    if (!q.next())
        return std::nullopt;
    return briefFrom(q, 0);
}

std::optional<BarCodeHit> FindGoodsByBarCode(Connection& conn, const QString& barCode)
{
    // The code is normalised the way NormalizedBarCode defines for stored barcodes. A blank code
    // returns nullopt without a query.
    const QString code = NormalizedBarCode(barCode);
    if (code.isEmpty())
        return std::nullopt;
    SqlRows q = conn.exec(
        QStringLiteral("SELECT GoodsNo, UnitType FROM JBGoodsBarCode WHERE BarCode = ?"), {code});
    if (!q.next())
        return std::nullopt;
    // Only the first matching row is used. The unit type is cast from the stored integer.
    return BarCodeHit{q.value(0).toString(), UnitType(q.value(1).toInt())};
}

QList<ComponentLine> GoodsComponents(Connection& conn, const QString& goodsNo)
{
    // The inner join drops any component whose goods is missing from JBGoods. Lines are ordered by
    // the component's code, not by entry order.
    SqlRows q =
        conn.exec(QStringLiteral("SELECT c.GoodsNo, c.GoodsCode, c.GoodsName, c.Model, c.BaseUnit, "
                                 "a.Quantity, a.LoseRate FROM JBGoodsCombine a "
                                 "JOIN JBGoods c ON c.GoodsNo = a.CGoodsNo "
                                 "WHERE a.GoodsNo = ? ORDER BY c.GoodsCode"),
                  {goodsNo});
    QList<ComponentLine> lines;
    while (q.next())
        lines << ComponentLine{briefFrom(q, 0), Decimal::fromVariant(q.value(5)),
                               Decimal::fromVariant(q.value(6))};
    return lines;
}
