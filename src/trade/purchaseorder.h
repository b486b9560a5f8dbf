#pragma once

#include "documents/drawing.h"
#include "documents/lifecycle.h"

// The purchase order (JHOrder). Its audit may settle it at once by its
// settlement option (SettleTypeFlag): 1 the goods are received (a receipt is
// generated and posted), 2 an advance is paid (a payment is generated), 3 both,
// the receipt paid in full; 0 only marks it audited.
const DocumentKind& PurchaseOrderKind();
// The purchase return order (JHReOrder): goods going back to the supplier, with
// the same options the other way round (a receipt of type "Purchase return",
// money paid back).
const DocumentKind& PurchaseReturnOrderKind();

class PurchaseOrderRules : public DocumentRules
{
public:
    explicit PurchaseOrderRules(bool isReturn = false);

    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    // Takes back the audit with what it generated. Refused while goods of the
    // order were received or returned through other documents, or while a
    // generated receipt or payment was paid, settled or red-flushed on its own.
    void unAudit(Session& s, const Document& doc) const override;
    // The red copy takes back what the audit settled: a red receipt moves the
    // goods out again and a red payment returns the money, each unless the
    // generated document was red-flushed on its own already.
    QString redFlush(Session& s, const Document& doc) const override;

private:
    // A return order drawn from an order counts its lines as returned there.
    void returnQuantities(Connection& conn, const Document& doc, bool add) const;

    bool m_return;
};

// Draws a new purchase return order from a purchase order: its supplier,
// warehouse and staff, ReturnOrderNo, and a line for every order line with goods
// received and not yet returned, of that quantity. Refuses an order that is not
// audited, is reversed or stopped, or has received nothing.
void DrawReturnOrderFromOrder(Connection& conn, Document& returnOrder, const QString& orderNo);
// A return order is drawn from a purchase order of its supplier and warehouse
// that was audited and not reversed or stopped.
const DrawSource& ReturnOrderDrawSource();

// Settlement options (SettleTypeFlag).
inline constexpr int SettleNone = 0;
inline constexpr int SettleByStock = 1;
inline constexpr int SettleByAdvance = 2;
inline constexpr int SettleByStockAndPayment = 3;
