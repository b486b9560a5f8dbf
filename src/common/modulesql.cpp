#include "common/modulesql.h"

#include "ui/framework/messages.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/tdmfm.h"

#include <QSqlQuery>
#include <functional>
#include <stdexcept>

namespace
{

const QString NoStatement = QStringLiteral("Cannot find the SQl sentense of this module!");
const QString NoKey = QStringLiteral("The SQl sentense of this module did not set key!");
const QString ReadFailed = QStringLiteral("Failed while saving-getting the database!");

// Runs a read; a database failure is reported and leaves `fallback`.
template <typename T> T readReporting(const std::function<T()>& read, T fallback = {})
{
    try {
        return read();
    } catch (const DbError&) {
        ShowErrorBox(ReadFailed);
        return fallback;
    }
}

bool flagOf(const QSqlQuery& q, const char* column)
{
    return q.value(QLatin1String(column)).toInt() == 1;
}

} // namespace

QString GetModuleSql(const QString& moduleNo)
{
    return readReporting<QString>([&] {
        QSqlQuery q = mainConnection().exec(
            QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = ?"), {moduleNo});
        if (!q.next()) {
            ShowErrorBox(NoStatement);
            return QString();
        }
        return q.value(0).toString();
    });
}

ModuleStatement GetModuleSql(const QString& moduleNo, const SqlCondition& condition)
{
    const QString stored = GetModuleSql(moduleNo);
    if (stored.isEmpty())
        return {};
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

QList<FieldDef> OpenModuleFields(const QString& moduleNo)
{
    return readReporting<QList<FieldDef>>([&] {
        QSqlQuery q = mainConnection().exec(
            QStringLiteral("SELECT * FROM XTSqlField WHERE DataNo = ? ORDER BY SerialNo"),
            {moduleNo});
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
            ShowErrorBox(NoStatement);
        return fields;
    });
}

QString GetModuleKeyField(const QString& moduleNo)
{
    return readReporting<QString>([&] {
        QSqlQuery q = mainConnection().exec(
            QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo = ? AND KeyFlag = 1"
                           " ORDER BY SerialNo"),
            {moduleNo});
        if (!q.next()) {
            ShowErrorBox(NoKey);
            return QString();
        }
        return q.value(0).toString();
    });
}

QString GetModuleName(const QString& moduleNo)
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT ModuleName FROM XTModule WHERE IsMain = 1 AND ModuleNo = ?"),
                {moduleNo})
        .toString();
}

QList<ReportTemplateRef> ReportTemplates(const QString& moduleNo)
{
    // Template numbers are integers kept as text: shorter ones sort first.
    QSqlQuery q = mainConnection().exec(
        QStringLiteral("SELECT ReportNo, ReportName FROM XTReport WHERE ModuleNo = ?"
                       " ORDER BY LENGTH(ReportNo), ReportNo"),
        {moduleNo});
    QList<ReportTemplateRef> refs;
    while (q.next())
        refs << ReportTemplateRef{q.value(0).toString(), q.value(1).toString()};
    return refs;
}
