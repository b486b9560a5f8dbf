#pragma once

#include <QList>
#include <QString>

class Connection;
struct Session;

// Category tables (goods types, client types, departments, ...): rows with a key
// (organisation code + 4-digit serial), a user code, a name, the parent's key in
// ParentNo ("0" for a top-level row) and the path code AutoCode (the parent's
// AutoCode followed by the row's own key), so that a category and everything
// below it is found with AutoCode LIKE its AutoCode + '%'.
struct CategoryTable {
    QString table;
    QString keyField;
    QString codeField;
    QString nameField;
    QString parentField = QStringLiteral("ParentNo");
    // Columns of other tables that hold this table's keys; a category used there
    // is not deleted (also where the database declares no foreign key).
    QList<std::pair<QString, QString>> usedBy;
    // The window whose add, modify and delete rights govern changes.
    QString rightsModule;
};

// What a tree node carries.
struct TNodeData {
    QString ParentID; // parent key, "0" for a top-level category
    QString SonID;    // the category key
    QString Soncaption;
    QString AutoValue; // AutoCode
    QString code;
};

// A category with its depth below the tree's root (1 = top level), in the order
// the tree shows them: every row follows its parent.
struct CategoryNode {
    TNodeData data;
    int depth = 1;
};

inline constexpr int CategoryKeyWidth = 4;
inline constexpr int CategoryCodeWidth = 3;

// The rows by parent: top-level rows, then each row's children under it,
// recursively (rows whose parent is missing are left out).
QList<CategoryNode> LoadTypeTreeByParent(Connection& conn, const CategoryTable& table);
// The rows in AutoCode order; the depth is the AutoCode's length divided by the
// key length (organisation code + 4 digits).
QList<CategoryNode> LoadTypeTreeByAutoCode(Connection& conn, const CategoryTable& table);

// The row with the key; SonID is empty when there is none.
TNodeData ReadCategory(Connection& conn, const CategoryTable& table, const QString& key);

// Adds a category under `parentKey` ("0" or empty: top level) in one transaction.
// An empty code becomes the next 3-digit numeric code; the key is the next
// 4-digit key of the organisation. Refuses (Refusal) without an
// organisation code, an empty name, a code already used or a missing parent.
TNodeData AddCategory(Session& s, const CategoryTable& table, const QString& parentKey,
                      const QString& code, const QString& name);
// Changes code and name of a category; the same rules as adding, the row's own
// code excepted.
TNodeData RenameCategory(Session& s, const CategoryTable& table, const QString& key,
                         const QString& code, const QString& name);
// Each change needs the operator's right on `rightsModule` (adding: bAdd, renaming
// and moving: bEdit, deleting: bDelete) and is refused with Refusal without.
// Deletes a category that has no sub-category and that no record uses
// (Refusal otherwise).
void DeleteCategory(Session& s, const CategoryTable& table, const QString& key);
// Moves a category with everything below it under `newParentKey` ("0": top
// level); not below itself.
void MoveCategory(Session& s, const CategoryTable& table, const QString& key,
                  const QString& newParentKey);
