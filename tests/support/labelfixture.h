/*
 * Builds goods for the label tests from a plain description and saves them through SaveGoods,
 * returning the goods number; DeleteAllGoods empties the goods tables between tests.
 */
#pragma once

#include "basedata/goods.h"
#include "book/session.h"
#include "sql/connection.h"
#include "support/failfast.h"

// Goods for the label tests, saved as the goods window saves them.

struct LabelGoods {
    QString code, name, barCode;
    // Prices are decimal texts, widened with fromLatin1 when saved; an unset price goes in as "0".
    const char* salePrice = "0";
    QString model, unit;
    const char* purchasePrice = "0";
};

inline QString SaveLabelGoods(Session& s, const LabelGoods& g)
{
    GoodsSave save;
    save.values = {{QStringLiteral("GoodsCode"), g.code},
                   {QStringLiteral("GoodsName"), g.name},
                   {QStringLiteral("BarCode"), g.barCode},
                   {QStringLiteral("Model"), g.model},
                   {QStringLiteral("BaseUnit"), g.unit},
                   {QStringLiteral("BRefPrice"), QString::fromLatin1(g.purchasePrice)},
                   {QStringLiteral("SRefPrice"), QString::fromLatin1(g.salePrice)}};
    // Required stops the test when the save fails, so a caller only ever gets back a number the
    // save reported.
    return Required(SaveGoods(s, save)).goodsNo;
}

inline void DeleteAllGoods(Connection& c)
{
    // The combine, bar-code and current-stock tables are emptied before JBGoods itself, one
    // statement each.
    for (const char* table : {"JBGoodsCombine", "JBGoodsBarCode", "CKCurrStore", "JBGoods"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}
