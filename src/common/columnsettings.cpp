/*
 * Reads and writes the column captions, widths and visibility that operators set per module in
 * XTSqlField, and builds from XTSqlData the tree of modules that offer them. ReadColumnSettings
 * falls back to the designed values wherever an operator value is unset. The two writers require a
 * system operator and, in one transaction, mark the module dictionary changed, update the rows and
 * write the user log before committing.
 */
#include "common/columnsettings.h"

#include "book/session.h"
#include "common/moduledictionary.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/transaction.h"

#include <QHash>
#include <QSet>
#include <functional>

QList<ColumnModule> ColumnModuleTree(Connection& conn)
{
    // Every module once, under its parent's name. A parent name no module has
    // is a group of its own at the top (the shipped statements are grouped by
    // their area's name); a module under itself is left out.
    QHash<QString, QList<ColumnModule>> byParent;
    QSet<QString> names;
    SqlRows modules = conn.exec(QStringLiteral("SELECT DataNo, Name, DataType FROM XTSqlData WHERE "
                                               "ClientUseFlag = 1 ORDER BY DataNo"));
    while (modules.next()) {
        const QString name = modules.value(1).toString();
        names << name;
        // Modules are bucketed by their trimmed DataType, which names the parent by its Name, so
        // children hang under names rather than DataNo.
        byParent[modules.value(2).toString().trimmed()]
            << ColumnModule{modules.value(0).toString(), name, {}};
    }
    QStringList groups;
    for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
        // A parent name that is neither "0" nor any module's name gets a node of its own with an
        // empty dataNo at the top; these are sorted by name.
        if (it.key() != u"0" && !names.contains(it.key()))
            groups << it.key();
    }
    groups.sort();
    for (const QString& group : groups)
        byParent[QStringLiteral("0")] << ColumnModule{{}, group, {}};
    std::function<QList<ColumnModule>(const QString&, int)> under = [&](const QString& parent,
                                                                        int depth) {
        QList<ColumnModule> nodes = byParent.value(parent);
        if (depth > 16) // a cycle of names
            return QList<ColumnModule>{};
        for (ColumnModule& node : nodes)
            if (node.name != parent)
                node.children = under(node.name, depth + 1);
        return nodes;
    };
    return under(QStringLiteral("0"), 0);
}

QList<ColumnSetting> ReadColumnSettings(Connection& conn, const QString& dataNo)
{
    SqlRows rows = conn.exec(
        QStringLiteral("SELECT SqFieldName, SqCFieldName, FieldWidth, VisibleFlag, CClientName, "
                       "ClientWidth, ClientVisibleFlag FROM XTSqlField WHERE DataNo = ? AND "
                       "COALESCE(FixFlag, 0) = 0 ORDER BY SerialNo"),
        {dataNo});
    QList<ColumnSetting> settings;
    while (rows.next()) {
        ColumnSetting c;
        c.fieldName = rows.value(0).toString();
        c.caption = rows.value(1).toString();
        c.width = rows.value(2).toInt();
        c.visible = rows.value(3).toInt() == 1;
        const QString caption = rows.value(4).toString();
        const int width = rows.value(5).toInt();
        // A column nobody has set up yet has neither caption nor width of its own.
        const bool neverSet = caption.trimmed().isEmpty() && width <= 0;
        c.clientCaption = caption.trimmed().isEmpty() ? c.caption : caption;
        c.clientWidth = width > 0 ? width : c.width;
        c.clientVisible = neverSet ? c.visible : rows.value(6).toInt() == 1;
        settings << c;
    }
    return settings;
}

void SaveColumnSettings(Session& s, const QString& dataNo, const QList<ColumnSetting>& settings)
{
    RequireSystemOperator(s);
    Transaction t(s.conn);
    ModuleDictionaryChanged(s.conn);
    for (const ColumnSetting& c : settings)
        s.conn.exec(QStringLiteral("UPDATE XTSqlField SET CClientName = ?, ClientWidth = ?, "
                                   "ClientVisibleFlag = ? WHERE DataNo = ? AND SqFieldName = ?"),
                    {c.clientCaption, c.clientWidth, c.clientVisible ? 1 : 0, dataNo, c.fieldName});
    LogWithinAction(s, QStringLiteral("Set Columns [%1]").arg(dataNo));
    t.commit();
}

void RestoreDefaultColumns(Session& s, const QString& dataNo)
{
    RequireSystemOperator(s);
    Transaction t(s.conn);
    ModuleDictionaryChanged(s.conn);
    // There is no FixFlag filter here, so fixed columns are reset too.
    s.conn.exec(QStringLiteral("UPDATE XTSqlField SET CClientName = SqCFieldName, ClientWidth = "
                               "FieldWidth, ClientVisibleFlag = VisibleFlag WHERE DataNo = ?"),
                {dataNo});
    LogWithinAction(s, QStringLiteral("Restore Default columns [%1]").arg(dataNo));
    t.commit();
}
