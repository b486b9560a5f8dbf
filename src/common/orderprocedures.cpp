#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/transaction.h"

#include <stdexcept>

namespace
{

// The order whose lines a document-kind code fulfils, and the fulfilled column.
struct FulfilledOrder {
    const char* master;
    const char* detail;
    const char* doneColumn;
};

FulfilledOrder fulfilledOrder(int jxFlag)
{
    switch (jxFlag) {
    case 0:
        return {"JHOrder", "JHOrderDetail", "InStoreQty"};
    case 1:
        return {"JHReOrder", "JHReOrderDetail", "InStoreQty"};
    case 2:
        return {"XSOrder", "XSOrderDetail", "OutStoreQty"};
    case 3:
        return {"XSReOrder", "XSReOrderDetail", "OutStoreQty"};
    default:
        throw std::invalid_argument("P_UpdateJXOrderFinishi: unknown JX code");
    }
}

} // namespace

void P_UpdateJXOrderFinishi(Connection& conn, const QString& orderNo, int serialNo,
                            Decimal quantity, bool addFlag, int jxFlag)
{
    const FulfilledOrder order = fulfilledOrder(jxFlag);
    const QString master = QLatin1String(order.master);
    const QString detail = QLatin1String(order.detail);
    const QString done = QLatin1String(order.doneColumn);
    const auto missing = [&] {
        return DbError(
            DbError::Kind::StateChanged,
            QStringLiteral("The order line %1/%2 no longer exists.").arg(orderNo).arg(serialNo));
    };

    Transaction t(conn);
    // The order row first: whoever fulfils lines of this order next waits here and
    // then reads every line as committed, so the finished state is never computed
    // from a stale line.
    if (!conn.hasRows(QStringLiteral("SELECT OrderNo FROM %1 WHERE OrderNo = ?%2")
                          .arg(master, conn.dialect().forUpdate()),
                      {orderNo}))
        throw missing();
    // Rounded to the decimal scale, so a sum of fractions kept as a binary float
    // (the embedded engine) still compares equal to the quantity ordered.
    const Decimal change = addFlag ? quantity : -quantity;
    if (conn.execAffected(QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE(%2, 0) + ?, %3) WHERE "
                                         "OrderNo = ? AND SerialNo = ?")
                              .arg(detail, done)
                              .arg(Decimal::Scale),
                          {change.toVariant(), orderNo, serialNo}) != 1)
        throw missing();
    conn.exec(QStringLiteral("UPDATE %1 SET FinishFlag = CASE WHEN EXISTS (SELECT 1 FROM %2 d "
                             "WHERE d.OrderNo = %1.OrderNo AND ROUND(ABS(COALESCE(d.%3, 0)) - "
                             "ABS(COALESCE(d.Quantity, 0)), %4) < 0) THEN 0 ELSE 1 END "
                             "WHERE OrderNo = ?")
                  .arg(master, detail, done)
                  .arg(Decimal::Scale),
              {orderNo});
    t.commit();
}
