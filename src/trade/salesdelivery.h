#pragma once

#include "trade/tradebill.h"

// The sales delivery (CKXSCheck): goods delivered to a client out of a warehouse
// (sales type 1) or brought back by the client (type 2), optionally received at
// once into a gathering account. Its audit records the cost of goods sold on
// every line (CKPrice, CKAmount) at the goods' moving cost.
const DocumentKind& SalesDeliveryKind();
const BillTerms& SalesDeliveryTerms();

class SalesDeliveryRules : public TradeBillRules
{
public:
    SalesDeliveryRules() : TradeBillRules(SalesDeliveryTerms()) {}
};

// Draws a new delivery from a sales order (type 1) or sales return order (type 2)
// at the goods' current cost; see DrawBillFromOrder.
void DrawDeliveryFromOrder(Connection& conn, Document& delivery, const QString& orderNo);
// A delivery is drawn from the open sales orders (delivering) or sales return
// orders (taking back) of its client and warehouse; without a sales type it is
// refused (Refused::SalesTypeMissing).
const DrawSource& DeliveryDrawSource();

// Sales types (InOutTypeNo).
inline constexpr int SalesDeliver = BillForward;
inline constexpr int SalesReturn = BillReturn;
