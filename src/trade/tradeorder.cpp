/*
 * Carries out the audit, un-audit and red flush of the orders and return orders of either trade
 * side, and the drawing of a return order from an order. TradeOrderRules gets its side from the
 * bill terms and asks that TradeParty for tables, columns and directions, so one body serves
 * buying and selling. Audit settles an order by its SettleTypeFlag and stores the numbers of the
 * bill and money documents it generates in the order's link columns. Un-audit and red flush find
 * what to take back through those same links.
 */
#include "trade/tradeorder.h"

#include "book/session.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "sql/tableutils.h"
#include "trade/orderdrawing.h"

#include <QCoreApplication>

namespace
{

// A null SettleTypeFlag reads as 0, SettleNone, so such an order passes none of the settlement
// branches below.
int settlementOf(const Document& doc)
{
    return doc.value(QStringLiteral("SettleTypeFlag")).toInt();
}

bool settlesByStock(int settle)
{
    return settle == SettleByStock || settle == SettleByStockAndPayment;
}

// Options 2 and 3 move money, so these are the ones that need a settlement account (RePayType).
bool settlesByPayment(int settle)
{
    return settle == SettleByAdvance || settle == SettleByStockAndPayment;
}

// Fills a generated money document from the order's account, department and employee and links it
// back through sourceNo. Callers pass payType 2 for an advance and 1 for paying the generated
// bill, and sign the amount themselves.
GeneratedMoneyDocument moneyOf(const Document& order, int payType, Decimal amount,
                               const QString& memo)
{
    GeneratedMoneyDocument money;
    money.accountNo = order.text("RePayType");
    money.departmentNo = order.text("DepartmentNo");
    money.employeeNo = order.text("EmployeeNo");
    money.payType = payType;
    money.amount = amount;
    money.memo = memo;
    money.sourceNo = order.orderNo();
    return money;
}

// The order's goods moved or were returned through documents other than the bill
// its own audit generated.
bool movedElsewhere(Connection& conn, const TradeParty& party, const BillTerms& bills,
                    const Document& order, const QString& ownBill)
{
    // Any returned quantity counts. Without a bill of its own, every fulfilled quantity came from
    // some other bill, so it counts too; with one, the query below decides. Example: no generated
    // bill and a line with InStoreQty 5 gives true.
    for (int row = 0; row < order.lines.rowCount(); ++row)
        if (!Decimal::fromVariant(order.lines.value(row, QStringLiteral("ReturnQty"))).isZero() ||
            (ownBill.isEmpty() &&
             !Decimal::fromVariant(order.lines.value(row, party.fulfilled)).isZero()))
            return true;
    // Then looks for any audited bill, other than the order's own, with a line whose
    // RelatedOrderNo names this order.
    return conn.hasRows(QStringLiteral("SELECT 1 FROM %1 d JOIN %2 c ON "
                                       "c.OrderNo = d.OrderNo WHERE d.RelatedOrderNo = ? AND "
                                       "c.OrderNo <> ? AND COALESCE(c.CheckFlag, 0) = 1")
                            .arg(bills.kind.detailTable, bills.kind.masterTable),
                        {order.orderNo(), ownBill});
}

// A generated document changed on its own (settled, red-flushed, un-audited) is
// not the order's to take back; `ownPaid` is what the order itself paid on it.
bool changedOnItsOwn(Connection& conn, const QString& table, const QString& orderNo, bool isBill,
                     Decimal ownPaid)
{
    // An empty number means the audit generated no such document, so nothing can have changed.
    if (orderNo.isEmpty())
        return false;
    const Document doc = ReadDocument(
        conn, DocumentKind{.masterTable = table, .detailTable = table + QStringLiteral("Detail")},
        orderNo);
    if (doc.isEmpty())
        return false;
    // Red-flushed or no longer audited counts as changed for both kinds.
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1 ||
        doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        return true;
    if (!isBill)
        return false;
    // A bill also counts as changed when it records any adjustment or a paid amount other than the
    // order's. Example: option 3 with ownPaid 100 passes at PayAmount 100 but not at 130; with
    // option 1 ownPaid is zero, so any payment refuses.
    return doc.amount("PayAmount") != ownPaid || !doc.amount("AdjustAmount").isZero();
}

} // namespace

TradeOrderRules::TradeOrderRules(const OrderTerms& terms)
    : DocumentRules(terms.kind), m_terms(terms)
{
}

Refused::Code TradeOrderRules::checkDocument(const Document& doc) const
{
    // The checks run in this order and the first failure is returned: date, partner, warehouse for
    // options 1 and 3, a non-blank line, advance for option 2, account for options 2 and 3. A
    // PreAmount of zero passes; only a null one is refused.
    const int settle = settlementOf(doc);
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(party().partnerColumn).isEmpty())
        return m_terms.partnerEmpty;
    if (settlesByStock(settle) && doc.text("StoreNo").isEmpty())
        return m_terms.storeMissing;
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return m_terms.linesEmpty;
    if (settle == SettleByAdvance && doc.value(QStringLiteral("PreAmount")).isNull())
        return m_terms.advanceMissing;
    if (settlesByPayment(settle) && doc.text("RePayType").isEmpty())
        return m_terms.accountMissing;
    return Refused::None;
}

void TradeOrderRules::returnQuantities(Connection& conn, const Document& doc, bool add) const
{
    // Only a return order that names its source order in ReturnOrderNo passes its lines on. Audit
    // calls this with add true and un-audit with false.
    if (m_terms.isReturn && !doc.text("ReturnOrderNo").isEmpty())
        AddReturnQty(conn, party().side, doc.lines, add);
}

QString TradeOrderRules::memo(const char* text, const QString& orderNo) const
{
    return QCoreApplication::translate(m_terms.context, text).arg(orderNo);
}

void TradeOrderRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = this->party();
    const QString table = kind().masterTable;
    const QString orderNo = doc.orderNo();
    auto memo = [&](const char* text) { return this->memo(text, orderNo); };
    // The order is marked audited at the server's time before anything is generated.
    MarkAudited(s, table, orderNo, conn.serverTime(), Refused::AlreadyAudited);
    const int settle = settlementOf(doc);
    const QString partner = doc.text(party.partnerColumn);
    // An order moves goods the trade's way and raises the partner's balance; a
    // return order moves them back and lowers it.
    const bool forward = !m_terms.isReturn;
    const OrderKind orderKind = m_terms.isReturn ? OrderKind::ReturnOrder : OrderKind::Order;
    QString billNo;
    Decimal billed;
    // Options 1 and 3 insert the bill from the order's header and lines and link it from the
    // order. The bill is then read back and posted, so billed is the Amount the stored bill
    // records. Only option 1 raises the payable, because option 3 pays the bill at once below.
    if (settlesByStock(settle)) {
        billNo = party.insertBill(
            s, doc.master, doc.lines, orderKind,
            memo(settle == SettleByStock ? m_terms.memos.stock : m_terms.memos.stockAndMoney));
        SetDocField(conn, table, orderNo, billNo, party.billLink);
        const Document bill = ReadDocument(conn, m_terms.bill->kind, billNo);
        PostBillGoods(s, party, bill, false);
        billed = bill.amount("Amount");
        if (settle == SettleByStock)
            party.addPartnerBalance(conn, partner, PartnerBalance::Payable, billed, forward);
        returnQuantities(conn, doc, true);
    }
    // Option 2 stores the advance signed by direction, while the account and the partner's advance
    // move by the unsigned amount. Example: a purchase order with advance 50 gives payment amount
    // 50, and moneyComesIn(true) is false, so 50 leaves the account.
    if (settle == SettleByAdvance) {
        const Decimal advance = doc.amount("PreAmount");
        const QString moneyNo = party.insertMoney(
            s, partner, moneyOf(doc, 2, forward ? advance : -advance, memo(m_terms.memos.advance)));
        SetDocField(conn, table, orderNo, moneyNo, party.moneyLink);
        AddAccountBalance(conn, doc.text("RePayType"), party.moneyComesIn(forward), advance);
        party.addPartnerBalance(conn, partner, PartnerBalance::Advance, advance, forward);
    }
    // Option 3 pays the generated bill in full, and both the order and the bill link to the
    // payment. Example: a purchase return order billed 100 gives amount -100, and
    // moneyComesIn(false) is true, so 100 comes into the account.
    if (settle == SettleByStockAndPayment) {
        GeneratedMoneyDocument money =
            moneyOf(doc, 1, forward ? billed : -billed, memo(m_terms.memos.stockAndMoney));
        money.settledNo = billNo;
        const QString moneyNo = party.insertMoney(s, partner, money);
        SetDocField(conn, table, orderNo, moneyNo, party.moneyLink);
        SetDocField(conn, party.bills, billNo, moneyNo, party.billMoneyLink);
        AddAccountBalance(conn, doc.text("RePayType"), party.moneyComesIn(forward), billed);
        party.addBillPaid(conn, billNo, Decimal(), billed);
    }
}

void TradeOrderRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = this->party();
    const QString table = kind().masterTable;
    const QString orderNo = doc.orderNo();
    const int settle = settlementOf(doc);
    const QString billNo = doc.text(party.billLink);
    const QString moneyNo = doc.text(party.moneyLink);
    // Every refusal comes before MarkUnAudited, so a refused un-audit writes nothing.
    if (doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        throw Refusal(m_terms.notAudited);
    if (movedElsewhere(conn, party, *m_terms.bill, doc, billNo))
        throw Refusal(m_terms.hasMovements);
    // With option 3 the audit paid the whole bill, taken here as the order's Amount. For any other
    // option the bill must show no payment.
    const Decimal ownPaid = settle == SettleByStockAndPayment ? doc.amount("Amount") : Decimal();
    if (changedOnItsOwn(conn, party.bills, billNo, true, ownPaid) ||
        changedOnItsOwn(conn, party.money, moneyNo, false, Decimal()))
        throw Refusal(Refused::OrderFollowerChanged);
    MarkUnAudited(conn, table, orderNo, m_terms.notAudited);

    const bool forward = !m_terms.isReturn;
    const QString partner = doc.text(party.partnerColumn);
    // The bill is read back before it is deleted, so posting it in reverse and using its Amount
    // undoes exactly what the audit booked. For option 1 that is the payable; otherwise, option 3,
    // it is the payment's account movement.
    if (!billNo.isEmpty()) {
        // The mirror of the audit: the generated bill's own posting taken back.
        const Document bill = ReadDocument(conn, m_terms.bill->kind, billNo);
        PostBillGoods(s, party, bill, true);
        const Decimal billed = bill.amount("Amount");
        if (settle == SettleByStock)
            party.addPartnerBalance(conn, partner, PartnerBalance::Payable, billed, !forward);
        else
            AddAccountBalance(conn, doc.text("RePayType"), !party.moneyComesIn(forward), billed);
        returnQuantities(conn, doc, false);
        DeleteOrderRows(conn, party.bills, m_terms.bill->kind.detailTable, billNo, true);
        SetDocField(conn, table, orderNo, QVariant(), party.billLink);
    }
    // Takes the account and the partner's advance back by the same unsigned advance the audit
    // used.
    if (settle == SettleByAdvance) {
        const Decimal advance = doc.amount("PreAmount");
        AddAccountBalance(conn, doc.text("RePayType"), !party.moneyComesIn(forward), advance);
        party.addPartnerBalance(conn, partner, PartnerBalance::Advance, advance, !forward);
    }
    // The money document of option 2 or 3 is deleted only after the balances it moved were taken
    // back above.
    if (!moneyNo.isEmpty()) {
        DeleteOrderRows(conn, party.money, party.money + QStringLiteral("Detail"), moneyNo, true);
        SetDocField(conn, table, orderNo, QVariant(), party.moneyLink);
    }
}

QString TradeOrderRules::redFlush(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = this->party();
    const QString table = kind().masterTable;
    const QString orderNo = doc.orderNo();
    auto memo = [&](const char* text) { return this->memo(text, orderNo); };
    // A second red flush is refused before anything is written.
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(m_terms.alreadyRedFlushed);
    MarkHasRed(conn, table, orderNo, Refused::OnlyAuditedRedFlush);
    const int settle = settlementOf(doc);
    const QString billNo = doc.text(party.billLink);
    const QString moneyNo = doc.text(party.moneyLink);
    // The red copy negates these amounts and quantities. CKAmount joins a list only where the
    // header or the lines have that field.
    QStringList negatedMaster{QStringLiteral("Amount"), QStringLiteral("PreAmount"),
                              QStringLiteral("TaxAmount"), party.baseAmount};
    QStringList negatedLines{QStringLiteral("Quantity"), QStringLiteral("Amount"),
                             QStringLiteral("TaxAmount"), party.baseAmount,
                             QStringLiteral("UnitQuantity")};
    if (doc.master.hasField(QStringLiteral("CKAmount")))
        negatedMaster << QStringLiteral("CKAmount");
    if (doc.lines.hasField(QStringLiteral("CKAmount")))
        negatedLines << QStringLiteral("CKAmount");
    // The last two lists name the link columns and the progress columns, kept apart from the
    // negated ones. The links are filled below with the red documents made here, which is why the
    // copy is inserted only at the end.
    Document copy = MakeRedCopy(s, doc,
                                {table,
                                 memo(m_terms.redMemo),
                                 negatedMaster,
                                 negatedLines,
                                 {party.billLink, party.moneyLink},
                                 {party.fulfilled, QStringLiteral("ReturnQty")}});
    copy.master.setValue(0, QStringLiteral("FinishFlag"), 0);
    const QString copyNo = copy.orderNo();
    const QString partner = doc.text(party.partnerColumn);
    const bool forward = !m_terms.isReturn;

    // A generated document that was never made, or was already red-flushed on its own, gets no
    // second red copy.
    const bool billReversed =
        billNo.isEmpty() || DocFlagIsSet(conn, party.bills, QStringLiteral("HasRed"), billNo);
    const bool moneyReversed =
        moneyNo.isEmpty() || DocFlagIsSet(conn, party.money, QStringLiteral("HasRed"), moneyNo);
    QString redBillNo;
    if (settlesByStock(settle) && !billReversed) {
        // The red bill is the generated bill negated: its goods go back at the
        // costs it recorded, from the original order's lines.
        const Document bill = ReadDocument(conn, m_terms.bill->kind, billNo);
        Document red =
            RedCopyOfBill(s, *m_terms.bill, bill,
                          memo(settle == SettleByStock ? m_terms.memos.redStock
                                                       : m_terms.memos.redStockAndMoney));
        // The red bill points at the red order and starts with nothing paid or adjusted; any
        // payment comes only from the red money below.
        red.master.setValue(0, QStringLiteral("BillOrderNo"), copyNo);
        red.master.setValue(0, QStringLiteral("PayAmount"), 0);
        red.master.setValue(0, QStringLiteral("AdjustAmount"), 0);
        redBillNo = red.orderNo();
        InsertDocumentRows(conn, m_terms.bill->kind, red);
        PostBillGoods(s, party, red, false, true);
        SetDocField(conn, party.bills, billNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, party.billLink, redBillNo);
        // The payable moves by the red bill's negative Amount when no red money will pay that
        // bill: option 1, or option 3 whose payment was red-flushed on its own. Example: purchase
        // option 1 billed 100 adds -100.
        if (settle == SettleByStock || moneyReversed)
            party.addPartnerBalance(conn, partner, PartnerBalance::Payable, red.amount("Amount"),
                                    forward);
        returnQuantities(conn, copy, true);
    }
    // The amount comes from the negated copy. With the same direction flags as the audit, it
    // therefore moves the account and the advance back. Example: purchase option 2 with advance 50
    // gives -50 to the account.
    if (settlesByPayment(settle) && !moneyReversed) {
        const Decimal amount =
            settle == SettleByAdvance ? copy.amount("PreAmount") : copy.amount("Amount");
        GeneratedMoneyDocument money =
            moneyOf(doc, settle == SettleByAdvance ? 2 : 1, forward ? amount : -amount,
                    memo(settle == SettleByAdvance ? m_terms.memos.redAdvance
                                                   : m_terms.memos.redStockAndMoney));
        money.sourceNo = copyNo;
        money.red = true;
        // Pays the red bill made above. If the original bill had been red-flushed on its own,
        // there is no red bill to pay.
        if (!redBillNo.isEmpty())
            money.settledNo = redBillNo;
        const QString redMoneyNo = party.insertMoney(s, partner, money);
        AddAccountBalance(conn, doc.text("RePayType"), party.moneyComesIn(forward), amount);
        if (settle == SettleByAdvance)
            party.addPartnerBalance(conn, partner, PartnerBalance::Advance, amount, forward);
        else if (!redBillNo.isEmpty())
            party.addBillPaid(conn, redBillNo, Decimal(), amount);
        SetDocField(conn, party.money, moneyNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, party.moneyLink, redMoneyNo);
    }
    InsertDocumentRows(conn, kind(), copy);
    return copyNo;
}

void DrawReturnOrderFromOrder(Connection& conn, const TradeParty& party, Document& returnOrder,
                              const QString& orderNo, const QString& memo,
                              Refused::Code nothingMoved)
{
    OrderDrawing drawing;
    drawing.party = &party;
    drawing.orderTable = party.orders;
    // A line is open for return by what it moved less what came back, so InStoreQty 10 and
    // ReturnQty 3 leave 7. The fulfilled column goes through checkedIdentifier before it is
    // spliced into the SQL text.
    drawing.openQuantity = QStringLiteral("COALESCE(d.%1, 0) - COALESCE(d.ReturnQty, 0)")
                               .arg(checkedIdentifier(party.fulfilled));
    drawing.takesGoods = false;
    // Sold goods come back at the cost they stand at; bought ones at the price paid.
    drawing.valueAtCost = !party.recostsStock;
    // The header records the source order in ReturnOrderNo, the column returnQuantities checks on
    // audit; each line records it in RelateOrderNo.
    drawing.link = QStringLiteral("ReturnOrderNo");
    drawing.lineLink = QStringLiteral("RelateOrderNo");
    drawing.memo = memo;
    drawing.nothingOpen = nothingMoved;
    DrawFromOrder(conn, returnOrder, orderNo, drawing);
}

DrawSource ReturnOrderDraw(const TradeParty& party, const QString& orderList, const char* context,
                           const char* memo, Refused::Code nothingMoved)
{
    // The order list is captured by value, but the party by reference and context and memo as
    // pointers, so these must outlive the returned DrawSource. The memo is translated and given
    // the order number only when a draw runs.
    return DrawSource{.notEditing = Refused::DrawNotEditingReturn,
                      .choose =
                          [orderList](const Document& returnOrder) {
                              return DrawChoice{orderList, OpenOrderCondition(returnOrder, false)};
                          },
                      .draw =
                          [&party, context, memo, nothingMoved](Session& s, Document& returnOrder,
                                                                const QString& orderNo) {
                              DrawReturnOrderFromOrder(
                                  s.conn, party, returnOrder, orderNo,
                                  QCoreApplication::translate(context, memo).arg(orderNo),
                                  nothingMoved);
                          }};
}
