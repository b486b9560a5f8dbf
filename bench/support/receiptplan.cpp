#include "support/receiptplan.h"

#include "book/accountbook.h"
#include "support/bookgenerator.h"
#include "trade/purchasereceipt.h"

#include <QSet>
#include <stdexcept>

ReceiptPlanner::ReceiptPlanner(const GeneratedData& data, int lines, quint32 seed)
    : m_data(data), m_lines(lines), m_random(seed)
{
    if (lines < 1 || lines > data.goods.size())
        throw std::invalid_argument("a receipt has at least one line and no more than the goods");
    if (data.stores.isEmpty() || data.suppliers.isEmpty())
        throw std::invalid_argument("receipts need a warehouse and a supplier");
}

PlannedReceipt ReceiptPlanner::next()
{
    std::uniform_int_distribution<int> supplier(0, int(m_data.suppliers.size()) - 1);
    std::uniform_int_distribution<int> store(0, int(m_data.stores.size()) - 1);
    std::uniform_int_distribution<int> goods(0, int(m_data.goods.size()) - 1);
    std::uniform_int_distribution<int> quantity(1, 24);
    std::uniform_int_distribution<int> taxed(0, 3);
    PlannedReceipt r;
    r.supplierNo = m_data.suppliers[supplier(m_random)];
    r.storeNo = m_data.stores[store(m_random)];
    QSet<int> chosen;
    while (chosen.size() < m_lines) {
        const int g = goods(m_random);
        if (chosen.contains(g))
            continue;
        chosen.insert(g);
        PlannedLine l;
        l.goodsNo = m_data.goods[g].goodsNo;
        l.quantity = Decimal(quantity(m_random));
        l.price = m_data.goods[g].buyPrice;
        l.taxRate = taxed(m_random) == 0 ? Decimal() : Decimal(13);
        l.buyAmount = (l.quantity * l.price).rounded(2);
        l.taxAmount = (l.buyAmount * l.taxRate / Decimal(100)).rounded(2);
        l.amount = l.buyAmount + l.taxAmount;
        r.amount += l.amount;
        r.ckAmount += l.buyAmount;
        r.lines << l;
    }
    return r;
}

Document receiptDocument(const PlannedReceipt& receipt, const QDate& date)
{
    Document doc;
    doc.master =
        RecordSet({"OrderNo", "OrderDate", "SupplierNo", "StoreNo", "InOutTypeNo", "CollateType",
                   "PatchAmount", "Operator", "Memo", "Amount", "CKAmount", "RecordCount"});
    doc.master.appendRow();
    doc.master.setValue(0, "OrderNo", QStringLiteral("JH-new"));
    doc.master.setValue(0, "OrderDate", date);
    doc.master.setValue(0, "SupplierNo", receipt.supplierNo);
    doc.master.setValue(0, "StoreNo", receipt.storeNo);
    doc.master.setValue(0, "InOutTypeNo", PurchaseReceiving);
    doc.master.setValue(0, "CollateType", 0);
    doc.master.setValue(0, "Operator", QLatin1String(AccountBook::AdminUserName));
    doc.lines = RecordSet({"OrderNo", "SerialNo", "GoodsNo", "Quantity", "Price", "BuyAmount",
                           "TaxRate", "TaxAmount", "Amount", "CKPrice", "CKAmount", "Unit"});
    for (const PlannedLine& l : receipt.lines) {
        const int row = doc.lines.appendRow();
        doc.lines.setValue(row, "GoodsNo", l.goodsNo);
        doc.lines.setValue(row, "Quantity", l.quantity.toVariant());
        doc.lines.setValue(row, "Price", l.price.toVariant());
        doc.lines.setValue(row, "BuyAmount", l.buyAmount.toVariant());
        doc.lines.setValue(row, "TaxRate", l.taxRate.toVariant());
        doc.lines.setValue(row, "TaxAmount", l.taxAmount.toVariant());
        doc.lines.setValue(row, "Amount", l.amount.toVariant());
        doc.lines.setValue(row, "CKPrice", l.price.toVariant());
        doc.lines.setValue(row, "CKAmount", l.buyAmount.toVariant());
        doc.lines.setValue(row, "Unit", GeneratedUnit);
    }
    doc.lines.appendRow();
    return doc;
}
