#pragma once

#include "base/decimal.h"
#include "documents/document.h"
#include "documents/posting.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <random>

struct GeneratedData;

struct PlannedLine {
    QString goodsNo;
    Decimal quantity;
    Decimal price;
    Decimal cost; // the goods' moving cost: its buying price
    Decimal taxRate;
    Decimal baseAmount; // quantity * price to the cent
    Decimal taxAmount;
    Decimal amount;
};

// A purchase receipt, or a sales delivery.
struct PlannedReceipt {
    QString partnerNo; // supplier or client
    QString storeNo;
    QList<PlannedLine> lines;
    Decimal amount;
    Decimal ckAmount;
};

// Draws purchase receipts over generated goods, warehouses and suppliers: each of
// `lines` different goods priced at the goods' buying price, 1 to 24 pieces, one
// line in four taxed at 13%; or, for the sales side, sales deliveries drawn alike
// to the clients at the goods' selling prices. The same seed draws the same bills.
// The data must outlive the planner.
class ReceiptPlanner
{
public:
    ReceiptPlanner(const GeneratedData& data, int lines, quint32 seed,
                   TradeSide side = TradeSide::Purchase);
    PlannedReceipt next();

private:
    const GeneratedData& m_data;
    int m_lines;
    std::mt19937 m_random;
    bool m_selling;
};

// A sales delivery to `clientNo` of half (rounded up) of what `receipt` brought
// in, from the same warehouse, at the goods' selling prices (`sellPrices`), taxed
// as the receipt: it always finds the stock the receipt left.
PlannedReceipt HalfSoldAgain(const PlannedReceipt& receipt,
                             const QHash<QString, Decimal>& sellPrices, const QString& clientNo);

// The receipt (delivery) as the entry window hands it to the document services,
// blank last row included.
Document billDocument(const PlannedReceipt& bill, const QDate& date,
                      TradeSide side = TradeSide::Purchase);
