/*
 * Implements the shared rules for trade bills, driven by a BillTerms that supplies the party, the
 * tables and the refusal codes. audit marks the bill, checks its source order, posts it and, when
 * the bill is settled at once, generates its money document. unAudit posts the same movements in
 * reverse. redFlush inserts a red copy and posts it forwards. post is the one place where stock,
 * partner balance and account balance move. DrawBillFromOrder and BillDrawSource fill a bill from
 * an open order.
 */
#include "trade/tradebill.h"

#include "book/session.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "sql/tableutils.h"
#include "trade/orderdrawing.h"

#include <QCoreApplication>

namespace
{

// InOutTypeNo should hold BillForward or BillReturn. Any other value is neither, and
// checkDocument, audit and BillDrawSource refuse it.
int billType(const Document& doc)
{
    return doc.value(QStringLiteral("InOutTypeNo")).toInt();
}

bool isForward(const Document& doc)
{
    return billType(doc) == BillForward;
}

bool settledAtOnce(const Document& doc)
{
    // CollateType 1 means the bill is paid or received at once through the account in RePayType.
    // Any other value leaves the whole Amount on the partner's balance.
    return doc.value(QStringLiteral("CollateType")).toInt() == 1;
}

QString translated(const BillTerms& terms, const char* text)
{
    return QCoreApplication::translate(terms.context, text);
}

// The source order of a bill drawn from one must still take goods.
void checkSourceOrder(Connection& conn, const BillTerms& terms, const Document& doc)
{
    const QString source = doc.text("BillOrderNo");
    if (source.isEmpty())
        return;
    const TradeParty& party = *terms.party;
    // A return bill's BillOrderNo names a return order, so it is looked up in the return orders
    // table.
    const QString& orders = isForward(doc) ? party.orders : party.returnOrders;
    SqlRows q = conn.exec(
        QStringLiteral("SELECT COALESCE(FinishFlag, 0), COALESCE(StopFlag, 0), "
                       "COALESCE(CheckFlag, 0), COALESCE(RedFlag, 0) + COALESCE(HasRed, 0) "
                       "FROM %1 WHERE OrderNo = ?")
            .arg(checkedIdentifier(orders)),
        {source});
    // Only an audited order that was not reversed takes goods.
    if (!q.next() || q.value(2).toInt() != 1 || q.value(3).toInt() != 0)
        throw Refusal(terms.sourceNotAudited);
    // Checked only after the audit and reversal test, so a reversed order reports as not audited.
    // An order that is both finished and stopped reports as finished.
    if (q.value(0).toInt() == 1)
        throw Refusal(terms.sourceFinished);
    if (q.value(1).toInt() == 1)
        throw Refusal(terms.sourceStopped);
}

// A bill takes no more of an order line than is still open on it.
void checkNotOverDrawn(Connection& conn, const BillTerms& terms, const Document& doc)
{
    // The check applies only when at least one line carries RelatedOrderNo; the loop stops at the
    // first such line.
    bool drawn = false;
    for (int row = 0; row < doc.lines.rowCount() && !drawn; ++row)
        drawn =
            !doc.lines.value(row, QStringLiteral("RelatedOrderNo")).toString().trimmed().isEmpty();
    if (!drawn)
        return; // no line drawn from an order
    const TradeParty& party = *terms.party;
    const QString orderLines =
        (isForward(doc) ? party.orders : party.returnOrders) + QStringLiteral("Detail");
    // Runs after post, so each order line's fulfilled column already includes this bill. Example:
    // an order line has Quantity 10 with 8 fulfilled, and this bill takes 3. post raises the count
    // to 11, ABS(11) > ABS(10), and the audit is refused. ABS lets lines with negative quantities
    // compare the same way.
    if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 o JOIN %2 d ON "
                                    "d.RelatedOrderNo = o.OrderNo AND d.OrderSerialNo = o.SerialNo "
                                    "WHERE d.OrderNo = ? AND ABS(COALESCE(o.%3, 0)) > "
                                    "ABS(o.Quantity)")
                         .arg(checkedIdentifier(orderLines), terms.kind.detailTable,
                              checkedIdentifier(party.fulfilled)),
                     {doc.orderNo()}))
        throw Refusal(Refused::ReceiptBeyondOrder);
}

// A bill an order's (or return order's) audit generated is taken back by that
// order only.
bool generatedByOrder(Connection& conn, const TradeParty& party, const QString& billNo)
{
    // Either table may have generated the bill, so both are searched. Only audited orders with
    // SettleTypeFlag 1 or 3 count.
    for (const QString& orders : {party.orders, party.returnOrders})
        if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND COALESCE(CheckFlag, "
                                        "0) = 1 AND SettleTypeFlag IN (1, 3)")
                             .arg(checkedIdentifier(orders), checkedIdentifier(party.billLink)),
                         {billNo}))
            return true;
    return false;
}

// Stock, cost and money of a bill, forwards (`reverse` false) or back. The
// document's own values are posted with their signs, so a red copy posted
// forwards undoes the original.
void post(Session& s, const BillTerms& terms, const Document& doc, bool reverse,
          bool atOwnCost = false)
{
    Connection& conn = s.conn;
    const TradeParty& party = *terms.party;
    PostBillGoods(s, party, doc, reverse, atOwnCost);
    // True when balances move in the bill's own direction: a forward bill posted normally, or a
    // return bill being reversed.
    const bool forward = isForward(doc) != reverse;
    const QString partner = doc.text(party.partnerColumn);
    const Decimal amount = doc.amount("Amount");
    if (!settledAtOnce(doc)) {
        party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount, forward);
        return;
    }
    const Decimal paid = doc.amount("PatchAmount");
    // Only the unpaid part reaches the partner. Amount 100 with PatchAmount 40 moves 60 on the
    // payable and 40 through the account, in the direction that moneyComesIn gives.
    party.addPartnerBalance(conn, partner, PartnerBalance::Payable, amount - paid, forward);
    AddAccountBalance(conn, doc.text("RePayType"), party.moneyComesIn(forward), paid);
}

GeneratedMoneyDocument moneyOf(const Document& bill, Decimal amount, const QString& memo,
                               const QString& sourceNo)
{
    GeneratedMoneyDocument money;
    money.accountNo = bill.text("RePayType");
    money.departmentNo = bill.text("DepartmentNo");
    money.employeeNo = bill.text("EmployeeNo");
    // Money for a return bill runs the other way, so 40 paid on a return gives -40.
    money.amount = isForward(bill) ? amount : -amount;
    money.memo = memo;
    money.sourceNo = sourceNo;
    money.settledNo = sourceNo;
    return money;
}

} // namespace

void PostBillGoods(Session& s, const TradeParty& party, const Document& bill, bool reverse,
                   bool atOwnCost)
{
    // The direction flips for a reversal, but the progress column passed to RunOrderFinish follows
    // the bill's own type. A reversed receipt still belongs to its order, not to a return order.
    const bool forward = isForward(bill) != reverse;
    const int inOutFlag = party.inOutFlag(forward);
    // Recosting parties, and red copies posted at their own recorded cost, go through
    // RunUpdateCKStock. Only the remaining cases use PostDeliveryAtCost.
    if (party.recostsStock || atOwnCost)
        RunUpdateCKStock(s, bill.master, bill.lines, inOutFlag, party.recostsStock);
    else
        PostDeliveryAtCost(s, bill.master, bill.lines, inOutFlag);
    // Lines drawn from an order (or return order) fulfil it; a red copy's negative
    // quantities take that back.
    RunOrderFinish(s.conn, bill.lines, !reverse, OrderKey::SourceLine,
                   isForward(bill) ? party.orderProgress : party.returnProgress);
}

Document RedCopyOfBill(Session& s, const BillTerms& terms, const Document& bill,
                       const QString& memo)
{
    // redFlush posts this copy forwards and expects it to cancel the original. Every amount column
    // that post and PostBillGoods read must therefore be in these lists.
    return MakeRedCopy(
        s, bill,
        {terms.kind.billName,
         memo,
         {QStringLiteral("Amount"), QStringLiteral("CKAmount"), QStringLiteral("PayAmount"),
          QStringLiteral("AdjustAmount"), QStringLiteral("PatchAmount")},
         {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
          terms.party->baseAmount, QStringLiteral("CKAmount"), QStringLiteral("UnitQuantity"),
          QStringLiteral("PatchAmount")},
         {terms.party->billMoneyLink},
         {}});
}

TradeBillRules::TradeBillRules(const BillTerms& terms) : DocumentRules(terms.kind), m_terms(terms)
{
}

Refused::Code TradeBillRules::checkDocument(const Document& doc) const
{
    // Checks run in this order and the first failure is returned: date, partner, store, type, a
    // non-blank line, then the account when the bill is settled at once.
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(m_terms.party->partnerColumn).isEmpty())
        return m_terms.partnerEmpty;
    if (doc.text("StoreNo").isEmpty())
        return m_terms.storeEmpty;
    const int type = billType(doc);
    if (type != BillForward && type != BillReturn)
        return m_terms.typeMissing;
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return m_terms.linesEmpty;
    if (settledAtOnce(doc) && doc.text("RePayType").isEmpty())
        return m_terms.accountMissing;
    return Refused::None;
}

void TradeBillRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString orderNo = doc.orderNo();
    // A bill of neither type would be marked audited with nothing posted.
    if (billType(doc) != BillForward && billType(doc) != BillReturn)
        throw Refusal(m_terms.typeMissing);
    // Marking comes before any posting, so a second audit is refused with AlreadyAudited before
    // anything moves.
    MarkAudited(s, kind().masterTable, orderNo, conn.serverTime(), Refused::AlreadyAudited);
    checkSourceOrder(conn, m_terms, doc);
    post(s, m_terms, doc, false);
    checkNotOverDrawn(conn, m_terms, doc);
    if (party.recostsStock && isForward(doc))
        SetLastBuyPrice(conn, doc.lines, doc.value(QStringLiteral("OrderDate")).toDate());
    if (!settledAtOnce(doc))
        return;
    // The money document and the bill's paid amount both carry PatchAmount, negated on a return.
    // The money document's number goes into billMoneyLink, which redFlush reads back.
    const Decimal paid = doc.amount("PatchAmount");
    const QString moneyNo = party.insertMoney(
        s, doc.text(party.partnerColumn),
        moneyOf(doc, paid, translated(m_terms, m_terms.settledMemo).arg(orderNo), orderNo));
    party.addBillPaid(conn, orderNo, Decimal(), isForward(doc) ? paid : -paid);
    SetDocField(conn, kind().masterTable, orderNo, moneyNo, party.billMoneyLink);
}

void TradeBillRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    // A payment or adjustment recorded against the bill blocks undoing it. A bill generated by an
    // order can be undone only through that order.
    if (!doc.amount("PayAmount").isZero() || !doc.amount("AdjustAmount").isZero())
        throw Refusal(m_terms.settled);
    if (generatedByOrder(conn, *m_terms.party, orderNo))
        throw Refusal(m_terms.fromOrderUnAudit);
    MarkUnAudited(conn, kind().masterTable, orderNo, m_terms.notAudited);
    post(s, m_terms, doc, true);
}

QString TradeBillRules::redFlush(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const TradeParty& party = *m_terms.party;
    const QString orderNo = doc.orderNo();
    // Both checks come before MarkHasRed, so a bill refused here is left unmarked.
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(Refused::AlreadyRedFlushed);
    if (generatedByOrder(conn, party, orderNo))
        throw Refusal(m_terms.fromOrderRedFlush);
    MarkHasRed(conn, kind().masterTable, orderNo, Refused::OnlyAuditedRedFlush);

    Document copy =
        RedCopyOfBill(s, m_terms, doc, translated(m_terms, m_terms.redMemo).arg(orderNo));
    const QString copyNo = copy.orderNo();
    InsertDocumentRows(conn, kind(), copy);

    // Settled at once: the red copy takes the money back too, unless that money
    // document was reversed on its own already; then only the partner's balance is
    // corrected, whichever the bill's type.
    const QString moneyNo = doc.text(party.billMoneyLink);
    const bool moneyReversed =
        !moneyNo.isEmpty() && DocFlagIsSet(conn, party.money, QStringLiteral("HasRed"), moneyNo);
    // With CollateType cleared, post puts the copy's whole Amount onto the partner's balance and
    // leaves the account alone. The money was already returned when its own document was reversed.
    if (settledAtOnce(doc) && moneyReversed)
        copy.master.setValue(0, QStringLiteral("CollateType"), 0);
    // The copy posts the costs the original recorded, negated: both cancel exactly.
    post(s, m_terms, copy, false, true);
    // Otherwise a new money document for the copy's PatchAmount takes the payment back, with no
    // department or employee. The original money document is then flagged HasRed. typeNames index
    // 0 names a forward bill and index 1 a return.
    if (settledAtOnce(doc) && !moneyReversed && !moneyNo.isEmpty()) {
        const char* typeName = m_terms.typeNames[isForward(doc) ? 0 : 1];
        GeneratedMoneyDocument money = moneyOf(
            doc, copy.amount("PatchAmount"),
            translated(m_terms, m_terms.redSettledMemo).arg(translated(m_terms, typeName), orderNo),
            copyNo);
        money.departmentNo.clear();
        money.employeeNo.clear();
        party.insertMoney(s, doc.text(party.partnerColumn), money);
        SetDocField(conn, party.money, moneyNo, 1, QStringLiteral("HasRed"));
    }
    return copyNo;
}

void DrawBillFromOrder(Connection& conn, const BillTerms& terms, Document& bill,
                       const QString& orderNo)
{
    const bool fromReturn = billType(bill) == BillReturn;
    const TradeParty& party = *terms.party;
    OrderDrawing drawing;
    drawing.party = &party;
    drawing.orderTable = fromReturn ? party.returnOrders : party.orders;
    // Open quantity is what was ordered less what is already fulfilled: Quantity 10 with 4
    // fulfilled offers 6.
    drawing.openQuantity =
        QStringLiteral("d.Quantity - COALESCE(d.%1, 0)").arg(checkedIdentifier(party.fulfilled));
    drawing.takesGoods = true;
    // Bought goods come in at the price paid; goods leaving (or a sale coming
    // back) at the cost they stand at.
    drawing.valueAtCost = fromReturn || !party.recostsStock;
    drawing.link = QStringLiteral("BillOrderNo");
    drawing.lineLink = QStringLiteral("RelatedOrderNo");
    drawing.memo = translated(terms, terms.drawMemos[fromReturn ? 1 : 0]).arg(orderNo);
    drawing.nothingOpen = terms.nothingOpen;
    DrawFromOrder(conn, bill, orderNo, drawing);
}

DrawSource BillDrawSource(const BillTerms& terms, const QString& orderList,
                          const QString& returnOrderList)
{
    // choose and draw capture terms by reference, so the terms must outlive the returned source.
    // The callers pass function-static terms.
    return DrawSource{.notEditing = Refused::DrawNotEditing,
                      .choose =
                          [&terms, orderList, returnOrderList](const Document& bill) {
                              // The list offered follows the bill's type, so the type must be set
                              // before choosing; a bill without a valid type is refused.
                              const int type = billType(bill);
                              if (type != BillForward && type != BillReturn)
                                  throw Refusal(terms.typeMissing);
                              return DrawChoice{type == BillForward ? orderList : returnOrderList,
                                                OpenOrderCondition(bill, true)};
                          },
                      .draw =
                          [&terms](Session& s, Document& bill, const QString& orderNo) {
                              DrawBillFromOrder(s.conn, terms, bill, orderNo);
                          }};
}
