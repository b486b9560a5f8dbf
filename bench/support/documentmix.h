#pragma once

#include <QList>
#include <QString>

#include <utility>

struct GeneratedData;
struct Session;

struct DocumentMixSizes {
    qint64 lines = 1000000; // document lines of every kind together
    int months = 12;        // whole months the documents are dated over, this one last
    int batch = 1000;       // lines per transaction (whole documents)
};

// Lines written per detail table, in the order written.
using DocumentMixCounts = QList<std::pair<QString, qint64>>;

// Fills a book of GenerateBookData's goods, warehouses, suppliers and clients (and
// the employees, accounts, expense items, in-and-out types and goods types of the
// demo template) with `sizes.lines` lines of audited documents of every kind the
// query windows read, spread evenly over `sizes.months`: purchase and sales bills
// (30% of the lines each, one in ten a return, written by GenerateAuditedReceipts
// and GenerateAuditedDeliveries with what their audits add up to) and orders (15%
// each), and the other 10% over the return orders, payments and receipts, trade
// expenses, allocations, other in-and-out, abandon, opening-stock, assembling,
// teardown and stocktaking bills and the other-expense, other-income and
// saving-and-drawing bills. Goods documents have 10 lines drawn as ReceiptPlanner
// draws bills, money documents 2. Every kind gets one document at least. Ends
// with ANALYZE. Throws DbError or std::invalid_argument.
DocumentMixCounts GenerateDocumentMix(Session& s, const GeneratedData& data,
                                      const DocumentMixSizes& sizes, quint32 seed = 1);
