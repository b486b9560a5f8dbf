#pragma once

#include "common/categorytree.h"

#include <QString>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// The category-tree settings of a list or selection window: the category table
// with its key, code, name and parent columns. No table, no tree.
struct TypeTreeFields {
    QString strTypeTableName;
    QString strBTypeNo;
    QString strBTypeCode;
    QString strBTypeName;
    QString strParentFieldName = QStringLiteral("ParentNo");
    QString strTypeRootCaption;       // the root node, standing for all categories
    bool blnTypeTreeByParent = false; // load by parent rather than by path code

    bool hasTypeTree() const { return !strTypeTableName.isEmpty(); }
    CategoryTable typeTable() const;
    // Shows the categories of `table` under the root `rootCaption`.
    void setTypeTable(const CategoryTable& table, const QString& rootCaption, bool byParent);
};

// Fills the tree with one root node captioned `rootCaption` and the categories
// below it (in the order given, each at its depth), all expanded. Read failures
// are reported with the program's error box.
void FillTypeTree(QTreeWidget* tree, const QString& rootCaption, const QList<CategoryNode>& nodes);
// Reads the categories as the settings say and fills the tree.
void LoadTypeTree(QTreeWidget* tree, const TypeTreeFields& fields);
// A node for the category under `parent`.
QTreeWidgetItem* AddTypeNode(QTreeWidgetItem* parent, const TNodeData& data);
// What the node carries; nothing for the root.
std::optional<TNodeData> TypeNodeData(const QTreeWidgetItem* item);
