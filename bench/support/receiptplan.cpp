/*
 * Draws the goods bills the generators write and converts them. ReceiptPlanner keeps one seeded
 * random engine and yields bills of a fixed number of distinct goods, priced at cost for purchases
 * and at sale price for sales, with amounts derived per line and totalled. HalfSoldAgain turns a
 * drawn receipt into a sale of about half of each line, and billDocument lays a planned bill out
 * as a Document of one master row and its line rows.
 */
#include "support/receiptplan.h"

#include "book/accountbook.h"
#include "support/bookgenerator.h"
#include "trade/tradebill.h"

#include <QSet>
#include <stdexcept>

ReceiptPlanner::ReceiptPlanner(const GeneratedData& data, int lines, quint32 seed, TradeSide side)
    : m_data(data), m_lines(lines), m_random(seed), m_selling(side == TradeSide::Sales)
{
    // Lines must not exceed the goods because each bill uses distinct goods; with fewer goods the
    // draw loop in next() would never finish.
    if (lines < 1 || lines > data.goods.size())
        throw std::invalid_argument("a bill has at least one line and no more than the goods");
    if (data.stores.isEmpty() || (m_selling ? data.clients : data.suppliers).isEmpty())
        throw std::invalid_argument(
            "receipts need a warehouse and a supplier, deliveries a client");
}

PlannedReceipt ReceiptPlanner::next()
{
    const QStringList& partners = m_selling ? m_data.clients : m_data.suppliers;
    // Distributions are rebuilt on each call; only m_random carries state between bills, so the
    // seed fixes the sequence of bills for the same data.
    std::uniform_int_distribution<int> partner(0, int(partners.size()) - 1);
    std::uniform_int_distribution<int> store(0, int(m_data.stores.size()) - 1);
    std::uniform_int_distribution<int> goods(0, int(m_data.goods.size()) - 1);
    std::uniform_int_distribution<int> quantity(1, 24);
    // A draw of 0 out of 0 to 3 leaves about one line in four untaxed; the rest carry a rate of
    // 13.
    std::uniform_int_distribution<int> taxed(0, 3);
    PlannedReceipt r;
    r.partnerNo = partners[partner(m_random)];
    r.storeNo = m_data.stores[store(m_random)];
    // Goods already on the bill are drawn again, so each line has different goods.
    QSet<int> chosen;
    while (chosen.size() < m_lines) {
        const int g = goods(m_random);
        if (chosen.contains(g))
            continue;
        chosen.insert(g);
        PlannedLine l;
        l.goodsNo = m_data.goods[g].goodsNo;
        l.quantity = Decimal(quantity(m_random));
        l.cost = m_data.goods[g].buyPrice;
        l.price = m_selling ? m_data.goods[g].sellPrice : l.cost;
        l.taxRate = taxed(m_random) == 0 ? Decimal() : Decimal(13);
        // 3 at 10.00 with rate 13 gives base 30.00, tax 3.90 and amount 33.90.
        l.baseAmount = (l.quantity * l.price).rounded(2);
        l.taxAmount = (l.baseAmount * l.taxRate / Decimal(100)).rounded(2);
        l.amount = l.baseAmount + l.taxAmount;
        r.amount += l.amount;
        // The cost total uses buy prices on both sides, so sales bills also get a stock cost.
        r.ckAmount += (l.quantity * l.cost).rounded(2);
        r.lines << l;
    }
    return r;
}

PlannedReceipt HalfSoldAgain(const PlannedReceipt& receipt,
                             const QHash<QString, Decimal>& sellPrices, const QString& clientNo)
{
    PlannedReceipt sale;
    sale.partnerNo = clientNo;
    sale.storeNo = receipt.storeNo;
    for (PlannedLine l : receipt.lines) {
        // Whole pieces: the integer part of (q + 1) / 2.
        l.quantity = Decimal::fromLongLong(((l.quantity + Decimal(1)) / Decimal(2)).integerPart());
        // Each line is repriced at the client price; its goods, tax rate and warehouse stay those
        // of the receipt.
        l.price = sellPrices.value(l.goodsNo);
        l.baseAmount = (l.quantity * l.price).rounded(2);
        l.taxAmount = (l.baseAmount * l.taxRate / Decimal(100)).rounded(2);
        l.amount = l.baseAmount + l.taxAmount;
        sale.amount += l.amount;
        sale.lines << l;
    }
    return sale;
}

Document billDocument(const PlannedReceipt& bill, const QDate& date, TradeSide side)
{
    // Names the partner and untaxed amount columns for the bill's side.
    const TradeParty& party = PartyOf(side);
    Document doc;
    doc.master = RecordSet({"OrderNo", "OrderDate", party.partnerColumn, "StoreNo", "InOutTypeNo",
                            "CollateType", "PatchAmount", "Operator", "Memo", "Amount", "CKAmount",
                            "RecordCount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, party.partnerColumn, bill.partnerNo);
    doc.master.setValue(0, "StoreNo", bill.storeNo);
    doc.master.setValue(0, "InOutTypeNo", BillForward);
    doc.master.setValue(0, "CollateType", 0);
    doc.master.setValue(0, "Operator", QLatin1String(AccountBook::AdminUserName));
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", party.baseAmount,
                           "TaxRate", "TaxAmount", "Amount", "CKPrice", "CKAmount", "Unit"});
    // A receipt values its goods at the price paid; a delivery's cost is recorded
    // by its audit.
    const bool buying = side == TradeSide::Purchase;
    for (const PlannedLine& l : bill.lines) {
        // appendRow returns the new row's index, used for the setValue calls below.
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "GoodsNo", l.goodsNo);
        doc.lines.setValue(row, "Quantity", l.quantity.toVariant());
        doc.lines.setValue(row, "Price", l.price.toVariant());
        doc.lines.setValue(row, party.baseAmount, l.baseAmount.toVariant());
        doc.lines.setValue(row, "TaxRate", l.taxRate.toVariant());
        doc.lines.setValue(row, "TaxAmount", l.taxAmount.toVariant());
        doc.lines.setValue(row, "Amount", l.amount.toVariant());
        doc.lines.setValue(row, "CKPrice", buying ? l.price.toVariant() : QVariant());
        doc.lines.setValue(row, "CKAmount", buying ? l.baseAmount.toVariant() : QVariant());
        doc.lines.setValue(row, "Unit", GeneratedUnit);
    }
    doc.lines.appendRow();
    return doc;
}
