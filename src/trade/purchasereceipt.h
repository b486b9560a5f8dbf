#pragma once

#include "trade/tradebill.h"

// The purchase receipt (CKJHCheck): goods received from a supplier into a
// warehouse (purchase type 1) or returned to the supplier (type 2), optionally
// paid at once from a settlement account.
const DocumentKind& PurchaseReceiptKind();
const BillTerms& PurchaseReceiptTerms();

// Stock in (type 1) or out (type 2) valued at the lines' cost price, the
// supplier's payable, and for a receipt paid at once the generated payment.
class PurchaseReceiptRules : public TradeBillRules
{
public:
    PurchaseReceiptRules() : TradeBillRules(PurchaseReceiptTerms()) {}
};

// Draws a new receipt from a purchase order (type 1) or purchase return order
// (type 2), at the order's price (a return: at the goods' cost); see
// DrawBillFromOrder.
void DrawReceiptFromOrder(Connection& conn, Document& receipt, const QString& orderNo);
// A receipt is drawn from the open purchase orders (receiving) or purchase return
// orders (returning) of its supplier and warehouse; without a purchase type it
// is refused (Refused::PurchaseTypeMissing).
const DrawSource& ReceiptDrawSource();

// Purchase types (InOutTypeNo).
inline constexpr int PurchaseReceiving = BillForward;
inline constexpr int PurchaseReturn = BillReturn;
