/*
 * Fills a document from an audited order. One query reads the order header with partner,
 * warehouse, department and employee names, and a second reads the order lines whose open quantity
 * is positive. The header goes into the master row with the order link and memo. The lines replace
 * any entered before and are priced afresh from the order's price, tax rate and unit rate.
 */
#include "trade/orderdrawing.h"

#include "base/decimal.h"
#include "documents/linemath.h"
#include "sql/connection.h"
#include "sql/tableutils.h"
#include "trade/tradeparty.h"

void DrawFromOrder(Connection& conn, Document& doc, const QString& orderNo,
                   const OrderDrawing& drawing)
{
    const QString& orders = checkedIdentifier(drawing.orderTable);
    // Only where the drawing takes goods must the order also be unfinished.
    const QString finished =
        drawing.takesGoods ? QStringLiteral(" AND COALESCE(a.FinishFlag, 0) = 0") : QString();
    const TradeParty& party = *drawing.party;
    // Supplier or client: its key column, and its name column beside it.
    const QString partner = party.partnerColumn;
    // Drops the key column's last two characters and appends Name, the same pattern as StoreNo to
    // StoreName.
    const QString partnerName = partner.left(partner.size() - 2) + QStringLiteral("Name");
    // LEFT JOINs keep the order row when a name is missing; the filters refuse an order that is
    // unaudited, red, already reversed or stopped.
    SqlRows head = conn.exec(
        QStringLiteral("SELECT a.%3, b.%4, a.StoreNo, c.StoreName, "
                       "a.DepartmentNo, d.DepartmentName, a.EmployeeNo, e.EmployeeName FROM %1 a "
                       "LEFT JOIN %5 b ON b.%3 = a.%3 LEFT JOIN JBStore c "
                       "ON c.StoreNo = a.StoreNo LEFT JOIN JBDepartMent d ON d.DepartmentNo = "
                       "a.DepartmentNo LEFT JOIN JBEmployee e ON e.EmployeeNo = a.EmployeeNo "
                       "WHERE a.OrderNo = ? AND COALESCE(a.CheckFlag, 0) = 1 AND "
                       "COALESCE(a.RedFlag, 0) = 0 AND COALESCE(a.HasRed, 0) = 0 AND "
                       "COALESCE(a.StopFlag, 0) = 0%2")
            .arg(orders, finished, partner, partnerName, party.partnerTable),
        {orderNo});
    if (!head.next())
        throw Refusal(Refused::DrawSourceClosed);
    // The open quantity is an expression of our own over the line, never outside text.
    SqlRows open = conn.exec(
        QStringLiteral("SELECT d.*, %2 AS OpenQuantity, g.GoodsCode, g.GoodsName, g.Model, "
                       "g.BarCode, g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, "
                       "g.BigUnitQty, g.CostPrice FROM %1Detail d LEFT JOIN JBGoods g ON "
                       "g.GoodsNo = d.GoodsNo WHERE d.OrderNo = ? AND (%2) > 0 ORDER BY "
                       "d.SerialNo")
            .arg(orders, drawing.openQuantity),
        {orderNo});
    // Rows come in the order's SerialNo order; openQuantity is evaluated twice, as the
    // OpenQuantity column and as the filter keeping only lines above zero.
    const RecordSet orderLines = RecordSet::fromQuery(open);
    if (orderLines.rowCount() == 0)
        throw Refusal(drawing.nothingOpen);

    RecordSet& master = doc.master;
    // Must list columns in the same order as the header SELECT, since head.value(i) is read by
    // position.
    const QStringList headFields{partner,
                                 partnerName,
                                 QStringLiteral("StoreNo"),
                                 QStringLiteral("StoreName"),
                                 QStringLiteral("DepartmentNo"),
                                 QStringLiteral("DepartmentName"),
                                 QStringLiteral("EmployeeNo"),
                                 QStringLiteral("EmployeeName")};
    for (int i = 0; i < headFields.size(); ++i)
        master.setValueIfPresent(0, headFields[i], head.value(i));
    master.setValueIfPresent(0, drawing.link, orderNo);
    master.setValueIfPresent(0, QStringLiteral("Memo"), drawing.memo);

    RecordSet& lines = doc.lines;
    lines.clear();
    for (int o = 0; o < orderLines.rowCount(); ++o) {
        auto value = [&](const char* field) { return orderLines.value(o, QLatin1String(field)); };
        auto number = [&](const char* field) { return Decimal::fromVariant(value(field)); };
        const int row = lines.appendRow();
        for (const char* field :
             {"GoodsNo", "GoodsCode", "GoodsName", "Model", "BarCode", "BaseUnit", "SmallUnit",
              "SmallUnitQty", "BigUnit", "BigUnitQty", "OrigPrice", "Price", "DisCount", "TaxRate",
              "Unit", "UnitRate", "UnitPrice", "Memo"})
            lines.setValueIfPresent(row, QLatin1String(field), value(field));
        const Decimal open = number("OpenQuantity");
        // A zero or missing UnitRate counts as 1, so UnitQuantity equals the open quantity rather
        // than zero.
        const Decimal rate = number("UnitRate").isZero() ? Decimal(1) : number("UnitRate");
        const Decimal price = number("Price");
        // Example: open 3 at price 2.50 with TaxRate 13 gives base 7.50, tax 0.975 rounded to 0.98
        // and Amount 8.48; with UnitRate 12, UnitQuantity is 36.
        const Decimal base = (price * open).rounded(2);
        const Decimal tax = (base * number("TaxRate") / Decimal(100)).rounded(2);
        // CKPrice is the goods' current CostPrice when valueAtCost, else the order price; CKAmount
        // is that price times the open quantity, rounded to two places.
        const Decimal cost = drawing.valueAtCost ? number("CostPrice") : price;
        const Decimal unitQuantity = open * rate;
        // Serial numbers restart from 1, while OrderSerialNo keeps the order line's own serial for
        // the link back.
        lines.setValueIfPresent(row, QStringLiteral("SerialNo"), row + 1);
        lines.setValueIfPresent(row, QStringLiteral("Quantity"), open.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("UnitQuantity"), unitQuantity.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("MixUnit"),
                                MixUnitText(unitQuantity, value("Unit").toString()));
        lines.setValueIfPresent(row, party.baseAmount, base.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("TaxAmount"), tax.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("Amount"), (base + tax).toVariant());
        lines.setValueIfPresent(row, QStringLiteral("CKPrice"), cost.toVariant());
        lines.setValueIfPresent(row, QStringLiteral("CKAmount"),
                                (cost * open).rounded(2).toVariant());
        lines.setValueIfPresent(row, drawing.lineLink, orderNo);
        lines.setValueIfPresent(row, QStringLiteral("OrderSerialNo"), value("SerialNo"));
    }
}
