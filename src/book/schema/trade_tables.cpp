/*
 * Builds the trade tables from shared helpers. master() and detail() fix the key, the link to the
 * master and the version. order(), stockBill(), moneyBill() and expenseBill() fill in one document
 * kind for the purchase or sales side. tradeTables runs each builder for purchase (JH) and then
 * sales (XS). Columns are versioned one by one through added(): the helpers stamp their own head,
 * key and state columns, and callers stamp the columns they pass. financeTables reuses the same
 * helpers for the finance bills, stamped as a whole with FinanceVersion.
 */
#include "book/schema/tables.h"

// The purchase and sales documents: orders, return orders, receipts and
// deliveries of goods, payments and receipts of money, and trade expenses. Every
// master is keyed by OrderNo, every detail by OrderNo and SerialNo.

namespace
{

// Version in which the order, payment and expense tables and the later receipt and delivery
// columns appeared.
constexpr int TradeVersion = 4;
// Version of the three finance documents, stamped through appearedIn.
constexpr int FinanceVersion = 6;

// Stamps a single column; the list overload below stamps a copy of every column it is given.
ColumnDef added(ColumnDef column)
{
    return since(std::move(column), TradeVersion);
}

QList<ColumnDef> added(QList<ColumnDef> columns)
{
    for (ColumnDef& c : columns)
        c.since = TradeVersion;
    return columns;
}

ColumnDef reference(const char* name)
{
    return citext(QLatin1String(name), 20);
}

// Holds the number of another document; text of length 30 matches the OrderNo keys but carries no
// foreign key.
ColumnDef orderNo(const char* name)
{
    return text(QLatin1String(name), 30);
}

ColumnDef amount(const char* name)
{
    return decimal(QLatin1String(name));
}

// An integer with the same fourth value as key() and flag() and a default of 0, used for type
// codes and counts.
ColumnDef number(const char* name)
{
    return {QLatin1String(name), ColumnType::Integer, 0, true, QStringLiteral("0")};
}

// Numbers the lines of one document; together with OrderNo it forms every detail key.
ColumnDef serialNo()
{
    return {QStringLiteral("SerialNo"), ColumnType::Integer, 0, true};
}

ForeignKeyDef refersTo(const QString& column, const QString& table, const QString& keyColumn)
{
    return {{column}, table, {keyColumn}};
}

// Who the document is with and who handled it.
QList<ColumnDef> headColumns(const QString& partnerColumn)
{
    // The partner column uses key()'s length of 20, like the JBClient and JBSupplier keys it
    // refers to.
    return {key(QStringLiteral("OrderNo"), 30),
            date(QStringLiteral("OrderDate")),
            key(partnerColumn),
            reference("StoreNo"),
            reference("DepartmentNo"),
            reference("EmployeeNo"),
            text(QStringLiteral("Operator"), 50),
            text(QStringLiteral("Memo"), 200)};
}

// The partner column's name doubles as the key name in the partner table, so ClientNo refers to
// JBClient.ClientNo. RePayType is not among headColumns: every caller passes its own RePayType
// column, and a new caller must too.
QList<ForeignKeyDef> headReferences(const QString& partnerColumn, const QString& partnerTable)
{
    return {
        refersTo(partnerColumn, partnerTable, partnerColumn),
        refersTo(QStringLiteral("StoreNo"), QStringLiteral("JBStore"), QStringLiteral("StoreNo")),
        refersTo(QStringLiteral("DepartmentNo"), QStringLiteral("JBDepartMent"),
                 QStringLiteral("DepartmentNo")),
        refersTo(QStringLiteral("EmployeeNo"), QStringLiteral("JBEmployee"),
                 QStringLiteral("EmployeeNo")),
        refersTo(QStringLiteral("RePayType"), QStringLiteral("JBAccountDetail"),
                 QStringLiteral("AccSubjectNo"))};
}

TableDef master(const QString& name, const QString& partnerColumn, const QString& partnerTable,
                const QList<ColumnDef>& columns)
{
    // Columns run head, then the caller's columns, then document state. Only head and state are
    // stamped here, so `columns` must already be stamped.
    TableDef def{name,
                 added(headColumns(partnerColumn)) + columns + added(documentStateColumns()),
                 {QStringLiteral("OrderNo")}};
    def.foreignKeys = headReferences(partnerColumn, partnerTable);
    // Indexes serve listing a partner's documents and searching by date.
    def.indexes = {{QStringLiteral("OrderDate")}, {partnerColumn}};
    def.since = TradeVersion;
    return def;
}

TableDef detail(const QString& masterName, const QList<ColumnDef>& columns,
                const QList<ForeignKeyDef>& references)
{
    // The detail takes the master's name plus "Detail". Only OrderNo and SerialNo are stamped
    // here, so `columns` must come in stamped.
    TableDef def{masterName + QStringLiteral("Detail"),
                 QList<ColumnDef>{added(key(QStringLiteral("OrderNo"), 30)), added(serialNo())} +
                     columns,
                 {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
    // The link to the master goes first, ahead of the caller's references.
    def.foreignKeys = QList<ForeignKeyDef>{refersTo(QStringLiteral("OrderNo"), masterName,
                                                    QStringLiteral("OrderNo"))} +
                      references;
    def.since = TradeVersion;
    return def;
}

ForeignKeyDef goodsReference()
{
    return refersTo(QStringLiteral("GoodsNo"), QStringLiteral("JBGoods"),
                    QStringLiteral("GoodsNo"));
}

// Price, discount, tax and the unit the line was entered in.
QList<ColumnDef> priceColumns(const char* baseAmount)
{
    // `baseAmount` sits between the discount and the tax, for example BuyAmount on purchase lines
    // and SaleAmount on sales lines.
    return {amount("OrigPrice"),
            amount("Price"),
            amount("DisCount"),
            amount(baseAmount),
            amount("TaxRate"),
            amount("TaxAmount"),
            amount("Amount"),
            text(QStringLiteral("Unit"), 20),
            text(QStringLiteral("MixUnit"), 40),
            amount("UnitRate"),
            amount("UnitQuantity"),
            amount("UnitPrice")};
}

// An order or return order of goods with its settlement choice and the
// documents its audit generated.
QList<TableDef> order(const QString& name, bool isReturn, bool sales)
{
    // The side decides the partner: sales documents refer to JBClient by ClientNo, purchases to
    // JBSupplier by SupplierNo.
    const QString partner = sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
    const QString partnerTable = sales ? QStringLiteral("JBClient") : QStringLiteral("JBSupplier");
    QList<ColumnDef> head;
    // Only forward orders have a delivery date. For JHOrder the head becomes DeliveryDate,
    // SettleTypeFlag, PreAmount, RePayType, Amount, BuyAmount, TaxAmount, FinishFlag, StopFlag,
    // CKJHCheckOrderNO and JHPayOrderNO.
    if (!isReturn)
        head << date(QStringLiteral("DeliveryDate"));
    head << number("SettleTypeFlag") << amount("PreAmount") << reference("RePayType")
         << amount("Amount") << amount(sales ? "SaleAmount" : "BuyAmount") << amount("TaxAmount");
    // Only sales heads carry CKAmount.
    if (sales)
        head << amount("CKAmount");
    head << flag(QStringLiteral("FinishFlag")) << flag(QStringLiteral("StopFlag"))
         << orderNo(sales ? "CKXSCheckOrderNO" : "CKJHCheckOrderNO")
         << orderNo(sales ? "XSReceiveOrderNO" : "JHPayOrderNO");
    // A return order also records ReturnOrderNo; XSReOrder thus drops DeliveryDate but gains
    // CKAmount and ReturnOrderNo.
    if (isReturn)
        head << orderNo("ReturnOrderNo");

    // GoodsNo uses key() here rather than a nullable reference. OutStoreQty or InStoreQty and
    // ReturnQty follow Quantity.
    QList<ColumnDef> lines{key(QStringLiteral("GoodsNo")), amount("Quantity"),
                           amount(sales ? "OutStoreQty" : "InStoreQty"), amount("ReturnQty")};
    lines += priceColumns(sales ? "SaleAmount" : "BuyAmount");
    if (sales)
        lines << amount("CKAmount");
    lines << reference("StoreNo") << text(QStringLiteral("Memo"), 200);
    // Return lines name the order line they return by RelateOrderNo and OrderSerialNo.
    if (isReturn)
        lines << orderNo("RelateOrderNo") << integer(QStringLiteral("OrderSerialNo"));
    // The detail is built first, but the returned list puts the master ahead of it.
    TableDef lineTable =
        detail(name, added(lines),
               {goodsReference(), refersTo(QStringLiteral("StoreNo"), QStringLiteral("JBStore"),
                                           QStringLiteral("StoreNo"))});
    lineTable.indexes = {{QStringLiteral("GoodsNo")}};
    return {master(name, partner, partnerTable, added(head)), lineTable};
}

// A receipt or delivery of goods (CKJHCheck, CKXSCheck). Their first columns
// date from the first version of the book.
QList<TableDef> stockBill(const QString& name, bool sales)
{
    const QString partner = sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
    const QString partnerTable = sales ? QStringLiteral("JBClient") : QStringLiteral("JBSupplier");
    // These nine columns keep the default version; the table itself gets no since, unlike tables
    // built with master().
    TableDef head{name,
                  {key(QStringLiteral("OrderNo"), 30), date(QStringLiteral("OrderDate")),
                   key(partner), citext(QStringLiteral("StoreNo"), 20),
                   text(QStringLiteral("Operator"), 50), text(QStringLiteral("Memo"), 200),
                   flag(QStringLiteral("CheckFlag")), text(QStringLiteral("CheckMan"), 50),
                   dateTime(QStringLiteral("CheckDate"))},
                  {QStringLiteral("OrderNo")}};
    // Appended after the original columns and stamped with TradeVersion. The RePayType,
    // DepartmentNo and EmployeeNo that headReferences needs are all here.
    head.columns += added(
        {reference("DepartmentNo"), reference("EmployeeNo"), number("InOutTypeNo"),
         orderNo("BillOrderNo"), amount("PayAmount"), amount("AdjustAmount"), amount("Amount"),
         amount("CKAmount"), amount("PatchAmount"), flag(QStringLiteral("CollateType")),
         reference("RePayType"), number("RecordCount"), flag(QStringLiteral("RedFlag")),
         text(QStringLiteral("RedMan"), 50), dateTime(QStringLiteral("RedDate")),
         flag(QStringLiteral("HasRed")), orderNo(sales ? "XSReceiveOrderNo" : "JHPayOrderNo")});
    head.foreignKeys = headReferences(partner, partnerTable);
    // BillOrderNo is indexed alongside the date to find bills by their number in that column.
    head.indexes = {{QStringLiteral("OrderDate")}, {QStringLiteral("BillOrderNo")}};

    TableDef lines{name + QStringLiteral("Detail"),
                   {key(QStringLiteral("OrderNo"), 30), serialNo(), key(QStringLiteral("GoodsNo")),
                    decimal(QStringLiteral("Quantity")), decimal(QStringLiteral("Price")),
                    decimal(QStringLiteral("Amount"))},
                   {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
    // Later line columns, stamped and appended after the six original ones; RelatedOrderNo,
    // indexed below, links a line to an order line.
    lines.columns +=
        added({amount("OrigPrice"), amount("DisCount"), amount(sales ? "SaleAmount" : "BuyAmount"),
               amount("TaxRate"), amount("TaxAmount"), amount("CKPrice"), amount("CKAmount"),
               amount("PatchPrice"), amount("PatchAmount"), text(QStringLiteral("Unit"), 20),
               text(QStringLiteral("MixUnit"), 40), amount("UnitRate"), amount("UnitQuantity"),
               amount("UnitPrice"), orderNo("RelatedOrderNo"),
               integer(QStringLiteral("OrderSerialNo")), text(QStringLiteral("Memo"), 200)});
    lines.foreignKeys = {refersTo(QStringLiteral("OrderNo"), name, QStringLiteral("OrderNo")),
                         goodsReference()};
    lines.indexes = {{QStringLiteral("GoodsNo")}, {QStringLiteral("RelatedOrderNo")}};
    return {head, lines};
}

// A payment to a supplier or a receipt from a client, settling documents line by line.
QList<TableDef> moneyBill(const QString& name, bool sales)
{
    const QString partner = sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
    const QString partnerTable = sales ? QStringLiteral("JBClient") : QStringLiteral("JBSupplier");
    // The head adds how the money was paid, the total, the adjustment, the remaining amount and
    // the number of settled lines.
    TableDef head =
        master(name, partner, partnerTable,
               added({number("PayType"), reference("RePayType"), text(QStringLiteral("BankNo"), 50),
                      amount("Amount"), amount("TAdjustAmount"), amount("LastAmount"),
                      number("RecordCount"), orderNo("BillOrderNo")}));
    // A settlement line names the settled document by PayOrderNo and carries no foreign key beyond
    // its master.
    TableDef lines = detail(name,
                            added({orderNo("PayOrderNo"), amount("NowCollated"), amount("Adjust"),
                                   amount("Amount"), text(QStringLiteral("Memo"), 200)}),
                            {});
    // The index finds the payments or receipts that settled a given document.
    lines.indexes = {{QStringLiteral("PayOrderNo")}};
    return {head, lines};
}

// A purchase or sales expense, paid or gathered at once or settled later.
QList<TableDef> expenseBill(const QString& name, bool sales)
{
    const QString partner = sales ? QStringLiteral("ClientNo") : QStringLiteral("SupplierNo");
    const QString partnerTable = sales ? QStringLiteral("JBClient") : QStringLiteral("JBSupplier");
    // CollateType and the payment or receipt number record how the expense was settled.
    TableDef head = master(
        name, partner, partnerTable,
        added({number("ExpenseType"), flag(QStringLiteral("CollateType")), reference("RePayType"),
               amount("Amount"), amount("PayAmount"), amount("AdjustAmount"),
               orderNo(sales ? "XSReceiveOrderNO" : "JHPayOrderNO")}));
    // Each line names an expense item in JBExpense.
    TableDef lines = detail(
        name, added({reference("ExpenseNo"), amount("Amount"), text(QStringLiteral("Memo"), 200)}),
        {refersTo(QStringLiteral("ExpenseNo"), QStringLiteral("JBExpense"),
                  QStringLiteral("ExpenseNo"))});
    return {head, lines};
}

} // namespace

QList<TableDef> tradeTables()
{
    QList<TableDef> tables;
    // Purchase comes first, then sales. Each pass yields five master and detail pairs, for example
    // JHOrder, JHReOrder, CKJHCheck, JHPay and JHExpense, making twenty tables, each master ahead
    // of its detail.
    for (bool sales : {false, true}) {
        const QString side = sales ? QStringLiteral("XS") : QStringLiteral("JH");
        tables += order(side + QStringLiteral("Order"), false, sales);
        tables += order(side + QStringLiteral("ReOrder"), true, sales);
        tables +=
            stockBill(sales ? QStringLiteral("CKXSCheck") : QStringLiteral("CKJHCheck"), sales);
        tables += moneyBill(sales ? QStringLiteral("XSReceive") : QStringLiteral("JHPay"), sales);
        tables += expenseBill(side + QStringLiteral("Expense"), sales);
    }
    return tables;
}

namespace
{

// A finance document: an account paying expense items (CWExpense), receiving
// income items (CWInCome), or money moving between accounts (CWBank).
QList<TableDef> financeBill(const QString& name, bool betweenAccounts)
{
    // Same head as the stock movements, without any store or partner column.
    QList<ColumnDef> head{key(QStringLiteral("OrderNo"), 30),
                          date(QStringLiteral("OrderDate")),
                          reference("DepartmentNo"),
                          reference("EmployeeNo"),
                          text(QStringLiteral("Operator"), 50),
                          text(QStringLiteral("Memo"), 200),
                          amount("Amount")};
    QList<ForeignKeyDef> headKeys{
        refersTo(QStringLiteral("DepartmentNo"), QStringLiteral("JBDepartMent"),
                 QStringLiteral("DepartmentNo")),
        refersTo(QStringLiteral("EmployeeNo"), QStringLiteral("JBEmployee"),
                 QStringLiteral("EmployeeNo"))};
    const QString accounts = QStringLiteral("JBAccountDetail");
    const QString accountKey = QStringLiteral("AccSubjectNo");
    // A paying or receiving bill names its single account in the head.
    if (!betweenAccounts) {
        head << reference("RePayType");
        headKeys << refersTo(QStringLiteral("RePayType"), accounts, accountKey);
    }
    TableDef master{name, head + documentStateColumns(), {QStringLiteral("OrderNo")}};
    master.foreignKeys = headKeys;
    master.indexes = {{QStringLiteral("OrderDate")}};

    QList<ColumnDef> lineColumns{key(QStringLiteral("OrderNo"), 30), serialNo()};
    QList<ForeignKeyDef> lineKeys{
        refersTo(QStringLiteral("OrderNo"), name, QStringLiteral("OrderNo"))};
    // A transfer names both accounts on each line, OutRePayType and InRePayType, both referring to
    // JBAccountDetail.AccSubjectNo.
    if (betweenAccounts) {
        lineColumns << reference("OutRePayType") << reference("InRePayType");
        lineKeys << refersTo(QStringLiteral("OutRePayType"), accounts, accountKey)
                 << refersTo(QStringLiteral("InRePayType"), accounts, accountKey);
    } else {
        // Both expense and income lines refer to JBExpense for their item.
        lineColumns << reference("ExpenseNo");
        lineKeys << refersTo(QStringLiteral("ExpenseNo"), QStringLiteral("JBExpense"),
                             QStringLiteral("ExpenseNo"));
    }
    lineColumns << amount("Amount") << text(QStringLiteral("Memo"), 200);
    TableDef lines{name + QStringLiteral("Detail"),
                   lineColumns,
                   {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
    lines.foreignKeys = lineKeys;
    // Every table and column is stamped with FinanceVersion, replacing any earlier since.
    return appearedIn({master, lines}, FinanceVersion);
}

} // namespace

QList<TableDef> financeTables()
{
    // Two account bills with expense or income lines, then the transfer between accounts.
    return financeBill(QStringLiteral("CWExpense"), false) +
           financeBill(QStringLiteral("CWInCome"), false) +
           financeBill(QStringLiteral("CWBank"), true);
}
