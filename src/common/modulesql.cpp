#include "common/modulesql.h"

#include "base/refusal.h"
#include "sql/connection.h"

#include <stdexcept>

namespace
{

bool flagOf(const SqlRows& q, const char* column)
{
    return q.value(QLatin1String(column)).toInt() == 1;
}

} // namespace

QString GetModuleSql(Connection& conn, const QString& moduleNo)
{
    SqlRows q =
        conn.exec(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = ?"), {moduleNo});
    if (!q.next() || q.value(0).toString().trimmed().isEmpty())
        throw Refusal(Refused::NoModuleStatement);
    return q.value(0).toString();
}

ModuleStatement GetModuleSql(Connection& conn, const QString& moduleNo,
                             const SqlCondition& condition)
{
    const QString stored = GetModuleSql(conn, moduleNo);
    const QString slot = QStringLiteral("%s");
    if (stored.count(slot) != 1)
        throw std::runtime_error(
            QStringLiteral("The statement %1 must have exactly one %s condition slot.")
                .arg(moduleNo)
                .toStdString());
    QString sql = stored;
    sql.replace(slot,
                u'(' + (condition.isEmpty() ? SqlCondition::all().sql : condition.sql) + u')');
    return {sql, condition.binds};
}

QList<FieldDef> OpenModuleFields(Connection& conn, const QString& moduleNo)
{
    SqlRows q = conn.exec(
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
    if (fields.isEmpty())
        throw Refusal(Refused::NoModuleStatement);
    return fields;
}

QString GetModuleKeyField(Connection& conn, const QString& moduleNo)
{
    SqlRows q = conn.exec(
        QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo = ? AND KeyFlag = 1"
                       " ORDER BY SerialNo"),
        {moduleNo});
    if (!q.next())
        throw Refusal(Refused::NoModuleKey);
    return q.value(0).toString();
}

QString GetModuleName(Connection& conn, const QString& moduleNo)
{
    return conn
        .scalar(QStringLiteral("SELECT ModuleName FROM XTModule WHERE IsMain = 1 AND ModuleNo = ?"),
                {moduleNo})
        .toString();
}

QList<ReportTemplateRef> ReportTemplates(Connection& conn, const QString& moduleNo)
{
    // Template numbers are integers kept as text: shorter ones sort first.
    SqlRows q =
        conn.exec(QStringLiteral("SELECT ReportNo, ReportName FROM XTReport WHERE ModuleNo = ?"
                                 " ORDER BY LENGTH(ReportNo), ReportNo"),
                  {moduleNo});
    QList<ReportTemplateRef> refs;
    while (q.next())
        refs << ReportTemplateRef{q.value(0).toString(), q.value(1).toString()};
    return refs;
}
