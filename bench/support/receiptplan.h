#pragma once

#include "base/decimal.h"
#include "documents/document.h"

#include <QDate>
#include <QList>
#include <QString>
#include <random>

struct GeneratedData;

struct PlannedLine {
    QString goodsNo;
    Decimal quantity;
    Decimal price;
    Decimal taxRate;
    Decimal buyAmount; // quantity * price to the cent
    Decimal taxAmount;
    Decimal amount;
};

struct PlannedReceipt {
    QString supplierNo;
    QString storeNo;
    QList<PlannedLine> lines;
    Decimal amount;
    Decimal ckAmount;
};

// Draws purchase receipts over generated goods, warehouses and suppliers: each of
// `lines` different goods priced at the goods' buying price, 1 to 24 pieces, one
// line in four taxed at 13%. The same seed draws the same receipts. The data must
// outlive the planner.
class ReceiptPlanner
{
public:
    ReceiptPlanner(const GeneratedData& data, int lines, quint32 seed);
    PlannedReceipt next();

private:
    const GeneratedData& m_data;
    int m_lines;
    std::mt19937 m_random;
};

// The receipt as the entry window hands it to the document services, blank last row included.
Document receiptDocument(const PlannedReceipt& receipt, const QDate& date);
