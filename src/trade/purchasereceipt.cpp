#include "trade/purchasereceipt.h"

#include "book/session.h"
#include "common/numbering.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "trade/orderdrawing.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("PurchaseReceipt", text);
}

const QString Receipt = QStringLiteral("CKJHCheck");

// Order progress codes (P_UpdateJXOrderFinishi).
constexpr int PurchaseOrderProgress = 0;
constexpr int PurchaseReturnOrderProgress = 1;

Decimal amountOf(const Document& doc, const char* column)
{
    return Decimal::fromVariant(doc.value(QLatin1String(column)));
}

QString textOf(const Document& doc, const char* column)
{
    return doc.value(QLatin1String(column)).toString().trimmed();
}

int purchaseType(const Document& doc)
{
    return doc.value(QStringLiteral("InOutTypeNo")).toInt();
}

bool paidAtOnce(const Document& doc)
{
    return doc.value(QStringLiteral("CollateType")).toInt() == 1;
}

// The source order of a receipt drawn from one must still take goods.
void checkSourceOrder(Connection& conn, const Document& doc)
{
    const QString source = textOf(doc, "BillOrderNo");
    if (source.isEmpty())
        return;
    const QString orders = purchaseType(doc) == PurchaseReturn ? QStringLiteral("JHReOrder")
                                                               : QStringLiteral("JHOrder");
    SqlRows q = conn.exec(
        QStringLiteral("SELECT COALESCE(FinishFlag, 0), COALESCE(StopFlag, 0), "
                       "COALESCE(CheckFlag, 0), COALESCE(RedFlag, 0) + COALESCE(HasRed, 0) "
                       "FROM %1 WHERE OrderNo = ?")
            .arg(orders),
        {source});
    // Only an audited order that was not reversed takes goods.
    if (!q.next() || q.value(2).toInt() != 1 || q.value(3).toInt() != 0)
        throw Refusal(Refused::ReceiptOrderNotAudited);
    if (q.value(0).toInt() == 1)
        throw Refusal(Refused::ReceiptOrderFinished);
    if (q.value(1).toInt() == 1)
        throw Refusal(Refused::ReceiptOrderStopped);
}

// A receipt takes no more of an order line than is still open on it.
void checkNotOverReceived(Connection& conn, const Document& doc)
{
    bool drawn = false;
    for (int row = 0; row < doc.lines.rowCount() && !drawn; ++row)
        drawn =
            !doc.lines.value(row, QStringLiteral("RelatedOrderNo")).toString().trimmed().isEmpty();
    if (!drawn)
        return; // no line drawn from an order
    const QString orders = purchaseType(doc) == PurchaseReturn ? QStringLiteral("JHReOrderDetail")
                                                               : QStringLiteral("JHOrderDetail");
    if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 o JOIN CKJHCheckDetail d ON "
                                    "d.RelatedOrderNo = o.OrderNo AND d.OrderSerialNo = o.SerialNo "
                                    "WHERE d.OrderNo = ? AND ABS(COALESCE(o.InStoreQty, 0)) > "
                                    "ABS(o.Quantity)")
                         .arg(orders),
                     {doc.orderNo()}))
        throw Refusal(Refused::ReceiptBeyondOrder);
}

// A receipt an order's audit generated is taken back by that order only.
bool generatedByOrder(Connection& conn, const QString& orderNo)
{
    return conn.hasRows(QStringLiteral("SELECT 1 FROM JHOrder WHERE CKJHCheckOrderNO = ? AND "
                                       "COALESCE(CheckFlag, 0) = 1 AND SettleTypeFlag IN (1, 3)"),
                        {orderNo});
}

// Stock, cost and money of a receipt, forwards (`reverse` false) or back. The
// document's own values are posted with their signs, so a red copy posted
// forwards undoes the original.
void post(Session& s, const Document& doc, bool reverse)
{
    Connection& conn = s.conn;
    PostReceiptGoods(s, doc, reverse);
    const bool inward = (purchaseType(doc) == PurchaseReceiving) != reverse;
    const QString supplier = textOf(doc, "SupplierNo");
    const Decimal amount = amountOf(doc, "Amount");
    if (!paidAtOnce(doc)) {
        AddSupplierBalance(conn, supplier, PartnerBalance::Payable, amount, inward);
        return;
    }
    const Decimal paid = amountOf(doc, "PatchAmount");
    AddSupplierBalance(conn, supplier, PartnerBalance::Payable, amount - paid, inward);
    AddAccountBalance(conn, textOf(doc, "RePayType"), !inward, paid);
}

} // namespace

void PostReceiptGoods(Session& s, const Document& receipt, bool reverse)
{
    const bool receiving = purchaseType(receipt) == PurchaseReceiving;
    // Receiving moves goods in; a return takes them out.
    const bool inward = receiving != reverse;
    RunUpdateCKStock(s, receipt.master, receipt.lines, inward ? 0 : 1, true);
    // Lines drawn from an order (or return order) fulfil it; a red copy's negative
    // quantities take that back.
    RunOrderFinish(s.conn, receipt.lines, !reverse, OrderKey::SourceLine,
                   receiving ? PurchaseOrderProgress : PurchaseReturnOrderProgress);
}

const DocumentKind& PurchaseReceiptKind()
{
    static const DocumentKind kind{
        .moduleNo = QStringLiteral("frmCKJHOrder"),
        .caption = QStringLiteral("Purchase Bill"),
        .masterTable = Receipt,
        .detailTable = QStringLiteral("CKJHCheckDetail"),
        .masterSql = QStringLiteral("SQLCKJHCheck"),
        .detailSql = QStringLiteral("SQLCKJHCheckeDetail"),
        .billName = QStringLiteral("CKJHCheck"),
        .masterSums = {QStringLiteral("Amount"), QStringLiteral("CKAmount")},
        .postedColumns = {QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"),
                          QStringLiteral("JHPayOrderNo")}};
    return kind;
}

PurchaseReceiptRules::PurchaseReceiptRules() : DocumentRules(PurchaseReceiptKind()) {}

Refused::Code PurchaseReceiptRules::checkDocument(const Document& doc) const
{
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (textOf(doc, "SupplierNo").isEmpty())
        return Refused::ReceiptSupplierEmpty;
    if (textOf(doc, "StoreNo").isEmpty())
        return Refused::StoreEmpty;
    const int type = purchaseType(doc);
    if (type != PurchaseReceiving && type != PurchaseReturn)
        return Refused::PurchaseTypeMissing;
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return Refused::ReceiptLinesEmpty;
    if (paidAtOnce(doc) && textOf(doc, "RePayType").isEmpty())
        return Refused::ReceiptAccountMissing;
    return Refused::None;
}

void PurchaseReceiptRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    MarkAudited(s, Receipt, orderNo, conn.serverTime(), Refused::AlreadyAudited);
    checkSourceOrder(conn, doc);
    post(s, doc, false);
    checkNotOverReceived(conn, doc);
    if (purchaseType(doc) == PurchaseReceiving)
        SetLastBuyPrice(conn, doc.lines, doc.value(QStringLiteral("OrderDate")).toDate());
    if (!paidAtOnce(doc))
        return;
    const Decimal paid = amountOf(doc, "PatchAmount");
    const Decimal signedPaid = purchaseType(doc) == PurchaseReceiving ? paid : -paid;
    GeneratedPayment payment;
    payment.supplierNo = textOf(doc, "SupplierNo");
    payment.accountNo = textOf(doc, "RePayType");
    payment.departmentNo = textOf(doc, "DepartmentNo");
    payment.employeeNo = textOf(doc, "EmployeeNo");
    payment.amount = signedPaid;
    payment.memo = tr("The bill is generated from the Paid of Purchase Bill '%1'").arg(orderNo);
    payment.sourceNo = orderNo;
    payment.settledNo = orderNo;
    const QString paymentNo = InsertPayment(s, payment);
    AddReceiptPaid(conn, orderNo, Decimal(), signedPaid);
    conn.exec(QStringLiteral("UPDATE CKJHCheck SET JHPayOrderNo = ? WHERE OrderNo = ?"),
              {paymentNo, orderNo});
}

void PurchaseReceiptRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    if (!amountOf(doc, "PayAmount").isZero() || !amountOf(doc, "AdjustAmount").isZero())
        throw Refusal(Refused::ReceiptPaid);
    if (generatedByOrder(conn, orderNo))
        throw Refusal(Refused::ReceiptFromOrderUnAudit);
    MarkUnAudited(conn, Receipt, orderNo, Refused::NotAudited);
    post(s, doc, true);
}

QString PurchaseReceiptRules::redFlush(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const QString orderNo = doc.orderNo();
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(Refused::AlreadyRedFlushed);
    if (generatedByOrder(conn, orderNo))
        throw Refusal(Refused::ReceiptFromOrderRedFlush);
    MarkHasRed(conn, Receipt, orderNo, Refused::OnlyAuditedRedFlush);

    Document copy = MakeRedCopy(
        s, doc,
        {Receipt,
         tr("Invalided bill [%1]").arg(orderNo),
         {QStringLiteral("Amount"), QStringLiteral("CKAmount"), QStringLiteral("PayAmount"),
          QStringLiteral("AdjustAmount"), QStringLiteral("PatchAmount")},
         {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
          QStringLiteral("BuyAmount"), QStringLiteral("CKAmount"), QStringLiteral("UnitQuantity"),
          QStringLiteral("PatchAmount")},
         {QStringLiteral("JHPayOrderNo")},
         {}});
    const QString copyNo = copy.orderNo();
    InsertDocumentRows(conn, kind(), copy);

    // Paid at once: the red copy takes the payment back too, unless that payment
    // was reversed on its own already; then only the payable is corrected.
    const QString paymentNo = textOf(doc, "JHPayOrderNo");
    const bool paymentReversed =
        !paymentNo.isEmpty() &&
        DocFlagIsSet(conn, QStringLiteral("JHPay"), QStringLiteral("HasRed"), paymentNo);
    if (paidAtOnce(doc) && paymentReversed)
        copy.master.setValue(0, QStringLiteral("CollateType"), 0);
    post(s, copy, false);
    if (paidAtOnce(doc) && !paymentReversed && !paymentNo.isEmpty()) {
        const Decimal paid = amountOf(copy, "PatchAmount");
        GeneratedPayment payment;
        payment.supplierNo = textOf(doc, "SupplierNo");
        payment.accountNo = textOf(doc, "RePayType");
        payment.amount = purchaseType(doc) == PurchaseReceiving ? paid : -paid;
        payment.memo =
            tr("The bill is generated from the Paid  of invalided Purchase Bill '%1'").arg(orderNo);
        payment.sourceNo = copyNo;
        payment.settledNo = copyNo;
        InsertPayment(s, payment);
        conn.exec(QStringLiteral("UPDATE JHPay SET HasRed = 1 WHERE OrderNo = ?"), {paymentNo});
    }
    return copyNo;
}

void DrawReceiptFromOrder(Connection& conn, Document& receipt, const QString& orderNo)
{
    const bool fromReturn = purchaseType(receipt) == PurchaseReturn;
    OrderDrawing drawing;
    drawing.orderTable = fromReturn ? QStringLiteral("JHReOrder") : QStringLiteral("JHOrder");
    drawing.openQuantity = QStringLiteral("d.Quantity - COALESCE(d.InStoreQty, 0)");
    drawing.takesGoods = true;
    drawing.valueAtCost = fromReturn;
    drawing.link = QStringLiteral("BillOrderNo");
    drawing.lineLink = QStringLiteral("RelatedOrderNo");
    drawing.memo = fromReturn
                       ? tr("The bill is generated from Purchase Return Order '%1'").arg(orderNo)
                       : tr("The bill is generated from the  Purchase Order [%1]").arg(orderNo);
    drawing.nothingOpen = Refused::DrawNothingOpen;
    DrawFromOrder(conn, receipt, orderNo, drawing);
}

const DrawSource& ReceiptDrawSource()
{
    static const DrawSource source{
        .notEditing = Refused::DrawNotEditing,
        .choose =
            [](const Document& receipt) {
                const int type = purchaseType(receipt);
                if (type != PurchaseReceiving && type != PurchaseReturn)
                    throw Refusal(Refused::PurchaseTypeMissing);
                return DrawChoice{type == PurchaseReceiving ? QStringLiteral("TfrmSelectBOrder")
                                                            : QStringLiteral("TfrmSelectReBOrder"),
                                  OpenOrderCondition(receipt, true)};
            },
        .draw = [](Session& s, Document& receipt,
                   const QString& orderNo) { DrawReceiptFromOrder(s.conn, receipt, orderNo); }};
    return source;
}
