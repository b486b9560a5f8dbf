/*
 * Describes the stock tables: the current stock per store and goods, then the stock documents,
 * each a master keyed by OrderNo with a detail table named after it plus "Detail". movement()
 * builds most documents from a list of store columns and extra header columns, while
 * costAdjustment() and stocktaking() build their own layouts. appearedIn stamps every one of these
 * tables and columns with MovementVersion or StocktakingVersion. stockTables adds a few foreign
 * keys to the returned masters afterwards and keeps each master ahead of the tables that refer to
 * it.
 */
#include "book/schema/tables.h"

namespace
{

// Version of the movement documents, the cost adjustment and CKCurrStore's LoseQty column.
constexpr int MovementVersion = 6;
// Version of the three stocktaking bills, one later than the movements.
constexpr int StocktakingVersion = 7;

// Takes a plain C string so the store and partner names in the lists below can be passed as
// literals. The length of 20 matches key()'s default, the type of the StoreNo, GoodsNo and similar
// keys referred to.
ColumnDef reference(const char* name)
{
    return citext(QLatin1String(name), 20);
}

// Single-column foreign key from `column` to `key` of `table`.
ForeignKeyDef refersTo(const char* column, const char* table, const char* key)
{
    return {{QLatin1String(column)}, QLatin1String(table), {QLatin1String(key)}};
}

// A stock movement document: its stores (`stores`, each referring to JBStore),
// the further header columns, and lines of goods with their quantity and cost.
QList<TableDef> movement(const QString& name, const QList<const char*>& stores,
                         const QList<ColumnDef>& extraHead, bool pricedLines)
{
    // OrderNo uses length 30, and the detail's OrderNo below must use the same length to refer to
    // it.
    QList<ColumnDef> head{key(QStringLiteral("OrderNo"), 30),
                          date(QStringLiteral("OrderDate")),
                          reference("DepartmentNo"),
                          reference("EmployeeNo"),
                          text(QStringLiteral("Operator"), 50),
                          text(QStringLiteral("Memo"), 200),
                          decimal(QStringLiteral("CKAmount"))};
    // Department and employee references come on every movement master; store references are added
    // per name in `stores`.
    QList<ForeignKeyDef> headKeys{refersTo("DepartmentNo", "JBDepartMent", "DepartmentNo"),
                                  refersTo("EmployeeNo", "JBEmployee", "EmployeeNo")};
    // Each store name adds both a column and its foreign key to JBStore.StoreNo. For CKMove,
    // {"OutStoreNo", "InStoreNo"} gives two columns, both referring to JBStore.
    for (const char* store : stores) {
        head << reference(store);
        headKeys << refersTo(store, "JBStore", "StoreNo");
    }
    // Columns run fixed head, then stores, then extraHead, then the audit and red-flush state, so
    // the store columns follow CKAmount.
    TableDef master{name, head + extraHead + documentStateColumns(), {QStringLiteral("OrderNo")}};
    master.foreignKeys = headKeys;
    master.indexes = {{QStringLiteral("OrderDate")}};

    // The keys are OrderNo, which refers back to the master, and SerialNo, which numbers the lines
    // within one document.
    QList<ColumnDef> lineColumns{key(QStringLiteral("OrderNo"), 30),
                                 {QStringLiteral("SerialNo"), ColumnType::Integer, 0, true},
                                 reference("GoodsNo"),
                                 decimal(QStringLiteral("Quantity")),
                                 decimal(QStringLiteral("CKPrice")),
                                 decimal(QStringLiteral("CKAmount")),
                                 text(QStringLiteral("Memo"), 200)};
    // Only CKMove passes true, adding the selling price and the unit the line was entered in.
    if (pricedLines)
        lineColumns << decimal(QStringLiteral("Price")) << decimal(QStringLiteral("Amount"))
                    << text(QStringLiteral("Unit"), 20) << decimal(QStringLiteral("UnitRate"))
                    << decimal(QStringLiteral("UnitQuantity"))
                    << text(QStringLiteral("MixUnit"), 40);
    TableDef lines{name + QStringLiteral("Detail"),
                   lineColumns,
                   {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
    // The first foreign key ties each line to its master by OrderNo, so the master must be created
    // first.
    lines.foreignKeys = {{{QStringLiteral("OrderNo")}, name, {QStringLiteral("OrderNo")}},
                         refersTo("GoodsNo", "JBGoods", "GoodsNo")};
    lines.indexes = {{QStringLiteral("GoodsNo")}};
    // appearedIn overwrites since on every table and column, so a since set before this call is
    // lost. The list keeps the master first, which is why callers reach it with first().
    return appearedIn({master, lines}, MovementVersion);
}

// The cost-adjusting bill: per goods its cost before (CKOPrice) and after
// (CkNPrice), and, kept by its audit, the costs of the delivery lines it re-costed,
// so that its un-audit puts them back exactly.
QList<TableDef> costAdjustment()
{
    // The master holds Amount where movements hold CKAmount, and it gets no OrderDate index.
    TableDef master{QStringLiteral("CKAdjustPc"),
                    QList<ColumnDef>{key(QStringLiteral("OrderNo"), 30),
                                     date(QStringLiteral("OrderDate")), reference("DepartmentNo"),
                                     reference("EmployeeNo"), text(QStringLiteral("Operator"), 50),
                                     text(QStringLiteral("Memo"), 200),
                                     decimal(QStringLiteral("Amount"))} +
                        documentStateColumns(),
                    {QStringLiteral("OrderNo")}};
    master.foreignKeys = {refersTo("DepartmentNo", "JBDepartMent", "DepartmentNo"),
                          refersTo("EmployeeNo", "JBEmployee", "EmployeeNo")};
    // Each line carries both costs of one goods, CKOPrice before and CkNPrice after, alongside
    // Price and Amount.
    TableDef lines{QStringLiteral("CKAdjustPcDetail"),
                   {key(QStringLiteral("OrderNo"), 30),
                    {QStringLiteral("SerialNo"), ColumnType::Integer, 0, true},
                    reference("GoodsNo"),
                    decimal(QStringLiteral("Quantity")),
                    decimal(QStringLiteral("CKOPrice")),
                    decimal(QStringLiteral("CkNPrice")),
                    decimal(QStringLiteral("Price")),
                    decimal(QStringLiteral("Amount")),
                    text(QStringLiteral("Memo"), 200)},
                   {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
    lines.foreignKeys = {
        {{QStringLiteral("OrderNo")}, QStringLiteral("CKAdjustPc"), {QStringLiteral("OrderNo")}},
        refersTo("GoodsNo", "JBGoods", "GoodsNo")};
    // One row per re-costed line, named by LineOrderNo and LineSerialNo. The three-part key stores
    // a line at most once per adjustment bill. OldCKPrice and OldCKAmount are the values an
    // un-audit writes back.
    TableDef recosted{
        QStringLiteral("CKAdjustPcLine"),
        {key(QStringLiteral("OrderNo"), 30),
         key(QStringLiteral("LineOrderNo"), 30),
         {QStringLiteral("LineSerialNo"), ColumnType::Integer, 0, true},
         decimal(QStringLiteral("OldCKPrice")),
         decimal(QStringLiteral("OldCKAmount"))},
        {QStringLiteral("OrderNo"), QStringLiteral("LineOrderNo"), QStringLiteral("LineSerialNo")}};
    // The only foreign key ties each row to its adjustment bill.
    recosted.foreignKeys = {
        {{QStringLiteral("OrderNo")}, QStringLiteral("CKAdjustPc"), {QStringLiteral("OrderNo")}}};
    // All three tables, master first, appear with the movement documents in version 6.
    return appearedIn({master, lines, recosted}, MovementVersion);
}

// The stocktaking bills of one store: the count of the first method (CKCheck),
// the whole-store check of the second (CKWholeCheck) and the counts entered
// against it (CKSaveCheck). A check line holds the book quantity, the counted one
// and their signed difference (Quantity), valued at CKPrice; on the count bill
// AddedByCount marks the lines a complete count added for goods nobody counted.
QList<TableDef> stocktaking()
{
    // Shared master layout for the three bills: a single StoreNo, the usual handlers, the
    // bill-specific `extra`, then the document state.
    auto header = [](const char* name, const QList<ColumnDef>& extra) {
        TableDef master{QLatin1String(name),
                        QList<ColumnDef>{key(QStringLiteral("OrderNo"), 30),
                                         date(QStringLiteral("OrderDate")), reference("StoreNo"),
                                         reference("DepartmentNo"), reference("EmployeeNo"),
                                         text(QStringLiteral("Operator"), 50),
                                         text(QStringLiteral("Memo"), 200)} +
                            extra + documentStateColumns(),
                        {QStringLiteral("OrderNo")}};
        master.foreignKeys = {refersTo("StoreNo", "JBStore", "StoreNo"),
                              refersTo("DepartmentNo", "JBDepartMent", "DepartmentNo"),
                              refersTo("EmployeeNo", "JBEmployee", "EmployeeNo")};
        master.indexes = {{QStringLiteral("OrderDate")}};
        return master;
    };
    // Shared detail layout: key, SerialNo and GoodsNo first, then `columns`, with Memo always
    // last.
    auto lines = [](const char* master, const QList<ColumnDef>& columns) {
        TableDef detail{QLatin1String(master) + QStringLiteral("Detail"),
                        QList<ColumnDef>{key(QStringLiteral("OrderNo"), 30),
                                         {QStringLiteral("SerialNo"), ColumnType::Integer, 0, true},
                                         reference("GoodsNo")} +
                            columns + QList<ColumnDef>{text(QStringLiteral("Memo"), 200)},
                        {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")}};
        detail.foreignKeys = {
            {{QStringLiteral("OrderNo")}, QLatin1String(master), {QStringLiteral("OrderNo")}},
            refersTo("GoodsNo", "JBGoods", "GoodsNo")};
        detail.indexes = {{QStringLiteral("GoodsNo")}};
        return detail;
    };
    // Book quantity, counted quantity and their difference, valued at CKPrice, with the entered
    // unit; used by both CKCheck and CKWholeCheck lines.
    const QList<ColumnDef> countLine{
        decimal(QStringLiteral("AccountQuantity")), decimal(QStringLiteral("RealQuantity")),
        decimal(QStringLiteral("Quantity")),        decimal(QStringLiteral("CKPrice")),
        decimal(QStringLiteral("CKAmount")),        text(QStringLiteral("Unit"), 20),
        decimal(QStringLiteral("UnitRate")),        decimal(QStringLiteral("UnitQuantity")),
        text(QStringLiteral("MixUnit"), 40)};
    const ColumnDef beginTime = text(QStringLiteral("BeginTime"), 19);
    const ColumnDef endTime = text(QStringLiteral("EndTime"), 19);
    // WholeOrderNo has length 30, like CKWholeCheck's OrderNo it refers to; the index finds the
    // counts entered against one whole-store check.
    TableDef saveCheck = header("CKSaveCheck", {citext(QStringLiteral("WholeOrderNo"), 30)});
    saveCheck.foreignKeys << ForeignKeyDef{{QStringLiteral("WholeOrderNo")},
                                           QStringLiteral("CKWholeCheck"),
                                           {QStringLiteral("OrderNo")}};
    saveCheck.indexes << QStringList{QStringLiteral("WholeOrderNo")};
    // Order matters: CKWholeCheck comes before CKSaveCheck, which refers to it, and each master
    // comes before its lines. CKSaveCheck lines hold only a counted Quantity.
    return appearedIn(
        {header("CKCheck", {beginTime, endTime, decimal(QStringLiteral("Amount"))}),
         lines("CKCheck", countLine + QList<ColumnDef>{flag(QStringLiteral("AddedByCount"))}),
         header("CKWholeCheck", {beginTime, endTime}), lines("CKWholeCheck", countLine), saveCheck,
         lines("CKSaveCheck", {decimal(QStringLiteral("Quantity"))})},
        StocktakingVersion);
}

} // namespace

QList<TableDef> stockTables()
{
    // The table predates the movement version. Only LoseQty is stamped, and the GoodsNo index
    // serves per-goods lookups that the key, led by StoreNo, cannot.
    QList<TableDef> tables{
        {QStringLiteral("CKCurrStore"),
         {key("StoreNo"), key("GoodsNo"), decimal("Quantity"), decimal("CostPrice"),
          decimal("Amount"), since(decimal("LoseQty"), MovementVersion)},
         {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo")},
         {},
         {{{QStringLiteral("StoreNo")}, QStringLiteral("JBStore"), {QStringLiteral("StoreNo")}},
          {{QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}}},
         {{QStringLiteral("GoodsNo")}}},
    };
    // The stock transfer has an outgoing and an incoming store, an extra Amount and priced lines.
    tables += movement(QStringLiteral("CKMove"), {"OutStoreNo", "InStoreNo"},
                       {decimal(QStringLiteral("Amount"))}, true);
    // Other ins and outs add InOutFlag and the type of movement.
    QList<TableDef> otherInOut = movement(QStringLiteral("CKOtherInOut"), {"StoreNo"},
                                          {{QStringLiteral("InOutFlag"), ColumnType::Integer},
                                           {QStringLiteral("InOutTypeNo"), ColumnType::Integer}},
                                          false);
    // first() is the master, because movement() returns the master before its lines.
    otherInOut.first().foreignKeys << refersTo("InOutTypeNo", "JBSTInOutType", "STInOutTypeNo");
    tables += otherInOut;
    // Losses and opening stock use the plain one-store layout.
    tables += movement(QStringLiteral("CKLose"), {"StoreNo"}, {}, false);
    tables += movement(QStringLiteral("CKInitStore"), {"StoreNo"}, {}, false);
    tables += costAdjustment();
    // Assembling and teardown: the kit goods in the header, its components in the lines.
    for (const char* name : {"CKCombine", "CKDepart"}) {
        // The kit's GoodsNo, Quantity and CKPrice go into the master after the StoreNo column.
        QList<TableDef> kit = movement(QLatin1String(name), {"StoreNo"},
                                       {reference("GoodsNo"), decimal(QStringLiteral("Quantity")),
                                        decimal(QStringLiteral("CKPrice"))},
                                       false);
        // Added after movement() returns, which is safe because appearedIn touches only versions,
        // not foreign keys.
        kit.first().foreignKeys << refersTo("GoodsNo", "JBGoods", "GoodsNo");
        tables += kit;
    }
    // Stocktaking comes last, after the cost adjustment.
    tables += stocktaking();
    return tables;
}
