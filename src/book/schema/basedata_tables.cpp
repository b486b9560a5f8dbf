/*
 * Describes the partner, staff, store, expense and settlement-account tables as TableDefs in their
 * newest form. Tables whose own since is BaseDataVersion appear whole in schema version 3.
 * JBStore, JBClient, JBSupplier and JBOrgan keep their unwrapped columns from version 1 and get
 * each column wrapped in added through ALTER TABLE in version 3. Small helpers give uniform column
 * shapes, and partnerTables returns the tables ordered so each foreign key's target is created
 * first.
 */
#include "book/schema/tables.h"

namespace
{

// The schema version in which every table and column of this file that is tagged with it appears.
constexpr int BaseDataVersion = 3;

ColumnDef added(ColumnDef column)
{
    return since(std::move(column), BaseDataVersion);
}

// A reference to another table's key; null when nothing is chosen.
ColumnDef reference(const QString& name)
{
    return citext(name, 20);
}

// A small choice stored as a number (price level, reckoning type, ...).
ColumnDef choice(const QString& name)
{
    // Not null with default 0, so existing rows get 0 when the column arrives by ALTER TABLE and
    // inserts may leave it out.
    return {name, ColumnType::Integer, 0, true, QStringLiteral("0")};
}

ForeignKeyDef refersTo(const QString& column, const QString& table, const QString& keyColumn)
{
    return {{column}, table, {keyColumn}};
}

// A category table: key, code, name, the parent's key ("0" at the top) and the
// path code (the parent's path followed by the row's own key).
TableDef categoryTable(const QString& table, const QString& keyColumn, const QString& codeColumn,
                       const QString& nameColumn, const QList<ColumnDef>& more = {})
{
    // ParentNo carries no foreign key, so the top-level value "0" needs no matching row.
    TableDef def{table,
                 {key(keyColumn), citext(codeColumn, 30), citext(nameColumn, 100),
                  reference(QStringLiteral("ParentNo")), text(QStringLiteral("AutoCode"), 200)},
                 {keyColumn}};
    def.columns += more;
    // Path codes chain keys: a child with key 11110005 under a top row with path 11110001 has path
    // 1111000111110005.
    def.indexes = {{QStringLiteral("AutoCode")}};
    // The whole table appears in version 3, so its columns need no added.
    def.since = BaseDataVersion;
    return def;
}

// Contact columns shared by clients and suppliers.
QList<ColumnDef> contactColumns()
{
    QList<ColumnDef> columns;
    // Six 50-character and four 200-character text columns, all from version 3.
    for (const char* name : {"TelePhone", "Fax", "LinkMan", "MobilePhone", "PostNo", "Email"})
        columns << added(text(QLatin1String(name), 50));
    for (const char* name : {"Address", "SendAddress", "Memo", "Url"})
        columns << added(text(QLatin1String(name), 200));
    return columns;
}

// Terms and balances shared by clients and suppliers; `running` is the current
// receivable or payable that documents move.
QList<ColumnDef> accountColumns(const QString& running, const QString& turnover,
                                const QString& turnoverCount)
{
    // Only the running balance, turnover and turnover-count names differ between clients and
    // suppliers and come from the caller. PreAmount is the opening balance the demo data writes.
    return {added(choice(QStringLiteral("PriceLevel"))),
            added(choice(QStringLiteral("AccounType"))),
            added(text(QStringLiteral("BankNo"), 20)),
            added(text(QStringLiteral("BankAccount"), 50)),
            added(decimal(QStringLiteral("PreAmount"))),
            added(decimal(running)),
            added(decimal(QStringLiteral("AdvanceAmount"))),
            added(decimal(turnover)),
            added(choice(turnoverCount)),
            added(decimal(QStringLiteral("SplusAmount")))};
}

TableDef clients()
{
    // Key, code, name, OperatorRight and StopFlag are the version 1 shape. Everything wrapped in
    // added comes in version 3, including the three columns the foreign keys start from.
    TableDef def{QStringLiteral("JBClient"),
                 {key("ClientNo"), citext("ClientCode", 30), citext("ClientName", 100),
                  text("OperatorRight"), flag("StopFlag"),
                  added(reference(QStringLiteral("TypeNo"))),
                  added(reference(QStringLiteral("EmployeeNo"))),
                  added(reference(QStringLiteral("ClientLevelNo")))},
                 {QStringLiteral("ClientNo")},
                 {{QStringLiteral("ClientCode")}},
                 {refersTo(QStringLiteral("TypeNo"), QStringLiteral("JBClientType"),
                           QStringLiteral("TypeNo")),
                  refersTo(QStringLiteral("EmployeeNo"), QStringLiteral("JBEmployee"),
                           QStringLiteral("EmployeeNo")),
                  refersTo(QStringLiteral("ClientLevelNo"), QStringLiteral("JBClientLevel"),
                           QStringLiteral("ClientLevelNo"))}};
    def.columns += contactColumns();
    def.columns << added(text(QStringLiteral("LegMan"), 50))
                << added(flag(QStringLiteral("NewFlag")))
                << added(choice(QStringLiteral("SDayMax")))
                << added(decimal(QStringLiteral("SAmountMax")));
    def.columns += accountColumns(QStringLiteral("NeedRecive"), QStringLiteral("SaleAmount"),
                                  QStringLiteral("SaleCount"));
    // Codes of the client-relationship lookups.
    for (const char* name : {"KHSoureceNo", "KHStatusNo", "CreditNo", "ClientKindNo", "IndustryNo"})
        def.columns << added(reference(QLatin1String(name)));
    def.columns << added(text(QStringLiteral("Demand")));
    return def;
}

TableDef suppliers()
{
    TableDef def{QStringLiteral("JBSupplier"),
                 {key("SupplierNo"), citext("SupplierCode", 30), citext("SupplierName", 100),
                  flag("StopFlag"), added(reference(QStringLiteral("SupplierTypeNo"))),
                  added(reference(QStringLiteral("EmployeeNo")))},
                 {QStringLiteral("SupplierNo")},
                 {{QStringLiteral("SupplierCode")}},
                 {refersTo(QStringLiteral("SupplierTypeNo"), QStringLiteral("JBSupplierType"),
                           QStringLiteral("SupplierTypeNo")),
                  refersTo(QStringLiteral("EmployeeNo"), QStringLiteral("JBEmployee"),
                           QStringLiteral("EmployeeNo"))}};
    def.columns += contactColumns();
    def.columns << added(choice(QStringLiteral("PDayMax")))
                << added(decimal(QStringLiteral("PAmountMax")));
    def.columns += accountColumns(QStringLiteral("NeedPay"), QStringLiteral("BuyAmount"),
                                  QStringLiteral("BuyCount"));
    return def;
}

TableDef employees()
{
    // The table appears whole in version 3. Of its three references, only DepartmentNo has a
    // foreign key.
    TableDef def{QStringLiteral("JBEmployee"),
                 {key("EmployeeNo"),
                  citext("EmployeeCode", 30),
                  citext("EmployeeName", 100),
                  reference("DepartmentNo"),
                  integer("Age"),
                  text("Sex", 10),
                  text("Diploma", 30),
                  date("BirthDay"),
                  date("JoinDate"),
                  text("Telephoe", 50),
                  text("Fax", 50),
                  text("IdCard", 30),
                  text("Email", 50),
                  text("MobilePhone", 50),
                  text("Duty", 50),
                  decimal("Wage"),
                  text("Memo", 200),
                  flag("CountermanFlag"),
                  flag("StopFlag"),
                  decimal("TSRate"),
                  flag("QTEmployeeFlag"),
                  reference("ShopNo"),
                  reference("ShopTemNo")},
                 {QStringLiteral("EmployeeNo")},
                 {{QStringLiteral("EmployeeCode")}},
                 {refersTo(QStringLiteral("DepartmentNo"), QStringLiteral("JBDepartMent"),
                           QStringLiteral("DepartmentNo"))}};
    def.since = BaseDataVersion;
    return def;
}

} // namespace

QList<TableDef> partnerTables()
{
    // JBStore has no since of its own: StoreNo through StopFlag date from version 1, the other
    // five columns from version 3.
    TableDef store{
        QStringLiteral("JBStore"),
        {key("StoreNo"), citext("StoreCode", 30), citext("StoreName", 100), flag("StopFlag"),
         added(text(QStringLiteral("Place"), 100)), added(decimal(QStringLiteral("LAndHeight"))),
         added(reference(QStringLiteral("EmployeeNo"))), added(text(QStringLiteral("Memo"), 200)),
         added(flag(QStringLiteral("MrpFlag")))},
        {QStringLiteral("StoreNo")},
        {{QStringLiteral("StoreCode")}},
        {refersTo(QStringLiteral("EmployeeNo"), QStringLiteral("JBEmployee"),
                  QStringLiteral("EmployeeNo"))}};

    TableDef clientLevel{QStringLiteral("JBClientLevel"),
                         {key("ClientLevelNo"), citext("LevelCode", 30), citext("LevelName", 100)},
                         {QStringLiteral("ClientLevelNo")},
                         {{QStringLiteral("LevelCode")}}};
    clientLevel.since = BaseDataVersion;

    TableDef expense{QStringLiteral("JBExpense"),
                     {key("ExpenseNo"), citext("ExpenseCode", 30), citext("ExpenseName", 100),
                      reference("TypeNo"), text("Memo", 200)},
                     {QStringLiteral("ExpenseNo")},
                     {{QStringLiteral("ExpenseCode")}},
                     {refersTo(QStringLiteral("TypeNo"), QStringLiteral("JBExpenseType"),
                               QStringLiteral("TypeNo"))}};
    expense.since = BaseDataVersion;

    // BeginAmount and Amount are the opening and current balance. TypeNo must name a JBAccountObj
    // row, which is listed before this table.
    TableDef account{QStringLiteral("JBAccountDetail"),
                     {key("AccSubjectNo"), citext("AccSubjectCode", 30),
                      citext("AccSubjectName", 100), text("BankNo", 20), reference("TypeNo"),
                      decimal("BeginAmount"), decimal("Amount"), flag("SysFlag")},
                     {QStringLiteral("AccSubjectNo")},
                     {{QStringLiteral("AccSubjectCode")}},
                     {refersTo(QStringLiteral("TypeNo"), QStringLiteral("JBAccountObj"),
                               QStringLiteral("TypeNo"))}};
    account.since = BaseDataVersion;

    TableDef inOutType{QStringLiteral("JBSTInOutType"),
                       {{QStringLiteral("STInOutTypeNo"), ColumnType::Integer, 0, true},
                        citext("Name", 50),
                        flag("InOutFlag"),
                        flag("SysFlag")},
                       {QStringLiteral("STInOutTypeNo")},
                       {{QStringLiteral("Name"), QStringLiteral("InOutFlag")}}};
    inOutType.since = BaseDataVersion;

    // JBOrgan keeps its three first columns from version 1; the seven contact columns below come
    // in version 3.
    TableDef organ{QStringLiteral("JBOrgan"),
                   {key("OrganNo"), citext("OrganCode", 20), text("OrganName", 100)},
                   {QStringLiteral("OrganNo")}};
    for (const char* name : {"Telephone", "Fax", "LegMan", "Email"})
        organ.columns << added(text(QLatin1String(name), 50));
    for (const char* name : {"Address", "Url", "Memo"})
        organ.columns << added(text(QLatin1String(name), 200));

    // Referenced tables come before the tables that refer to them.
    return {
        organ,
        categoryTable(QStringLiteral("JBDepartMent"), QStringLiteral("DepartmentNo"),
                      QStringLiteral("DepartmentCode"), QStringLiteral("DepartmentName")),
        employees(),
        store,
        categoryTable(QStringLiteral("JBClientType"), QStringLiteral("TypeNo"),
                      QStringLiteral("TypeCode"), QStringLiteral("TypeName")),
        clientLevel,
        clients(),
        categoryTable(QStringLiteral("JBSupplierType"), QStringLiteral("SupplierTypeNo"),
                      QStringLiteral("SupplierTypeCode"), QStringLiteral("SupplierTypeName")),
        suppliers(),
        // Income and payout, the two top categories every book starts with, are system rows.
        categoryTable(QStringLiteral("JBExpenseType"), QStringLiteral("TypeNo"),
                      QStringLiteral("TypeCode"), QStringLiteral("TypeName"),
                      {flag(QStringLiteral("SysFlag"))}),
        expense,
        categoryTable(QStringLiteral("JBAccountObj"), QStringLiteral("TypeNo"),
                      QStringLiteral("TypeCode"), QStringLiteral("TypeName"),
                      {text(QStringLiteral("Memo"), 200), flag(QStringLiteral("SysFlag"))}),
        account,
        inOutType,
    };
}
