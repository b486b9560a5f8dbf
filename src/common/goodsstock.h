#pragma once

#include "base/decimal.h"

#include <QString>

class Connection;

// Prices, stock and flags of goods.

// Where GetGoodsCostPrice takes its price from. The purchase modes read the
// purchase bills (CKJHCheck), the sales modes the sales bills (CKXSCheck); a
// partner number, when given, restricts them to that supplier or client.
enum class CostPriceMode {
    GoodsCostPrice = 1,   // JBGoods.CostPrice
    LatestPurchase = 2,   // price on the latest purchase bill (OrderDate, then OrderNo)
    HighestPurchase = 3,  // greatest positive purchase price
    LowestPurchase = 4,   // smallest positive purchase price
    LatestSale = 5,       // price on the latest sales bill
    HighestSale = 6,      // greatest positive sales price
    LowestSale = 7,       // smallest positive sales price
    MaxPurchasePrice = 8, // JBGoods.MaxBPrice
    MinSalePrice = 9,     // JBGoods.MinSPrice
};

// 0 when there is no such price. Throws std::invalid_argument for a mode
// outside 1..9.
Decimal GetGoodsCostPrice(Connection& conn, const QString& partnerNo, const QString& goodsNo,
                          int mode);
// Quantity in stock, summed over CKCurrStore; an empty warehouse or goods number
// leaves that restriction out.
Decimal GetStoreQty(Connection& conn, const QString& storeNo, const QString& goodsNo);

// True when the goods' flag of the kind is 1: 1 StopFlag, 2 DiscountFlag,
// 3 StoreFlag, 4 CombineFlag, 5 NewFlag. Throws std::invalid_argument for a kind
// outside 1..5.
bool GetGoodsFlag(Connection& conn, const QString& goodsNo, int kind);
