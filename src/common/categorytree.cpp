/*
 * Reads, adds, renames, deletes and moves rows of a category table described by a CategoryTable,
 * where each row stores its parent's key and an AutoCode path built from its ancestors' keys. The
 * two loaders turn the rows into CategoryNode lists with depths: one walks parent keys, the other
 * measures AutoCode. Each change first checks the operator's right on rightsModule, then works in
 * one Transaction on the session's connection and commits only at its end, so a Refusal thrown
 * midway leaves before the commit. Adding and moving build AutoCode from ReadCategory's row for
 * the parent, and checkedCode holds the code rules shared by adding and renaming.
 */
#include "common/categorytree.h"

#include "base/refusal.h"
#include "book/session.h"
#include "book/textwidths.h"
#include "common/numbering.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/sqlcondition.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace
{

// The parent key stored for a top-level row, and the bucket under which LoadTypeTreeByParent
// gathers top-level rows.
const QString TopLevel = QStringLiteral("0");

bool isTopLevel(const QString& parentKey)
{
    // An empty parent key counts as top level as well as "0", so rows with an empty ParentNo also
    // land at the top.
    return parentKey.isEmpty() || parentKey == TopLevel;
}

// SELECT of the tree columns; every name is checked before it is used.
QString selectColumns(const CategoryTable& t)
{
    return QStringLiteral("SELECT %1, %2, %3, %4, AutoCode FROM %5")
        .arg(checkedIdentifier(t.parentField), checkedIdentifier(t.keyField),
             checkedIdentifier(t.nameField), checkedIdentifier(t.codeField),
             checkedIdentifier(t.table));
}

// The SELECT yields parent, key, name, code, AutoCode, while TNodeData holds AutoCode before code,
// hence value(4) ahead of value(3).
QList<TNodeData> readRows(SqlRows q)
{
    QList<TNodeData> rows;
    while (q.next())
        rows << TNodeData{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(4).toString(), q.value(3).toString()};
    return rows;
}

void requireOrganisation(const Session& s)
{
    if (s.book.strOrgDptNo.isEmpty())
        throw Refusal(Refused::NoOrganisation);
}

// The code to store: the typed one, or the next numeric code; refuses an empty
// name and a code another row has.
QString checkedCode(Connection& conn, const CategoryTable& t, const QString& ownKey,
                    const QString& code, const QString& name)
{
    QString result = code.trimmed();
    // An empty typed code is replaced before the name is checked, so the numbering query runs even
    // for a row then refused for its name.
    if (result.isEmpty())
        result = NextNumericCode(conn, t.codeField, t.table, CategoryCodeWidth);
    if (name.trimmed().isEmpty())
        throw Refusal(Refused::NameEmpty);
    CheckTextWidth(t.table, t.codeField, result);
    CheckTextWidth(t.table, t.nameField, name.trimmed());
    QString sameCode = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                           .arg(t.table, checkedIdentifier(t.codeField));
    QVariantList binds{result};
    // When renaming, the row's own key is excluded so that keeping its current code does not count
    // as a duplicate.
    if (!ownKey.isEmpty()) {
        sameCode += QStringLiteral(" AND %1 <> ?").arg(t.keyField);
        binds << ownKey;
    }
    if (conn.hasRows(sameCode, binds))
        throw Refusal(Refused::SameCodeExists);
    return result;
}

} // namespace

QList<CategoryNode> LoadTypeTreeByParent(Connection& conn, const CategoryTable& table)
{
    const QList<TNodeData> rows =
        readRows(conn.exec(selectColumns(table) + QStringLiteral(" ORDER BY ") + table.keyField));
    // Rows are grouped by parent key, with empty parents folded into "0"; within a group they keep
    // the key order of the query.
    QHash<QString, QList<TNodeData>> children;
    for (const TNodeData& row : rows)
        children[isTopLevel(row.ParentID) ? TopLevel : row.ParentID].append(row);

    QList<CategoryNode> nodes;
    QSet<QString> placed;
    // Depth first: each row is appended, then its children at depth + 1, so every node follows its
    // parent; rows whose parent is never reached stay out.
    std::function<void(const QString&, int)> addBelow = [&](const QString& parent, int depth) {
        for (const TNodeData& row : children.value(parent)) {
            if (placed.contains(row.SonID))
                continue; // a cycle in bad data
            placed.insert(row.SonID);
            nodes << CategoryNode{row, depth};
            addBelow(row.SonID, depth + 1);
        }
    };
    addBelow(TopLevel, 1);
    return nodes;
}

QList<CategoryNode> LoadTypeTreeByAutoCode(Connection& conn, const CategoryTable& table)
{
    const QList<TNodeData> rows =
        readRows(conn.exec(selectColumns(table) + QStringLiteral(" ORDER BY AutoCode")));
    QList<CategoryNode> nodes;
    for (const TNodeData& row : rows) {
        // E.g. a 6-character key with an 18-character AutoCode gives depth 3, and a top-level row
        // whose AutoCode is its own key gives 1; the qMax guards keep an empty key from dividing
        // by zero.
        const int keyLength = int(qMax<qsizetype>(1, row.SonID.size()));
        nodes << CategoryNode{row, int(qMax<qsizetype>(1, row.AutoValue.size() / keyLength))};
    }
    return nodes;
}

TNodeData ReadCategory(Connection& conn, const CategoryTable& table, const QString& key)
{
    const QList<TNodeData> rows = readRows(conn.exec(
        selectColumns(table) + QStringLiteral(" WHERE %1 = ?").arg(table.keyField), {key}));
    // value(0) on an empty list gives a default TNodeData, whose empty SonID is how callers detect
    // a missing row.
    return rows.value(0);
}

TNodeData AddCategory(Session& s, const CategoryTable& t, const QString& parentKey,
                      const QString& code, const QString& name)
{
    RequireOperatorRight(s, t.rightsModule, QStringLiteral("bAdd"));
    requireOrganisation(s);
    Connection& conn = s.conn;
    Transaction transaction(conn);
    // Taking the key locks the table's series, so the code is checked under it.
    const QString key = NewTableSerialNo(s, t.table, t.keyField, CategoryKeyWidth);
    const QString newCode = checkedCode(conn, t, QString(), code, name);
    // The new AutoCode is the parent's AutoCode followed by the new key; for a top-level row it is
    // the key alone.
    QString parentPath;
    if (!isTopLevel(parentKey)) {
        const TNodeData parent = ReadCategory(conn, t, parentKey);
        if (parent.SonID.isEmpty())
            throw Refusal(Refused::ParentCategoryGone);
        parentPath = parent.AutoValue;
    }
    const TNodeData row{isTopLevel(parentKey) ? TopLevel : parentKey, key, name.trimmed(),
                        parentPath + key, newCode};
    conn.exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, AutoCode) VALUES (?, ?, ?, ?, ?)")
            .arg(t.table, t.keyField, t.codeField, t.nameField, checkedIdentifier(t.parentField)),
        {row.SonID, row.code, row.Soncaption, row.ParentID, row.AutoValue});
    transaction.commit();
    return row;
}

TNodeData RenameCategory(Session& s, const CategoryTable& t, const QString& key,
                         const QString& code, const QString& name)
{
    RequireOperatorRight(s, t.rightsModule, QStringLiteral("bEdit"));
    Connection& conn = s.conn;
    Transaction transaction(conn);
    TNodeData row = ReadCategory(conn, t, key);
    if (row.SonID.isEmpty())
        throw Refusal(Refused::CategoryGone);
    row.code = checkedCode(conn, t, key, code, name);
    row.Soncaption = name.trimmed();
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                  .arg(t.table, t.codeField, t.nameField, t.keyField),
              {row.code, row.Soncaption, key});
    transaction.commit();
    return row;
}

void DeleteCategory(Session& s, const CategoryTable& t, const QString& key)
{
    RequireOperatorRight(s, t.rightsModule, QStringLiteral("bDelete"));
    Connection& conn = s.conn;
    Transaction transaction(conn);
    // Sub-categories are checked first, then each usedBy column; either match refuses before
    // anything is deleted.
    if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                         .arg(checkedIdentifier(t.table), checkedIdentifier(t.parentField)),
                     {key}))
        throw Refusal(Refused::CategoryHasChildren);
    for (const auto& [table, column] : t.usedBy) {
        if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                             .arg(checkedIdentifier(table), checkedIdentifier(column)),
                         {key}))
            throw Refusal(Refused::InUseNoDeleteCategory);
    }
    try {
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(t.table, checkedIdentifier(t.keyField)),
                  {key});
        transaction.commit();
    } catch (const DbError& e) {
        // A foreign key the database declares is reported like a usedBy match; any other database
        // error passes on unchanged.
        if (e.kind() != DbError::Kind::ForeignKeyViolation)
            throw;
        throw Refusal(Refused::InUseNoDeleteCategory);
    }
}

void MoveCategory(Session& s, const CategoryTable& t, const QString& key,
                  const QString& newParentKey)
{
    RequireOperatorRight(s, t.rightsModule, QStringLiteral("bEdit"));
    Connection& conn = s.conn;
    Transaction transaction(conn);
    const TNodeData row = ReadCategory(conn, t, key);
    if (row.SonID.isEmpty())
        throw Refusal(Refused::CategoryGone);
    QString parentPath;
    if (!isTopLevel(newParentKey)) {
        const TNodeData parent = ReadCategory(conn, t, newParentKey);
        if (parent.SonID.isEmpty())
            throw Refusal(Refused::ParentCategoryGone);
        // Refuses a new parent that is the row itself or lies below it, since that parent's
        // AutoCode would begin with the row's.
        if (parent.AutoValue.startsWith(row.AutoValue))
            throw Refusal(Refused::CategoryBelowItself);
        parentPath = parent.AutoValue;
    }
    const QString newPath = parentPath + row.SonID;
    // Rewrites the AutoCode of the row and of everything below it in one statement; SUBSTR is
    // 1-based, so it keeps what follows the old prefix. E.g. moving a row with AutoCode K1K2 under
    // K3 gives newPath K3K2, and a child K1K2K5 becomes K3K2 plus SUBSTR from 5, K5, that is
    // K3K2K5.
    conn.exec(QStringLiteral("UPDATE %1 SET AutoCode = ? || SUBSTR(AutoCode, ?) "
                             "WHERE AutoCode LIKE ?%2")
                  .arg(t.table, QLatin1String(LikeEscape)),
              {newPath, int(row.AutoValue.size()) + 1, likeStartingWith(row.AutoValue)});
    // Only the moved row's parent key changes; the rows below it keep their parents.
    conn.exec(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.table, t.parentField, t.keyField),
        {isTopLevel(newParentKey) ? TopLevel : newParentKey, key});
    transaction.commit();
}
