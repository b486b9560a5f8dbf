/*
 * Reads and writes the stored statements and their column rows for the statement editor. Every
 * entry point requires a system operator, and GenerateStatementFields does so through
 * ProbeStatementColumns. Saves and deletes run in one transaction that first calls
 * ModuleDictionaryChanged, and reportedAs turns any DbError into the matching refusal, logged and
 * nested. storeStatement inserts or updates the XTSqlData row, then replaces its XTSqlField rows.
 * GenerateStatementFields builds column rows from the probed columns, restoring each name's
 * spelling from the text.
 */
#include "common/statementstore.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/baselist.h"
#include "common/moduledictionary.h"
#include "common/rights.h"
#include "common/statementprobe.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace
{

// StatementTypes lists these first and in this order, whether or not any statement uses them.
const QStringList DesignedTypes{QStringLiteral("Bill"), QStringLiteral("Basic Data"),
                                QStringLiteral("Report"), QStringLiteral("Choose Data")};

// Runs `work`; a database failure becomes the refusal `code`, with the database's
// error logged and nested in it.
template <class Work> void reportedAs(Refused::Code code, const QString& dataNo, Work work)
{
    try {
        work();
    } catch (const DbError& e) {
        // The statement numbers are logged next to the refusal's text and the database's message.
        qWarning("statement %s: %s %s", qPrintable(dataNo), qPrintable(RefusalText(code)),
                 qPrintable(e.message()));
        std::throw_with_nested(Refusal(code));
    }
}

// The column's name as the statement text spells it: an engine that folds
// unquoted names returns "orderno" for "OrderNo".
QString spelledAsTyped(const QString& column, const QString& sql)
{
    // The lookarounds make this a whole-word match. For column "orderno" and text "select OrderNo,
    // SubOrderNo from T" it returns "OrderNo", never part of "SubOrderNo". The first match wins,
    // and with none the column is kept as returned.
    const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                      .arg(QRegularExpression::escape(column)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = word.match(sql);
    return match.hasMatch() ? match.captured() : column;
}

void storeStatement(Connection& conn, const StatementEdit& edit)
{
    const StoredStatement& st = edit.statement;
    const QString number = st.dataNo.trimmed();
    if (number.isEmpty())
        throw Refusal(Refused::StatementSaveFailed);
    // These are bound in the order of both the INSERT and the UPDATE's SET list; the UPDATE
    // appends storedNo for its WHERE.
    const QVariantList values{number, st.name, st.dataType.trimmed(), st.clientUse ? 1 : 0, st.sql};
    if (edit.storedNo.isEmpty()) {
        conn.exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, "
                                 "DataSql, LocalEdit) VALUES (?, ?, ?, ?, ?, 1)"),
                  values);
    } else if (conn.execAffected(QStringLiteral("UPDATE XTSqlData SET DataNo = ?, Name = ?, "
                                                "DataType = ?, ClientUseFlag = ?, DataSql = ?, "
                                                "LocalEdit = 1 WHERE DataNo = ?"),
                                 values + QVariantList{edit.storedNo}) != 1) {
        // The UPDATE may also rename the statement from storedNo to number. Affecting no row means
        // no statement is stored under storedNo.
        throw DbError(DbError::Kind::StateChanged,
                      QStringLiteral("The statement %1 no longer exists.").arg(edit.storedNo));
    }

    // Rows under both numbers are removed: the old ones after a rename, and any left under the new
    // number, so only the edited rows remain.
    conn.exec(QStringLiteral("DELETE FROM XTSqlField WHERE DataNo = ? OR DataNo = ?"),
              {edit.storedNo, number});
    QList<FieldDef> fields = edit.fields;
    // A stable sort followed by renumbering turns SerialNos 5, 2, 5 into 1, 2, 3, with the two 5s
    // kept in their edited order.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const FieldDef& a, const FieldDef& b) { return a.serialNo < b.serialNo; });
    int serialNo = 0;
    for (const FieldDef& f : fields)
        conn.exec(
            QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, "
                           "FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, "
                           "ClientWidth, ClientVisibleFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?)"),
            {number, ++serialNo, f.fieldName, f.caption, f.width, int(f.readOnly), int(f.visible),
             int(f.fixed), int(f.key), f.caption, f.width, int(f.visible)});
}

} // namespace

QStringList StatementTypes(Session& s)
{
    RequireSystemOperator(s);
    QStringList types = DesignedTypes;
    SqlRows rows = s.conn.exec(QStringLiteral(
        "SELECT DISTINCT DataType FROM XTSqlData WHERE DataType IS NOT NULL ORDER BY DataType"));
    while (rows.next()) {
        // Types are trimmed, so a padded value in the table adds no second entry, and blank ones
        // are skipped.
        const QString type = rows.value(0).toString().trimmed();
        if (!type.isEmpty() && !types.contains(type))
            types << type;
    }
    return types;
}

QList<StoredStatement> ListStatements(Session& s, const QString& dataType, const QString& search)
{
    RequireSystemOperator(s);
    // The column rows shown next come from the connection's copy: another
    // client's changes are read again from here on.
    RefreshModuleDictionary(s.conn);
    // codeOrNameCondition yields SQL text and its binds. The type's bind goes first because its
    // placeholder comes first in the text.
    const SqlCondition found =
        codeOrNameCondition(QStringLiteral("DataNo"), search, QStringLiteral("Name"), search);
    SqlRows rows = s.conn.exec(
        QStringLiteral("SELECT DataNo, Name, DataType, ClientUseFlag, DataSql FROM XTSqlData "
                       "WHERE DataType = ? AND %1 ORDER BY DataNo")
            .arg(found.sql),
        QVariantList{dataType.trimmed()} + found.binds);
    QList<StoredStatement> statements;
    while (rows.next())
        statements << StoredStatement{rows.value(0).toString(), rows.value(1).toString(),
                                      rows.value(2).toString(), rows.value(3).toInt() == 1,
                                      rows.value(4).toString()};
    return statements;
}

QList<FieldDef> StatementFields(Session& s, const QString& dataNo)
{
    RequireSystemOperator(s);
    return ModuleFields(s.conn, dataNo);
}

void SaveStatements(Session& s, const QList<StatementEdit>& edits)
{
    RequireSystemOperator(s);
    QStringList numbers;
    for (const StatementEdit& edit : edits)
        numbers << edit.statement.dataNo;
    reportedAs(Refused::StatementSaveFailed, numbers.join(u", "), [&] {
        Transaction t(s.conn);
        ModuleDictionaryChanged(s.conn);
        for (const StatementEdit& edit : edits)
            storeStatement(s.conn, edit);
        t.commit();
    });
}

void DeleteStatement(Session& s, const QString& dataNo)
{
    RequireSystemOperator(s);
    reportedAs(Refused::StatementDeleteFailed, dataNo, [&] {
        Transaction t(s.conn);
        ModuleDictionaryChanged(s.conn);
        // Column rows are deleted before the statement row they belong to.
        s.conn.exec(QStringLiteral("DELETE FROM XTSqlField WHERE DataNo = ?"), {dataNo});
        s.conn.exec(QStringLiteral("DELETE FROM XTSqlData WHERE DataNo = ?"), {dataNo});
        t.commit();
    });
}

QList<FieldDef> GenerateStatementFields(Session& s, const QString& sql)
{
    QList<FieldDef> fields;
    for (const QString& column : ProbeStatementColumns(s, sql)) {
        FieldDef f;
        // Fields are numbered from 1 in result order, the order storeStatement keeps when it
        // renumbers them.
        f.serialNo = int(fields.size()) + 1;
        f.fieldName = spelledAsTyped(column, sql);
        f.caption = f.fieldName;
        f.visible = true;
        fields << f;
    }
    return fields;
}
