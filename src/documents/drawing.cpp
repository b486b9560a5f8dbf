/*
 * Builds the SQL filter for documents that can be drawn from: not stopped, no red flags,
 * optionally not finished, and narrowed to the header's supplier, client and warehouse, with their
 * values bound as parameters.
 */
#include "documents/drawing.h"

SqlCondition OpenOrderCondition(const Document& doc, bool unfinishedOnly)
{
    QString sql = QStringLiteral("COALESCE(a.StopFlag, 0) = 0 AND COALESCE(a.RedFlag, 0) = 0 AND "
                                 "COALESCE(a.HasRed, 0) = 0");
    if (unfinishedOnly)
        sql = QStringLiteral("COALESCE(a.FinishFlag, 0) = 0 AND ") + sql;
    QVariantList binds;
    for (const char* field : {"SupplierNo", "ClientNo", "StoreNo"}) {
        const QString column = QLatin1String(field);
        const QString value =
            doc.master.hasField(column) ? doc.value(column).toString().trimmed() : QString();
        // A field the header lacks or leaves blank adds no filter, so an empty header offers every
        // open order.
        if (!value.isEmpty()) {
            sql += QStringLiteral(" AND a.%1 = ?").arg(column);
            binds << value;
        }
    }
    return {u'(' + sql + u')', binds};
}
