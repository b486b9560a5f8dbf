#include "printing/templatestore.h"

#include "sql/connection.h"
#include "sql/transaction.h"

namespace
{

// Template numbers are integers kept as text; adding one reads the greatest, so
// writers take turns (SQLite's write transaction already admits one).
void lockTemplates(Connection& conn)
{
    if (conn.engine() == Engine::Postgres)
        conn.exec(QStringLiteral("LOCK TABLE XTReport IN SHARE ROW EXCLUSIVE MODE"));
}

} // namespace

QList<StoredTemplate> ListTemplates(Connection& conn, const QString& moduleNo)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT ReportNo, ReportName, ModuleNo, "
                                         "COALESCE(IsDefault, 0) FROM XTReport WHERE ModuleNo = ? "
                                         "ORDER BY LENGTH(ReportNo), ReportNo"),
                          {moduleNo});
    QList<StoredTemplate> out;
    while (q.next())
        out << StoredTemplate{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toInt() != 0};
    return out;
}

ReportTemplate LoadTemplate(Connection& conn, const QString& reportNo)
{
    SqlRows q =
        conn.exec(QStringLiteral("SELECT Report FROM XTReport WHERE ReportNo = ?"), {reportNo});
    if (!q.next())
        throw TemplateFormatError(
            QStringLiteral("The print template %1 no longer exists.").arg(reportNo).toStdString());
    return ReportTemplate::fromBytes(q.value(0).toByteArray());
}

QString InsertTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                       const ReportTemplate& tpl, bool isDefault)
{
    Transaction t(conn);
    lockTemplates(conn);
    qlonglong greatest = 0;
    SqlRows numbers = conn.exec(QStringLiteral("SELECT ReportNo FROM XTReport"));
    while (numbers.next())
        greatest = std::max(greatest, numbers.value(0).toString().toLongLong());
    const QString number = QString::number(greatest + 1);
    conn.exec(QStringLiteral("INSERT INTO XTReport (ReportNo, ModuleNo, ReportName, Report, "
                             "IsDefault) VALUES (?, ?, ?, ?, ?)"),
              {number, moduleNo, name, tpl.toBytes(), isDefault ? 1 : 0});
    t.commit();
    return number;
}

bool EnsureDefaultTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                           const ReportTemplate& tpl)
{
    Transaction t(conn);
    lockTemplates(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTReport WHERE ModuleNo = ?"), {moduleNo})
            .toInt() > 0)
        return false;
    InsertTemplate(conn, moduleNo, name, tpl, true);
    t.commit();
    return true;
}
