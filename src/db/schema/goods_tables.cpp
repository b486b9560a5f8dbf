/*
 * Lists the one goods table, JBGoods, with GoodsNo as primary key, GoodsCode unique, and its price
 * and five flag columns.
 */
#include "db/schema/tables.h"

QList<TableDef> goodsTables()
{
    return {
        {QStringLiteral("JBGoods"),
         {key("GoodsNo"), citext("GoodsCode", 30), citext("GoodsName", 100), decimal("CostPrice"),
          decimal("MaxBPrice"), decimal("MinSPrice"), flag("StopFlag"), flag("DiscountFlag"),
          flag("StoreFlag"), flag("CombineFlag"), flag("NewFlag")},
         {QStringLiteral("GoodsNo")},
         {{QStringLiteral("GoodsCode")}}},
    };
}
