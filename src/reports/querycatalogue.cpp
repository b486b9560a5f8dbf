/*
 * Supplies the shared date and text panel controls and joins the five families' windows, in that
 * order, into one catalogue that is built on the first call and then kept.
 */
#include "reports/querywindow.h"

PanelControl BeginDate(const QString& column)
{
    return {column, QStringLiteral("Beginning Date"), 31};
}

PanelControl EndDate(const QString& column)
{
    return {column, QStringLiteral("Ending Date"), 32};
}

PanelControl TextControl(const QString& column, const QString& caption, int tag, Picker picker)
{
    return {column, caption, tag, picker};
}

const QList<QueryWindowDef>& QueryWindows()
{
    static const QList<QueryWindowDef> windows = PurchaseQueryWindows() + SalesQueryWindows() +
                                                 StockQueryWindows() + MoneyQueryWindows() +
                                                 DocumentQueryWindows();
    return windows;
}

const QueryWindowDef* FindQueryWindow(const QString& className)
{
    // A linear scan where the first matching class name wins; the returned pointer points into the
    // static list.
    for (const QueryWindowDef& def : QueryWindows()) {
        if (def.className == className)
            return &def;
    }
    return nullptr;
}
