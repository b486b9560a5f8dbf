#pragma once

#include "trade/tradeorder.h"

// The sales order (XSOrder): goods ordered by a client, settled at audit by its
// option with a generated delivery and/or receipt of money.
const DocumentKind& SalesOrderKind();
// The sales return order (XSReOrder): goods the client brings back, with the
// same options the other way round (a delivery of type "Sales return", money
// paid back).
const DocumentKind& SalesReturnOrderKind();
const OrderTerms& SalesOrderTerms(bool isReturn);

class SalesOrderRules : public TradeOrderRules
{
public:
    explicit SalesOrderRules(bool isReturn = false) : TradeOrderRules(SalesOrderTerms(isReturn)) {}
};

// A sales return order is drawn from a sales order of its client and warehouse
// that was audited and not reversed or stopped: a line for every order line
// delivered and not yet returned, at the goods' current cost.
const DrawSource& SalesReturnOrderDrawSource();
