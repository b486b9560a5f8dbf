#pragma once

#include "trade/tradeorder.h"

// The purchase order (JHOrder): goods ordered from a supplier, settled at audit
// by its option with a generated receipt and/or payment.
const DocumentKind& PurchaseOrderKind();
// The purchase return order (JHReOrder): goods going back to the supplier, with
// the same options the other way round (a receipt of type "Purchase return",
// money paid back).
const DocumentKind& PurchaseReturnOrderKind();
const OrderTerms& PurchaseOrderTerms(bool isReturn);

class PurchaseOrderRules : public TradeOrderRules
{
public:
    explicit PurchaseOrderRules(bool isReturn = false)
        : TradeOrderRules(PurchaseOrderTerms(isReturn))
    {
    }
};

// A purchase return order is drawn from a purchase order of its supplier and
// warehouse that was audited and not reversed or stopped: a line for every
// order line received and not yet returned.
const DrawSource& ReturnOrderDrawSource();
