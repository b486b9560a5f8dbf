/*
 * Loads, checks and saves the one company row of JBOrgan, whose organisation code is also written
 * to the catalogue for the session's account book. SaveOrgan runs CheckOrgan and the width checks,
 * then in one transaction refuses a code change once BaseDataInUse finds data, keeps a single row
 * and upserts it. The catalogue is written before the commit and put back if the commit fails. The
 * session takes the new code only after the commit succeeds.
 */
#include "basedata/organ.h"

#include "book/catalog.h"
#include "book/schema/tables.h"
#include "book/session.h"
#include "book/textwidths.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Organ", text);
}

// Exact, case-sensitive match on the column name; used to add the SysFlag filter only where that
// column exists.
bool hasColumn(const TableDef& table, const QString& column)
{
    for (const ColumnDef& c : table.columns)
        if (c.name == column)
            return true;
    return false;
}

// The columns SaveOrgan writes, in the order of its values.
const QStringList OrganColumns{QStringLiteral("OrganNo"),   QStringLiteral("OrganCode"),
                               QStringLiteral("OrganName"), QStringLiteral("Telephone"),
                               QStringLiteral("Fax"),       QStringLiteral("LegMan"),
                               QStringLiteral("Address"),   QStringLiteral("Email"),
                               QStringLiteral("Url"),       QStringLiteral("Memo")};

// Writes the one organisation row, replacing every column but the key.
QString organUpsert()
{
    QStringList updates;
    // mid(1) skips OrganNo, the conflict key, so every other column is set from the incoming row,
    // e.g. "OrganCode = excluded.OrganCode"; there is one ? per column, ten in all.
    for (const QString& column : OrganColumns.mid(1))
        updates << column + QStringLiteral(" = excluded.") + column;
    return QStringLiteral("INSERT INTO JBOrgan (%1) VALUES (%2) ON CONFLICT (OrganNo) DO UPDATE "
                          "SET %3")
        .arg(OrganColumns.join(QStringLiteral(", ")),
             QStringList(OrganColumns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
             updates.join(QStringLiteral(", ")));
}

bool isAllDigits(const QString& text)
{
    // QChar::isDigit also accepts non-ASCII digits such as full-width ones; the >127 test refuses
    // those so toInt reads plain 0-9 only. Empty text is refused too.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return !text.isEmpty();
}

QString storedOrganCode(Connection& book, const QString& organNo)
{
    // Trimmed so a stored code with padding compares equal to the trimmed entry in SaveOrgan.
    return book.scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan WHERE OrganNo = ?"), {organNo})
        .toString()
        .trimmed();
}

} // namespace

std::optional<OrganInfo> LoadOrgan(Connection& book)
{
    SqlRows q = book.exec(
        QStringLiteral("SELECT OrganNo, OrganCode, OrganName, Telephone, Fax, LegMan, Address, "
                       "Email, Url, Memo FROM JBOrgan ORDER BY OrganNo LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    auto at = [&](int i) { return q.value(i).toString(); };
    // Positions follow the SELECT list and OrganInfo's member order; the two must change together.
    return OrganInfo{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)};
}

bool BaseDataInUse(Connection& book)
{
    // System rows (SysFlag 1) come with every book and do not count.
    for (const TableDef& table : baseDataTables() + businessTables()) {
        // The company row is not base data, so it never blocks its own code change.
        if (table.name == QStringLiteral("JBOrgan"))
            continue;
        QString sql = QStringLiteral("SELECT 1 FROM %1").arg(table.name);
        if (hasColumn(table, QStringLiteral("SysFlag")))
            sql += QStringLiteral(" WHERE COALESCE(SysFlag, 0) = 0");
        // One qualifying row is enough: each table is probed with LIMIT 1 and the first hit ends
        // the loop.
        if (book.exec(sql + QStringLiteral(" LIMIT 1")).next())
            return true;
    }
    return false;
}

OrganCheck CheckOrgan(const OrganInfo& organ)
{
    const QString code = organ.organCode.trimmed();
    if (organ.organNo.trimmed().isEmpty())
        return {tr("The Code of the company can not be empty!"), QStringLiteral("OrganNo")};
    if (code.isEmpty())
        return {tr("The COrgan ID can not be empty!"), QStringLiteral("OrganCode")};
    if (organ.organName.trimmed().isEmpty())
        return {tr("The Name of the company can not be empty!"), QStringLiteral("OrganName")};
    // The first failing check wins: length, leading zero, digits only, then range. "0123" fails on
    // its leading zero, "12a4" on the digit test, "2000" on the range, and "1999" passes.
    if (code.size() != 4)
        return {tr("机构标志应为4位数！"), QStringLiteral("OrganCode")};
    if (code.startsWith(u'0'))
        return {tr("机构标志第一位数不能为0 ！"), QStringLiteral("OrganCode")};
    // The code is made of digits only; anything else is refused too, with its own words.
    if (!isAllDigits(code))
        return {tr("The Organ ID must be made of digits!"), QStringLiteral("OrganCode")};
    // By now the text is four ASCII digits not starting with 0, so toInt gives 1000 to 9999.
    if (code.toInt() >= 2000)
        return {tr("The Organ Id can not be greater than 1999!"), QStringLiteral("OrganCode")};
    return {};
}

OrganSaveResult SaveOrgan(Session& s, Connection& catalog, const OrganInfo& organ)
{
    Connection& book = s.conn;
    const OrganCheck check = CheckOrgan(organ);
    if (!check.message.isEmpty())
        return {false, check.message, check.field};
    const QString code = organ.organCode.trimmed();
    const QVariantList values{organ.organNo.trimmed(),
                              code,
                              organ.organName.trimmed(),
                              organ.telephone,
                              organ.fax,
                              organ.legMan,
                              organ.address,
                              organ.email,
                              organ.url,
                              organ.memo};
    try {
        for (qsizetype i = 0; i < OrganColumns.size(); ++i)
            CheckTextWidth(QStringLiteral("JBOrgan"), OrganColumns[i], values[i]);
        Transaction t(book);
        const QString before = storedOrganCode(book, organ.organNo.trimmed());
        const bool codeChanged = before != code;
        // An empty stored code means none was set yet, so a first code is accepted even when data
        // exist; returning here leaves the transaction uncommitted.
        if (codeChanged && !before.isEmpty() && BaseDataInUse(book))
            return {false,
                    tr("The Organ ID can not be changed: the account book already holds data."),
                    QStringLiteral("OrganCode")};
        // Rows under any other OrganNo are removed, so the table keeps only the row LoadOrgan
        // reads.
        book.exec(QStringLiteral("DELETE FROM JBOrgan WHERE OrganNo <> ?"),
                  {organ.organNo.trimmed()});
        book.exec(organUpsert(), values);
        // The catalogue is another database: written last, and put back should
        // the book's commit fail.
        const QString catalogued = s.book.strOrgDptNo;
        Catalog::setOrgDptNo(catalog, s.book.intAccountNo, code);
        try {
            t.commit();
        } catch (const DbError&) {
            // Restores the session's previous code so catalogue and book agree, then rethrows to
            // the outer failure message.
            Catalog::setOrgDptNo(catalog, s.book.intAccountNo, catalogued);
            throw;
        }
        // Set only after a successful commit, so a failed save leaves the session's code as it
        // was.
        s.book.strOrgDptNo = code;
        return {true, {}, {}};
    } catch (const DbError& e) {
        return {false, tr("Saving has failed") + QStringLiteral(": ") + e.message(), {}};
    }
}
