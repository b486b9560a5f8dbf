#pragma once

#include "base/decimal.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;
struct Session;

struct GeneratorSizes {
    int goods = 2000;
    int stores = 5;
    int suppliers = 50;
    int batch = 1000; // rows per transaction
};

struct GeneratedGoods {
    QString goodsNo;
    Decimal buyPrice; // BRefPrice, what a purchase line is priced at
};

struct GeneratedData {
    QList<GeneratedGoods> goods;
    QStringList stores;
    QStringList suppliers;
};

// Adds goods (each with a main EAN-13 barcode in JBGoodsBarCode and JBGoods,
// buying, selling and member prices), stores and suppliers to an open account
// book. Keys continue after the greatest ones of the organisation code in
// the session's organisation code and codes after the greatest numeric codes, so a book that
// has data already can be filled further. Statements are prepared once and run
// with bound values, one transaction per `batch` rows. The same seed gives the
// same names and prices. Throws DbError or std::runtime_error.
// Ends with ANALYZE, so statements are planned for the filled tables.
GeneratedData GenerateBookData(Session& s, const GeneratorSizes& sizes, quint32 seed = 1);

// The EAN-13 check digit of the first twelve digits.
int Ean13CheckDigit(const QString& twelveDigits);
