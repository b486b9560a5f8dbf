/*
 * Supplies the purchase receipt's fixed settings to the shared trade bill code. It builds one
 * BillTerms holding the purchase party, the receipt tables and queries, the refusal code for each
 * check, and the translatable memos. PurchaseReceiptKind, DrawReceiptFromOrder and
 * ReceiptDrawSource all read that same object, so the kind, the posting rules and the drawing
 * lists stay consistent.
 */
#include "trade/purchasereceipt.h"

#include <QtGlobal>

const DocumentKind& PurchaseReceiptKind()
{
    // Returns a member of the static terms, so the reference stays valid for the life of the
    // program, and calling this first also builds the terms.
    return PurchaseReceiptTerms().kind;
}

const BillTerms& PurchaseReceiptTerms()
{
    // Built on the first call and shared afterwards. In typeNames and drawMemos, index 0 serves a
    // receiving bill and index 1 a return. redSettledMemo takes the translated type name as %1 and
    // the bill number as %2. The other memos take one number as %1: redMemo and settledMemo the
    // bill's own number, drawMemos the source order's number.
    static const BillTerms terms{
        .party = &PurchaseParty(),
        .kind = {.moduleNo = QStringLiteral("frmCKJHOrder"),
                 .caption = QStringLiteral("Purchase Bill"),
                 .masterTable = QStringLiteral("CKJHCheck"),
                 .detailTable = QStringLiteral("CKJHCheckDetail"),
                 .masterSql = QStringLiteral("SQLCKJHCheck"),
                 .detailSql = QStringLiteral("SQLCKJHCheckeDetail"),
                 .billName = QStringLiteral("CKJHCheck"),
                 .masterSums = {QStringLiteral("Amount"), QStringLiteral("CKAmount")},
                 .postedColumns = {QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"),
                                   QStringLiteral("JHPayOrderNo")}},
        .context = "PurchaseReceipt",
        .partnerEmpty = Refused::ReceiptSupplierEmpty,
        .storeEmpty = Refused::StoreEmpty,
        .typeMissing = Refused::PurchaseTypeMissing,
        .linesEmpty = Refused::ReceiptLinesEmpty,
        .accountMissing = Refused::ReceiptAccountMissing,
        .sourceNotAudited = Refused::ReceiptOrderNotAudited,
        .sourceFinished = Refused::ReceiptOrderFinished,
        .sourceStopped = Refused::ReceiptOrderStopped,
        .settled = Refused::ReceiptPaid,
        .notAudited = Refused::NotAudited,
        .fromOrderUnAudit = Refused::ReceiptFromOrderUnAudit,
        .fromOrderRedFlush = Refused::ReceiptFromOrderRedFlush,
        .redMemo = QT_TRANSLATE_NOOP("PurchaseReceipt", "Invalided bill [%1]"),
        .settledMemo =
            QT_TRANSLATE_NOOP("PurchaseReceipt", "The bill is generated from the Paid of Purchase "
                                                 "Bill '%1'"),
        .redSettledMemo = QT_TRANSLATE_NOOP("PurchaseReceipt",
                                            "The bill is generated from the Paid  of invalided "
                                            "Purchase Bill(%1) '%2'"),
        .typeNames = {QT_TRANSLATE_NOOP("PurchaseReceipt", "Purchase receiving"),
                      QT_TRANSLATE_NOOP("PurchaseReceipt", "Purchase return")},
        .drawMemos = {QT_TRANSLATE_NOOP("PurchaseReceipt",
                                        "The bill is generated from the  Purchase Order [%1]"),
                      QT_TRANSLATE_NOOP("PurchaseReceipt",
                                        "The bill is generated from Purchase Return Order '%1'")},
        .nothingOpen = Refused::DrawNothingOpen};
    return terms;
}

void DrawReceiptFromOrder(Connection& conn, Document& receipt, const QString& orderNo)
{
    // The receipt's own purchase type picks the source table. Only the return type draws from
    // purchase return orders; any other value draws from purchase orders.
    DrawBillFromOrder(conn, PurchaseReceiptTerms(), receipt, orderNo);
}

const DrawSource& ReceiptDrawSource()
{
    // Built once. Its lambdas keep a reference to the static terms, which live at least as long.
    // The first list name is offered for receiving and the second for returning.
    static const DrawSource source =
        BillDrawSource(PurchaseReceiptTerms(), QStringLiteral("TfrmSelectBOrder"),
                       QStringLiteral("TfrmSelectReBOrder"));
    return source;
}
