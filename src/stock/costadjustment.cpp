/*
 * Posts and reverses cost-adjusting bills. adjustedGoods reduces the bill to one new cost per
 * goods. audit records each goods' current JBGoods cost, writes the new cost through setCost,
 * snapshots the affected delivery lines into CKAdjustPcLine, re-costs those lines, then
 * sumDeliveries refreshes their headers. unAudit checks that each goods still has the bill's cost,
 * restores the kept cost and the snapshot values, re-sums the headers, and deletes the snapshot
 * last, since both earlier steps read it.
 */
#include "stock/costadjustment.h"

#include "book/session.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dialect.h"

#include <QMap>

namespace
{

// serialNo identifies the line the entry came from; unAudit reads that line's CKOPrice by it.
struct Adjusted {
    int serialNo;
    Decimal newCost;
};

// The bill's goods in goods order (a goods on several lines: its last line).
QMap<QString, Adjusted> adjustedGoods(const Document& doc)
{
    QMap<QString, Adjusted> goods;
    for (int row = 0; row < doc.lines.rowCount(); ++row) {
        // Blank lines are skipped, so a bill of blank lines gives an empty map, which
        // checkDocument refuses.
        if (Document::isBlankLine(doc.lines, row, QStringLiteral("GoodsNo")))
            continue;
        goods.insert(doc.lines.value(row, QStringLiteral("GoodsNo")).toString(),
                     {doc.lines.value(row, QStringLiteral("SerialNo")).toInt(),
                      Decimal::fromVariant(doc.lines.value(row, QStringLiteral("CkNPrice")))});
    }
    return goods;
}

// The goods' cost: JBGoods and every store row of it, each row's value with it.
void setCost(Connection& conn, const QString& goodsNo, Decimal cost)
{
    // The same cost is bound twice, once for CostPrice and once as the multiplier for Amount. A
    // NULL Quantity counts as 0, so cost 2.50 on a row of 4 gives Amount 10.
    conn.exec(QStringLiteral("UPDATE CKCurrStore SET CostPrice = ?, Amount = COALESCE(Quantity, "
                             "0) * ? WHERE GoodsNo = ?"),
              {cost.toVariant(), cost.toVariant(), goodsNo});
    WriteGoodsDecimals(conn, QStringLiteral("CostPrice"), {{goodsNo, cost}});
}

// The deliveries' cost totals after their lines were re-costed or restored.
void sumDeliveries(Connection& conn, const QString& adjustmentNo)
{
    // Each listed header gets the sum of all its detail lines, not only the re-costed ones, with
    // NULL amounts counted as 0.
    conn.exec(QStringLiteral("UPDATE CKXSCheck SET CKAmount = (SELECT SUM(COALESCE(d.CKAmount, "
                             "0)) FROM CKXSCheckDetail d WHERE d.OrderNo = CKXSCheck.OrderNo) "
                             "WHERE OrderNo IN (SELECT LineOrderNo FROM CKAdjustPcLine WHERE "
                             "OrderNo = ?)"),
              {adjustmentNo});
}

} // namespace

const DocumentKind& CostAdjustmentKind()
{
    // Built once, on the first call.
    static const DocumentKind kind{.moduleNo = QStringLiteral("frmCKAdjPrice"),
                                   .caption = QStringLiteral("Cost-adjusting Bill"),
                                   .masterTable = QStringLiteral("CKAdjustPc"),
                                   .detailTable = QStringLiteral("CKAdjustPcDetail"),
                                   .masterSql = QStringLiteral("SQLCKAdjPrice"),
                                   .detailSql = QStringLiteral("SQLCKAdjPriceDetail"),
                                   .billName = QStringLiteral("CKAdjustPc"),
                                   .masterSums = {QStringLiteral("Amount")}};
    return kind;
}

CostAdjustmentRules::CostAdjustmentRules() : DocumentRules(CostAdjustmentKind()) {}

Refused::Code CostAdjustmentRules::checkDocument(const Document& doc) const
{
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    return adjustedGoods(doc).isEmpty() ? Refused::AdjustmentLinesEmpty : Refused::None;
}

void CostAdjustmentRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    MarkAuditedToday(s, kind().masterTable, orderNo);
    const QMap<QString, Adjusted> goods = adjustedGoods(doc);
    const QDate from = doc.value(QStringLiteral("OrderDate")).toDate();
    // The map iterates in goods-number order, so audits over overlapping goods take the JBGoods
    // row locks in the same order.
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        // The cost the goods has now, under its row lock, is what the un-audit restores.
        const QVariant before =
            conn.scalar(QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                            conn.dialect().forNoKeyUpdate(),
                        {it.key()});
        // Every detail row of this goods gets CKOPrice, including the one whose SerialNo the map
        // kept and unAudit reads.
        conn.exec(QStringLiteral("UPDATE CKAdjustPcDetail SET CKOPrice = ? WHERE OrderNo = ? AND "
                                 "GoodsNo = ?"),
                  {Decimal::fromVariant(before).toVariant(), orderNo, it.key()});
        // The cost is overwritten only after the old value has been stored above.
        setCost(conn, it.key(), it->newCost);
        // The delivery lines of the goods from the bill's date on, their costs kept first.
        conn.exec(QStringLiteral("INSERT INTO CKAdjustPcLine (OrderNo, LineOrderNo, LineSerialNo, "
                                 "OldCKPrice, OldCKAmount) SELECT ?, d.OrderNo, d.SerialNo, "
                                 "d.CKPrice, d.CKAmount FROM CKXSCheckDetail d JOIN CKXSCheck m ON "
                                 "m.OrderNo = d.OrderNo WHERE d.GoodsNo = ? AND m.OrderDate >= ?"),
                  {orderNo, it.key(), from});
        // Only lines snapshotted by this bill are changed, and the amount is rounded to 2 places.
        // For example, cost 3.333 times quantity 3 gives 10.00.
        conn.exec(QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = ?, CKAmount = ROUND(? * "
                                 "Quantity, 2) WHERE GoodsNo = ? AND EXISTS (SELECT 1 FROM "
                                 "CKAdjustPcLine a WHERE a.OrderNo = ? AND a.LineOrderNo = "
                                 "CKXSCheckDetail.OrderNo AND a.LineSerialNo = "
                                 "CKXSCheckDetail.SerialNo)"),
                  {it->newCost.toVariant(), it->newCost.toVariant(), it.key(), orderNo});
    }
    // Called once after the loop, because one delivery may hold several adjusted goods.
    sumDeliveries(conn, orderNo);
}

void CostAdjustmentRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    MarkUnAudited(conn, kind().masterTable, orderNo, Refused::MoneyNotAudited);
    const QMap<QString, Adjusted> goods = adjustedGoods(doc);
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        // The current cost is read under its row lock and compared to the bill's new cost. Any
        // change made since the audit throws before this goods' cost is restored.
        const Decimal now = Decimal::fromVariant(
            conn.scalar(QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?") +
                            conn.dialect().forNoKeyUpdate(),
                        {it.key()}));
        if (now != it->newCost)
            throw Refusal(Refused::CostChangedSinceAdjustment, {it.key()});
        const Decimal before = Decimal::fromVariant(conn.scalar(
            QStringLiteral("SELECT CKOPrice FROM CKAdjustPcDetail WHERE OrderNo = ? AND SerialNo "
                           "= ?"),
            {orderNo, it->serialNo}));
        setCost(conn, it.key(), before);
    }
    // orderNo is bound three times, once per subquery. The stored OldCKAmount is restored rather
    // than recomputed, so amounts come back exactly as they were.
    conn.exec(QStringLiteral("UPDATE CKXSCheckDetail SET CKPrice = (SELECT a.OldCKPrice FROM "
                             "CKAdjustPcLine a WHERE a.OrderNo = ? AND a.LineOrderNo = "
                             "CKXSCheckDetail.OrderNo AND a.LineSerialNo = "
                             "CKXSCheckDetail.SerialNo), CKAmount = (SELECT a.OldCKAmount FROM "
                             "CKAdjustPcLine a WHERE a.OrderNo = ? AND a.LineOrderNo = "
                             "CKXSCheckDetail.OrderNo AND a.LineSerialNo = "
                             "CKXSCheckDetail.SerialNo) WHERE EXISTS (SELECT 1 FROM "
                             "CKAdjustPcLine a WHERE a.OrderNo = ? AND a.LineOrderNo = "
                             "CKXSCheckDetail.OrderNo AND a.LineSerialNo = "
                             "CKXSCheckDetail.SerialNo)"),
              {orderNo, orderNo, orderNo});
    // Runs after the detail restore so the sums use the old amounts, and before the delete because
    // it finds the deliveries through CKAdjustPcLine.
    sumDeliveries(conn, orderNo);
    conn.exec(QStringLiteral("DELETE FROM CKAdjustPcLine WHERE OrderNo = ?"), {orderNo});
}
