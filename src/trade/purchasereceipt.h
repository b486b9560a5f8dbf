#pragma once

#include "documents/lifecycle.h"

// The purchase receipt (CKJHCheck): goods received from a supplier into a
// warehouse (purchase type 1) or returned to the supplier (type 2), optionally
// paid at once from a settlement account.
const DocumentKind& PurchaseReceiptKind();

class PurchaseReceiptRules : public DocumentRules
{
public:
    PurchaseReceiptRules();

    QString checkBill(const Document& doc) const override;
    // Stock in (type 1) or out (type 2) valued at the lines' cost price, the
    // supplier's payable, and for a receipt paid at once the generated payment.
    void audit(Connection& conn, const Document& doc) const override;
    void unAudit(Connection& conn, const Document& doc) const override;
    QString redFlush(Connection& conn, const Document& doc) const override;
};

// The goods side of a receipt's posting: stock and moving cost in or out, and the
// progress of the order its lines were drawn from; `reverse` takes it back.
void PostReceiptGoods(Connection& conn, const Document& receipt, bool reverse);

// Purchase types (InOutTypeNo).
inline constexpr int PurchaseReceiving = 1;
inline constexpr int PurchaseReturn = 2;
