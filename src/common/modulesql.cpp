/*
 * Looks up a window's stored statement, its column rows and its module's main row, each read from
 * the database once per key and then served from the connection's ModuleDictionary through
 * cachedEntry. GetModuleSql refuses a blank statement, and its condition overload puts the
 * caller's condition, in parentheses, into the statement's single "%s" slot. ModuleFields may
 * return an empty list, while OpenModuleFields refuses one and GetModuleKeyField returns the first
 * key column. GetModuleName and IsRegisteredModule share one cached lookup of the main row.
 */
#include "common/modulesql.h"

#include "base/refusal.h"
#include "common/moduledictionary.h"
#include "sql/connection.h"

#include <stdexcept>

namespace
{

// A flag counts as set only when the column reads as the integer 1; any other value, null
// included, gives false.
bool flagOf(const SqlRows& q, const char* column)
{
    return q.value(QLatin1String(column)).toInt() == 1;
}

// The query's ORDER BY gives the list its SerialNo order; a DataNo without rows gives an empty
// list.
QList<FieldDef> readFields(Connection& conn, const QString& moduleNo)
{
    auto q = conn.exec(
        QStringLiteral("SELECT * FROM XTSqlField WHERE DataNo = ? ORDER BY SerialNo"), {moduleNo});
    QList<FieldDef> fields;
    while (q.next()) {
        FieldDef f;
        f.dataNo = q.value(QStringLiteral("DataNo")).toString();
        f.serialNo = q.value(QStringLiteral("SerialNo")).toInt();
        f.fieldName = q.value(QStringLiteral("SqFieldName")).toString();
        f.caption = q.value(QStringLiteral("SqCFieldName")).toString();
        f.width = q.value(QStringLiteral("FieldWidth")).toInt();
        f.readOnly = flagOf(q, "ReadFlag");
        f.visible = flagOf(q, "VisibleFlag");
        f.fixed = flagOf(q, "FixFlag");
        f.key = flagOf(q, "KeyFlag");
        f.clientCaption = q.value(QStringLiteral("CClientName")).toString();
        f.clientWidth = q.value(QStringLiteral("ClientWidth")).toInt();
        f.clientVisible = flagOf(q, "ClientVisibleFlag");
        fields << f;
    }
    return fields;
}

// The name of the module's main XTModule row; none without that row.
std::optional<QString> mainModuleName(Connection& conn, const QString& moduleNo)
{
    return cachedEntry(
        conn.derived<ModuleDictionary>().mainModules, moduleNo, [&]() -> std::optional<QString> {
            auto q = conn.exec(
                QStringLiteral("SELECT ModuleName FROM XTModule WHERE IsMain = 1 AND ModuleNo = ?"),
                {moduleNo});
            // A missing main row is cached as nullopt, so a module without one is not queried
            // again until the dictionary is dropped.
            if (!q.next())
                return std::nullopt;
            return q.value(0).toString();
        });
}

} // namespace

QString GetModuleSql(Connection& conn, const QString& moduleNo)
{
    // The text is cached whether it is blank or not, and the refusal below is decided on each
    // call, so a missing statement costs one query per dictionary.
    const QString stored = cachedEntry(conn.derived<ModuleDictionary>().statements, moduleNo, [&] {
        return conn
            .scalar(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = ?"), {moduleNo})
            .toString();
    });
    // A statement of only spaces counts as missing.
    if (stored.trimmed().isEmpty())
        throw Refusal(Refused::NoModuleStatement);
    return stored;
}

ModuleStatement GetModuleSql(Connection& conn, const QString& moduleNo,
                             const SqlCondition& condition)
{
    const QString stored = GetModuleSql(conn, moduleNo);
    const QString slot = QStringLiteral("%s");
    // No slot, or two of them as in "WHERE %s OR %s", is rejected before any text is replaced.
    if (stored.count(slot) != 1)
        throw std::runtime_error(
            QStringLiteral("The statement %1 must have exactly one %s condition slot.")
                .arg(moduleNo)
                .toStdString());
    QString sql = stored;
    // The parentheses keep an OR in the condition from mixing with the text around the slot: "A =
    // ? OR B = ?" in "WHERE %s AND X = 1" becomes "WHERE (A = ? OR B = ?) AND X = 1". An empty
    // condition takes SqlCondition::all() instead.
    sql.replace(slot,
                u'(' + (condition.isEmpty() ? SqlCondition::all().sql : condition.sql) + u')');
    return {sql, condition.binds};
}

QList<FieldDef> ModuleFields(Connection& conn, const QString& moduleNo)
{
    return cachedEntry(conn.derived<ModuleDictionary>().fields, moduleNo,
                       [&] { return readFields(conn, moduleNo); });
}

QList<FieldDef> OpenModuleFields(Connection& conn, const QString& moduleNo)
{
    const QList<FieldDef> fields = ModuleFields(conn, moduleNo);
    // An empty list is cached like any other, so this refusal repeats from memory on each call.
    if (fields.isEmpty())
        throw Refusal(Refused::NoModuleStatement);
    return fields;
}

QString GetModuleKeyField(Connection& conn, const QString& moduleNo)
{
    // The first key row in SerialNo order wins; later key rows are ignored.
    for (const FieldDef& f : ModuleFields(conn, moduleNo)) {
        if (f.key)
            return f.fieldName;
    }
    throw Refusal(Refused::NoModuleKey);
}

QString GetModuleName(Connection& conn, const QString& moduleNo)
{
    return mainModuleName(conn, moduleNo).value_or(QString());
}

bool IsRegisteredModule(Connection& conn, const QString& moduleNo)
{
    return mainModuleName(conn, moduleNo).has_value();
}
