#include "reports/cataloguebuilders.h"

namespace Catalogue
{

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

Drill RestrictBy(const QString& target, const QString& column, bool nullMatchesEmpty)
{
    Drill drill;
    drill.kind = DrillKind::RestrictByKey;
    drill.target = target;
    drill.columns = {column};
    drill.nullMatchesEmpty = nullMatchesEmpty;
    return drill;
}

Drill WithRowValues(const QString& target, const QStringList& columns)
{
    Drill drill;
    drill.kind = DrillKind::PanelValues;
    drill.target = target;
    drill.columns = columns;
    return drill;
}

Drill OpenDocument(const QString& documentWindow, const QString& numberColumn)
{
    Drill drill;
    drill.kind = DrillKind::Document;
    drill.target = documentWindow;
    drill.numberColumn = numberColumn;
    return drill;
}

Drill DocumentByColumn(const QString& column, const QList<QPair<QString, QString>>& windows,
                       const QString& numberColumn)
{
    Drill drill;
    drill.kind = DrillKind::DocumentByColumn;
    drill.columns = {column};
    drill.windows = windows;
    drill.numberColumn = numberColumn;
    return drill;
}

Drill DocumentByPrefix(const QList<QPair<QString, QString>>& windows, const QString& numberColumn)
{
    Drill drill;
    drill.kind = DrillKind::DocumentByPrefix;
    drill.windows = windows;
    drill.numberColumn = numberColumn;
    return drill;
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
    const QStringList footer = QStringList{QStringLiteral("OrderNo")} + summed;
    QueryWindowDef list =
        Window(bills.listClass, bills.listCaption, bills.listStatement, QueryType::List, footer);
    list.panel = panel + listOnly;
    list.drill = OpenDocument(bills.documentWindow);
    QueryWindowDef summary = Window(bills.summaryClass, bills.summaryCaption,
                                    bills.summaryStatement, QueryType::Summary, footer);
    summary.panel = panel;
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
