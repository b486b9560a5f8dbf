/*
 * Keeps print templates as rows of the XTReport table, one serialized template per row, keyed by a
 * number stored as text and grouped by ModuleNo, and moves templates to and from files. Writes
 * that number rows or check names run in a transaction that first calls lockTemplates, then read
 * the existing numbers or names, then insert or update, so the read and the write see the same
 * rows. Names are trimmed, length-checked and unique within a module regardless of case; rows
 * marked IsDefault are refused for renaming and deleting. Failures surface as Refusal,
 * TemplateFormatError or std::runtime_error with a message for the user.
 */
#include "printing/templatestore.h"

#include "base/refusal.h"
#include "sql/connection.h"
#include "sql/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

// Replaces the file only once every byte is written.
void writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and only commit() replaces the target, so a failed or
    // short write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}

// Template numbers are integers kept as text; adding one reads the greatest, so
// writers take turns (SQLite's write transaction already admits one). Names are
// checked for clashes under the same lock.
void lockTemplates(Connection& conn)
{
    // SHARE ROW EXCLUSIVE conflicts with itself, so two such transactions wait for each other
    // while plain readers go on; the lock holds until the transaction ends.
    if (conn.engine() == Engine::Postgres)
        conn.exec(QStringLiteral("LOCK TABLE XTReport IN SHARE ROW EXCLUSIVE MODE"));
}

// Inserts under the lock taken by the caller's transaction.
QString insertRow(Connection& conn, const QString& moduleNo, const QString& name,
                  const QByteArray& report, bool isDefault)
{
    // Numbers are compared as integers, not as text: with "9" and "10" stored the next is "11",
    // where the greatest text would be "9". A number that does not parse counts as 0, and an empty
    // table starts at "1".
    qlonglong greatest = 0;
    SqlRows numbers = conn.exec(QStringLiteral("SELECT ReportNo FROM XTReport"));
    while (numbers.next())
        greatest = std::max(greatest, numbers.value(0).toString().toLongLong());
    const QString number = QString::number(greatest + 1);
    conn.exec(QStringLiteral("INSERT INTO XTReport (ReportNo, ModuleNo, ReportName, Report, "
                             "IsDefault) VALUES (?, ?, ?, ?, ?)"),
              {number, moduleNo, name, report, isDefault ? 1 : 0});
    return number;
}

// Leading and trailing blanks are dropped before the checks, and the trimmed name is what gets
// stored.
QString checkedName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw Refusal(Refused::NameEmpty);
    if (trimmed.size() > TemplateNameLength)
        throw Refusal(Refused::TemplateNameTooLong, {trimmed, QString::number(TemplateNameLength)});
    return trimmed;
}

// The module's template names but that of `except`.
QStringList namesOf(Connection& conn, const QString& moduleNo, const QString& except = {})
{
    SqlRows q = conn.exec(
        QStringLiteral("SELECT ReportNo, ReportName FROM XTReport WHERE ModuleNo = ?"), {moduleNo});
    QStringList names;
    // Leaving out `except` lets a renamed template keep its own name or change only its case.
    while (q.next())
        if (q.value(0).toString() != except)
            names << q.value(1).toString().trimmed();
    return names;
}

void refuseTaken(const QStringList& names, const QString& name)
{
    // Case is ignored, and stored names are compared trimmed: "invoice" clashes with a stored
    // "Invoice ".
    if (names.contains(name, Qt::CaseInsensitive))
        throw Refusal(Refused::TemplateNameTaken, {name});
}

struct RowState {
    QString moduleNo;
    bool isDefault = false;
};

// The row's module and mark; refuses when the row is gone.
RowState rowState(Connection& conn, const QString& reportNo)
{
    // COALESCE reads a NULL mark as not default.
    SqlRows q = conn.exec(QStringLiteral("SELECT ModuleNo, COALESCE(IsDefault, 0) FROM XTReport "
                                         "WHERE ReportNo = ?"),
                          {reportNo});
    if (!q.next())
        throw Refusal(Refused::TemplateGone, {reportNo});
    return {q.value(0).toString(), q.value(1).toInt() != 0};
}

} // namespace

QList<StoredTemplate> ListTemplates(Connection& conn, const QString& moduleNo)
{
    // Ordering by length before text gives numeric order for numbers kept as text: "2" comes
    // before "10".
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
    // A missing row is thrown as a TemplateFormatError carrying the Refusal's message, so callers
    // catching template errors catch this case too.
    if (!q.next())
        throw TemplateFormatError(
            Refusal(Refused::TemplateGone, {reportNo}).message().toStdString());
    return ReportTemplate::fromBytes(q.value(0).toByteArray());
}

QString InsertTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                       const ReportTemplate& tpl, bool isDefault)
{
    // Unlike AddTemplate, the name here is neither trimmed nor checked for clashes.
    Transaction t(conn);
    lockTemplates(conn);
    const QString number = insertRow(conn, moduleNo, name, tpl.toBytes(), isDefault);
    t.commit();
    return number;
}

bool EnsureDefaultTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                           const ReportTemplate& tpl)
{
    Transaction t(conn);
    lockTemplates(conn);
    // Any existing template of the module, default or not, means nothing is inserted and false is
    // returned; counting under the lock keeps two callers from both inserting.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTReport WHERE ModuleNo = ?"), {moduleNo})
            .toInt() > 0)
        return false;
    InsertTemplate(conn, moduleNo, name, tpl, true);
    t.commit();
    return true;
}

StoredTemplate AddTemplate(Connection& conn, const QString& moduleNo, const QString& name,
                           const ReportTemplate& tpl)
{
    // The name is checked before the transaction, so an empty or over-long name is refused without
    // taking the lock.
    const QString checked = checkedName(name);
    Transaction t(conn);
    lockTemplates(conn);
    refuseTaken(namesOf(conn, moduleNo), checked);
    const QString number = insertRow(conn, moduleNo, checked, tpl.toBytes(), false);
    t.commit();
    // A template added here is never marked default.
    return {number, checked, moduleNo, false};
}

void SaveTemplate(Connection& conn, const StoredTemplate& row, const ReportTemplate& tpl)
{
    // Exactly one updated row counts as success; zero means the number no longer exists. Name and
    // module are written as given, without the checks of AddTemplate and RenameTemplate.
    if (conn.execAffected(QStringLiteral("UPDATE XTReport SET Report = ?, ReportName = ?, "
                                         "ModuleNo = ? WHERE ReportNo = ?"),
                          {tpl.toBytes(), row.reportName, row.moduleNo, row.reportNo}) != 1)
        throw Refusal(Refused::TemplateGone, {row.reportNo});
}

void RenameTemplate(Connection& conn, const QString& reportNo, const QString& newName)
{
    Transaction t(conn);
    lockTemplates(conn);
    // A missing or default row is refused before the new name is looked at.
    const RowState row = rowState(conn, reportNo);
    if (row.isDefault)
        throw Refusal(Refused::SystemTemplateNoRename);
    const QString checked = checkedName(newName);
    refuseTaken(namesOf(conn, row.moduleNo, reportNo), checked);
    conn.exec(QStringLiteral("UPDATE XTReport SET ReportName = ? WHERE ReportNo = ?"),
              {checked, reportNo});
    t.commit();
}

void DeleteTemplate(Connection& conn, const QString& reportNo)
{
    // Guarded by the mark itself, so a row marked meanwhile is not deleted either.
    if (conn.execAffected(QStringLiteral("DELETE FROM XTReport WHERE ReportNo = ? AND "
                                         "COALESCE(IsDefault, 0) = 0"),
                          {reportNo}) == 1)
        return;
    // The delete touched no row: a second read tells a default row from a missing one, and a row
    // removed meanwhile reads as gone.
    if (rowState(conn, reportNo).isDefault)
        throw Refusal(Refused::SystemTemplateNoDelete);
    throw Refusal(Refused::TemplateGone, {reportNo});
}

QString TemplateNameOfFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString suffix = u'.' + QLatin1String(TemplateFileSuffix);
    // The suffix is matched regardless of case: "/t/Invoice.ORP" gives "Invoice", and a name
    // without it is returned whole.
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name.chopped(suffix.size()) : name;
}

QString TemplateFilePath(const QString& path)
{
    const QString suffix = u'.' + QLatin1String(TemplateFileSuffix);
    // Adds the suffix unless the path already ends with it in any case: "a/b" becomes "a/b.orp",
    // while "a/b.Orp" stays as it is.
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

StoredTemplate ImportTemplate(Connection& conn, const QString& moduleNo, const QString& path,
                              NameClash clash)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    // readAll reports failure only through error(), hence the check after it.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
    // The bytes are parsed here only to refuse a bad file before the lock is taken; what gets
    // stored is the file's own bytes, not a rewrite.
    ReportTemplate::fromBytes(bytes); // refuses what is not a template of ours
    const QString name = checkedName(TemplateNameOfFile(path));

    Transaction t(conn);
    lockTemplates(conn);
    const QStringList names = namesOf(conn, moduleNo);
    QString free = name;
    // With Refuse a clash throws; otherwise numbered names are tried in turn, so with "Invoice"
    // and "Invoice (2)" taken the import becomes "Invoice (3)".
    if (clash == NameClash::Refuse)
        refuseTaken(names, name);
    for (int n = 2; names.contains(free, Qt::CaseInsensitive); ++n)
        free = QStringLiteral("%1 (%2)").arg(name).arg(n);
    // Checked again because the added number can push the name past TemplateNameLength.
    const QString checked = checkedName(free);
    const QString number = insertRow(conn, moduleNo, checked, bytes, false);
    t.commit();
    return {number, checked, moduleNo, false};
}

void ExportTemplate(Connection& conn, const QString& reportNo, const QString& path)
{
    SqlRows q =
        conn.exec(QStringLiteral("SELECT Report FROM XTReport WHERE ReportNo = ?"), {reportNo});
    if (!q.next())
        throw Refusal(Refused::TemplateGone, {reportNo});
    const QByteArray bytes = q.value(0).toByteArray();
    ReportTemplate::fromBytes(bytes); // a file this program could not import again is no export
    writeWhole(path, bytes);
}

void WriteTemplateFile(const QString& path, const ReportTemplate& tpl)
{
    // Creates any missing parent folders first, so that a path in a new folder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeWhole(path, tpl.toBytes());
}
