/*
 * Holds the two TradeParty values, purchase and sales, and the member functions that route each
 * generic call to the function of the party's side. These cover payment or receipt allocation,
 * supplier or client balance, receipt or delivery paid amounts, and insertion of generated bills
 * and money documents. Order, bill and drawing rules pick a party once and then stay free of the
 * side.
 */
#include "trade/tradeparty.h"

#include "book/session.h"

const TradeParty& PurchaseParty()
{
    // A function-local static is built on the first call and returned by reference, so a pointer
    // or reference to it kept in the terms stays valid. goodsComeIn true makes inOutFlag(true) 0,
    // stock in, and moneyComesIn(true) false: buying pays.
    static const TradeParty party{.side = TradeSide::Purchase,
                                  .partnerColumn = QStringLiteral("SupplierNo"),
                                  .partnerTable = QStringLiteral("JBSupplier"),
                                  .baseAmount = QStringLiteral("BuyAmount"),
                                  .fulfilled = QStringLiteral("InStoreQty"),
                                  .orders = QStringLiteral("JHOrder"),
                                  .returnOrders = QStringLiteral("JHReOrder"),
                                  .bills = QStringLiteral("CKJHCheck"),
                                  .money = QStringLiteral("JHPay"),
                                  .expenses = QStringLiteral("JHExpense"),
                                  .billLink = QStringLiteral("CKJHCheckOrderNO"),
                                  .moneyLink = QStringLiteral("JHPayOrderNO"),
                                  .billMoneyLink = QStringLiteral("JHPayOrderNo"),
                                  .goodsComeIn = true,
                                  .recostsStock = true,
                                  .orderProgress = 0,
                                  .returnProgress = 1};
    return party;
}

const TradeParty& SalesParty()
{
    // The mirror of the purchase side: inOutFlag(true) is 1, stock out, and moneyComesIn(true) is
    // true, so selling is paid. recostsStock false is what makes a return order drawn here value
    // its lines at cost.
    static const TradeParty party{.side = TradeSide::Sales,
                                  .partnerColumn = QStringLiteral("ClientNo"),
                                  .partnerTable = QStringLiteral("JBClient"),
                                  .baseAmount = QStringLiteral("SaleAmount"),
                                  .fulfilled = QStringLiteral("OutStoreQty"),
                                  .orders = QStringLiteral("XSOrder"),
                                  .returnOrders = QStringLiteral("XSReOrder"),
                                  .bills = QStringLiteral("CKXSCheck"),
                                  .money = QStringLiteral("XSReceive"),
                                  .expenses = QStringLiteral("XSExpense"),
                                  .billLink = QStringLiteral("CKXSCheckOrderNO"),
                                  .moneyLink = QStringLiteral("XSReceiveOrderNO"),
                                  .billMoneyLink = QStringLiteral("XSReceiveOrderNo"),
                                  .goodsComeIn = false,
                                  .recostsStock = false,
                                  .orderProgress = 2,
                                  .returnProgress = 3};
    return party;
}

const TradeParty& PartyOf(TradeSide side)
{
    // Any side other than Purchase gets the sales party.
    return side == TradeSide::Purchase ? PurchaseParty() : SalesParty();
}

void TradeParty::allocate(Connection& conn, const RecordSet& lines, bool add) const
{
    if (side == TradeSide::Purchase)
        AllocatePaymentLines(conn, lines, add);
    else
        AllocateReceiptLines(conn, lines, add);
}

void TradeParty::addPartnerBalance(Connection& conn, const QString& partnerNo, PartnerBalance kind,
                                   Decimal amount, bool add) const
{
    if (side == TradeSide::Purchase)
        AddSupplierBalance(conn, partnerNo, kind, amount, add);
    else
        AddClientBalance(conn, partnerNo, kind, amount, add);
}

void TradeParty::addBillPaid(Connection& conn, const QString& billNo, Decimal adjust,
                             Decimal paid) const
{
    if (side == TradeSide::Purchase)
        AddReceiptPaid(conn, billNo, adjust, paid);
    else
        AddDeliveryPaid(conn, billNo, adjust, paid);
}

QString TradeParty::insertBill(Session& s, const RecordSet& orderMaster,
                               const RecordSet& orderLines, OrderKind kind,
                               const QString& memo) const
{
    if (side == TradeSide::Purchase) {
        // The header is inserted first because the lines are inserted under the number it returns.
        const QString number = InsertPurchaseReceipt(s, orderMaster, kind, memo);
        InsertPurchaseReceiptLines(s.conn, orderLines, number, kind);
        return number;
    }
    const QString number = InsertSalesDelivery(s, orderMaster, kind, memo);
    InsertSalesDeliveryLines(s.conn, orderLines, number, kind);
    return number;
}

QString TradeParty::insertMoney(Session& s, const QString& partnerNo,
                                const GeneratedMoneyDocument& doc) const
{
    if (side == TradeSide::Purchase) {
        GeneratedPayment payment;
        // Assigning through the base reference copies the common fields into the side's own
        // structure; only the partner is added after.
        static_cast<GeneratedMoneyDocument&>(payment) = doc;
        payment.supplierNo = partnerNo;
        return InsertPayment(s, payment);
    }
    GeneratedReceipt receipt;
    static_cast<GeneratedMoneyDocument&>(receipt) = doc;
    receipt.clientNo = partnerNo;
    return InsertReceipt(s, receipt);
}
