#include "book/schema/tables.h"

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
    return tables;
}
