/*
 * Handles four stock movement bills with one rules class that switches on MovementKind: allocation
 * between two stores, other in-and-out, abandon (write-off) and opening stock. kindOf gives each
 * bill its tables and queries, checkDocument its required fields, and beforeStore checks an
 * in-and-out bill's business type. post moves stock forward on audit and on the red copy, and
 * backward on un-audit. Abandon also keeps each store's written-off quantity in
 * CKCurrStore.LoseQty.
 */
#include "stock/stockmovements.h"

#include "book/session.h"
#include "documents/posting.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <QMap>

namespace
{

// Abandon is returned after the switch, so every path returns a kind. Only allocation sums Amount
// as well as CKAmount.
DocumentKind kindOf(MovementKind kind)
{
    const QStringList costSums{QStringLiteral("CKAmount")};
    switch (kind) {
    case MovementKind::Allocation:
        return {.moduleNo = QStringLiteral("frmCKMove"),
                .caption = QStringLiteral("Warehouse Allocation Bill"),
                .masterTable = QStringLiteral("CKMove"),
                .detailTable = QStringLiteral("CKMoveDetail"),
                .masterSql = QStringLiteral("SQLCKMove"),
                .detailSql = QStringLiteral("SQLCKMoveDetail"),
                .billName = QStringLiteral("CKMove"),
                .masterSums = costSums + QStringList{QStringLiteral("Amount")}};
    case MovementKind::OtherInOut:
        return {.moduleNo = QStringLiteral("frmCKOtherInOut"),
                .caption = QStringLiteral("Other In-and-Out Bill"),
                .masterTable = QStringLiteral("CKOtherInOut"),
                .detailTable = QStringLiteral("CKOtherInOutDetail"),
                .masterSql = QStringLiteral("SQLCKOtherInOut"),
                .detailSql = QStringLiteral("SQLCKOtherInOutDetail"),
                .billName = QStringLiteral("CKOtherInOut"),
                .masterSums = costSums};
    case MovementKind::Opening:
        return {.moduleNo = QStringLiteral("frmInitStoreGoods"),
                .caption = QStringLiteral("Input begining stock"),
                .masterTable = QStringLiteral("CKInitStore"),
                .detailTable = QStringLiteral("CKInitStoreDetail"),
                .masterSql = QStringLiteral("SQLCKInitStore"),
                .detailSql = QStringLiteral("SQLCKInitStoreDetail"),
                .billName = QStringLiteral("CKInitStore"),
                .masterSums = costSums};
    case MovementKind::Abandon:
        break;
    }
    return {.moduleNo = QStringLiteral("frmCKLose"),
            .caption = QStringLiteral("Abandon Bill"),
            .masterTable = QStringLiteral("CKLose"),
            .detailTable = QStringLiteral("CKLoseDetail"),
            .masterSql = QStringLiteral("SQLCKLose"),
            .detailSql = QStringLiteral("SQLCKLoseDetail"),
            .billName = QStringLiteral("CKLose"),
            .masterSums = costSums};
}

bool hasLine(const Document& doc)
{
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        if (!Document::isBlankLine(doc.lines, row, QStringLiteral("GoodsNo")))
            return true;
    return false;
}

// Adds each goods' quantity (signed) to what the store wrote off, in goods order.
void addLoseQty(Connection& conn, const QString& storeNo, const RecordSet& lines, bool add)
{
    // Lines are summed per goods first: two lines of goods G with 3 and 2 give one statement
    // adding 5. QMap then visits the goods in key order.
    QMap<QString, Decimal> net;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (!Document::isBlankLine(lines, row, QStringLiteral("GoodsNo")))
            net[lines.value(row, QStringLiteral("GoodsNo")).toString()] +=
                Decimal::fromVariant(lines.value(row, QStringLiteral("Quantity")));
    // A missing store row is created with Quantity 0 and the signed amount as LoseQty. An existing
    // row adds to LoseQty, with NULL counted as 0. With add false the amount is subtracted, so
    // un-audit removes what audit added.
    for (auto it = net.cbegin(); it != net.cend(); ++it)
        conn.exec(QStringLiteral("INSERT INTO CKCurrStore (StoreNo, GoodsNo, Quantity, LoseQty) "
                                 "VALUES (?, ?, 0, ?) ON CONFLICT (StoreNo, GoodsNo) DO UPDATE SET "
                                 "LoseQty = COALESCE(CKCurrStore.LoseQty, 0) + excluded.LoseQty"),
                  {storeNo, it.key(), (add ? *it : -*it).toVariant()});
}

} // namespace

const DocumentKind& MovementDocumentKind(MovementKind kind)
{
    // All four kinds are built once, on the first call, and the switch returns the matching
    // object.
    static const DocumentKind allocation = kindOf(MovementKind::Allocation);
    static const DocumentKind otherInOut = kindOf(MovementKind::OtherInOut);
    static const DocumentKind abandon = kindOf(MovementKind::Abandon);
    static const DocumentKind opening = kindOf(MovementKind::Opening);
    switch (kind) {
    case MovementKind::Allocation:
        return allocation;
    case MovementKind::OtherInOut:
        return otherInOut;
    case MovementKind::Opening:
        return opening;
    case MovementKind::Abandon:
        break;
    }
    return abandon;
}

StockMovementRules::StockMovementRules(MovementKind kind)
    : DocumentRules(MovementDocumentKind(kind)), m_kind(kind)
{
}

Refused::Code StockMovementRules::checkDocument(const Document& doc) const
{
    const bool dated = !doc.value(QStringLiteral("OrderDate")).isNull();
    // The order of checks differs per kind; abandon checks its store before its date. The first
    // failure is returned.
    switch (m_kind) {
    case MovementKind::Allocation: {
        if (!dated)
            return Refused::DocumentDateEmpty;
        const QString out = doc.text(QStringLiteral("OutStoreNo"));
        const QString in = doc.text(QStringLiteral("InStoreNo"));
        if (out.isEmpty())
            return Refused::OutStoreEmpty;
        if (in.isEmpty())
            return Refused::InStoreEmpty;
        // Store numbers are compared ignoring case, so "s01" and "S01" count as the same store.
        if (out.compare(in, Qt::CaseInsensitive) == 0)
            return Refused::SameStoreMove;
        return hasLine(doc) ? Refused::None : Refused::DeliveryLinesEmpty;
    }
    case MovementKind::OtherInOut: {
        if (!dated)
            return Refused::DocumentDateEmpty;
        const QVariant direction = doc.value(QStringLiteral("InOutFlag"));
        // Only 0 and 1 are accepted; any other value is refused as empty. post treats 1 as an
        // issue.
        if (direction.isNull() || (direction.toInt() != 0 && direction.toInt() != 1))
            return Refused::InOutDirectionEmpty;
        if (doc.value(QStringLiteral("InOutTypeNo")).isNull())
            return Refused::BusinessTypeEmpty;
        if (doc.text(QStringLiteral("StoreNo")).isEmpty())
            return Refused::MovementStoreEmpty;
        return hasLine(doc) ? Refused::None : Refused::DeliveryLinesEmpty;
    }
    case MovementKind::Opening:
        if (!dated)
            return Refused::DocumentDateEmpty;
        if (doc.text(QStringLiteral("StoreNo")).isEmpty())
            return Refused::OpeningStoreEmpty;
        return hasLine(doc) ? Refused::None : Refused::ReceiptLinesEmpty;
    case MovementKind::Abandon:
        break;
    }
    if (doc.text(QStringLiteral("StoreNo")).isEmpty())
        return Refused::AbandonStoreEmpty;
    if (!dated)
        return Refused::DocumentDateEmpty;
    return hasLine(doc) ? Refused::None : Refused::ReceiptLinesEmpty;
}

void StockMovementRules::beforeStore(Session& s, Document& doc) const
{
    if (m_kind != MovementKind::OtherInOut)
        return;
    const QVariant typeNo = doc.value(QStringLiteral("InOutTypeNo"));
    // The business type's own InOutFlag must match the bill's. An unknown type yields null and is
    // refused the same way.
    const QVariant direction = s.conn.scalar(
        QStringLiteral("SELECT InOutFlag FROM JBSTInOutType WHERE STInOutTypeNo = ?"), {typeNo});
    if (direction.isNull() || direction.toInt() != doc.value(QStringLiteral("InOutFlag")).toInt())
        throw Refusal(Refused::BusinessTypeDirection, {typeNo.toString()});
}

void StockMovementRules::post(Session& s, const Document& doc, const RecordSet& lines,
                              bool forward) const
{
    // Forward passes 1 for stock leaving and 0 for stock entering; backward swaps the two.
    const int out = forward ? 1 : 0;
    const int in = forward ? 0 : 1;
    switch (m_kind) {
    case MovementKind::Allocation:
        // The goods rows are locked first: allocations between the same stores
        // both ways queue on them.
        MoveStoreStock(s, doc.text(QStringLiteral("OutStoreNo")), lines, out, true);
        // On un-audit the directions swap, so the goods go back from the in store to the out
        // store.
        MoveStoreStock(s, doc.text(QStringLiteral("InStoreNo")), lines, in);
        return;
    case MovementKind::OtherInOut: {
        // An issue takes stock out on audit; a receipt brings it in. Un-audit reverses both.
        const bool issue = doc.value(QStringLiteral("InOutFlag")).toInt() == 1;
        MoveStoreStock(s, doc.text(QStringLiteral("StoreNo")), lines, issue ? out : in);
        return;
    }
    case MovementKind::Abandon:
        MoveStoreStock(s, doc.text(QStringLiteral("StoreNo")), lines, out);
        // Forward adds the written-off quantity; un-audit subtracts it.
        addLoseQty(s.conn, doc.text(QStringLiteral("StoreNo")), lines, forward);
        return;
    // Opening posts with `in`, so the audit brings stock in and the un-audit takes it out.
    case MovementKind::Opening:
        // At the stated unit cost both ways: the un-audit takes the value it
        // brought back out of the moving cost.
        PostLinesToStock(s, lines, doc.text(QStringLiteral("StoreNo")), in, true,
                         LineCost::CKPrice);
        return;
    }
}

void StockMovementRules::audit(Session& s, const Document& doc) const
{
    // Opening bills use their own already-audited refusal; all others share one.
    MarkAuditedToday(s, kind().masterTable, doc.orderNo(),
                     m_kind == MovementKind::Opening ? Refused::OpeningAlreadyAudited
                                                     : Refused::AlreadyAudited);
    post(s, doc, doc.lines, true);
}

void StockMovementRules::unAudit(Session& s, const Document& doc) const
{
    // In-and-out bills report DeliveryNotAudited; the others report MoneyNotAudited.
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(),
                  m_kind == MovementKind::OtherInOut ? Refused::DeliveryNotAudited
                                                     : Refused::MoneyNotAudited);
    post(s, doc, doc.lines, false);
}

QString StockMovementRules::redFlush(Session& s, const Document& doc) const
{
    // Allocation copies also carry Amount on the header, and Amount and UnitQuantity on the lines.
    const bool allocation = m_kind == MovementKind::Allocation;
    QStringList master{QStringLiteral("CKAmount")};
    QStringList lines{QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    if (allocation) {
        master << QStringLiteral("Amount");
        lines << QStringLiteral("Amount") << QStringLiteral("UnitQuantity");
    }
    const Document copy = StoreRedCopy(
        s, kind(), doc,
        {kind().billName,
         QCoreApplication::translate("StockMovement", "Invalided bill [%1]").arg(doc.orderNo()),
         master,
         lines,
         {},
         {}});
    // The copy is posted forward with its own lines, exactly like an audit.
    post(s, copy, copy.lines, true);
    return copy.orderNo();
}
