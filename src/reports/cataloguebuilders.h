#pragma once

#include "reports/querywindow.h"

// Shorthands the catalogue's families describe their windows with.
namespace Catalogue
{

QueryWindowDef Window(const QString& className, const QString& caption, const QString& statement,
                      QueryType type, const QStringList& footer);

// A double-click on a summary row opens `target` under the summary's condition
// and the row's `column`.
Drill RestrictBy(const QString& target, const QString& column, bool nullMatchesEmpty = false);
// A double-click on a summary row opens `target` with the row's `columns`
// written into the panel controls on the same columns.
Drill WithRowValues(const QString& target, const QStringList& columns);
// A double-click on a list row opens its document in `documentWindow`.
Drill OpenDocument(const QString& documentWindow, const QString& numberColumn = "OrderNo");
// The document window chosen by a column's value.
Drill DocumentByColumn(const QString& column, const QList<QPair<QString, QString>>& windows,
                       const QString& numberColumn = "OrderNo");

// The usual panel: the period on OrderDate, the partner ("Supplier" or
// "Client"), "Warehouse" and "Bill No.".
QList<PanelControl> SupplierPanel();
QList<PanelControl> ClientPanel();
PanelControl SupplierControl();
PanelControl ClientControl();
PanelControl StoreControl();
PanelControl BillNoControl(const QString& column = "OrderNo");
PanelControl GoodsNameControl();
PanelControl GoodsCodeControl();
PanelControl GoodsTypeControl();
PanelControl SellerControl();
PanelControl AccountControl(const QString& caption);
PanelControl ExpenseNameControl();

// A list of bills opening the row's document in `documentWindow`, and its
// summary of one row a bill that opens the list restricted by OrderNo; both on
// the same panel (the list adds `listOnly`), "Total" under OrderNo and the
// `summed` columns summed.
struct BillQueries {
    QString listClass, listCaption, listStatement;
    QString summaryClass, summaryCaption, summaryStatement;
    QString documentWindow;
};
QList<QueryWindowDef> BillListAndSummary(const BillQueries& bills, const QStringList& summed,
                                         const QList<PanelControl>& panel,
                                         const QList<PanelControl>& listOnly = {});

} // namespace Catalogue
