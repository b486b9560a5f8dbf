/*
 * Defines the sales order and the sales return order as two OrderTerms for the shared trade order
 * code. Both point at the sales delivery terms as their bill. orderKind derives each variant's
 * table, query and module names from one flag. SalesOrderTerms hands out the matching static
 * object, and the two kind functions read their kind from it. SalesReturnOrderDrawSource adds the
 * draw that fills a return order from a sales order.
 */
#include "trade/salesorder.h"

#include "trade/salesdelivery.h"

#include <QtGlobal>

namespace
{

// Most names follow from the table. For a return, masterTable XSReOrder gives detailTable
// XSReOrderDetail, masterSql SQLXSReOrder and billName XSReOrder. The detail query name is the
// exception: it is chosen separately for each variant.
DocumentKind orderKind(bool isReturn)
{
    const QString table = isReturn ? QStringLiteral("XSReOrder") : QStringLiteral("XSOrder");
    return {.moduleNo =
                isReturn ? QStringLiteral("frmSaleReturnOrder") : QStringLiteral("frmSaleOrder"),
            .caption =
                isReturn ? QStringLiteral("Sales Return Order") : QStringLiteral("Sales Order"),
            .masterTable = table,
            .detailTable = table + QStringLiteral("Detail"),
            .masterSql = QStringLiteral("SQL") + table,
            .detailSql =
                isReturn ? QStringLiteral("SQLXSReOrderDetail") : QStringLiteral("SQLXSOderDetail"),
            .billName = table,
            .masterSums = {QStringLiteral("Amount"), QStringLiteral("SaleAmount"),
                           QStringLiteral("TaxAmount"), QStringLiteral("CKAmount")},
            .postedColumns = {QStringLiteral("FinishFlag"), QStringLiteral("CKXSCheckOrderNO"),
                              QStringLiteral("XSReceiveOrderNO"), QStringLiteral("OutStoreQty"),
                              QStringLiteral("ReturnQty")}};
}

} // namespace

// Both objects are function-local statics, so the first call with either argument builds both.
// That first call builds SalesDeliveryTerms too, for their bill pointer. Later calls only choose
// one, and every returned reference stays valid for the program's life.
const OrderTerms& SalesOrderTerms(bool isReturn)
{
    // The six memos form two groups of three. The first three name the order and the last three an
    // invalidated one. Each takes the order number as %1, so their order in the list matters.
    static const OrderTerms order{
        .bill = &SalesDeliveryTerms(),
        .isReturn = false,
        .kind = orderKind(false),
        .context = "SalesOrder",
        .partnerEmpty = Refused::ClientEmpty,
        .storeMissing = Refused::SalesOrderStoreMissing,
        .linesEmpty = Refused::OrderLinesEmpty,
        .advanceMissing = Refused::GatheringMissing,
        .accountMissing = Refused::SalesOrderAccountMissing,
        .notAudited = Refused::SalesOrderNotAudited,
        .hasMovements = Refused::SalesOrderHasMovements,
        .alreadyRedFlushed = Refused::AlreadyRedFlushed,
        .redMemo = QT_TRANSLATE_NOOP("SalesOrder", "Invalided bill [%1]"),
        .memos = {
            QT_TRANSLATE_NOOP("SalesOrder",
                              "The bill is generated from the Stock-out of Sales  Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out  and "
                                            "Gathering of Sales Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Advance gathering  of "
                                            "Sales Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-in  of "
                                            "invalided Sales Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out and "
                                            "Gathering  of invalided Sales Order'%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Advance gathering  of "
                                            "invalided Sales Order'%1'"),
        }};
    // Differs from the plain order in isReturn, its kind, several refusal codes and its memos. It
    // keeps the SalesOrder translation context, so both sets of texts are translated under that
    // one context.
    static const OrderTerms returnOrder{
        .bill = &SalesDeliveryTerms(),
        .isReturn = true,
        .kind = orderKind(true),
        .context = "SalesOrder",
        .partnerEmpty = Refused::ReturnOrderClientEmpty,
        .storeMissing = Refused::SalesOrderStoreMissing,
        .linesEmpty = Refused::ReceiptLinesEmpty,
        .advanceMissing = Refused::ReturnOrderGatheringMissing,
        .accountMissing = Refused::SalesReturnOrderAccountMissing,
        .notAudited = Refused::SalesOrderNotAudited,
        .hasMovements = Refused::SalesOrderHasMovements,
        .alreadyRedFlushed = Refused::AlreadyRedFlushedNoMark,
        .redMemo = QT_TRANSLATE_NOOP("SalesOrder", "Invalied bill [%1]"),
        .memos = {
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out  of Sales "
                                            "Return Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out  and "
                                            "Gathering of Sales Return Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Advance gathering  of "
                                            "Sales Return Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out  of "
                                            "invalided Sales Return Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Stock-out  and "
                                            "Gathering of invalided Sales Return Order '%1'"),
            QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Advance gathering  of "
                                            "invalided Sales Return Order '%1'"),
        }};
    return isReturn ? returnOrder : order;
}

const DocumentKind& SalesOrderKind()
{
    // Returns a member of the static terms, so callers may keep the reference.
    return SalesOrderTerms(false).kind;
}

const DocumentKind& SalesReturnOrderKind()
{
    return SalesOrderTerms(true).kind;
}

const DrawSource& SalesReturnOrderDrawSource()
{
    // Built once on the first call and then shared. It draws through the sales party and the
    // TfrmSelectSOrder list. Its memo is translated in the SalesOrder context and takes one
    // argument, %1.
    static const DrawSource source = ReturnOrderDraw(
        SalesParty(), QStringLiteral("TfrmSelectSOrder"), "SalesOrder",
        QT_TRANSLATE_NOOP("SalesOrder", "The bill is generated from the Sales Order'%1'"),
        Refused::DrawNothingDelivered);
    return source;
}
