#include "trade/purchaseorder.h"

#include "book/session.h"
#include "documents/posting.h"
#include "sql/connection.h"
#include "trade/orderdrawing.h"
#include "trade/purchasereceipt.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("PurchaseOrder", text);
}

const QString Receipt = QStringLiteral("CKJHCheck");
const QString Payment = QStringLiteral("JHPay");

Decimal amountOf(const Document& doc, const char* column)
{
    return Decimal::fromVariant(doc.value(QLatin1String(column)));
}

QString textOf(const Document& doc, const char* column)
{
    return doc.value(QLatin1String(column)).toString().trimmed();
}

int settlementOf(const Document& doc)
{
    return doc.value(QStringLiteral("SettleTypeFlag")).toInt();
}

bool settlesByStock(int settle)
{
    return settle == SettleByStock || settle == SettleByStockAndPayment;
}

bool settlesByPayment(int settle)
{
    return settle == SettleByAdvance || settle == SettleByStockAndPayment;
}

GeneratedPayment paymentOf(const Document& order, int payType, Decimal amount, const QString& memo)
{
    GeneratedPayment payment;
    payment.supplierNo = textOf(order, "SupplierNo");
    payment.accountNo = textOf(order, "RePayType");
    payment.departmentNo = textOf(order, "DepartmentNo");
    payment.employeeNo = textOf(order, "EmployeeNo");
    payment.payType = payType;
    payment.amount = amount;
    payment.memo = memo;
    payment.sourceNo = order.orderNo();
    return payment;
}

// The order's goods were received or returned through documents other than the
// receipt its own audit generated.
bool movedElsewhere(Connection& conn, const Document& order, const QString& ownReceipt)
{
    for (int row = 0; row < order.lines.rowCount(); ++row)
        if (!Decimal::fromVariant(order.lines.value(row, QStringLiteral("ReturnQty"))).isZero() ||
            (ownReceipt.isEmpty() &&
             !Decimal::fromVariant(order.lines.value(row, QStringLiteral("InStoreQty"))).isZero()))
            return true;
    return conn.hasRows(QStringLiteral("SELECT 1 FROM CKJHCheckDetail d JOIN CKJHCheck c ON "
                                       "c.OrderNo = d.OrderNo WHERE d.RelatedOrderNo = ? AND "
                                       "c.OrderNo <> ? AND COALESCE(c.CheckFlag, 0) = 1"),
                        {order.orderNo(), ownReceipt});
}

// A generated document changed on its own (paid, settled, red-flushed) is not the
// order's to take back; `ownPaid` is what the order itself paid on it.
bool changedOnItsOwn(Connection& conn, const QString& table, const QString& orderNo,
                     Decimal ownPaid)
{
    if (orderNo.isEmpty())
        return false;
    const Document doc = ReadDocument(
        conn, DocumentKind{.masterTable = table, .detailTable = table + QStringLiteral("Detail")},
        orderNo);
    if (doc.isEmpty())
        return false;
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        return true;
    if (table != Receipt)
        return false;
    return amountOf(doc, "PayAmount") != ownPaid || !amountOf(doc, "AdjustAmount").isZero();
}

// What differs between an order and a return order: where it is kept, the
// direction of goods and money, and its texts.
struct Side {
    QString table;
    OrderKind kind;
    const char* name; // in the memos of generated documents
    Refused::Code emptyLines;
    Refused::Code noAccount;
    Refused::Code alreadyRedFlushed;
};

const Side& sideOf(bool isReturn)
{
    static const Side order{.table = QStringLiteral("JHOrder"),
                            .kind = OrderKind::Order,
                            .name = "Purchase Order",
                            .emptyLines = Refused::OrderLinesEmpty,
                            .noAccount = Refused::OrderAccountMissing,
                            .alreadyRedFlushed = Refused::AlreadyRedFlushed};
    static const Side returnOrder{.table = QStringLiteral("JHReOrder"),
                                  .kind = OrderKind::ReturnOrder,
                                  .name = "Purchase Return Order",
                                  .emptyLines = Refused::ReceiptLinesEmpty,
                                  .noAccount = Refused::ReturnOrderAccountMissing,
                                  .alreadyRedFlushed = Refused::AlreadyRedFlushedNoMark};
    return isReturn ? returnOrder : order;
}

DocumentKind orderKind(bool isReturn)
{
    const QString table = sideOf(isReturn).table;
    return {.moduleNo =
                isReturn ? QStringLiteral("frmBuyReturnOrder") : QStringLiteral("frmBuyOrder"),
            .caption = QLatin1String(sideOf(isReturn).name),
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

QString generatedMemo(const char* pattern, const Side& side, const QString& orderNo)
{
    return tr(pattern).arg(QLatin1String(side.name), orderNo);
}

} // namespace

const DocumentKind& PurchaseOrderKind()
{
    static const DocumentKind kind = orderKind(false);
    return kind;
}

const DocumentKind& PurchaseReturnOrderKind()
{
    static const DocumentKind kind = orderKind(true);
    return kind;
}

PurchaseOrderRules::PurchaseOrderRules(bool isReturn)
    : DocumentRules(isReturn ? PurchaseReturnOrderKind() : PurchaseOrderKind()), m_return(isReturn)
{
}

Refused::Code PurchaseOrderRules::checkDocument(const Document& doc) const
{
    const int settle = settlementOf(doc);
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return Refused::DocumentDateEmpty;
    if (textOf(doc, "SupplierNo").isEmpty())
        return Refused::SupplierEmpty;
    if (settlesByStock(settle) && textOf(doc, "StoreNo").isEmpty())
        return Refused::OrderStoreMissing;
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return sideOf(m_return).emptyLines;
    if (settle == SettleByAdvance && doc.value(QStringLiteral("PreAmount")).isNull())
        return Refused::AdvanceMissing;
    if (settlesByPayment(settle) && textOf(doc, "RePayType").isEmpty())
        return sideOf(m_return).noAccount;
    return Refused::None;
}

void PurchaseOrderRules::returnQuantities(Connection& conn, const Document& doc, bool add) const
{
    if (m_return && !textOf(doc, "ReturnOrderNo").isEmpty())
        AddReturnQty(conn, TradeSide::Purchase, doc.lines, add);
}

void PurchaseOrderRules::audit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const Side& side = sideOf(m_return);
    const QString orderNo = doc.orderNo();
    MarkAudited(s, side.table, orderNo, conn.serverTime(), Refused::AlreadyAudited);
    const int settle = settlementOf(doc);
    const QString supplier = textOf(doc, "SupplierNo");
    // An order pays the supplier and owes more; a return order is paid back and owes less.
    const bool owes = !m_return;
    QString receiptNo;
    Decimal received;
    if (settlesByStock(settle)) {
        const char* memo = settle == SettleByStock
                               ? "The bill is generated from the Stock-in  of %1 '%2'"
                               : "The bill is generated from the Stock-in  and Paid of %1 '%2'";
        receiptNo =
            InsertPurchaseReceipt(s, doc.master, side.kind, generatedMemo(memo, side, orderNo));
        InsertPurchaseReceiptLines(conn, doc.lines, receiptNo, side.kind);
        SetDocField(conn, side.table, orderNo, receiptNo, QStringLiteral("CKJHCheckOrderNO"));
        const Document receipt = ReadDocument(conn, PurchaseReceiptKind(), receiptNo);
        PostReceiptGoods(s, receipt, false);
        received = amountOf(receipt, "Amount");
        if (settle == SettleByStock)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, received, owes);
        returnQuantities(conn, doc, true);
    }
    if (settle == SettleByAdvance) {
        const Decimal advance = amountOf(doc, "PreAmount");
        const QString paymentNo = InsertPayment(
            s, paymentOf(doc, 2, owes ? advance : -advance,
                         generatedMemo("The bill is generated from the Advance Payment  of %1 "
                                       "'%2'",
                                       side, orderNo)));
        SetDocField(conn, side.table, orderNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        AddAccountBalance(conn, textOf(doc, "RePayType"), !owes, advance);
        AddSupplierBalance(conn, supplier, PartnerBalance::Advance, advance, owes);
    }
    if (settle == SettleByStockAndPayment) {
        GeneratedPayment payment =
            paymentOf(doc, 1, owes ? received : -received,
                      generatedMemo("The bill is generated from the Stock-in  and Paid of %1 '%2'",
                                    side, orderNo));
        payment.settledNo = receiptNo;
        const QString paymentNo = InsertPayment(s, payment);
        SetDocField(conn, side.table, orderNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        SetDocField(conn, Receipt, receiptNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        AddAccountBalance(conn, textOf(doc, "RePayType"), !owes, received);
        AddReceiptPaid(conn, receiptNo, Decimal(), received);
    }
}

void PurchaseOrderRules::unAudit(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const Side& side = sideOf(m_return);
    const QString orderNo = doc.orderNo();
    const int settle = settlementOf(doc);
    const QString receiptNo = textOf(doc, "CKJHCheckOrderNO");
    const QString paymentNo = textOf(doc, "JHPayOrderNO");
    if (doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        throw Refusal(Refused::OrderNotAudited);
    if (movedElsewhere(conn, doc, receiptNo))
        throw Refusal(Refused::OrderHasMovements);
    const Decimal ownPaid = settle == SettleByStockAndPayment ? amountOf(doc, "Amount") : Decimal();
    if (changedOnItsOwn(conn, Receipt, receiptNo, ownPaid) ||
        changedOnItsOwn(conn, Payment, paymentNo, Decimal()))
        throw Refusal(Refused::OrderFollowerChanged);
    MarkUnAudited(conn, side.table, orderNo, Refused::OrderNotAudited);

    const bool owes = !m_return;
    const QString supplier = textOf(doc, "SupplierNo");
    if (!receiptNo.isEmpty()) {
        const Document receipt = ReadDocument(conn, PurchaseReceiptKind(), receiptNo);
        PostReceiptGoods(s, receipt, true);
        const Decimal received = amountOf(receipt, "Amount");
        if (settle == SettleByStock)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, received, !owes);
        else
            AddAccountBalance(conn, textOf(doc, "RePayType"), owes, received);
        returnQuantities(conn, doc, false);
        DeleteOrderRows(conn, Receipt, PurchaseReceiptKind().detailTable, receiptNo, true);
        SetDocField(conn, side.table, orderNo, QVariant(), QStringLiteral("CKJHCheckOrderNO"));
    }
    if (settle == SettleByAdvance) {
        const Decimal advance = amountOf(doc, "PreAmount");
        AddAccountBalance(conn, textOf(doc, "RePayType"), owes, advance);
        AddSupplierBalance(conn, supplier, PartnerBalance::Advance, advance, !owes);
    }
    if (!paymentNo.isEmpty()) {
        DeleteOrderRows(conn, Payment, QStringLiteral("JHPayDetail"), paymentNo, true);
        SetDocField(conn, side.table, orderNo, QVariant(), QStringLiteral("JHPayOrderNO"));
    }
}

QString PurchaseOrderRules::redFlush(Session& s, const Document& doc) const
{
    Connection& conn = s.conn;
    const Side& side = sideOf(m_return);
    const QString orderNo = doc.orderNo();
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw Refusal(side.alreadyRedFlushed);
    MarkHasRed(conn, side.table, orderNo, Refused::OnlyAuditedRedFlush);
    const int settle = settlementOf(doc);
    const QString receiptNo = textOf(doc, "CKJHCheckOrderNO");
    const QString paymentNo = textOf(doc, "JHPayOrderNO");
    Document copy = MakeRedCopy(
        s, doc,
        {side.table,
         tr("Invalided Bill [%1]").arg(orderNo),
         {QStringLiteral("Amount"), QStringLiteral("PreAmount"), QStringLiteral("TaxAmount"),
          QStringLiteral("BuyAmount")},
         {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
          QStringLiteral("BuyAmount"), QStringLiteral("UnitQuantity")},
         {QStringLiteral("CKJHCheckOrderNO"), QStringLiteral("JHPayOrderNO")},
         {QStringLiteral("InStoreQty"), QStringLiteral("ReturnQty")}});
    copy.master.setValue(0, QStringLiteral("FinishFlag"), 0);
    const QString copyNo = copy.orderNo();
    const QString supplier = textOf(doc, "SupplierNo");
    const bool owes = !m_return;

    const bool receiptReversed =
        receiptNo.isEmpty() || DocFlagIsSet(conn, Receipt, QStringLiteral("HasRed"), receiptNo);
    const bool paymentReversed =
        paymentNo.isEmpty() || DocFlagIsSet(conn, Payment, QStringLiteral("HasRed"), paymentNo);
    QString redReceipt;
    if (settlesByStock(settle) && !receiptReversed) {
        // The red receipt's lines take the goods back from the original order's lines.
        RecordSet negated = copy.lines;
        for (int row = 0; row < negated.rowCount(); ++row)
            negated.setValue(row, QStringLiteral("OrderNo"), orderNo);
        const char* memo = settle == SettleByStock
                               ? "The bill is generated from the Stock-in  of invalided %1 '%2'"
                               : "The bill is generated from the Stock-in  and Paid  of invalided "
                                 "%1'%2'";
        redReceipt =
            InsertPurchaseReceipt(s, copy.master, side.kind, generatedMemo(memo, side, orderNo));
        InsertPurchaseReceiptLines(conn, negated, redReceipt, side.kind);
        const Document red = ReadDocument(conn, PurchaseReceiptKind(), redReceipt);
        PostReceiptGoods(s, red, false);
        SetDocField(conn, Receipt, receiptNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, QStringLiteral("CKJHCheckOrderNO"), redReceipt);
        if (settle == SettleByStock || paymentReversed)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, amountOf(red, "Amount"),
                               owes);
        returnQuantities(conn, copy, true);
    }
    if (settlesByPayment(settle) && !paymentReversed) {
        const Decimal amount =
            settle == SettleByAdvance ? amountOf(copy, "PreAmount") : amountOf(copy, "Amount");
        GeneratedPayment payment = paymentOf(
            doc, settle == SettleByAdvance ? 2 : 1, owes ? amount : -amount,
            generatedMemo(settle == SettleByAdvance
                              ? "The bill is generated from the Advance payment  of invalided "
                                "%1'%2'"
                              : "The bill is generated from the Stock-in  and Paid  of invalided "
                                "%1'%2'",
                          side, orderNo));
        payment.sourceNo = copyNo;
        payment.red = true;
        if (!redReceipt.isEmpty())
            payment.settledNo = redReceipt;
        const QString redPayment = InsertPayment(s, payment);
        AddAccountBalance(conn, textOf(doc, "RePayType"), !owes, amount);
        if (settle == SettleByAdvance)
            AddSupplierBalance(conn, supplier, PartnerBalance::Advance, amount, owes);
        else if (!redReceipt.isEmpty())
            AddReceiptPaid(conn, redReceipt, Decimal(), amount);
        SetDocField(conn, Payment, paymentNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, QStringLiteral("JHPayOrderNO"), redPayment);
    }
    InsertDocumentRows(conn, kind(), copy);
    return copyNo;
}

void DrawReturnOrderFromOrder(Connection& conn, Document& returnOrder, const QString& orderNo)
{
    OrderDrawing drawing;
    drawing.orderTable = sideOf(false).table;
    drawing.openQuantity = QStringLiteral("COALESCE(d.InStoreQty, 0) - COALESCE(d.ReturnQty, 0)");
    drawing.takesGoods = false;
    drawing.link = QStringLiteral("ReturnOrderNo");
    drawing.lineLink = QStringLiteral("RelateOrderNo");
    drawing.memo = tr("The bill is generated from the Purchase Order'%1'").arg(orderNo);
    drawing.nothingOpen = Refused::DrawNothingReturnable;
    DrawFromOrder(conn, returnOrder, orderNo, drawing);
}

const DrawSource& ReturnOrderDrawSource()
{
    static const DrawSource source{
        .notEditing = Refused::DrawNotEditingReturn,
        .choose =
            [](const Document& returnOrder) {
                return DrawChoice{QStringLiteral("TfrmSelectBOrder"),
                                  OpenOrderCondition(returnOrder, false)};
            },
        .draw =
            [](Session& s, Document& returnOrder, const QString& orderNo) {
                DrawReturnOrderFromOrder(s.conn, returnOrder, orderNo);
            }};
    return source;
}
