#pragma once

#include "base/decimal.h"
#include "common/procedures.h"
#include "sql/recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Connection;
struct Session;

// The operations that audits, un-audits and red flushes post with, inside the
// caller's transaction. Each adds to the stored value (an "add" flag false
// subtracts), so concurrent postings of different documents add up; an update
// that finds no row to change is refused (Refusal), never a silent
// success. Database errors propagate and roll the caller back.

enum class PartnerBalance { Payable = 0, Advance = 1 };

// JBSupplier.NeedPay or AdvanceAmount.
void AddSupplierBalance(Connection& conn, const QString& supplierNo, PartnerBalance kind,
                        Decimal amount, bool add);
// JBClient.NeedRecive or AdvanceAmount.
void AddClientBalance(Connection& conn, const QString& clientNo, PartnerBalance kind,
                      Decimal amount, bool add);
// JBAccountDetail.Amount, the balance of a settlement account.
void AddAccountBalance(Connection& conn, const QString& accountNo, bool add, Decimal amount);

// The client's terms: the open balance (receivable less advance, to the cent),
// the credit days and the credit amount. Refuses a client that does not exist.
enum class ClientCredit { OpenBalance = 0, CreditDays = 1, CreditAmount = 2 };
Decimal GetClientCredit(Connection& conn, const QString& clientNo, ClientCredit kind);

// PayAmount and AdjustAmount of a purchase receipt (CKJHCheck) or sales delivery
// (CKXSCheck).
void AddReceiptPaid(Connection& conn, const QString& receiptNo, Decimal adjust, Decimal paid);
void AddDeliveryPaid(Connection& conn, const QString& deliveryNo, Decimal adjust, Decimal paid);
// Adds `amount` (subtracts without `add`) to what a settled document has been
// paid: CKJHCheck, CKXSCheck, JHExpense or XSExpense.
void SetPaidAmount(Connection& conn, const QString& table, const QString& orderNo, bool add,
                   Decimal amount);

// Settles the documents a payment's (receipt's) lines name: every line adds its
// NowCollated to the PayAmount and its Adjust to the AdjustAmount of the document
// PayOrderNo (both subtracted without `add`). The line's TableType says where that
// document is: 1 a purchase receipt CKJHCheck (sales delivery CKXSCheck), 2 a
// purchase expense JHExpense (sales expense XSExpense); any other type is refused.
// Lines without PayOrderNo are blank rows and skipped.
void AllocatePaymentLines(Connection& conn, const RecordSet& lines, bool add);
void AllocateReceiptLines(Connection& conn, const RecordSet& lines, bool add);

// Moves the stock of a stock document as read under its row lock, into (`inOutFlag`
// 0) or out of (1) the header's StoreNo, valued at the lines' Price; a shortage
// where the session's book forbids negative stock is refused with the goods' name.
void RunUpdateCKStock(Session& s, const RecordSet& master, const RecordSet& lines, int inOutFlag,
                      bool changeCostPrice);

// Moves the lines' stock into (`inOutFlag` 0) or out of (1) `storeNo` without
// changing any cost, refusing a shortage as RunUpdateCKStock does. With
// `lockGoods` the goods rows are locked first, in goods order, so that documents
// moving the same goods between stores both ways queue instead of deadlocking.
void MoveStoreStock(Session& s, const QString& storeNo, const RecordSet& lines, int inOutFlag,
                    bool lockGoods = false);

// Moves a sales delivery's stock as RunUpdateCKStock does without changing any
// cost, and records what the goods cost: under the goods' row locks each line's
// CKPrice becomes its goods' moving cost, its CKAmount the line's quantity at that
// cost (to the cent), and the delivery's CKAmount the sum of its lines'.
void PostDeliveryAtCost(Session& s, const RecordSet& master, const RecordSet& lines, int inOutFlag);

// Which line price values a movement when PostLinesToStock changes cost prices:
// the purchase price, or the stated unit cost of opening stock.
enum class LineCost { Price, CKPrice };
// Moves every line of a document in (`inOutFlag` 0) or out (1) of `storeNo`, each
// line's Quantity taken with its sign, through P_PostStockLines; with
// `changeCostPrice` the goods' cost price is recomputed first at the line's price.
// Blank lines (no GoodsNo) and rows the set's filter hides are skipped. A goods
// that does not exist is refused (GoodsGone); where the session's book forbids
// negative stock, lines that would leave a goods below zero refuse the whole
// posting with the goods' name and its stock.
void PostLinesToStock(Session& s, const RecordSet& lines, const QString& storeNo, int inOutFlag,
                      bool changeCostPrice, LineCost cost = LineCost::Price);

// JBGoods.LastBuyDate and LastBuyPrice from the lines of a purchase receipt, in
// their order (a goods on several lines takes the last one's price).
void SetLastBuyPrice(Connection& conn, const RecordSet& lines, const QDate& date);

// Order progress. `jxFlag` says which order lines a quantity fulfils (see
// P_UpdateJXOrderFinishi): 0 purchase order, 1 purchase return order, 2 sales
// order, 3 sales return order.
enum class OrderKey {
    SourceLine = 1, // a receipt or delivery line: RelatedOrderNo, OrderSerialNo
    OwnLine = 2,    // an order's own line: OrderNo, SerialNo
};
// Adds (subtracts without `add`) every line's Quantity to the fulfilled quantity
// of the order line it names, in order-line order; lines naming no order are
// skipped. Refuses an order line that does not exist.
void RunOrderFinish(Connection& conn, const RecordSet& lines, bool add, OrderKey key, int jxFlag);

enum class TradeSide { Purchase = 1, Sales = 2 };
// Return lines that name an order line (RelateOrderNo, OrderSerialNo): their
// Quantity is added to (subtracted from, without `add`) that line's ReturnQty in
// JHOrderDetail or XSOrderDetail. Lines naming no order line are skipped; a named
// line that does not exist is refused.
void AddReturnQty(Connection& conn, TradeSide side, const RecordSet& lines, bool add);
// The same for receipt or delivery lines drawn from a return order
// (RelatedOrderNo, OrderSerialNo name a JHReOrderDetail or XSReOrderDetail line):
// the order line that return-order line returns gets the quantity.
void AddReturnQtyViaReturnOrder(Connection& conn, TradeSide side, const RecordSet& lines, bool add);

// The audit state of a receipt or delivery and the state of the order it was
// drawn from (all false when there is no such document or order).
struct SourceOrderState {
    bool audited = false;  // the document's CheckFlag
    bool finished = false; // the order's FinishFlag
    bool stopped = false;  // the order's StopFlag
};
// `documentTable` CKJHCheck or CKXSCheck; `orderTable` JHOrder, JHReOrder, XSOrder
// or XSReOrder.
SourceOrderState GetSourceOrderState(Connection& conn, const QString& documentTable,
                                     const QString& orderTable, const QString& orderNo);

// Generated documents. Each is made from an order (or another document), already
// audited by the session's operator on the server date, numbered inside the caller's
// transaction with NewOrderNo; the insert returns the new number.
enum class OrderKind { Order, ReturnOrder };

// A purchase receipt (CKJHCheck) of a purchase order, or of a purchase return
// order (InOutTypeNo 2), from the order's master row: its supplier, store, date,
// staff and red state, BillOrderNo the order, CollateType 1 when the order is
// settled "stock-in and paid". Its totals come with its lines.
QString InsertPurchaseReceipt(Session& s, const RecordSet& orderMaster, OrderKind kind,
                              const QString& memo);
// The receipt's lines from the order's lines, each referring to its order line
// (RelatedOrderNo, OrderSerialNo), valued at the order price (a return order: at
// the goods' current cost); then the receipt's Amount and CKAmount become the sums
// of its lines, and RecordCount their number.
void InsertPurchaseReceiptLines(Connection& conn, const RecordSet& orderLines,
                                const QString& receiptNo, OrderKind kind);
// The sales twins: a delivery (CKXSCheck) of a sales (return) order, its lines
// valued at the goods' current cost.
QString InsertSalesDelivery(Session& s, const RecordSet& orderMaster, OrderKind kind,
                            const QString& memo);
void InsertSalesDeliveryLines(Connection& conn, const RecordSet& orderLines,
                              const QString& deliveryNo, OrderKind kind);

// A generated payment (JHPay) or receipt of money (XSReceive), with one line
// settling `settledNo` when that is given.
struct GeneratedMoneyDocument {
    QString accountNo; // RePayType
    QString departmentNo;
    QString employeeNo;
    QDate orderDate; // the server date when empty
    int payType = 1; // 2: an advance
    Decimal amount;  // signed
    QString memo;
    QString sourceNo;  // BillOrderNo
    QString settledNo; // empty: no line
    bool red = false;  // a red copy's follow-up: RedFlag, RedMan, RedDate set
};
struct GeneratedPayment : GeneratedMoneyDocument {
    QString supplierNo;
};
struct GeneratedReceipt : GeneratedMoneyDocument {
    QString clientNo;
};
QString InsertPayment(Session& s, const GeneratedPayment& payment);
QString InsertReceipt(Session& s, const GeneratedReceipt& receipt);
// Line 1 of a payment (receipt): `amount` settled now on `settledNo`, no adjustment.
void InsertPaymentLine(Connection& conn, const QString& paymentNo, const QString& settledNo,
                       Decimal amount, const QString& memo);
void InsertReceiptLine(Connection& conn, const QString& receiptNo, const QString& settledNo,
                       Decimal amount, const QString& memo);

// Document fields. Tables are the masters of the trade documents (orders, return
// orders, receipts, deliveries, payments, receipts of money, expenses); columns
// come from fixed lists, anything else throws std::invalid_argument.

// Whether the document's flag column is 1.
bool DocFlagIsSet(Connection& conn, const QString& table, const QString& column,
                  const QString& orderNo);
// A column of a document (null when the document or the value is missing): the
// links to generated documents, the state flags, BillOrderNo and ReturnOrderNo.
QVariant GetDocField(Connection& conn, const QString& table, const QString& column,
                     const QString& orderNo);
// Sets a link to a generated document (CKJHCheckOrderNO, JHPayOrderNO,
// CKXSCheckOrderNO, XSReceiveOrderNO; an empty value clears it) or HasRed,
// FinishFlag or StopFlag. Refuses when the document does not exist.
void SetDocField(Connection& conn, const QString& table, const QString& orderNo,
                 const QVariant& value, const QString& column);
// Whether a document generated from `sourceNo` (its BillOrderNo) has the flag
// column set: HasRed, CheckFlag or RedFlag of CKJHCheck, CKXSCheck, JHPay or
// XSReceive.
bool FollowerFlagIsSet(Connection& conn, const QString& table, const QString& column,
                       const QString& sourceNo);
// Whether document `orderNo` of `documentTable`, drawn from a source (BillOrderNo
// set), was generated by an audited document of `table` through its link column
// `keyColumn`: FindStockFollower by an order settled with stock (SettleTypeFlag 1
// or 3), FindPaidFollower by a document paid at once (CollateType 1).
bool FindStockFollower(Connection& conn, const QString& keyColumn, const QString& table,
                       const QString& documentTable, const QString& orderNo);
bool FindPaidFollower(Connection& conn, const QString& keyColumn, const QString& table,
                      const QString& documentTable, const QString& orderNo);
