/*
 * Builds the pieces the query catalogue's families are described with. Window fills the
 * identifying fields of a QueryWindowDef. The Drill builders say what a double-click on a row
 * opens, and the control builders fix the column, caption and picker of the usual panel fields.
 * BillListAndSummary combines them into a bill list and its per-bill summary, whose drill names
 * the list by its class, so the two must be built from the same BillQueries.
 */
#include "reports/cataloguebuilders.h"

namespace Catalogue
{

// Sets only these five fields; every other member keeps what default construction of
// QueryWindowDef gives it, so callers assign panel, drill and the rest afterwards.
QueryWindowDef Window(const QString& className, const QString& caption, const QString& statement,
                      QueryType type, const QStringList& footer)
{
    QueryWindowDef def;
    def.className = className;
    def.caption = caption;
    def.statement = statement;
    def.type = type;
    def.footer = footer;
    return def;
}

// Members not named in a designated initializer keep their defaults, so each Drill builder sets
// only its kind, target and the values passed to it; here the one key column becomes a one-element
// columns list.
Drill RestrictBy(const QString& target, const QString& column, bool nullMatchesEmpty)
{
    return {.kind = DrillKind::RestrictByKey,
            .target = target,
            .columns = {column},
            .nullMatchesEmpty = nullMatchesEmpty};
}

Drill WithRowValues(const QString& target, const QStringList& columns)
{
    return {.kind = DrillKind::PanelValues, .target = target, .columns = columns};
}

Drill OpenDocument(const QString& documentWindow, const QString& numberColumn)
{
    return {.kind = DrillKind::Document, .target = documentWindow, .numberColumn = numberColumn};
}

// No target is set: the window is chosen from `windows` by the row's value in `column`, each pair
// holding a value and the window class it opens.
Drill DocumentByColumn(const QString& column, const QList<QPair<QString, QString>>& windows,
                       const QString& numberColumn)
{
    return {.kind = DrillKind::DocumentByColumn,
            .columns = {column},
            .windows = windows,
            .numberColumn = numberColumn};
}

PanelControl SupplierControl()
{
    return TextControl(QStringLiteral("SupplierName"), QStringLiteral("Supplier"), 21,
                       Picker::Supplier);
}

PanelControl ClientControl()
{
    return TextControl(QStringLiteral("ClientName"), QStringLiteral("Client"), 21, Picker::Client);
}

PanelControl StoreControl()
{
    return TextControl(QStringLiteral("StoreName"), QStringLiteral("Warehouse"), 21, Picker::Store);
}

PanelControl BillNoControl(const QString& column)
{
    return TextControl(column, QStringLiteral("Bill No."), 23);
}

PanelControl GoodsNameControl()
{
    return TextControl(QStringLiteral("GoodsName"), QStringLiteral("Goods Name"), 21,
                       Picker::Goods);
}

PanelControl GoodsCodeControl()
{
    return TextControl(QStringLiteral("GoodsCode"), QStringLiteral("Goods Code"), 23);
}

PanelControl GoodsTypeControl()
{
    return TextControl(QStringLiteral("TypeAutoCode"), QStringLiteral("Goods Type"), 4,
                       Picker::GoodsType);
}

PanelControl SellerControl()
{
    return TextControl(QStringLiteral("EmployeeName"), QStringLiteral("Seller"), 21,
                       Picker::Seller);
}

PanelControl AccountControl(const QString& caption)
{
    return TextControl(QStringLiteral("AccSubjectName"), caption, 21, Picker::Account);
}

PanelControl ExpenseNameControl()
{
    return TextControl(QStringLiteral("ExpenseName"), QStringLiteral("Expense Name"), 23,
                       Picker::Expense);
}

QList<QueryWindowDef> BillListAndSummary(const BillQueries& bills, const QStringList& summed,
                                         const QList<PanelControl>& panel,
                                         const QList<PanelControl>& listOnly)
{
    // The footer always begins with OrderNo; for example, summed {"Amount"} gives {"OrderNo",
    // "Amount"}, and the list and the summary share it.
    const QStringList footer = QStringList{QStringLiteral("OrderNo")} + summed;
    QueryWindowDef list =
        Window(bills.listClass, bills.listCaption, bills.listStatement, QueryType::List, footer);
    list.panel = panel + listOnly;
    list.drill = OpenDocument(bills.documentWindow);
    QueryWindowDef summary = Window(bills.summaryClass, bills.summaryCaption,
                                    bills.summaryStatement, QueryType::Summary, footer);
    summary.panel = panel;
    // The summary reaches the list through bills.listClass, so the pair stays linked whatever
    // class names the caller passes.
    summary.drill = RestrictBy(bills.listClass, QStringLiteral("OrderNo"));
    return {list, summary};
}

QList<PanelControl> SupplierPanel()
{
    return {BeginDate(), EndDate(), SupplierControl(), StoreControl(), BillNoControl()};
}

QList<PanelControl> ClientPanel()
{
    return {BeginDate(), EndDate(), ClientControl(), StoreControl(), BillNoControl()};
}

} // namespace Catalogue
