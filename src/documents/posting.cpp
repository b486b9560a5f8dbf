/*
 * Posts trade documents into the database. It moves partner, account and settlement balances,
 * moves stock through P_PostStockLines, records fulfilled and returned order quantities, and
 * generates receipts, deliveries, payments and money receipts from other documents. Any table or
 * column name a caller passes must match a fixed list before it enters SQL text, and values are
 * always bound as parameters. Failures are thrown as Refusal exceptions carrying the offending
 * key. Order lines are updated in order-number then serial order, and settlements in table then
 * number order.
 */
#include "documents/posting.h"

#include "book/session.h"
#include "common/numbering.h"
#include "common/procedures.h"
#include "documents/document.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <algorithm>
#include <stdexcept>

namespace
{

// Empty keys are stored as SQL NULL, never as an empty string.
QVariant nullIfEmpty(const QString& key)
{
    return key.isEmpty() ? QVariant() : QVariant(key);
}

// The same amounts are posted with `add` true and reversed with `add` false; for example 25
// becomes -25 on reversal.
Decimal signedAmount(Decimal amount, bool add)
{
    return add ? amount : -amount;
}

// Adds to one column of one row; refuses when the row is gone.
void addTo(Connection& conn, const QString& table, const QString& column, const QString& keyColumn,
           const QString& key, Decimal amount, Refused::Code missing)
{
    // COALESCE makes a NULL column count as 0. Exactly one row must change: a missing key, or a
    // key matching several rows, throws Refusal with the caller's `missing` code.
    const int changed = conn.execAffected(
        QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3 = ?")
            .arg(checkedIdentifier(table), checkedIdentifier(column), checkedIdentifier(keyColumn)),
        {amount.toVariant(), key});
    if (changed != 1)
        throw Refusal(missing, {key});
}

// Adds to what a document has been paid and adjusted. The update holds the
// document's row lock, so what it returns is what every other settlement left:
// a settlement that would take the document beyond its amount is refused.
void addPaid(Connection& conn, const QString& table, const QString& orderNo, Decimal adjust,
             Decimal paid)
{
    // RETURNING gives the values after this addition, read under the lock the update holds.
    SqlRows q = conn.exec(QStringLiteral("UPDATE %1 SET PayAmount = COALESCE(PayAmount, 0) + ?, "
                                         "AdjustAmount = COALESCE(AdjustAmount, 0) + ? WHERE "
                                         "OrderNo = ? RETURNING PayAmount, AdjustAmount, Amount")
                              .arg(checkedIdentifier(table)),
                          {paid.toVariant(), adjust.toVariant(), orderNo});
    if (!q.next())
        throw Refusal(Refused::DocumentGoneNamed, {orderNo});
    // Example: Amount 100, with 50 paid and 20 adjusted before, gives `before` 70. Paying 30 more
    // gives `settled` 100, which is accepted. Paying 40 gives 110, which is above both 70 and 100,
    // so it is refused. Paying -30 gives 40, which is accepted because its magnitude shrinks.
    const Decimal settled =
        (Decimal::fromVariant(q.value(0)) + Decimal::fromVariant(q.value(1))).rounded(2);
    const Decimal before = (settled - paid - adjust).rounded(2);
    const Decimal amount = Decimal::fromVariant(q.value(2)).rounded(2);
    // The result set is finished before the check, so it is closed whether the function returns or
    // throws.
    q.finish();
    // Taking a settlement back is always allowed, even from a document settled
    // beyond its amount before this rule.
    if (settled.abs() > before.abs() && settled.abs() > amount.abs())
        throw Refusal(Refused::OverSettled, {orderNo, amount.toString(2), before.toString(2)});
}

// The spelling of `name` in `allowed` (compared without case, as the engines
// compare unquoted identifiers); anything else never reaches SQL text.
QString whitelisted(const QString& name, std::initializer_list<const char*> allowed,
                    const char* what)
{
    // Returns the list's own spelling; for example "xsorder" becomes "XSOrder". A name not on the
    // list throws std::invalid_argument, not a Refusal.
    for (const char* candidate : allowed)
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return QLatin1String(candidate);
    throw std::invalid_argument(std::string(what) + " not allowed here: " + name.toStdString());
}

// The masters of the trade documents.
QString documentTable(const QString& name)
{
    return whitelisted(name,
                       {"JHOrder", "JHReOrder", "CKJHCheck", "JHPay", "JHExpense", "XSOrder",
                        "XSReOrder", "CKXSCheck", "XSReceive", "XSExpense"},
                       "table");
}

// Documents generated from another one (BillOrderNo).
QString followerTable(const QString& name)
{
    return whitelisted(name, {"CKJHCheck", "CKXSCheck", "JHPay", "XSReceive"}, "table");
}

// Documents that are paid or gathered against.
QString settledTable(const QString& name)
{
    return whitelisted(name, {"CKJHCheck", "CKXSCheck", "JHExpense", "XSExpense"}, "table");
}

// The columns on source documents that hold the number of a document generated from them.
QString linkColumn(const QString& name)
{
    return whitelisted(name,
                       {"CKJHCheckOrderNO", "JHPayOrderNO", "CKXSCheckOrderNO", "XSReceiveOrderNO"},
                       "column");
}

// The columns SetDocField may write: the link columns plus HasRed, FinishFlag and StopFlag.
QString writableColumn(const QString& name)
{
    return whitelisted(name,
                       {"CKJHCheckOrderNO", "JHPayOrderNO", "CKXSCheckOrderNO", "XSReceiveOrderNO",
                        "HasRed", "FinishFlag", "StopFlag"},
                       "column");
}

// The columns GetDocField may read: everything writable plus the audit, red and settlement
// columns.
QString readableColumn(const QString& name)
{
    return whitelisted(name,
                       {"CKJHCheckOrderNO", "JHPayOrderNO", "CKXSCheckOrderNO", "XSReceiveOrderNO",
                        "HasRed", "FinishFlag", "StopFlag", "CheckFlag", "RedFlag", "BillOrderNo",
                        "ReturnOrderNo", "SettleTypeFlag", "CollateType"},
                       "column");
}

// The flags FollowerFlagIsSet may test on a follower document.
QString flagColumn(const QString& name)
{
    return whitelisted(name, {"HasRed", "CheckFlag", "RedFlag"}, "column");
}

// Text is trimmed, so values padded with spaces compare and bind without the padding.
QString textOf(const RecordSet& rs, int row, const char* field)
{
    return rs.value(row, QLatin1String(field)).toString().trimmed();
}

Decimal decimalOf(const RecordSet& rs, int row, const char* field)
{
    return Decimal::fromVariant(rs.value(row, QLatin1String(field)));
}

// A decimal column copied as it is: null stays null.
QVariant decimalOrNull(const RecordSet& rs, int row, const char* field)
{
    const QVariant value = rs.value(row, QLatin1String(field));
    // Unlike decimalOf, a NULL or blank cell stays NULL here. Any other value is normalised
    // through Decimal before binding.
    return value.isNull() || value.toString().trimmed().isEmpty()
               ? QVariant()
               : Decimal::fromVariant(value).toVariant();
}

QVariant money(Decimal amount)
{
    // Amounts are rounded to the cent before they are stored.
    return amount.rounded(2).toVariant();
}

// The rows the set shows that carry a value in `key`, blank grid rows left out.
QList<int> filledRows(const RecordSet& rs, const QString& key)
{
    QList<int> rows;
    // Only rows the set shows are considered, and Document::isBlankLine decides blankness by
    // `key`, so hidden rows are never posted.
    for (int row : rs.visibleRows())
        if (!Document::isBlankLine(rs, row, key))
            rows << row;
    return rows;
}

// The server's day, as generated documents are audited on it.
QDateTime serverDay(Connection& conn)
{
    // Midnight of the server's date, so the time of day never enters CheckDate.
    return QDateTime(conn.serverTime().date(), QTime(0, 0));
}

void requireRow(Connection& conn, const char* table, const char* keyColumn, const QString& key,
                Refused::Code missing)
{
    // An empty key is refused without querying the database.
    if (key.isEmpty() || !conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                           .arg(QLatin1String(table), QLatin1String(keyColumn)),
                                       {key}))
        throw Refusal(missing, {key});
}

void requireSupplier(Connection& conn, const QString& supplierNo)
{
    requireRow(conn, "JBSupplier", "SupplierNo", supplierNo, Refused::SupplierGone);
}

void requireClient(Connection& conn, const QString& clientNo)
{
    requireRow(conn, "JBClient", "ClientNo", clientNo, Refused::ClientGone);
}

void requireAccount(Connection& conn, const QString& accountNo)
{
    // An empty account number is accepted; only a named account must exist.
    if (!accountNo.isEmpty())
        requireRow(conn, "JBAccountDetail", "AccSubjectNo", accountNo, Refused::AccountGone);
}

Decimal goodsCostPrice(Connection& conn, const QString& goodsNo)
{
    // Reads the goods' current CostPrice from JBGoods; a goods number with no row is refused with
    // GoodsGone.
    SqlRows q =
        conn.exec(QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?"), {goodsNo});
    if (!q.next())
        throw Refusal(Refused::GoodsGone, {goodsNo});
    return Decimal::fromVariant(q.value(0));
}

// One quantity for one order line; applied in key order so that postings of
// documents sharing order lines lock them alike.
struct LineQuantity {
    QString orderNo;
    int serialNo = 0;
    Decimal quantity;
};

// Stable, so two items with the same order number and serial keep their input order.
void sortByLine(QList<LineQuantity>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const LineQuantity& a, const LineQuantity& b) {
        return a.orderNo != b.orderNo ? a.orderNo < b.orderNo : a.serialNo < b.serialNo;
    });
}

struct OrderLines {
    const char* orders;
    const char* returnOrders;
};

OrderLines orderLinesOf(TradeSide side)
{
    // Purchase order and return-order line tables for purchases; the sales tables for anything
    // else.
    return side == TradeSide::Purchase ? OrderLines{"JHOrderDetail", "JHReOrderDetail"}
                                       : OrderLines{"XSOrderDetail", "XSReOrderDetail"};
}

void addReturnQuantities(Connection& conn, const char* orderLines, QList<LineQuantity> items)
{
    // Sorts the by-value copy. Each addition is rounded to Decimal::Scale places in SQL, and every
    // named order line must exist or the whole call is refused with OrderLineGone.
    sortByLine(items);
    for (const LineQuantity& item : items)
        if (conn.execAffected(
                QStringLiteral("UPDATE %1 SET ReturnQty = ROUND(COALESCE(ReturnQty, 0) + ?, %2) "
                               "WHERE OrderNo = ? AND SerialNo = ?")
                    .arg(QLatin1String(orderLines))
                    .arg(Decimal::Scale),
                {item.quantity.toVariant(), item.orderNo, item.serialNo}) != 1)
            throw Refusal(Refused::OrderLineGone, {item.orderNo, QString::number(item.serialNo)});
}

// The tables of a generated goods document and how its lines are valued.
struct GoodsBill {
    // `billName` picks the numbering series, `master` and `detail` the generated tables, and
    // `partnerColumn` the supplier or client column copied from the order.
    const char* billName;
    const char* master;
    const char* detail;
    const char* partnerColumn;
    const char* baseAmount; // BuyAmount or SaleAmount
    const char* costAmount; // the order master's column that the CKAmount starts from
    bool sales;
};

// A purchase receipt's master CKAmount starts from the order's BuyAmount; a sales delivery's
// starts from the order's CKAmount.
const GoodsBill PurchaseReceiptBill{
    "CKJHCheck", "CKJHCheck", "CKJHCheckDetail", "SupplierNo", "BuyAmount", "BuyAmount", false};
const GoodsBill SalesDeliveryBill{
    "CKXSCheck", "CKXSCheck", "CKXSCheckDetail", "ClientNo", "SaleAmount", "CKAmount", true};

QString insertGoodsBill(Session& s, const GoodsBill& bill, const RecordSet& order, OrderKind kind,
                        const QString& memo)
{
    Connection& conn = s.conn;
    // An order master with no row cannot be audited into a goods bill.
    if (order.rowCount() == 0)
        throw Refusal(Refused::EmptyDocumentAudit);
    const QString partner = textOf(order, 0, bill.partnerColumn);
    // The partner must still exist before a number is drawn for the new bill.
    if (bill.sales)
        requireClient(conn, partner);
    else
        requireSupplier(conn, partner);
    const QString number = NewOrderNo(s, QLatin1String(bill.billName), true);
    const QDateTime day = serverDay(conn);
    const QVariant orderDate = order.value(0, QStringLiteral("OrderDate"));
    const QString orderOperator = textOf(order, 0, "Operator");
    // The new master is inserted already audited: CheckFlag is 1, CheckDate is the server day and
    // CheckMan is the session user. PayAmount, AdjustAmount, PatchAmount, RecordCount and HasRed
    // start at 0. InOutTypeNo is 2 for a return order and 1 otherwise, and CollateType is 1 only
    // when the order's SettleTypeFlag is 3. A NULL OrderDate falls back to the server day and an
    // empty Operator to the session user.
    conn.exec(
        QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2, StoreNo, InOutTypeNo, BillOrderNo, "
                       "DepartmentNo, EmployeeNo, Operator, PayAmount, AdjustAmount, Amount, "
                       "CKAmount, PatchAmount, CheckFlag, CheckDate, CheckMan, RePayType, "
                       "RecordCount, Memo, RedFlag, RedDate, RedMan, HasRed, CollateType) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 1, ?, ?, ?, 0, ?, ?, ?, "
                       "?, 0, ?)")
            .arg(QLatin1String(bill.master), QLatin1String(bill.partnerColumn)),
        {number, orderDate.isNull() ? QVariant(day.date()) : QVariant(toDate(orderDate)), partner,
         nullIfEmpty(textOf(order, 0, "StoreNo")), kind == OrderKind::ReturnOrder ? 2 : 1,
         textOf(order, 0, "OrderNo"), nullIfEmpty(textOf(order, 0, "DepartmentNo")),
         nullIfEmpty(textOf(order, 0, "EmployeeNo")),
         orderOperator.isEmpty() ? s.user.strUserName : orderOperator,
         money(decimalOf(order, 0, "Amount")), money(decimalOf(order, 0, bill.costAmount)), day,
         s.user.strUserName, nullIfEmpty(textOf(order, 0, "RePayType")), memo,
         order.value(0, QStringLiteral("RedFlag")).toInt(),
         order.value(0, QStringLiteral("RedDate")), nullIfEmpty(textOf(order, 0, "RedMan")),
         order.value(0, QStringLiteral("SettleTypeFlag")).toInt() == 3 ? 1 : 0});
    // Amount and CKAmount here are copies of the order master's values; insertGoodsBillLines must
    // run next with this number to store the lines and replace the totals and RecordCount.
    return number;
}

void insertGoodsBillLines(Connection& conn, const GoodsBill& bill, const RecordSet& lines,
                          const QString& number, OrderKind kind)
{
    // A purchase order values its receipt at the price paid; goods leaving again
    // (a purchase return, any sale) at the cost they stand at.
    const bool atCurrentCost = bill.sales || kind == OrderKind::ReturnOrder;
    // %2 is the bill's base amount column, so one statement serves both the purchase and the sales
    // detail tables.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, "
                       "DisCount, %2, TaxRate, TaxAmount, Amount, CKPrice, CKAmount, PatchPrice, "
                       "PatchAmount, Unit, MixUnit, UnitRate, UnitQuantity, UnitPrice, "
                       "RelatedOrderNo, OrderSerialNo, Memo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(QLatin1String(bill.detail), QLatin1String(bill.baseAmount));
    int position = 0;
    // `position` counts filled rows from 1 and stands in for a missing SerialNo; for example, the
    // third filled row with a NULL SerialNo is stored as serial 3.
    for (int row : filledRows(lines, QStringLiteral("GoodsNo"))) {
        ++position;
        const QString goodsNo = textOf(lines, row, "GoodsNo");
        const Decimal quantity = decimalOf(lines, row, "Quantity");
        const QVariant serial = lines.value(row, QStringLiteral("SerialNo"));
        const int serialNo = serial.isNull() ? position : serial.toInt();
        Decimal ckPrice = decimalOf(lines, row, "Price");
        Decimal ckAmount = decimalOf(lines, row, bill.baseAmount);
        // When goods leave at cost, the line is valued at the goods' current CostPrice. Example:
        // cost 4.50 and quantity 3 give CKPrice 4.50 and CKAmount 13.50. Otherwise the line's own
        // Price and base amount are copied.
        if (atCurrentCost) {
            ckPrice = goodsCostPrice(conn, goodsNo);
            ckAmount = ckPrice * quantity;
        }
        // RelatedOrderNo and OrderSerialNo keep the order line each bill line came from;
        // RunOrderFinish reads these columns when its key is not OwnLine.
        conn.exec(insert, {number,
                           serialNo,
                           goodsNo,
                           quantity.toVariant(),
                           decimalOrNull(lines, row, "OrigPrice"),
                           decimalOf(lines, row, "Price").toVariant(),
                           decimalOrNull(lines, row, "DisCount"),
                           money(decimalOf(lines, row, bill.baseAmount)),
                           decimalOrNull(lines, row, "TaxRate"),
                           money(decimalOf(lines, row, "TaxAmount")),
                           money(decimalOf(lines, row, "Amount")),
                           ckPrice.toVariant(),
                           money(ckAmount),
                           lines.value(row, QStringLiteral("Unit")),
                           lines.value(row, QStringLiteral("MixUnit")),
                           decimalOrNull(lines, row, "UnitRate"),
                           decimalOrNull(lines, row, "UnitQuantity"),
                           decimalOrNull(lines, row, "UnitPrice"),
                           textOf(lines, row, "OrderNo"),
                           lines.value(row, QStringLiteral("SerialNo")),
                           lines.value(row, QStringLiteral("Memo"))});
    }

    // The totals are the sums of the stored, rounded line values.
    Decimal amount;
    Decimal costAmount;
    int count = 0;
    SqlRows stored = conn.exec(QStringLiteral("SELECT Amount, CKAmount FROM %1 WHERE OrderNo = ?")
                                   .arg(QLatin1String(bill.detail)),
                               {number});
    while (stored.next()) {
        amount += Decimal::fromVariant(stored.value(0)).rounded(2);
        costAmount += Decimal::fromVariant(stored.value(1)).rounded(2);
        ++count;
    }
    // RecordCount is the number of stored detail rows. The master row inserted by insertGoodsBill
    // must still be there, or the call is refused with DocumentGoneNamed.
    if (conn.execAffected(QStringLiteral("UPDATE %1 SET Amount = ?, CKAmount = ?, RecordCount = ? "
                                         "WHERE OrderNo = ?")
                              .arg(QLatin1String(bill.master)),
                          {amount.toVariant(), costAmount.toVariant(), count, number}) != 1)
        throw Refusal(Refused::DocumentGoneNamed, {number});
}

// The tables of a generated payment or receipt of money.
struct MoneyBill {
    // `master` also names the numbering series used by insertMoneyBill.
    const char* master;
    const char* detail;
    const char* partnerColumn;
    bool sales;
};

const MoneyBill PaymentBill{"JHPay", "JHPayDetail", "SupplierNo", false};
const MoneyBill ReceiptBill{"XSReceive", "XSReceiveDetail", "ClientNo", true};

void insertMoneyLine(Connection& conn, const MoneyBill& bill, const QString& number,
                     const QString& settledNo, Decimal amount, const QString& memo)
{
    // The line always gets SerialNo 1 and settles `amount` in full: NowCollated and Amount are
    // both the rounded amount and Adjust is 0.
    conn.exec(QStringLiteral("INSERT INTO %1 (OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, "
                             "Amount, Memo) VALUES (?, 1, ?, ?, 0, ?, ?)")
                  .arg(QLatin1String(bill.detail)),
              {number, settledNo, money(amount), money(amount), memo});
    // RecordCount is recounted from the detail rows with a correlated subquery rather than
    // incremented.
    if (conn.execAffected(QStringLiteral("UPDATE %1 SET RecordCount = (SELECT COUNT(*) FROM %2 d "
                                         "WHERE d.OrderNo = %1.OrderNo) WHERE OrderNo = ?")
                              .arg(QLatin1String(bill.master), QLatin1String(bill.detail)),
                          {number}) != 1)
        throw Refusal(Refused::DocumentGoneNamed, {number});
}

QString insertMoneyBill(Session& s, const MoneyBill& bill, const QString& partnerNo,
                        const GeneratedMoneyDocument& doc)
{
    Connection& conn = s.conn;
    // The partner and any named account are checked before a number is drawn.
    if (bill.sales)
        requireClient(conn, partnerNo);
    else
        requireSupplier(conn, partnerNo);
    requireAccount(conn, doc.accountNo);
    const QString number = NewOrderNo(s, QLatin1String(bill.master), true);
    const QDateTime day = serverDay(conn);
    const QDateTime now = conn.serverTime();
    // The master is stored audited (CheckFlag 1, CheckMan the session user, CheckDate the server
    // day) with LastAmount 0 and RecordCount 0. The account number is stored in RePayType. RedMan
    // and RedDate are filled with the user and the server time only for a red document. An invalid
    // orderDate falls back to the server day.
    conn.exec(QStringLiteral("INSERT INTO %1 (OrderNo, OrderDate, %2, DepartmentNo, EmployeeNo, "
                             "Operator, PayType, RePayType, CheckFlag, CheckMan, CheckDate, "
                             "LastAmount, Amount, RecordCount, Memo, BillOrderNo, RedFlag, RedMan, "
                             "RedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 0, ?, 0, ?, ?, ?, "
                             "?, ?)")
                  .arg(QLatin1String(bill.master), QLatin1String(bill.partnerColumn)),
              {number, doc.orderDate.isValid() ? doc.orderDate : day.date(), partnerNo,
               nullIfEmpty(doc.departmentNo), nullIfEmpty(doc.employeeNo), s.user.strUserName,
               doc.payType, nullIfEmpty(doc.accountNo), s.user.strUserName, day, money(doc.amount),
               doc.memo, doc.sourceNo, doc.red ? 1 : 0,
               doc.red ? QVariant(s.user.strUserName) : QVariant(),
               doc.red ? QVariant(now) : QVariant()});
    // Without a settled document the master is stored with no line; InsertPaymentLine and
    // InsertReceiptLine can add one later.
    if (!doc.settledNo.isEmpty())
        insertMoneyLine(conn, bill, number, doc.settledNo, doc.amount, doc.memo);
    return number;
}

// Adds each line's settlement to the document it names: TableType 1 in
// `receipts`, 2 in `expenses`.
void allocateLines(Connection& conn, const RecordSet& lines, bool add, const char* receipts,
                   const char* expenses)
{
    struct Allocation {
        QString table;
        QString orderNo;
        Decimal paid;
        Decimal adjust;
    };
    QList<Allocation> allocations;
    // Every allocation is collected before any update, so an unknown TableType refuses the posting
    // before any document balance changes.
    for (int row : filledRows(lines, QStringLiteral("PayOrderNo"))) {
        const QString orderNo = textOf(lines, row, "PayOrderNo");
        const int type = lines.value(row, QStringLiteral("TableType")).toInt();
        if (type != 1 && type != 2)
            throw Refusal(Refused::SettledKindUnknown, {orderNo});
        allocations << Allocation{QLatin1String(type == 1 ? receipts : expenses), orderNo,
                                  signedAmount(decimalOf(lines, row, "NowCollated"), add),
                                  signedAmount(decimalOf(lines, row, "Adjust"), add)};
    }
    // Settlements are applied in table then order-number order, which keeps concurrent postings
    // updating shared document rows in the same sequence.
    std::stable_sort(allocations.begin(), allocations.end(),
                     [](const Allocation& a, const Allocation& b) {
                         return a.table != b.table ? a.table < b.table : a.orderNo < b.orderNo;
                     });
    // Each addPaid may refuse a settlement that takes its document beyond its amount.
    for (const Allocation& a : allocations)
        addPaid(conn, a.table, a.orderNo, a.adjust, a.paid);
}

} // namespace

// A Payable kind moves NeedPay, and any other kind moves AdvanceAmount; with `add` false the
// amount is subtracted.
void AddSupplierBalance(Connection& conn, const QString& supplierNo, PartnerBalance kind,
                        Decimal amount, bool add)
{
    addTo(conn, QStringLiteral("JBSupplier"),
          kind == PartnerBalance::Payable ? QStringLiteral("NeedPay")
                                          : QStringLiteral("AdvanceAmount"),
          QStringLiteral("SupplierNo"), supplierNo, signedAmount(amount, add),
          Refused::SupplierGone);
}

void AddClientBalance(Connection& conn, const QString& clientNo, PartnerBalance kind,
                      Decimal amount, bool add)
{
    // A client's payable balance is held in the NeedRecive column.
    addTo(conn, QStringLiteral("JBClient"),
          kind == PartnerBalance::Payable ? QStringLiteral("NeedRecive")
                                          : QStringLiteral("AdvanceAmount"),
          QStringLiteral("ClientNo"), clientNo, signedAmount(amount, add), Refused::ClientGone);
}

void AddAccountBalance(Connection& conn, const QString& accountNo, bool add, Decimal amount)
{
    // The account row is keyed by AccSubjectNo, and its Amount column takes the signed amount.
    addTo(conn, QStringLiteral("JBAccountDetail"), QStringLiteral("Amount"),
          QStringLiteral("AccSubjectNo"), accountNo, signedAmount(amount, add),
          Refused::AccountGone);
}

void AddReceiptPaid(Connection& conn, const QString& receiptNo, Decimal adjust, Decimal paid)
{
    // A purchase receipt's payments are recorded on CKJHCheck; a delivery's, in the next method,
    // on CKXSCheck.
    addPaid(conn, QStringLiteral("CKJHCheck"), receiptNo, adjust, paid);
}

void AddDeliveryPaid(Connection& conn, const QString& deliveryNo, Decimal adjust, Decimal paid)
{
    addPaid(conn, QStringLiteral("CKXSCheck"), deliveryNo, adjust, paid);
}

Decimal GetClientCredit(Connection& conn, const QString& clientNo, ClientCredit kind)
{
    // OpenBalance is what the client owes minus its advance; for example NeedRecive 500 and
    // AdvanceAmount 120 give 380. The other kinds return the credit-day and credit-amount limits
    // rounded to cents. A missing client is refused with ClientGone.
    SqlRows q = conn.exec(QStringLiteral("SELECT NeedRecive, AdvanceAmount, SDayMax, SAmountMax "
                                         "FROM JBClient WHERE ClientNo = ?"),
                          {clientNo});
    if (!q.next())
        throw Refusal(Refused::ClientGone, {clientNo});
    switch (kind) {
    case ClientCredit::OpenBalance:
        return (Decimal::fromVariant(q.value(0)) - Decimal::fromVariant(q.value(1))).rounded(2);
    case ClientCredit::CreditDays:
        return Decimal::fromVariant(q.value(2)).rounded(2);
    case ClientCredit::CreditAmount:
        return Decimal::fromVariant(q.value(3)).rounded(2);
    }
    // Reached only for a kind outside the switch; it returns a default Decimal.
    return {};
}

void SetPaidAmount(Connection& conn, const QString& table, const QString& orderNo, bool add,
                   Decimal amount)
{
    // Only the settled-document tables are accepted, the adjustment stays 0, and the
    // over-settlement check of addPaid applies.
    addPaid(conn, settledTable(table), orderNo, Decimal(), signedAmount(amount, add));
}

void AllocatePaymentLines(Connection& conn, const RecordSet& lines, bool add)
{
    allocateLines(conn, lines, add, "CKJHCheck", "JHExpense");
}

void AllocateReceiptLines(Connection& conn, const RecordSet& lines, bool add)
{
    allocateLines(conn, lines, add, "CKXSCheck", "XSExpense");
}

namespace
{

// The movements of a document's lines, each line's Quantity taken with its sign.
StockMovementResult moveLines(Session& s, const RecordSet& lines, const QString& storeNo,
                              int inOutFlag, bool changeCostPrice, LineCost cost,
                              bool readCosts = false)
{
    // An inOutFlag of 0 keeps quantities positive; any other value negates them, so 5 moved with
    // flag 1 is posted as -5. The cost column comes from `cost`, and P_PostStockLines receives the
    // negation of the book's blnMinusStorage setting.
    const Decimal sign = inOutFlag == 0 ? Decimal(1) : Decimal(-1);
    QList<StockLine> movements;
    for (int row : filledRows(lines, QStringLiteral("GoodsNo")))
        movements << StockLine{
            textOf(lines, row, "GoodsNo"), decimalOf(lines, row, "Quantity") * sign,
            decimalOf(lines, row, cost == LineCost::CKPrice ? "CKPrice" : "Price")};
    return P_PostStockLines(s, storeNo, movements, !s.book.blnMinusStorage, changeCostPrice,
                            readCosts);
}

// Sets CKPrice and CKAmount of the listed lines of a bill, by SerialNo: one
// statement per 100 lines.
void writeLineCosts(Connection& conn, const QString& detailTable, const QString& orderNo,
                    const QList<QVariantList>& serialPriceAmount)
{
    // Lines are sent in chunks of 100; for example 250 lines take three statements of 100, 100 and
    // 50 lines. Each entry must hold SerialNo, price and amount in that order, and the order
    // number is bound last.
    constexpr qsizetype LinesPerStatement = 100;
    for (qsizetype from = 0; from < serialPriceAmount.size(); from += LinesPerStatement) {
        const qsizetype count = std::min(LinesPerStatement, serialPriceAmount.size() - from);
        QVariantList binds;
        for (qsizetype i = from; i < from + count; ++i)
            binds += serialPriceAmount[i];
        binds << orderNo;
        // The first SELECT of the derived table names the columns; `count - 1` further rows are
        // joined with UNION ALL, so a single-line chunk adds none.
        const QString row =
            QStringLiteral("SELECT CAST(? AS INTEGER), CAST(? AS NUMERIC), CAST(? AS NUMERIC)");
        conn.exec(
            QStringLiteral("UPDATE %1 SET CKPrice = v.Price, CKAmount = v.Amount FROM "
                           "(SELECT CAST(? AS INTEGER) AS SerialNo, CAST(? AS NUMERIC) AS "
                           "Price, CAST(? AS NUMERIC) AS Amount%2) v WHERE %1.OrderNo = ? "
                           "AND %1.SerialNo = v.SerialNo")
                .arg(detailTable, QString(QStringLiteral(" UNION ALL ") + row).repeated(count - 1)),
            binds);
    }
}

// The lines moved at their Price, a shortage refused naming the goods.
StockMovementResult movedOrRefused(Session& s, const QString& storeNo, const RecordSet& lines,
                                   int inOutFlag, bool changeCostPrice, bool readCosts)
{
    StockMovementResult result =
        moveLines(s, lines, storeNo, inOutFlag, changeCostPrice, LineCost::Price, readCosts);
    // A shortage is refused with NegativeStock, naming the goods the movement reported.
    if (result.shortage)
        throw Refusal(Refused::NegativeStock, {result.goodsName});
    return result;
}

} // namespace

void RunUpdateCKStock(Session& s, const RecordSet& master, const RecordSet& lines, int inOutFlag,
                      bool changeCostPrice)
{
    // The store is taken from the master's first row, and no costs are read back.
    movedOrRefused(s, textOf(master, 0, "StoreNo"), lines, inOutFlag, changeCostPrice, false);
}

void MoveStoreStock(Session& s, const QString& storeNo, const RecordSet& lines, int inOutFlag,
                    bool lockGoods)
{
    // `lockGoods` is passed on as the readCosts argument of the stock posting.
    movedOrRefused(s, storeNo, lines, inOutFlag, false, lockGoods);
}

void PostDeliveryAtCost(Session& s, const RecordSet& master, const RecordSet& lines, int inOutFlag)
{
    // The stock is moved with costs read back; each line is then valued at the cost reported for
    // its goods. The line amount is rounded to cents, and the master's CKAmount is the sum of
    // those rounded amounts. Example: cost 2.333333 and quantity 3 give 6.999999, stored as 7.00.
    const QString orderNo = textOf(master, 0, "OrderNo");
    const StockMovementResult result =
        movedOrRefused(s, textOf(master, 0, "StoreNo"), lines, inOutFlag, false, true);
    QList<QVariantList> lineCosts;
    Decimal total;
    for (int row : filledRows(lines, QStringLiteral("GoodsNo"))) {
        const Decimal cost = result.costs.value(textOf(lines, row, "GoodsNo"));
        const Decimal amount = (cost * decimalOf(lines, row, "Quantity")).rounded(2);
        total += amount;
        lineCosts << QVariantList{lines.value(row, QStringLiteral("SerialNo")), cost.toVariant(),
                                  amount.toVariant()};
    }
    // Line costs are matched to the stored detail rows by each line's SerialNo.
    writeLineCosts(s.conn, QStringLiteral("CKXSCheckDetail"), orderNo, lineCosts);
    if (s.conn.execAffected(QStringLiteral("UPDATE CKXSCheck SET CKAmount = ? WHERE OrderNo = ?"),
                            {total.toVariant(), orderNo}) != 1)
        throw Refusal(Refused::DocumentGoneNamed, {orderNo});
}

void PostLinesToStock(Session& s, const RecordSet& lines, const QString& storeNo, int inOutFlag,
                      bool changeCostPrice, LineCost cost)
{
    // Unlike movedOrRefused, a shortage here is refused with NegativeStockOnHand, which also
    // reports the quantity still available.
    const StockMovementResult result =
        moveLines(s, lines, storeNo, inOutFlag, changeCostPrice, cost);
    if (result.shortage)
        throw Refusal(Refused::NegativeStockOnHand,
                      {result.goodsName, result.availableQty.toString()});
}

void SetLastBuyPrice(Connection& conn, const RecordSet& lines, const QDate& date)
{
    // Each goods takes the price of its last line; the goods rows are locked
    // already by the receipt's cost posting.
    QMap<QString, Decimal> lastPrices;
    // QMap::insert replaces an existing key, so the goods' last filled line wins; for example
    // lines at 5.00 and then 6.00 leave 6.00. The same statement also sets LastBuyDate to `date`.
    for (int row : filledRows(lines, QStringLiteral("GoodsNo")))
        lastPrices.insert(textOf(lines, row, "GoodsNo"), decimalOf(lines, row, "Price"));
    WriteGoodsDecimals(conn, QStringLiteral("LastBuyPrice"), lastPrices,
                       QStringLiteral("LastBuyDate = ?"), {date});
}

void RunOrderFinish(Connection& conn, const RecordSet& lines, bool add, OrderKey key, int jxFlag)
{
    // With OwnLine the lines are the order's own lines; otherwise each line names the order line
    // it came from through RelatedOrderNo and OrderSerialNo.
    const bool ownLine = key == OrderKey::OwnLine;
    const char* orderColumn = ownLine ? "OrderNo" : "RelatedOrderNo";
    const char* serialColumn = ownLine ? "SerialNo" : "OrderSerialNo";
    QList<LineQuantity> items;
    for (int row : filledRows(lines, QStringLiteral("GoodsNo"))) {
        const QString orderNo = textOf(lines, row, orderColumn);
        if (!orderNo.isEmpty()) // a line entered by hand fulfils no order
            items << LineQuantity{orderNo, lines.value(row, QLatin1String(serialColumn)).toInt(),
                                  decimalOf(lines, row, "Quantity")};
    }
    sortByLine(items);
    // A StateChanged database error is reported as a Refusal naming the order line; any other
    // database error propagates unchanged.
    for (const LineQuantity& item : items) {
        try {
            P_UpdateJXOrderFinishi(conn, item.orderNo, item.serialNo, item.quantity, add, jxFlag);
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::StateChanged)
                throw;
            throw Refusal(Refused::OrderLineGone, {item.orderNo, QString::number(item.serialNo)});
        }
    }
}

void AddReturnQty(Connection& conn, TradeSide side, const RecordSet& lines, bool add)
{
    QList<LineQuantity> items;
    for (int row : filledRows(lines, QStringLiteral("GoodsNo"))) {
        // Here the order link is read from RelateOrderNo and OrderSerialNo, and the quantity is
        // signed by `add`.
        const QString orderNo = textOf(lines, row, "RelateOrderNo");
        if (!orderNo.isEmpty())
            items << LineQuantity{orderNo,
                                  lines.value(row, QStringLiteral("OrderSerialNo")).toInt(),
                                  signedAmount(decimalOf(lines, row, "Quantity"), add)};
    }
    addReturnQuantities(conn, orderLinesOf(side).orders, items);
}

void AddReturnQtyViaReturnOrder(Connection& conn, TradeSide side, const RecordSet& lines, bool add)
{
    const OrderLines tables = orderLinesOf(side);
    QList<LineQuantity> items;
    for (int row : filledRows(lines, QStringLiteral("GoodsNo"))) {
        const QString returnOrderNo = textOf(lines, row, "RelatedOrderNo");
        if (returnOrderNo.isEmpty())
            continue;
        const int returnSerialNo = lines.value(row, QStringLiteral("OrderSerialNo")).toInt();
        // Each line points at a return-order line, and that line gives the original order line
        // whose ReturnQty grows. A missing return-order line is refused.
        SqlRows returned = conn.exec(QStringLiteral("SELECT RelateOrderNo, OrderSerialNo FROM %1 "
                                                    "WHERE OrderNo = ? AND SerialNo = ?")
                                         .arg(QLatin1String(tables.returnOrders)),
                                     {returnOrderNo, returnSerialNo});
        if (!returned.next())
            throw Refusal(Refused::OrderLineGone, {returnOrderNo, QString::number(returnSerialNo)});
        const QString orderNo = returned.value(0).toString().trimmed();
        if (!orderNo.isEmpty()) // a return order not drawn from an order returns no order line
            items << LineQuantity{orderNo, returned.value(1).toInt(),
                                  signedAmount(decimalOf(lines, row, "Quantity"), add)};
    }
    addReturnQuantities(conn, tables.orders, items);
}

SourceOrderState GetSourceOrderState(Connection& conn, const QString& documentTable,
                                     const QString& orderTable, const QString& orderNo)
{
    // Both names are checked against their own short lists before they are placed into the SQL.
    const QString documents = whitelisted(documentTable, {"CKJHCheck", "CKXSCheck"}, "table");
    const QString orders =
        whitelisted(orderTable, {"JHOrder", "JHReOrder", "XSOrder", "XSReOrder"}, "table");
    // The LEFT JOIN with COALESCE makes a document whose BillOrderNo names no order report finish
    // and stop as false. A missing document gives a default-constructed state.
    SqlRows q =
        conn.exec(QStringLiteral("SELECT COALESCE(a.CheckFlag, 0), COALESCE(b.FinishFlag, 0), "
                                 "COALESCE(b.StopFlag, 0) FROM %1 a LEFT JOIN %2 b ON b.OrderNo = "
                                 "a.BillOrderNo WHERE a.OrderNo = ?")
                      .arg(documents, orders),
                  {orderNo});
    if (!q.next())
        return {};
    return {q.value(0).toInt() == 1, q.value(1).toInt() == 1, q.value(2).toInt() == 1};
}

// The bill must be created with these calls before its lines: the line calls need the number
// returned here, and they fail with DocumentGoneNamed when the master is absent.
QString InsertPurchaseReceipt(Session& s, const RecordSet& orderMaster, OrderKind kind,
                              const QString& memo)
{
    return insertGoodsBill(s, PurchaseReceiptBill, orderMaster, kind, memo);
}

void InsertPurchaseReceiptLines(Connection& conn, const RecordSet& orderLines,
                                const QString& receiptNo, OrderKind kind)
{
    insertGoodsBillLines(conn, PurchaseReceiptBill, orderLines, receiptNo, kind);
}

QString InsertSalesDelivery(Session& s, const RecordSet& orderMaster, OrderKind kind,
                            const QString& memo)
{
    return insertGoodsBill(s, SalesDeliveryBill, orderMaster, kind, memo);
}

void InsertSalesDeliveryLines(Connection& conn, const RecordSet& orderLines,
                              const QString& deliveryNo, OrderKind kind)
{
    insertGoodsBillLines(conn, SalesDeliveryBill, orderLines, deliveryNo, kind);
}

QString InsertPayment(Session& s, const GeneratedPayment& payment)
{
    return insertMoneyBill(s, PaymentBill, payment.supplierNo, payment);
}

QString InsertReceipt(Session& s, const GeneratedReceipt& receipt)
{
    return insertMoneyBill(s, ReceiptBill, receipt.clientNo, receipt);
}

void InsertPaymentLine(Connection& conn, const QString& paymentNo, const QString& settledNo,
                       Decimal amount, const QString& memo)
{
    insertMoneyLine(conn, PaymentBill, paymentNo, settledNo, amount, memo);
}

void InsertReceiptLine(Connection& conn, const QString& receiptNo, const QString& settledNo,
                       Decimal amount, const QString& memo)
{
    insertMoneyLine(conn, ReceiptBill, receiptNo, settledNo, amount, memo);
}

// Only a stored value of 1 counts as set; NULL reads as 0 and therefore as not set.
bool DocFlagIsSet(Connection& conn, const QString& table, const QString& column,
                  const QString& orderNo)
{
    return GetDocField(conn, table, column, orderNo).toInt() == 1;
}

QVariant GetDocField(Connection& conn, const QString& table, const QString& column,
                     const QString& orderNo)
{
    // Both the column and the table pass their whitelists before the query is built.
    return conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo = ?")
                           .arg(readableColumn(column), documentTable(table)),
                       {orderNo});
}

void SetDocField(Connection& conn, const QString& table, const QString& orderNo,
                 const QVariant& value, const QString& column)
{
    // Blank text is stored as NULL. Exactly one document row must change, or the call is refused
    // with DocumentGoneNamed.
    const QVariant stored =
        value.isNull() || value.toString().trimmed().isEmpty() ? QVariant() : value;
    if (conn.execAffected(QStringLiteral("UPDATE %1 SET %2 = ? WHERE OrderNo = ?")
                              .arg(documentTable(table), writableColumn(column)),
                          {stored, orderNo}) != 1)
        throw Refusal(Refused::DocumentGoneNamed, {orderNo});
}

bool FollowerFlagIsSet(Connection& conn, const QString& table, const QString& column,
                       const QString& sourceNo)
{
    // True when any follower generated from `sourceNo` has the flag at 1; a NULL flag counts as 0.
    return conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE BillOrderNo = ? AND COALESCE(%2, "
                                       "0) = 1")
                            .arg(followerTable(table), flagColumn(column)),
                        {sourceNo});
}

namespace
{

// Whether the document was drawn from a source and the source's link column
// names it on an audited source meeting `condition`.
bool findFollower(Connection& conn, const QString& keyColumn, const QString& table,
                  const QString& documentTable, const QString& orderNo, const char* condition)
{
    // The link column, the source table and the follower table are all whitelisted before either
    // query runs.
    const QString key = linkColumn(keyColumn);
    const QString sources = ::documentTable(table);
    const QString source =
        conn.scalar(QStringLiteral("SELECT BillOrderNo FROM %1 WHERE OrderNo = ?")
                        .arg(followerTable(documentTable)),
                    {orderNo})
            .toString()
            .trimmed();
    // A document with no BillOrderNo was not drawn from a source, so the second query is skipped.
    if (source.isEmpty())
        return false;
    return conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND COALESCE(CheckFlag, 0) "
                                       "= 1 AND %3")
                            .arg(sources, key, QLatin1String(condition)),
                        {orderNo});
}

} // namespace

bool FindStockFollower(Connection& conn, const QString& keyColumn, const QString& table,
                       const QString& documentTable, const QString& orderNo)
{
    // A stock follower is one whose audited source has SettleTypeFlag 1 or 3.
    return findFollower(conn, keyColumn, table, documentTable, orderNo, "SettleTypeFlag IN (1, 3)");
}

bool FindPaidFollower(Connection& conn, const QString& keyColumn, const QString& table,
                      const QString& documentTable, const QString& orderNo)
{
    // A paid follower is one whose audited source has CollateType 1, with NULL read as 0.
    return findFollower(conn, keyColumn, table, documentTable, orderNo,
                        "COALESCE(CollateType, 0) = 1");
}
