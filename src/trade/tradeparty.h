#pragma once

#include "documents/posting.h"

#include <QString>

struct DocumentKind;

// What differs between buying and selling: the partner, the tables, which way
// the goods and the money go. The order, bill and drawing rules are written once
// over this; a purchase order brings goods in and owes the supplier, a sales order
// takes goods out and is owed by the client.
struct TradeParty {
    TradeSide side;
    QString partnerColumn; // SupplierNo, ClientNo
    QString partnerTable;  // JBSupplier, JBClient
    QString baseAmount;    // the lines' amount before tax: BuyAmount, SaleAmount
    QString fulfilled;     // what an order line moved so far: InStoreQty, OutStoreQty
    QString orders;        // JHOrder, XSOrder
    QString returnOrders;  // JHReOrder, XSReOrder
    QString bills;         // the goods documents: CKJHCheck, CKXSCheck
    QString money;         // the money documents: JHPay, XSReceive
    QString expenses;      // the trade expenses: JHExpense, XSExpense
    QString billLink;      // an order's link to its generated bill: CKJHCheckOrderNO, ...
    QString moneyLink;     // an order's (expense's) link to its generated money document
    QString billMoneyLink; // a bill's link to the money document that settled it
    bool goodsComeIn;      // an order (not a return) brings goods into stock
    bool recostsStock;     // goods moving recompute the moving cost (buying)
    int orderProgress;     // P_UpdateJXOrderFinishi code of the orders' lines
    int returnProgress;    // ... and of the return orders' lines

    // Stock in (0) or out (1) for goods moving the order's way (`forward`) or back.
    int inOutFlag(bool forward) const { return forward == goodsComeIn ? 0 : 1; }
    // Whether money comes into the settlement account for a movement the order's
    // way: selling is paid, buying pays.
    bool moneyComesIn(bool forward) const { return forward != goodsComeIn; }

    // Settles the documents a payment's (receipt's) lines name; see AllocatePaymentLines.
    void allocate(Connection& conn, const RecordSet& lines, bool add) const;
    // The partner's payable (receivable) or advance.
    void addPartnerBalance(Connection& conn, const QString& partnerNo, PartnerBalance kind,
                           Decimal amount, bool add) const;
    // PayAmount and AdjustAmount of a bill.
    void addBillPaid(Connection& conn, const QString& billNo, Decimal adjust, Decimal paid) const;
    // A bill generated from an order's master row and lines (see InsertPurchaseReceipt).
    QString insertBill(Session& s, const RecordSet& orderMaster, const RecordSet& orderLines,
                       OrderKind kind, const QString& memo) const;
    // A generated payment (receipt of money) of the partner; `amount` signed.
    QString insertMoney(Session& s, const QString& partnerNo,
                        const GeneratedMoneyDocument& doc) const;
};

const TradeParty& PurchaseParty();
const TradeParty& SalesParty();
const TradeParty& PartyOf(TradeSide side);
