#pragma once

#include "trade/tradebill.h"

// The orders and return orders of both trade sides (JHOrder, JHReOrder, XSOrder,
// XSReOrder). An order's audit may settle it at once by its settlement option
// (SettleTypeFlag): 1 the goods move (a bill is generated and posted), 2 an
// advance changes hands (a money document is generated), 3 both, the bill settled
// in full; 0 only marks it audited. A return order does the same the other way.

// Settlement options (SettleTypeFlag).
inline constexpr int SettleNone = 0;
inline constexpr int SettleByStock = 1;
inline constexpr int SettleByAdvance = 2;
inline constexpr int SettleByStockAndPayment = 3;

// The memos of the documents an order's audit and red flush generate; %1 the order.
struct OrderMemos {
    const char* stock;
    const char* stockAndMoney;
    const char* advance;
    const char* redStock;
    const char* redStockAndMoney;
    const char* redAdvance;
};

// What an order of one side says and refuses.
struct OrderTerms {
    const BillTerms* bill; // the bills it generates, and its trade side
    bool isReturn;
    DocumentKind kind;
    const char* context; // translation context of the texts
    Refused::Code partnerEmpty;
    Refused::Code storeMissing;
    Refused::Code linesEmpty;
    Refused::Code advanceMissing;
    Refused::Code accountMissing;
    Refused::Code notAudited;
    Refused::Code hasMovements;
    Refused::Code alreadyRedFlushed;
    const char* redMemo; // the red copy's memo, %1 the red-flushed order
    OrderMemos memos;
};

class TradeOrderRules : public DocumentRules
{
public:
    explicit TradeOrderRules(const OrderTerms& terms);

    Refused::Code checkDocument(const Document& doc) const override;
    void audit(Session& s, const Document& doc) const override;
    // Takes back the audit with what it generated. Refused while goods of the
    // order moved through other documents, or while a generated bill or money
    // document was settled, red-flushed or un-audited on its own.
    void unAudit(Session& s, const Document& doc) const override;
    // The red copy takes back what the audit settled: a red copy of the generated
    // bill moves the goods back at the costs it recorded and a red money document
    // returns the money, each unless the generated document was red-flushed on its
    // own already.
    QString redFlush(Session& s, const Document& doc) const override;

private:
    const TradeParty& party() const { return *m_terms.bill->party; }
    // A text of the terms, translated, with the order's number.
    QString memo(const char* text, const QString& orderNo) const;
    // A return order drawn from an order counts its lines as returned there.
    void returnQuantities(Connection& conn, const Document& doc, bool add) const;

    const OrderTerms& m_terms;
};

// Draws a new return order from an order of the same side: its partner,
// warehouse and staff, ReturnOrderNo, and a line for every order line with goods
// moved and not yet returned, of that quantity. Refuses an order that is not
// audited, is reversed or stopped, or has moved nothing (`nothingMoved`).
void DrawReturnOrderFromOrder(Connection& conn, const TradeParty& party, Document& returnOrder,
                              const QString& orderNo, const QString& memo,
                              Refused::Code nothingMoved);
// A return order is drawn from an order of its side, partner and warehouse
// (chosen in `orderList`) that was audited and not reversed or stopped; `memo`
// (in `context`, %1 the order) goes into the header.
DrawSource ReturnOrderDraw(const TradeParty& party, const QString& orderList, const char* context,
                           const char* memo, Refused::Code nothingMoved);
