/*
 * Defines the current-stock table and two bills, purchase checks against suppliers and sales
 * checks against clients. Each bill is a master plus a line table, built by one shared helper.
 * CKCurrStore is keyed by store and goods and refers to JBStore and JBGoods.
 */
#include "db/schema/tables.h"

namespace {

// A purchase or sales bill: master keyed by OrderNo, lines keyed by OrderNo and SerialNo.
QList<TableDef> bill(const QString& master, const QString& partnerColumn,
                     const QString& partnerTable)
{
    // For example "CKJHCheck" gives "CKJHCheckDetail".
    const QString detail = master + QStringLiteral("Detail");
    // The members are in TableDef order: name, columns, primary key, uniques (none here), foreign
    // keys, indexes. The master comes before its detail, whose first foreign key refers to it.
    // SerialNo is spelled out as a non-null integer of length 0.
    return {
        {master,
         {key("OrderNo", 30), date("OrderDate"), key(partnerColumn), citext("StoreNo", 20),
          text("Operator", 50), text("Memo", 200), flag("CheckFlag"), text("CheckMan", 50),
          dateTime("CheckDate")},
         {QStringLiteral("OrderNo")},
         {},
         {{{partnerColumn}, partnerTable, {partnerColumn}}},
         {{QStringLiteral("OrderDate")}}},
        {detail,
         {key("OrderNo", 30), {QStringLiteral("SerialNo"), ColumnType::Integer, 0, true},
          key("GoodsNo"), decimal("Quantity"), decimal("Price"), decimal("Amount")},
         {QStringLiteral("OrderNo"), QStringLiteral("SerialNo")},
         {},
         {{{QStringLiteral("OrderNo")}, master, {QStringLiteral("OrderNo")}},
          {{QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}}},
         {{QStringLiteral("GoodsNo")}}},
    };
}

} // namespace

QList<TableDef> stockTables()
{
    QList<TableDef> tables{
        {QStringLiteral("CKCurrStore"),
         {key("StoreNo"), key("GoodsNo"), decimal("Quantity"), decimal("CostPrice"),
          decimal("Amount")},
         {QStringLiteral("StoreNo"), QStringLiteral("GoodsNo")},
         {},
         {{{QStringLiteral("StoreNo")}, QStringLiteral("JBStore"), {QStringLiteral("StoreNo")}},
          {{QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")}}},
         {{QStringLiteral("GoodsNo")}}},
    };
    // The purchase bill's master refers to JBSupplier through SupplierNo.
    tables += bill(QStringLiteral("CKJHCheck"), QStringLiteral("SupplierNo"),
                   QStringLiteral("JBSupplier"));
    // The sales bill's master refers to JBClient through ClientNo.
    tables += bill(QStringLiteral("CKXSCheck"), QStringLiteral("ClientNo"),
                   QStringLiteral("JBClient"));
    return tables;
}
