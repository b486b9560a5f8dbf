/*
 * Handles assembling and teardown bills with one rules class that switches on KitBill. kindOf
 * names each bill's tables and queries, and checkDocument validates the header and lines. post
 * moves the kit quantity through P_PostStockLines and the component lines through
 * PostLinesToStock, in opposite directions. Audit posts forward, un-audit backward, and a red
 * flush stores a red copy and posts it forward. Two free functions build component lines from a
 * kit's definition or rescale entered lines to a new kit quantity.
 */
#include "stock/kitbills.h"

#include "book/session.h"
#include "common/procedures.h"
#include "documents/posting.h"
#include "sql/connection.h"

#include <QCoreApplication>

namespace
{

// Every name derives from the master table. CKCombine gives CKCombineDetail, SQLCKCombine and
// SQLCKCombineDetail.
DocumentKind kindOf(KitBill bill)
{
    const bool assembling = bill == KitBill::Assembling;
    const QString table = assembling ? QStringLiteral("CKCombine") : QStringLiteral("CKDepart");
    return {.moduleNo = assembling ? QStringLiteral("frmCKCombine") : QStringLiteral("frmCKDepart"),
            .caption =
                assembling ? QStringLiteral("Assembling   Bill") : QStringLiteral("Teardown Bill"),
            .masterTable = table,
            .detailTable = table + QStringLiteral("Detail"),
            .masterSql = QStringLiteral("SQL") + table,
            .detailSql = QStringLiteral("SQL") + table + QStringLiteral("Detail"),
            .billName = table,
            .masterSums = {QStringLiteral("CKAmount")}};
}

// The kit itself as one stock line.
QList<StockLine> kitLine(const Document& doc, Decimal sign)
{
    // Quantity is multiplied by sign, +1 bringing kits in and -1 taking them out, at the header's
    // CKPrice.
    return {StockLine{doc.text(QStringLiteral("GoodsNo")),
                      doc.amount(QStringLiteral("Quantity")) * sign,
                      doc.amount(QStringLiteral("CKPrice"))}};
}

} // namespace

const DocumentKind& KitDocumentKind(KitBill bill)
{
    // Each kind is built once, on first use.
    static const DocumentKind assembling = kindOf(KitBill::Assembling);
    static const DocumentKind teardown = kindOf(KitBill::Teardown);
    return bill == KitBill::Assembling ? assembling : teardown;
}

KitBillRules::KitBillRules(KitBill bill) : DocumentRules(KitDocumentKind(bill)), m_bill(bill) {}

Refused::Code KitBillRules::checkDocument(const Document& doc) const
{
    // Checks run in order: date, store, goods, null quantity, zero quantity, then at least one
    // non-blank line. The first failure is returned.
    const bool assembling = m_bill == KitBill::Assembling;
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (doc.text(QStringLiteral("StoreNo")).isEmpty())
        return assembling ? Refused::AssemblingStoreEmpty : Refused::TeardownStoreEmpty;
    if (doc.text(QStringLiteral("GoodsNo")).isEmpty())
        return assembling ? Refused::AssemblingGoodsEmpty : Refused::TeardownGoodsEmpty;
    if (doc.value(QStringLiteral("Quantity")).isNull())
        return assembling ? Refused::AssemblingQuantityEmpty : Refused::TeardownQuantityEmpty;
    if (doc.amount(QStringLiteral("Quantity")).isZero())
        return assembling ? Refused::AssemblingQuantityZero : Refused::TeardownQuantityZero;
    for (int row = 0; row < doc.lines.rowCount(); ++row)
        if (!Document::isBlankLine(doc.lines, row, QStringLiteral("GoodsNo")))
            return Refused::None;
    return Refused::ReceiptLinesEmpty;
}

void KitBillRules::post(Session& s, const Document& doc, bool forward) const
{
    const QString store = doc.text(QStringLiteral("StoreNo"));
    // Negative stock is forbidden when the book's blnMinusStorage is false.
    const bool forbidNegative = !s.book.blnMinusStorage;
    // Assembling brings kits in and takes components out; teardown the reverse.
    const bool kitsIn = (m_bill == KitBill::Assembling) == forward;
    // Kits entering or leaving an assembly move its cost; a teardown's do not.
    const StockMovementResult kits =
        P_PostStockLines(s, store, kitLine(doc, kitsIn ? Decimal(1) : Decimal(-1)), forbidNegative,
                         m_bill == KitBill::Assembling);
    // A kit shortage throws with the goods name and available quantity before any component is
    // posted.
    if (kits.shortage)
        throw Refusal(Refused::NegativeStockOnHand, {kits.goodsName, kits.availableQty.toString()});
    // As in the opening-stock bill, 0 brings lines into the store and 1 takes them out. Components
    // therefore move opposite to the kits.
    PostLinesToStock(s, doc.lines, store, kitsIn ? 1 : 0, false);
}

void KitBillRules::audit(Session& s, const Document& doc) const
{
    MarkAuditedToday(s, kind().masterTable, doc.orderNo());
    post(s, doc, true);
}

void KitBillRules::unAudit(Session& s, const Document& doc) const
{
    MarkUnAudited(s.conn, kind().masterTable, doc.orderNo(), Refused::MoneyNotAudited);
    post(s, doc, false);
}

QString KitBillRules::redFlush(Session& s, const Document& doc) const
{
    // The copy is stored with Quantity and CKAmount named for both header and lines. It is then
    // posted forward like an audit.
    const Document copy =
        StoreRedCopy(s, kind(), doc,
                     {kind().billName,
                      QCoreApplication::translate("KitBills", m_bill == KitBill::Assembling
                                                                  ? "Invalided bill [%1]"
                                                                  : "Ivalided bill [%1]")
                          .arg(doc.orderNo()),
                      {QStringLiteral("Quantity"), QStringLiteral("CKAmount")},
                      {QStringLiteral("Quantity"), QStringLiteral("CKAmount")},
                      {},
                      {}});
    post(s, copy, true);
    return copy.orderNo();
}

RecordSet KitComponentLines(Connection& conn, const QString& kitNo, Decimal quantity)
{
    SqlRows q = conn.exec(
        QStringLiteral("SELECT a.CGoodsNo, b.GoodsCode, b.GoodsName, b.BarCode, b.Model, "
                       "b.BaseUnit, a.Quantity, b.CostPrice FROM JBGoodsCombine a JOIN JBGoods b "
                       "ON b.GoodsNo = a.CGoodsNo WHERE a.GoodsNo = ? ORDER BY a.CGoodsNo"),
        {kitNo});
    // Query columns 0–5 fill fields 2–7 (GoodsNo through BaseUnit) in order, so this field list
    // and the SELECT list must stay aligned.
    RecordSet lines({"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Model",
                     "BaseUnit", "Quantity", "CKPrice", "CKAmount"});
    while (q.next()) {
        const int row = lines.appendRow();
        // SerialNo counts from 1; OrderNo is never set.
        lines.setValue(row, QStringLiteral("SerialNo"), row + 1);
        for (int column = 0; column < 6; ++column)
            lines.setValue(row, lines.fields()[column + 2], q.value(column));
        // Per-kit quantity times kits: 2 per kit for 5 kits gives 10. At cost 1.234, CKAmount is
        // 12.34 after rounding to 2 places.
        const Decimal qty = Decimal::fromVariant(q.value(6)) * quantity;
        const Decimal cost = Decimal::fromVariant(q.value(7));
        lines.setValue(row, QStringLiteral("Quantity"), qty.toVariant());
        lines.setValue(row, QStringLiteral("CKPrice"), cost.toVariant());
        lines.setValue(row, QStringLiteral("CKAmount"), (qty * cost).rounded(2).toVariant());
    }
    return lines;
}

RecordSet ScaledKitLines(const RecordSet& base, Decimal baseQuantity, Decimal quantity,
                         Refused::Code zeroRefusal)
{
    // A zero quantity is refused even when the base lines are empty.
    if (quantity.isZero())
        throw Refusal(zeroRefusal);
    RecordSet lines = base;
    if (baseQuantity.isZero())
        return lines; // nothing to scale from
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Document::isBlankLine(lines, row, QStringLiteral("GoodsNo")))
            continue;
        // Always computed from base. For example, 4 per base of 3 kits scaled to 7 gives 4 × 7 /
        // 3, and scaling back to 3 gives 4 again. CKAmount is set only when that column exists.
        const Decimal qty = Decimal::fromVariant(base.value(row, QStringLiteral("Quantity"))) *
                            quantity / baseQuantity;
        lines.setValue(row, QStringLiteral("Quantity"), qty.toVariant());
        lines.setValueIfPresent(
            row, QStringLiteral("CKAmount"),
            (qty * Decimal::fromVariant(lines.value(row, QStringLiteral("CKPrice"))))
                .rounded(2)
                .toVariant());
    }
    return lines;
}
