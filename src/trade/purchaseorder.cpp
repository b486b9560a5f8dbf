/*
 * Describes purchase orders and purchase return orders for the shared order rules: tables,
 * captions, totals, refusal codes and the memos of documents generated from an order. Both
 * descriptions are function-local statics, so the references from PurchaseOrderTerms,
 * PurchaseOrderKind and PurchaseReturnOrderKind stay valid for the program's life.
 * ReturnOrderDrawSource builds one DrawSource through ReturnOrderDraw for the purchase party.
 */
#include "trade/purchaseorder.h"

#include "trade/purchasereceipt.h"

#include <QtGlobal>

namespace
{

// masterSql is SQL plus the table name, e.g. SQLJHOrder, while the detail SQL names are given
// whole; masterSums lists the header totals kept for the document.
DocumentKind orderKind(bool isReturn)
{
    const QString table = isReturn ? QStringLiteral("JHReOrder") : QStringLiteral("JHOrder");
    return {.moduleNo =
                isReturn ? QStringLiteral("frmBuyReturnOrder") : QStringLiteral("frmBuyOrder"),
            .caption = isReturn ? QStringLiteral("Purchase Return Order")
                                : QStringLiteral("Purchase Order"),
            .masterTable = table,
            .detailTable = table + QStringLiteral("Detail"),
            .masterSql = QStringLiteral("SQL") + table,
            .detailSql = isReturn ? QStringLiteral("SQLJHReORderDetail")
                                  : QStringLiteral("SQLJHOrderDetail"),
            .billName = table,
            .masterSums = {QStringLiteral("Amount"), QStringLiteral("BuyAmount"),
                           QStringLiteral("TaxAmount")},
            .postedColumns = {QStringLiteral("FinishFlag"), QStringLiteral("CKJHCheckOrderNO"),
                              QStringLiteral("JHPayOrderNO"), QStringLiteral("InStoreQty"),
                              QStringLiteral("ReturnQty")}};
}

} // namespace

// Both statics are initialized on the first call whatever isReturn is, since control passes both
// declarations; later calls only pick one.
const OrderTerms& PurchaseOrderTerms(bool isReturn)
{
    // QT_TRANSLATE_NOOP only marks the texts for translation under the PurchaseOrder context and
    // leaves them as written. The six memos come as stock-in, stock-in and paid, and advance
    // payment, then the same three for an invalided order.
    static const OrderTerms order{
        .bill = &PurchaseReceiptTerms(),
        .isReturn = false,
        .kind = orderKind(false),
        .context = "PurchaseOrder",
        .partnerEmpty = Refused::SupplierEmpty,
        .storeMissing = Refused::OrderStoreMissing,
        .linesEmpty = Refused::OrderLinesEmpty,
        .advanceMissing = Refused::AdvanceMissing,
        .accountMissing = Refused::OrderAccountMissing,
        .notAudited = Refused::OrderNotAudited,
        .hasMovements = Refused::OrderHasMovements,
        .alreadyRedFlushed = Refused::AlreadyRedFlushed,
        .redMemo = QT_TRANSLATE_NOOP("PurchaseOrder", "Invalided Bill [%1]"),
        .memos = {
            QT_TRANSLATE_NOOP("PurchaseOrder",
                              "The bill is generated from the Stock-in  of Purchase Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  and Paid "
                                               "of Purchase Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Advance Payment  "
                                               "of Purchase Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  of "
                                               "invalided Purchase Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  and Paid  "
                                               "of invalided Purchase Order'%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Advance payment  "
                                               "of invalided Purchase Order'%1'"),
        }};
    // Shares the receipt terms and most refusals with the order, but reports empty lines with
    // ReceiptLinesEmpty, a missing account with ReturnOrderAccountMissing and a second red flush
    // with AlreadyRedFlushedNoMark.
    static const OrderTerms returnOrder{
        .bill = &PurchaseReceiptTerms(),
        .isReturn = true,
        .kind = orderKind(true),
        .context = "PurchaseOrder",
        .partnerEmpty = Refused::SupplierEmpty,
        .storeMissing = Refused::OrderStoreMissing,
        .linesEmpty = Refused::ReceiptLinesEmpty,
        .advanceMissing = Refused::AdvanceMissing,
        .accountMissing = Refused::ReturnOrderAccountMissing,
        .notAudited = Refused::OrderNotAudited,
        .hasMovements = Refused::OrderHasMovements,
        .alreadyRedFlushed = Refused::AlreadyRedFlushedNoMark,
        .redMemo = QT_TRANSLATE_NOOP("PurchaseOrder", "Invalided Bill [%1]"),
        .memos = {
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  of "
                                               "Purchase Return Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  and Paid "
                                               "of Purchase Return Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Advance Payment  "
                                               "of Purchase Return Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  of "
                                               "invalided Purchase Return Order '%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Stock-in  and Paid  "
                                               "of invalided Purchase Return Order'%1'"),
            QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Advance payment  "
                                               "of invalided Purchase Return Order'%1'"),
        }};
    return isReturn ? returnOrder : order;
}

// Returns a reference into the static terms, valid for the program's life.
const DocumentKind& PurchaseOrderKind()
{
    return PurchaseOrderTerms(false).kind;
}

const DocumentKind& PurchaseReturnOrderKind()
{
    return PurchaseOrderTerms(true).kind;
}

// Built once on first call from the purchase party, a selection name, the PurchaseOrder
// translation context, a marked memo and DrawNothingReturnable as its refusal.
const DrawSource& ReturnOrderDrawSource()
{
    static const DrawSource source = ReturnOrderDraw(
        PurchaseParty(), QStringLiteral("TfrmSelectBOrder"), "PurchaseOrder",
        QT_TRANSLATE_NOOP("PurchaseOrder", "The bill is generated from the Purchase Order'%1'"),
        Refused::DrawNothingReturnable);
    return source;
}
