/*
 * Builds and reads the category tree widget. Each category node keeps its ids, path value and code
 * in data roles of column 0 next to its caption, and all nodes sit under one root that carries no
 * data. LoadTypeTree reads the rows either by parent or by path code, and FillTypeTree nests them
 * by depth; TypeNodeData reads a node back and gives nothing for the root.
 */
#include "ui/framework/roottypetree.h"

#include "ui/framework/messages.h"
#include "ui/framework/tdmfm.h"

#include <QTreeWidget>

namespace
{

// The roles start above Qt::UserRole and exist only in this file, so AddTypeNode and TypeNodeData
// must agree on them.
enum Role { SonID = Qt::UserRole + 1, ParentID, AutoValue, Code };

} // namespace

CategoryTable TypeTreeFields::typeTable() const
{
    return {.table = strTypeTableName,
            .keyField = strBTypeNo,
            .codeField = strBTypeCode,
            .nameField = strBTypeName,
            .parentField = strParentFieldName};
}

void TypeTreeFields::setTypeTable(const CategoryTable& table, const QString& rootCaption,
                                  bool byParent)
{
    strTypeTableName = table.table;
    strBTypeNo = table.keyField;
    strBTypeCode = table.codeField;
    strBTypeName = table.nameField;
    strParentFieldName = table.parentField;
    strTypeRootCaption = rootCaption;
    blnTypeTreeByParent = byParent;
}

QTreeWidgetItem* AddTypeNode(QTreeWidgetItem* parent, const TNodeData& data)
{
    auto* item = new QTreeWidgetItem(parent, {data.Soncaption});
    item->setData(0, SonID, data.SonID);
    item->setData(0, ParentID, data.ParentID);
    item->setData(0, AutoValue, data.AutoValue);
    item->setData(0, Code, data.code);
    return item;
}

std::optional<TNodeData> TypeNodeData(const QTreeWidgetItem* item)
{
    // The root is the only item without a parent, so it yields no data. The caption is trimmed
    // when it is read back.
    if (!item || !item->parent())
        return std::nullopt;
    return TNodeData{item->data(0, ParentID).toString(), item->data(0, SonID).toString(),
                     item->text(0).trimmed(), item->data(0, AutoValue).toString(),
                     item->data(0, Code).toString()};
}

void FillTypeTree(QTreeWidget* tree, const QString& rootCaption, const QList<CategoryNode>& nodes)
{
    // Painting is switched off while the tree is rebuilt and switched on again at the end.
    tree->setUpdatesEnabled(false);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {rootCaption});
    // The last node made at each depth; the root is depth 0.
    QList<QTreeWidgetItem*> lastAtDepth{root};
    for (const CategoryNode& node : nodes) {
        // The depth is clamped to 1 … size, so a node goes at most one level below the one before
        // it. Depths 1, 2, 2, 1, 3 give A under root, B and C under A, D under root, and the last
        // node under D, because its depth is clamped to 2.
        const int depth = qBound(1, node.depth, int(lastAtDepth.size()));
        QTreeWidgetItem* item = AddTypeNode(lastAtDepth[depth - 1], node.data);
        // Deeper entries are dropped so that later nodes cannot attach to a closed branch.
        lastAtDepth.resize(depth);
        lastAtDepth << item;
    }
    tree->expandAll();
    tree->setCurrentItem(root);
    tree->setUpdatesEnabled(true);
}

void LoadTypeTree(QTreeWidget* tree, const TypeTreeFields& fields)
{
    QList<CategoryNode> nodes;
    try {
        nodes = fields.blnTypeTreeByParent
                    ? LoadTypeTreeByParent(mainConnection(), fields.typeTable())
                    : LoadTypeTreeByAutoCode(mainConnection(), fields.typeTable());
    } catch (const std::exception& e) {
        // After a read error the tree still gets rebuilt, holding only the root.
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    FillTypeTree(tree, fields.strTypeRootCaption, nodes);
}
