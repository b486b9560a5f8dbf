#pragma once

#include "base/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;
struct Session;

// The unit every generated goods is counted in.
inline const QString GeneratedUnit = QStringLiteral("pcs");

struct GeneratorSizes {
    int goods = 2000;
    int stores = 5;
    int suppliers = 50;
    int clients = 0;
    int batch = 1000; // rows per transaction
};

struct GeneratedGoods {
    QString goodsNo;
    Decimal buyPrice;  // BRefPrice, what a purchase line is priced at
    Decimal sellPrice; // SRefPrice, what a sales line is priced at
};

// An employee documents name, with the department the employee works in.
struct BookEmployee {
    QString employeeNo;
    QString departmentNo;
};

struct GeneratedData {
    QList<GeneratedGoods> goods;
    QStringList stores;
    QStringList suppliers;
    QStringList clients;
    QList<BookEmployee> employees; // the book's own, in key order
};

// Adds goods (each with a main EAN-13 barcode in JBGoodsBarCode and JBGoods,
// buying, selling and member prices, stock limits, one in ten marked new, and one
// of the book's goods types in turn when it has any), stores, suppliers and
// clients to an open account book, and lists the book's employees. Keys continue after the greatest
// ones of the organisation code in the session's organisation code and codes after the greatest
// numeric codes, so a book that has data already can be filled further. Statements are prepared
// once and run with bound values, one transaction per `batch` rows. The same seed gives the same
// names and prices. Throws DbError or std::runtime_error. Ends with ANALYZE, so statements are
// planned for the filled tables.
GeneratedData GenerateBookData(Session& s, const GeneratorSizes& sizes, quint32 seed = 1);

struct ReceiptSizes {
    int receipts = 0;
    int lines = 10;   // per receipt, each a different goods
    int batch = 1000; // receipt lines per transaction (whole receipts)
    // 0: dated back from today, a day per 100 receipts; else spread evenly over
    // this many whole months, the last one this month (days after today included).
    int months = 0;
    // Every returnEvery-th bill is a return (InOutTypeNo 2); 0: none.
    int returnEvery = 0;
};

// The day of bill `index` of `count` when spread over the `months` whole
// months ending with the month of `today`.
QDate SpreadDate(int index, int count, int months, const QDate& today);

// Adds audited purchase receipts (CKJHCheck with its CKJHCheckDetail lines) drawn
// over `data` as ReceiptPlanner draws them, and then what their audits add up to:
// the stock in CKCurrStore, the goods' cost and last buying price, the suppliers'
// payables (a return taking its goods and amount back out). Numbers come from the
// book's own numbering; dates as `sizes` says; the book's employees sign the
// bills in turn. The goods must have no stock yet (as
// GenerateBookData leaves them), so each goods' moving cost is its buying price.
// Statements are prepared once, one transaction per `batch` lines or rows; on SQLite the
// connection keeps a page cache of 512 MB and flushes only at checkpoints from
// then on. Ends with ANALYZE. Returns the lines written. Throws DbError or
// std::invalid_argument.
qint64 GenerateAuditedReceipts(Session& s, const GeneratedData& data, const ReceiptSizes& sizes,
                               quint32 seed = 1);

// Adds audited sales deliveries (CKXSCheck with its CKXSCheckDetail lines) drawn
// as ReceiptPlanner draws them for the sales side, written as the receipts are,
// each line costed at its goods' buying price; then what their audits add up to:
// the clients' receivables, that cost as the goods' cost where they have none, and
// in every warehouse a goods was sold from 100 more in stock (as if an opening
// stock had brought in what the deliveries take and 100 more). Needs clients.
qint64 GenerateAuditedDeliveries(Session& s, const GeneratedData& data, const ReceiptSizes& sizes,
                                 quint32 seed = 1);

// Every generated goods' stock in the first generated warehouse: 1000 each.
void FillStock(Connection& conn, const GeneratedData& data);

// Every stock row as "store goods quantity", in order: what two books are
// compared by.
QStringList StockRows(Connection& conn);

// The EAN-13 check digit of the first twelve digits.
int Ean13CheckDigit(const QString& twelveDigits);
