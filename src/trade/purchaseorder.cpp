#include "trade/purchaseorder.h"

#include "db/connection.h"
#include "documents/posting.h"
#include "trade/purchasereceipt.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("PurchaseOrder", text);
}

const QString Order = QStringLiteral("JHOrder");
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
    const Document doc =
        ReadDocument(conn, DocumentKind{{}, {}, table, table + QStringLiteral("Detail")}, orderNo);
    if (doc.isEmpty())
        return false;
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        return true;
    if (table != Receipt)
        return false;
    return amountOf(doc, "PayAmount") != ownPaid || !amountOf(doc, "AdjustAmount").isZero();
}

} // namespace

const DocumentKind& PurchaseOrderKind()
{
    static const DocumentKind kind{
        QStringLiteral("frmBuyOrder"),
        QStringLiteral("Purchase Order"),
        Order,
        QStringLiteral("JHOrderDetail"),
        QStringLiteral("SQLJHOrder"),
        QStringLiteral("SQLJHOrderDetail"),
        QStringLiteral("JHOrder"),
        QStringLiteral("GoodsNo"),
        {QStringLiteral("Amount"), QStringLiteral("BuyAmount"), QStringLiteral("TaxAmount")},
        {QStringLiteral("FinishFlag"), QStringLiteral("CKJHCheckOrderNO"),
         QStringLiteral("JHPayOrderNO"), QStringLiteral("InStoreQty"),
         QStringLiteral("ReturnQty")}};
    return kind;
}

PurchaseOrderRules::PurchaseOrderRules() : DocumentRules(PurchaseOrderKind()) {}

QString PurchaseOrderRules::checkBill(const Document& doc) const
{
    const int settle = settlementOf(doc);
    if (doc.value(QStringLiteral("OrderDate")).isNull())
        return tr("Billing date can not be empty!");
    if (textOf(doc, "SupplierNo").isEmpty())
        return tr("The supplier can not be empty!");
    if (settlesByStock(settle) && textOf(doc, "StoreNo").isEmpty())
        return tr("Please choose the Warehouse when you pay for the money or Stock-in!");
    bool hasLine = false;
    for (int row = 0; row < doc.lines.rowCount() && !hasLine; ++row)
        hasLine = !Document::isBlankLine(doc.lines, row, kind().lineKey);
    if (!hasLine)
        return tr("Bill list can not be empty!");
    if (settle == SettleByAdvance && doc.value(QStringLiteral("PreAmount")).isNull())
        return tr("Please input the advance payment When you advance the payment!");
    if (settlesByPayment(settle) && textOf(doc, "RePayType").isEmpty())
        return tr("Please choose the payment account when you advance the payment or pay for the "
                  "money! ");
    return {};
}

void PurchaseOrderRules::audit(Connection& conn, const Document& doc) const
{
    const QString orderNo = doc.orderNo();
    MarkAudited(conn, Order, orderNo, conn.serverTime(),
                tr("The bill  has  audited,it can not be audited again!"));
    const int settle = settlementOf(doc);
    const QString supplier = textOf(doc, "SupplierNo");
    QString receiptNo;
    Decimal received;
    if (settlesByStock(settle)) {
        const QString memo =
            settle == SettleByStock
                ? tr("The bill is generated from the Stock-in  of Purchase Order '%1'")
                : tr("The bill is generated from the Stock-in  and Paid of Purchase Order '%1'");
        receiptNo = InsertPurchaseReceipt(conn, doc.master, OrderKind::Order, memo.arg(orderNo));
        InsertPurchaseReceiptLines(conn, doc.lines, receiptNo, OrderKind::Order);
        SetDocField(conn, Order, orderNo, receiptNo, QStringLiteral("CKJHCheckOrderNO"));
        const Document receipt = ReadDocument(conn, PurchaseReceiptKind(), receiptNo);
        PostReceiptGoods(conn, receipt, false);
        received = amountOf(receipt, "Amount");
        if (settle == SettleByStock)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, received, true);
    }
    if (settle == SettleByAdvance) {
        const Decimal advance = amountOf(doc, "PreAmount");
        const QString paymentNo = InsertPayment(
            conn, paymentOf(doc, 2, advance,
                            tr("The bill is generated from the Advance Payment  of Purchase Order "
                               "'%1'")
                                .arg(orderNo)));
        SetDocField(conn, Order, orderNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        AddAccountBalance(conn, textOf(doc, "RePayType"), false, advance);
        AddSupplierBalance(conn, supplier, PartnerBalance::Advance, advance, true);
    }
    if (settle == SettleByStockAndPayment) {
        GeneratedPayment payment =
            paymentOf(doc, 1, received,
                      tr("The bill is generated from the Stock-in  and Paid of Purchase Order '%1'")
                          .arg(orderNo));
        payment.settledNo = receiptNo;
        const QString paymentNo = InsertPayment(conn, payment);
        SetDocField(conn, Order, orderNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        SetDocField(conn, Receipt, receiptNo, paymentNo, QStringLiteral("JHPayOrderNO"));
        AddAccountBalance(conn, textOf(doc, "RePayType"), false, received);
        AddReceiptPaid(conn, receiptNo, Decimal(), received);
    }
}

void PurchaseOrderRules::unAudit(Connection& conn, const Document& doc) const
{
    const QString orderNo = doc.orderNo();
    const int settle = settlementOf(doc);
    const QString receiptNo = textOf(doc, "CKJHCheckOrderNO");
    const QString paymentNo = textOf(doc, "JHPayOrderNO");
    if (doc.value(QStringLiteral("CheckFlag")).toInt() != 1)
        throw DocumentRefusal(tr("The order has not audit,unable to anti-audit!"));
    if (movedElsewhere(conn, doc, receiptNo))
        throw DocumentRefusal(tr("The order has occurred the stock taking, unable to anti-audit!"));
    const Decimal ownPaid = settle == SettleByStockAndPayment ? amountOf(doc, "Amount") : Decimal();
    if (changedOnItsOwn(conn, Receipt, receiptNo, ownPaid) ||
        changedOnItsOwn(conn, Payment, paymentNo, Decimal()))
        throw DocumentRefusal(tr("A bill generated by this order has been paid or invalided on "
                                 "its own, unable to anti-audit!"));
    MarkUnAudited(conn, Order, orderNo, tr("The order has not audit,unable to anti-audit!"));

    const QString supplier = textOf(doc, "SupplierNo");
    if (!receiptNo.isEmpty()) {
        const Document receipt = ReadDocument(conn, PurchaseReceiptKind(), receiptNo);
        PostReceiptGoods(conn, receipt, true);
        if (settle == SettleByStock)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, amountOf(receipt, "Amount"),
                               false);
        else
            AddAccountBalance(conn, textOf(doc, "RePayType"), true, amountOf(receipt, "Amount"));
        DeleteOrderRows(conn, Receipt, PurchaseReceiptKind().detailTable, receiptNo, true);
        SetDocField(conn, Order, orderNo, QVariant(), QStringLiteral("CKJHCheckOrderNO"));
    }
    if (settle == SettleByAdvance) {
        const Decimal advance = amountOf(doc, "PreAmount");
        AddAccountBalance(conn, textOf(doc, "RePayType"), true, advance);
        AddSupplierBalance(conn, supplier, PartnerBalance::Advance, advance, false);
    }
    if (!paymentNo.isEmpty()) {
        DeleteOrderRows(conn, Payment, QStringLiteral("JHPayDetail"), paymentNo, true);
        SetDocField(conn, Order, orderNo, QVariant(), QStringLiteral("JHPayOrderNO"));
    }
}

QString PurchaseOrderRules::redFlush(Connection& conn, const Document& doc) const
{
    const QString orderNo = doc.orderNo();
    if (doc.value(QStringLiteral("HasRed")).toInt() == 1)
        throw DocumentRefusal(tr("The bill has invalied,it can not be invalied again!"));
    MarkHasRed(conn, Order, orderNo, tr("Only an audited bill can be invalided!"));
    const int settle = settlementOf(doc);
    const QString receiptNo = textOf(doc, "CKJHCheckOrderNO");
    const QString paymentNo = textOf(doc, "JHPayOrderNO");
    Document copy = MakeRedCopy(
        conn, doc,
        {Order,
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

    // The red receipt's lines take the goods back from the original order's lines.
    const bool receiptReversed =
        receiptNo.isEmpty() || DocFlagIsSet(conn, Receipt, QStringLiteral("HasRed"), receiptNo);
    const bool paymentReversed =
        paymentNo.isEmpty() || DocFlagIsSet(conn, Payment, QStringLiteral("HasRed"), paymentNo);
    QString redReceipt;
    Decimal redAmount;
    if (settlesByStock(settle) && !receiptReversed) {
        RecordSet negated = copy.lines;
        for (int row = 0; row < negated.rowCount(); ++row)
            negated.setValue(row, QStringLiteral("OrderNo"), orderNo);
        const QString memo =
            settle == SettleByStock
                ? tr("The bill is generated from the Stock-in  of invalided Purchase Order '%1'")
                : tr("The bill is generated from the Stock-in  and Paid  of invalided Purchase "
                     "Order'%1'");
        redReceipt = InsertPurchaseReceipt(conn, copy.master, OrderKind::Order, memo.arg(orderNo));
        InsertPurchaseReceiptLines(conn, negated, redReceipt, OrderKind::Order);
        const Document red = ReadDocument(conn, PurchaseReceiptKind(), redReceipt);
        PostReceiptGoods(conn, red, false);
        redAmount = amountOf(red, "Amount");
        SetDocField(conn, Receipt, receiptNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, QStringLiteral("CKJHCheckOrderNO"), redReceipt);
        if (settle == SettleByStock || paymentReversed)
            AddSupplierBalance(conn, supplier, PartnerBalance::Payable, redAmount, true);
    }
    if (settlesByPayment(settle) && !paymentReversed) {
        const Decimal amount =
            settle == SettleByAdvance ? amountOf(copy, "PreAmount") : amountOf(copy, "Amount");
        GeneratedPayment payment = paymentOf(
            doc, settle == SettleByAdvance ? 2 : 1, amount,
            (settle == SettleByAdvance
                 ? tr("The bill is generated from the Advance payment  of invalided Purchase "
                      "Order'%1'")
                 : tr("The bill is generated from the Stock-in  and Paid  of invalided Purchase "
                      "Order'%1'"))
                .arg(orderNo));
        payment.sourceNo = copyNo;
        payment.red = true;
        if (!redReceipt.isEmpty())
            payment.settledNo = redReceipt;
        const QString redPayment = InsertPayment(conn, payment);
        AddAccountBalance(conn, textOf(doc, "RePayType"), false, amount);
        if (settle == SettleByAdvance)
            AddSupplierBalance(conn, supplier, PartnerBalance::Advance, amount, true);
        else if (!redReceipt.isEmpty())
            AddReceiptPaid(conn, redReceipt, Decimal(), amount);
        SetDocField(conn, Payment, paymentNo, 1, QStringLiteral("HasRed"));
        copy.master.setValue(0, QStringLiteral("JHPayOrderNO"), redPayment);
    }
    InsertDocumentRows(conn, kind(), copy);
    return copyNo;
}
