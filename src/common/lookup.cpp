/*
 * Finds a base record by a typed code and falls back to an installed selection dialog.
 * lookupMember gives each LookupKind its table, key, fixed condition and dialog. FindBaseByCode
 * queries with that condition plus the caller's. When nothing is found, it asks the dialog for a
 * key and re-reads the record by it. firstRow turns the first result row into a map.
 */
#include "common/lookup.h"

#include "sql/connection.h"
#include "sql/tableutils.h"

#include <QSqlRecord>
#include <stdexcept>

namespace
{

SelectionDialog& selectionDialog()
{
    // Holds the dialog installed by setSelectionDialog; it stays empty until one is installed.
    static SelectionDialog dialog;
    return dialog;
}

std::optional<QVariantMap> firstRow(SqlRows q)
{
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

} // namespace

const LookupMember& lookupMember(LookupKind kind)
{
    // Entries follow the order of LookupKind, since the kind's integer value is the index.
    static const QList<LookupMember> members{
        {QStringLiteral("JBEmployee"), QStringLiteral("EmployeeNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectEmployee"), QStringLiteral("Choose employee"), false},
        {QStringLiteral("JBEmployee"), QStringLiteral("EmployeeNo"),
         QStringLiteral("StopFlag = 0 AND CountermanFlag = 1"),
         QStringLiteral("TfrmSelectEmployee"), QStringLiteral("Choose employee"), false},
        {QStringLiteral("JBSupplier"), QStringLiteral("SupplierNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectSupplier"), QStringLiteral("Choose supplier"), true},
        {QStringLiteral("JBClient"), QStringLiteral("ClientNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectClient"), QStringLiteral("Choose client"), true},
        {QStringLiteral("JBExpense"),
         QStringLiteral("ExpenseNo"),
         {},
         QStringLiteral("TfrmSelectExpense"),
         QStringLiteral("Choose Expense/Income"),
         false},
        {QStringLiteral("JBAccountDetail"),
         QStringLiteral("AccSubjectNo"),
         {},
         QStringLiteral("TfrmSelectRePay"),
         QStringLiteral("Choose payment account"),
         false},
        {QStringLiteral("JBStore"), QStringLiteral("StoreNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectStore"), QStringLiteral("Choose warehouse"), true},
        {QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectGoodsOne"), QStringLiteral("Choose goods"), true},
        {QStringLiteral("QTCards"), QStringLiteral("CardNo"), QStringLiteral("StopFlag = 0"),
         QStringLiteral("TfrmSelectCards"), QStringLiteral("Choose member cards"), false},
        {QStringLiteral("QTShop"),
         QStringLiteral("ShopNo"),
         {},
         QStringLiteral("TfrmSelectQTShop"),
         QStringLiteral("选择零售店"),
         false},
        {QStringLiteral("QTCashier"),
         QStringLiteral("CashierNo"),
         {},
         QStringLiteral("TfrmSelectCashier"),
         QStringLiteral("Choose cashier"),
         false},
    };
    return members.at(int(kind));
}

void setSelectionDialog(SelectionDialog dialog)
{
    selectionDialog() = std::move(dialog);
}

std::optional<QVariantMap> FindBaseByCode(Connection& conn, LookupKind kind, const QString& field,
                                          const QString& value, const SqlCondition& extra)
{
    // Checked first because field is spliced into the SQL text.
    checkedIdentifier(field);
    const LookupMember& member = lookupMember(kind);
    // Example for Goods: the WHERE clause is the extra SQL and StopFlag = 0 bracketed together,
    // then AND GoodsNo = ?; extra binds come first and the typed value last.
    SqlCondition condition = extra.isEmpty() ? SqlCondition::all() : extra;
    if (!member.fixedCondition.isEmpty())
        condition.sql = QStringLiteral("(%1 AND %2)").arg(condition.sql, member.fixedCondition);

    // Kinds with queryOnlyWithValue skip the query for an empty value and go straight to the
    // dialog.
    if (!member.queryOnlyWithValue || !value.isEmpty()) {
        QVariantList binds = condition.binds;
        binds << value;
        auto found = firstRow(conn.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 AND %3 = ?")
                                            .arg(member.table, condition.sql, field),
                                        binds));
        if (found)
            return found;
    }
    if (!selectionDialog())
        return std::nullopt;
    // The dialog receives the combined condition, fixed part included.
    const std::optional<QString> chosen = selectionDialog()(member, value, condition);
    if (!chosen)
        return std::nullopt;
    // The chosen key is re-read by keyField alone, without the conditions.
    return firstRow(conn.exec(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(member.table, member.keyField),
        {*chosen}));
}
