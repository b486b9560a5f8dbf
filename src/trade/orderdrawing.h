#pragma once

#include "documents/document.h"

class Connection;
struct TradeParty;

// Drawing a document from an order: the order's partner, warehouse and staff go
// into the header with the link to the order and a memo, and every line with a
// quantity still open becomes a line of that quantity (in base and in the
// line's unit) at the order's price, referring to its order line. The lines
// entered before are replaced.
struct OrderDrawing {
    const TradeParty* party;
    QString orderTable;   // an order or return order table of the party
    QString openQuantity; // SQL over the order line `d`: what is still open
    // Only an order still taking goods (not finished) may be drawn from.
    bool takesGoods = true;
    bool valueAtCost = false; // cost price: the goods' current cost, else the order price
    QString link;             // header column naming the order
    QString lineLink;         // line column naming the order line's order
    QString memo;
    Refused::Code nothingOpen = Refused::DrawNothingOpen; // when no line is open
};
// Refuses an order that is not audited, is reversed or stopped (or finished,
// where it must take goods), or has nothing open.
void DrawFromOrder(Connection& conn, Document& doc, const QString& orderNo,
                   const OrderDrawing& drawing);
