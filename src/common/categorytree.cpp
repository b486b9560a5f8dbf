#include "common/categorytree.h"

#include "ui/framework/context.h"
#include "common/numbering.h"
#include "sql/sqlcondition.h"
#include "sql/tableutils.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"
#include "common/baselist.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <functional>

namespace
{

const QString TopLevel = QStringLiteral("0");

QString tr(const char* text)
{
    return QCoreApplication::translate("CategoryTree", text);
}

bool isTopLevel(const QString& parentKey)
{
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

QList<TNodeData> readRows(QSqlQuery q)
{
    QList<TNodeData> rows;
    while (q.next())
        rows << TNodeData{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(4).toString(), q.value(3).toString()};
    return rows;
}

void requireOrganisation()
{
    if (ctx().strOrgDptNo.isEmpty())
        throw BaseDataRefusal(tr(NoOrganisationText), false);
}

// The code to store: the typed one, or the next numeric code; refuses an empty
// name and a code another row has.
QString checkedCode(Connection& conn, const CategoryTable& t, const QString& ownKey,
                    const QString& code, const QString& name)
{
    QString result = code.trimmed();
    if (result.isEmpty())
        result = NextNumericCode(conn, t.codeField, t.table, CategoryCodeWidth);
    if (name.trimmed().isEmpty())
        throw BaseDataRefusal(tr("The name can not be empty!"), false);
    QString sameCode = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                           .arg(t.table, checkedIdentifier(t.codeField));
    QVariantList binds{result};
    if (!ownKey.isEmpty()) {
        sameCode += QStringLiteral(" AND %1 <> ?").arg(t.keyField);
        binds << ownKey;
    }
    if (conn.hasRows(sameCode, binds))
        throw BaseDataRefusal(tr("Saving the data has failed , The same code  exists ."), false);
    return result;
}

} // namespace

QList<CategoryNode> LoadTypeTreeByParent(Connection& conn, const CategoryTable& table)
{
    const QList<TNodeData> rows =
        readRows(conn.exec(selectColumns(table) + QStringLiteral(" ORDER BY ") + table.keyField));
    QHash<QString, QList<TNodeData>> children;
    for (const TNodeData& row : rows)
        children[isTopLevel(row.ParentID) ? TopLevel : row.ParentID].append(row);

    QList<CategoryNode> nodes;
    QSet<QString> placed;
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
        const int keyLength = int(qMax<qsizetype>(1, row.SonID.size()));
        nodes << CategoryNode{row, int(qMax<qsizetype>(1, row.AutoValue.size() / keyLength))};
    }
    return nodes;
}

TNodeData ReadCategory(Connection& conn, const CategoryTable& table, const QString& key)
{
    const QList<TNodeData> rows = readRows(conn.exec(
        selectColumns(table) + QStringLiteral(" WHERE %1 = ?").arg(table.keyField), {key}));
    return rows.value(0);
}

TNodeData AddCategory(Connection& conn, const CategoryTable& t, const QString& parentKey,
                      const QString& code, const QString& name)
{
    RequireOperatorRight(conn, t.rightsModule, QStringLiteral("bAdd"));
    requireOrganisation();
    Transaction transaction(conn);
    // Taking the key locks the table's series, so the code is checked under it.
    const QString key = NewTableSerialNo(conn, t.table, t.keyField, CategoryKeyWidth);
    if (key.isEmpty())
        throw std::runtime_error("no category key");
    const QString newCode = checkedCode(conn, t, QString(), code, name);
    QString parentPath;
    if (!isTopLevel(parentKey)) {
        const TNodeData parent = ReadCategory(conn, t, parentKey);
        if (parent.SonID.isEmpty())
            throw BaseDataRefusal(tr("The parent category no longer exists."), false);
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

TNodeData RenameCategory(Connection& conn, const CategoryTable& t, const QString& key,
                         const QString& code, const QString& name)
{
    RequireOperatorRight(conn, t.rightsModule, QStringLiteral("bEdit"));
    Transaction transaction(conn);
    TNodeData row = ReadCategory(conn, t, key);
    if (row.SonID.isEmpty())
        throw BaseDataRefusal(tr("The category no longer exists."), false);
    row.code = checkedCode(conn, t, key, code, name);
    row.Soncaption = name.trimmed();
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                  .arg(t.table, t.codeField, t.nameField, t.keyField),
              {row.code, row.Soncaption, key});
    transaction.commit();
    return row;
}

void DeleteCategory(Connection& conn, const CategoryTable& t, const QString& key)
{
    RequireOperatorRight(conn, t.rightsModule, QStringLiteral("bDelete"));
    const QString inUse = tr("The data has set up the business relation, it can not be deleted. ");
    Transaction transaction(conn);
    if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                         .arg(checkedIdentifier(t.table), checkedIdentifier(t.parentField)),
                     {key}))
        throw BaseDataRefusal(
            tr("The crunode comprises subordinate crunode ,it can not be deleted!"), false);
    for (const auto& [table, column] : t.usedBy) {
        if (conn.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                             .arg(checkedIdentifier(table), checkedIdentifier(column)),
                         {key}))
            throw BaseDataRefusal(inUse, false);
    }
    try {
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                      .arg(t.table, checkedIdentifier(t.keyField)),
                  {key});
        transaction.commit();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ForeignKeyViolation)
            throw;
        throw BaseDataRefusal(inUse, false);
    }
}

void MoveCategory(Connection& conn, const CategoryTable& t, const QString& key,
                  const QString& newParentKey)
{
    RequireOperatorRight(conn, t.rightsModule, QStringLiteral("bEdit"));
    Transaction transaction(conn);
    const TNodeData row = ReadCategory(conn, t, key);
    if (row.SonID.isEmpty())
        throw BaseDataRefusal(tr("The category no longer exists."), false);
    QString parentPath;
    if (!isTopLevel(newParentKey)) {
        const TNodeData parent = ReadCategory(conn, t, newParentKey);
        if (parent.SonID.isEmpty())
            throw BaseDataRefusal(tr("The parent category no longer exists."), false);
        if (parent.AutoValue.startsWith(row.AutoValue))
            throw BaseDataRefusal(tr("A category can not be moved below itself."), false);
        parentPath = parent.AutoValue;
    }
    const QString newPath = parentPath + row.SonID;
    conn.exec(QStringLiteral("UPDATE %1 SET AutoCode = ? || SUBSTR(AutoCode, ?) "
                             "WHERE AutoCode LIKE ?%2")
                  .arg(t.table, QLatin1String(LikeEscape)),
              {newPath, int(row.AutoValue.size()) + 1, likeStartingWith(row.AutoValue)});
    conn.exec(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.table, t.parentField, t.keyField),
        {isTopLevel(newParentKey) ? TopLevel : newParentKey, key});
    transaction.commit();
}
