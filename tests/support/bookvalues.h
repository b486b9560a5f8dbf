#pragma once

#include "base/decimal.h"
#include "sql/connection.h"

// Reading back what postings left in a book.

inline Decimal decimalOf(Connection& conn, const QString& sql, const QVariantList& binds = {})
{
    return Decimal::fromVariant(conn.scalar(sql, binds));
}

// The goods' stock over all warehouses.
inline Decimal stockOf(Connection& conn, const QString& goodsNo)
{
    return decimalOf(
        conn,
        QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM CKCurrStore WHERE GoodsNo = ?"),
        {goodsNo});
}

inline Decimal costPriceOf(Connection& conn, const QString& goodsNo)
{
    return decimalOf(conn, QStringLiteral("SELECT CostPrice FROM JBGoods WHERE GoodsNo = ?"),
                     {goodsNo});
}
