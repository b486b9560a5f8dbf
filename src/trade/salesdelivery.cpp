/*
 * Supplies the sales delivery's fixed settings to the shared trade bill code. It builds one
 * BillTerms over the sales party, naming the delivery tables and queries, the refusal codes and
 * the translatable memos. The kind, DrawDeliveryFromOrder and DeliveryDrawSource all read that one
 * object. SalesOrderTerms also points its bill member at it.
 */
#include "trade/salesdelivery.h"

#include <QtGlobal>

const DocumentKind& SalesDeliveryKind()
{
    // Reads the kind out of the static terms, so the reference stays valid, and calling this first
    // also builds them.
    return SalesDeliveryTerms().kind;
}

const BillTerms& SalesDeliveryTerms()
{
    // Initialised once, on the first call. typeNames and drawMemos are indexed 0 for a delivery
    // and 1 for a sales return. redSettledMemo takes the translated type name as %1 and the bill
    // number as %2. The remaining memos take one number as %1. nothingOpen is the refusal that
    // DrawBillFromOrder hands on to DrawFromOrder.
    static const BillTerms terms{
        .party = &SalesParty(),
        .kind = {.moduleNo = QStringLiteral("frmCKXSOrder"),
                 .caption = QStringLiteral("Sales Bill"),
                 .masterTable = QStringLiteral("CKXSCheck"),
                 .detailTable = QStringLiteral("CKXSCheckDetail"),
                 .masterSql = QStringLiteral("SQLCKXSCheck"),
                 .detailSql = QStringLiteral("SQLCKXSCheckeDetail"),
                 .billName = QStringLiteral("CKXSCheck"),
                 .masterSums = {QStringLiteral("Amount"), QStringLiteral("CKAmount")},
                 .postedColumns = {QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"),
                                   QStringLiteral("XSReceiveOrderNo")}},
        .context = "SalesDelivery",
        .partnerEmpty = Refused::DeliveryClientEmpty,
        .storeEmpty = Refused::DeliveryStoreEmpty,
        .typeMissing = Refused::SalesTypeMissing,
        .linesEmpty = Refused::DeliveryLinesEmpty,
        .accountMissing = Refused::DeliveryAccountMissing,
        .sourceNotAudited = Refused::DeliveryOrderNotAudited,
        .sourceFinished = Refused::DeliveryOrderFinished,
        .sourceStopped = Refused::DeliveryOrderStopped,
        .settled = Refused::DeliveryReceived,
        .notAudited = Refused::DeliveryNotAudited,
        .fromOrderUnAudit = Refused::DeliveryFromOrderUnAudit,
        .fromOrderRedFlush = Refused::DeliveryFromOrderRedFlush,
        .redMemo = QT_TRANSLATE_NOOP("SalesDelivery", "冲红单据[%1]"),
        .settledMemo = QT_TRANSLATE_NOOP("SalesDelivery",
                                         "The bill is generated from the Gathering of Sales Bill "
                                         "'%1'"),
        .redSettledMemo =
            QT_TRANSLATE_NOOP("SalesDelivery", "The bill is generated from the Gathering  of "
                                               "invalided Sales Bill(%1) '%2'"),
        .typeNames = {QT_TRANSLATE_NOOP("SalesDelivery", "Sales deliver"),
                      QT_TRANSLATE_NOOP("SalesDelivery", "Sales return")},
        .drawMemos = {QT_TRANSLATE_NOOP("SalesDelivery",
                                        "The bill is generated from the  Sales Order [%1]"),
                      QT_TRANSLATE_NOOP("SalesDelivery",
                                        "The bill is generated from the  Sales Return Order [%1]")},
        .nothingOpen = Refused::DrawNothingDeliverable};
    return terms;
}

void DrawDeliveryFromOrder(Connection& conn, Document& delivery, const QString& orderNo)
{
    // A delivery whose sales type is the return type draws from sales return orders. Any other
    // value draws from sales orders, so set the type before drawing.
    DrawBillFromOrder(conn, SalesDeliveryTerms(), delivery, orderNo);
}

const DrawSource& DeliveryDrawSource()
{
    // Built once over the static terms that its lambdas reference. The first list name is shown
    // for a delivery, the second for a sales return.
    static const DrawSource source =
        BillDrawSource(SalesDeliveryTerms(), QStringLiteral("TfrmSelectSOrder"),
                       QStringLiteral("TfrmSelectReSOrder"));
    return source;
}
