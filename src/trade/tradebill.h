#pragma once

#include "documents/drawing.h"
#include "documents/lifecycle.h"
#include "trade/tradeparty.h"

// The goods bills: the purchase receipt (CKJHCheck) and the sales delivery
// (CKXSCheck). Type 1 moves goods the trade's way (received from a supplier,
// delivered to a client), type 2 back (a return); a bill settled at once
// (CollateType 1) generates the payment or receipt of money that pays it.

// Bill types (InOutTypeNo).
inline constexpr int BillForward = 1;
inline constexpr int BillReturn = 2;

// What a goods bill of one trade side says and refuses.
struct BillTerms {
    const TradeParty* party;
    DocumentKind kind;
    const char* context; // the translation context of the texts below
    Refused::Code partnerEmpty;
    Refused::Code storeEmpty;
    Refused::Code typeMissing;
    Refused::Code linesEmpty;
    Refused::Code accountMissing;
    Refused::Code sourceNotAudited;
    Refused::Code sourceFinished;
    Refused::Code sourceStopped;
    Refused::Code settled;    // paid or received: no un-audit
    Refused::Code notAudited; // un-audit of a bill not audited
    Refused::Code fromOrderUnAudit;
    Refused::Code fromOrderRedFlush;
    const char* redMemo;        // the red copy's memo, %1 the red-flushed bill
    const char* settledMemo;    // the money document of a bill settled at once, %1 the bill
    const char* redSettledMemo; // ... taken back by its red copy: %1 the type, %2 the bill
    const char* typeNames[2];   // forward, return
    const char* drawMemos[2];   // a bill drawn from an order, from a return order: %1 the order
    Refused::Code nothingOpen;  // drawing from an order with nothing open
};

class TradeBillRules : public DocumentRules
{
public:
    explicit TradeBillRules(const BillTerms& terms);

    Refused::Code checkDocument(const Document& doc) const override;
    // Goods in or out with their cost, the partner's balance, and for a bill
    // settled at once the generated money document.
    void audit(Session& s, const Document& doc) const override;
    void unAudit(Session& s, const Document& doc) const override;
    QString redFlush(Session& s, const Document& doc) const override;

    const BillTerms& terms() const { return m_terms; }

private:
    const BillTerms& m_terms;
};

// The goods side of a bill's posting: stock (and the moving cost, or for a sale
// the cost of what left) in or out, and the progress of the order its lines were
// drawn from; `reverse` takes it back. A red copy (`atOwnCost`) keeps the costs
// its lines carry.
void PostBillGoods(Session& s, const TradeParty& party, const Document& bill, bool reverse,
                   bool atOwnCost = false);

// The red copy of a bill, made in the caller's transaction and not stored yet:
// quantities and amounts (the cost of goods included) negated, its link to a
// money document cleared.
Document RedCopyOfBill(Session& s, const BillTerms& terms, const Document& bill,
                       const QString& memo);

// Draws a new bill from an order (type 1) or return order (type 2) of its side
// as the bill window holds it: the order's partner, warehouse and staff go into
// the header with BillOrderNo and the memo, and every line still open becomes a
// line of its open quantity. The lines entered before are replaced. Refuses an
// order that is not audited, is reversed, finished or stopped, or has nothing open.
void DrawBillFromOrder(Connection& conn, const BillTerms& terms, Document& bill,
                       const QString& orderNo);
// The orders a bill is drawn from: the open orders (forward) or return orders of
// its partner and warehouse; without a bill type it is refused.
DrawSource BillDrawSource(const BillTerms& terms, const QString& orderList,
                          const QString& returnOrderList);
