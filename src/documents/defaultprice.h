#pragma once

#include "base/decimal.h"

#include <QString>
#include <optional>

class Connection;
struct Session;
class QSqlRecord;

// The price a new goods line of a document starts with.

// Which prices a document window works with.
enum class PriceSide {
    None,     // no default price
    Purchase, // "frmBuyOrder", "frmBuyReturnOrder", "frmCKJHOrder"
    Sales,    // "frmSaleOrder", "frmSaleReturnOrder", "frmCKXSOrder"
    Transfer, // "frmCKMove": the goods' sales reference price
};
PriceSide PriceSideOf(const QString& windowName);

// How a purchase or sales price is chosen: the account-book options BuyPriceType
// and SGetPriceType (the session's intBuyPriceType and intSGetPriceType). Any value
// other than 0, 1 or 2 means cost price times coefficient.
enum class DefaultPriceRule {
    ReferencePrice = 0,       // BRefPrice / SRefPrice
    LastPartnerPrice = 1,     // last price on a receipt from the supplier / delivery to the client
    PartnerPriceLevel = 2,    // the partner's level column BPriceLevelN / SPriceLevelN
    CostTimesCoefficient = 3, // CostPrice × CPriceX / CPriceY of the account book
};
DefaultPriceRule DefaultPriceRuleOf(int option);

// The default price of `goods` (a JBGoods row with all its columns) in a window
// of the side, with the rule the account book sets for the side. `partnerNo` is
// the header supplier or client. `coefficient`, when given, is used instead of
// reading the account book's cost-price coefficient. Nothing for a window
// without a default price.
std::optional<Decimal> DefaultGoodsPrice(Session& s, PriceSide side, const QSqlRecord& goods,
                                         const QString& partnerNo,
                                         std::optional<Decimal> coefficient = std::nullopt);

// The same with the rule given.
Decimal GoodsPriceByRule(Session& s, PriceSide side, DefaultPriceRule rule, const QSqlRecord& goods,
                         const QString& partnerNo,
                         std::optional<Decimal> coefficient = std::nullopt);

// The price of the goods on the partner's latest receipt (purchase side) or
// delivery (sales side): latest OrderDate, then highest OrderNo, then the last
// line. 0 without a partner or without such a bill.
Decimal LastPartnerPrice(Connection& conn, PriceSide side, const QString& partnerNo,
                         const QString& goodsNo);

// The cost-price coefficient of the session's account book for the side (CPriceX for
// purchases, CPriceY for sales), read from its AccountInfo row in the catalogue.
// 1 when the catalogue, the row or the value is not available.
Decimal CostPriceCoefficient(Session& s, PriceSide side);
