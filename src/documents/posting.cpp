#include "documents/posting.h"

#include "common/context.h"
#include "common/numbering.h"
#include "common/procedures.h"
#include "common/tableutils.h"
#include "db/connection.h"
#include "documents/document.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Posting", text);
}

QVariant nullIfEmpty(const QString& key)
{
    return key.isEmpty() ? QVariant() : QVariant(key);
}

Decimal signedAmount(Decimal amount, bool add)
{
    return add ? amount : -amount;
}

// Adds to one column of one row; refuses when the row is gone.
void addTo(Connection& conn, const QString& table, const QString& column, const QString& keyColumn,
           const QString& key, Decimal amount, const QString& missing)
{
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3 = ?")
            .arg(checkedIdentifier(table), checkedIdentifier(column), checkedIdentifier(keyColumn)),
        {amount.toVariant(), key});
    if (changed != 1)
        throw DocumentRefusal(missing.arg(key));
}

void addPaid(Connection& conn, const QString& table, const QString& orderNo, Decimal adjust,
             Decimal paid)
{
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET PayAmount = COALESCE(PayAmount, 0) + ?, "
                       "AdjustAmount = COALESCE(AdjustAmount, 0) + ? WHERE OrderNo = ?")
            .arg(checkedIdentifier(table)),
        {paid.toVariant(), adjust.toVariant(), orderNo});
    if (changed != 1)
        throw DocumentRefusal(tr("The bill %1 no longer exists.").arg(orderNo));
}

} // namespace

void AddSupplierBalance(Connection& conn, const QString& supplierNo, PartnerBalance kind,
                        Decimal amount, bool add)
{
    addTo(conn, QStringLiteral("JBSupplier"),
          kind == PartnerBalance::Payable ? QStringLiteral("NeedPay")
                                          : QStringLiteral("AdvanceAmount"),
          QStringLiteral("SupplierNo"), supplierNo, signedAmount(amount, add),
          tr("The supplier %1 no longer exists."));
}

void AddClientBalance(Connection& conn, const QString& clientNo, PartnerBalance kind,
                      Decimal amount, bool add)
{
    addTo(conn, QStringLiteral("JBClient"),
          kind == PartnerBalance::Payable ? QStringLiteral("NeedRecive")
                                          : QStringLiteral("AdvanceAmount"),
          QStringLiteral("ClientNo"), clientNo, signedAmount(amount, add),
          tr("The client %1 no longer exists."));
}

void AddAccountBalance(Connection& conn, const QString& accountNo, bool add, Decimal amount)
{
    addTo(conn, QStringLiteral("JBAccountDetail"), QStringLiteral("Amount"),
          QStringLiteral("AccSubjectNo"), accountNo, signedAmount(amount, add),
          tr("The settlement account %1 no longer exists."));
}

void AddReceiptPaid(Connection& conn, const QString& receiptNo, Decimal adjust, Decimal paid)
{
    addPaid(conn, QStringLiteral("CKJHCheck"), receiptNo, adjust, paid);
}

void AddDeliveryPaid(Connection& conn, const QString& deliveryNo, Decimal adjust, Decimal paid)
{
    addPaid(conn, QStringLiteral("CKXSCheck"), deliveryNo, adjust, paid);
}

void SetPaidAmount(Connection& conn, const QString& table, const QString& orderNo, bool add,
                   Decimal amount)
{
    addPaid(conn, table, orderNo, Decimal(), signedAmount(amount, add));
}

void RunUpdateCKStock(Connection& conn, const QString& orderNo, const QString& table, int inOutFlag,
                      bool changeCostPrice)
{
    const StockMovementResult result =
        P_UpdateCKStock(conn, orderNo, table, inOutFlag, !ctx().blnMinusStorage, changeCostPrice);
    if (result.shortage)
        throw DocumentRefusal(QStringLiteral("商品\"%1\" 的出库数量可能使库存变为负数！\n\n"
                                             "如果允许负库存，请在帐套参数中设置。")
                                  .arg(result.goodsName));
}

void SetLastBuyPrice(Connection& conn, const QString& receiptNo, const QDate& date)
{
    QSqlQuery lines = conn.exec(
        QStringLiteral("SELECT GoodsNo, Price FROM CKJHCheckDetail WHERE OrderNo = ? ORDER BY "
                       "GoodsNo, SerialNo"),
        {receiptNo});
    while (lines.next())
        conn.exec(QStringLiteral(
                      "UPDATE JBGoods SET LastBuyDate = ?, LastBuyPrice = ? WHERE GoodsNo = ?"),
                  {date, lines.value(1), lines.value(0)});
}

QString InsertPayment(Connection& conn, const GeneratedPayment& payment)
{
    const QString number = NewOrderNo(conn, QStringLiteral("JHPay"), true);
    if (number.isEmpty())
        throw DocumentRefusal(tr("Fetch bill number failed! Please make sure whether the network "
                                 "connection is normal."));
    const QDateTime now = conn.serverTime();
    conn.exec(QStringLiteral("INSERT INTO JHPay (OrderNo, OrderDate, SupplierNo, DepartmentNo, "
                             "EmployeeNo, Operator, PayType, RePayType, CheckFlag, CheckMan, "
                             "CheckDate, LastAmount, Amount, RecordCount, Memo, BillOrderNo) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, ?, ?, ?, ?)"),
              {number, now.date(), payment.supplierNo, nullIfEmpty(payment.departmentNo),
               nullIfEmpty(payment.employeeNo), ctx().strUserName, payment.payType,
               nullIfEmpty(payment.accountNo), ctx().strUserName, now, payment.amount.toVariant(),
               payment.settledNo.isEmpty() ? 0 : 1, payment.memo, payment.sourceNo});
    if (!payment.settledNo.isEmpty())
        conn.exec(QStringLiteral("INSERT INTO JHPayDetail (OrderNo, SerialNo, PayOrderNo, "
                                 "NowCollated, Adjust, Amount, Memo) VALUES (?, 1, ?, ?, 0, ?, ?)"),
                  {number, payment.settledNo, payment.amount.toVariant(),
                   payment.amount.toVariant(), payment.memo});
    return number;
}

bool DocFlagIsSet(Connection& conn, const QString& table, const QString& column,
                  const QString& orderNo)
{
    return conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo = ?")
                           .arg(checkedIdentifier(column), checkedIdentifier(table)),
                       {orderNo})
               .toInt() == 1;
}
