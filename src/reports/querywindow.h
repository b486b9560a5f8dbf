#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A query window as data: its stored statement, its parameter panel, its footer,
// where a double-click leads and how it starts. The report base builds the
// window from this; nothing else is written per window.
//
// Every statement is written so that its "%s" slot filters rows by the column
// names the panel, the footer and the drill-down use (as a rule the inner rows
// are a derived table `q`, grouped outside it for summaries); statements with
// named parameters (":BeginDate") have no slot.

enum class QueryType {
    Summary, // a "List" button and a double-click open its list window
    List,    // a "Bill" button and a double-click open the row's document
    Plain,   // neither
};

// How a panel control looks a value up (its "......." button and double-click).
enum class Picker {
    None,
    Supplier,
    Client,
    Store,
    Account,
    Department,
    Seller,
    Employee,
    Goods,
    SupplierType,
    ClientType,
    GoodsType,
    Expense,
    Shop,
    Cashier,
};

// What a panel control compares, beyond the comparison tags of the panel rows
// (common/filtercondition.h PanelField): a checkbox handed to a named parameter
// as "1"/"0", a month, or a whole number of days since the column's date.
enum class PanelInput { Edit, Check, Month, DaysSince };

struct PanelControl {
    QString column;  // the column filtered, or the named parameter filled
    QString caption; // the control's label and the explanation's caption
    int tag = 0;     // comparison tag: 11-16 numbers, 21-26 texts, 31/32/33 dates
    Picker picker = Picker::None;
    PanelInput input = PanelInput::Edit;
};

// The controls most windows share.
PanelControl BeginDate(const QString& column = QStringLiteral("OrderDate"));
PanelControl EndDate(const QString& column = QStringLiteral("OrderDate"));
PanelControl TextControl(const QString& column, const QString& caption, int tag = 21,
                         Picker picker = Picker::None);

enum class DrillKind {
    None,
    RestrictByKey,    // the target list under this window's condition and the row's key
    PanelValues,      // the target list with the row's values written into its panel
    Document,         // the row's document in the target document window
    DocumentByColumn, // the document window named by the value of a column of the row
};

struct Drill {
    DrillKind kind = DrillKind::None;
    QString target; // the window opened (query or document window class)
    // RestrictByKey: the row's column; PanelValues: the row's columns copied into
    // the target panel's controls on the same columns; DocumentByColumn: the
    // deciding column.
    QStringList columns;
    // RestrictByKey: null keys mean an empty or missing name.
    bool nullMatchesEmpty = false;
    // DocumentByColumn: the column's value → document window.
    QList<QPair<QString, QString>> windows;
    // The row's document number.
    QString numberColumn = QStringLiteral("OrderNo");
};

// The ledgers' running balance, recomputed over the rows in their order.
enum class RunningBalance { None, Payable, Receivable, Account };

struct QueryWindowDef {
    QString className;
    QString caption;
    QString statement;
    QueryType type = QueryType::Plain;
    // The first column shows "Total", the others their sums; empty: no footer.
    QStringList footer;
    // The window starts with this month on this column; empty: no date condition.
    QString dateColumn = QStringLiteral("OrderDate");
    QString explanation = QStringLiteral("[ Time:This month ]");
    QList<PanelControl> panel;
    Drill drill;
    // Bound by name instead of a "%s" slot; when the statement has any, the
    // panel's first and last day are both required (missingDatesMessage), except
    // for statements whose dates are optional (datesOptional).
    QStringList parameters;
    QString missingDatesMessage;
    bool datesOptional = false;
    RunningBalance balance = RunningBalance::None;
    // Always applied: a column and the text it must equal.
    QString fixedColumn;
    QString fixedValue;
};

// Every query window, in menu order.
const QList<QueryWindowDef>& QueryWindows();
// The window of `className`; nullptr when unknown.
const QueryWindowDef* FindQueryWindow(const QString& className);

// The families, each defined in a file of its own.
QList<QueryWindowDef> PurchaseQueryWindows();
QList<QueryWindowDef> SalesQueryWindows();
QList<QueryWindowDef> StockQueryWindows();
QList<QueryWindowDef> MoneyQueryWindows();
QList<QueryWindowDef> DocumentQueryWindows();
