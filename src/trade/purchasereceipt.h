#pragma once

#include "documents/drawing.h"
#include "documents/lifecycle.h"

// The purchase receipt (CKJHCheck): goods received from a supplier into a
// warehouse (purchase type 1) or returned to the supplier (type 2), optionally
// paid at once from a settlement account.
const DocumentKind& PurchaseReceiptKind();

class PurchaseReceiptRules : public DocumentRules
{
public:
    PurchaseReceiptRules();

    Refused::Code checkDocument(const Document& doc) const override;
    // Stock in (type 1) or out (type 2) valued at the lines' cost price, the
    // supplier's payable, and for a receipt paid at once the generated payment.
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    QString redFlush(Session& s, const Document& doc) const override;
};

// The goods side of a receipt's posting: stock and moving cost in or out, and the
// progress of the order its lines were drawn from; `reverse` takes it back.
void PostReceiptGoods(Session& s, const Document& receipt, bool reverse);

// Draws a new receipt from a purchase order (type 1) or purchase return order
// (type 2) as the receipt window holds it: the order's supplier, warehouse and
// staff go into the header with BillOrderNo and the memo, and every line still
// open becomes a receipt line of its open quantity (in base and in the line's
// unit) at the order's price, referring to its order line. The lines entered
// before are replaced. Refuses an order that is not audited, is reversed,
// finished or stopped, or has nothing open.
void DrawReceiptFromOrder(Connection& conn, Document& receipt, const QString& orderNo);
// A receipt is drawn from the open purchase orders (receiving) or purchase return
// orders (returning) of its supplier and warehouse; without a purchase type it
// is refused (Refused::PurchaseTypeMissing).
const DrawSource& ReceiptDrawSource();

// Purchase types (InOutTypeNo).
inline constexpr int PurchaseReceiving = 1;
inline constexpr int PurchaseReturn = 2;
