/*
 * Reads and writes what the rights editor needs. It loads the visible module-group tree
 * recursively, returns the rights an operator holds on a module, applies the viewing-right rule to
 * a list of choices, and replaces an operator's XTOPRight rows per module within one transaction.
 */
#include "users/rightsedit.h"

#include "base/refusal.h"
#include "book/session.h"
#include "common/moduledictionary.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/transaction.h"

// Groups count as visible when VisableFlag is null or 0. Each level is ordered by AutoCode and
// then GroupNo, and each group costs one more query for its children.
QList<ModuleGroupNode> LoadModuleGroups(Connection& conn, const QString& parentNo)
{
    SqlRows q = conn.exec(QStringLiteral("SELECT GroupNo, GropName, AutoCode FROM XTModuleGroup"
                                           " WHERE COALESCE(VisableFlag, 0) = 0 AND ParentNo = ?"
                                           " ORDER BY AutoCode, GroupNo"),
                            {parentNo});
    QList<ModuleGroupNode> groups;
    while (q.next())
        groups << ModuleGroupNode{
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {}};
    for (ModuleGroupNode& group : groups) {
        if (group.groupNo != parentNo) // a row that names itself as parent would never end
            group.children = LoadModuleGroups(conn, group.groupNo);
    }
    return groups;
}

// For a system operator every offered right is returned without a query. Otherwise the stored rows
// are returned as they are, including any types not offered; callers only test membership for
// offered ones.
QSet<QString> GrantedRightTypes(Connection& conn, const QString& userNo, int moduleId,
                                const QList<GroupRight>& offered)
{
    QSet<QString> granted;
    if (IsSystemOperator(conn, userNo)) {
        for (const GroupRight& right : offered)
            granted.insert(right.rightTypeNo);
        return granted;
    }
    SqlRows q = conn.exec(
        QStringLiteral("SELECT RightTypeNo FROM XTOPRight WHERE UserNo = ? AND ModuleID = ?"),
        {userNo, moduleId});
    while (q.next())
        granted.insert(q.value(0).toString());
    return granted;
}

// `index` must be a valid position in `rights`. Choosing any right also chooses every viewing
// right. Clearing a viewing right clears every entry, itself included. Clearing any other right
// clears only that one. For example, with {view, edit, print}, choosing edit gives {view, edit},
// and then clearing view gives none.
void SetRightChosen(QList<RightChoice>& rights, int index, bool chosen)
{
    RightChoice& choice = rights[index];
    choice.chosen = chosen;
    for (RightChoice& other : rights) {
        if (chosen && other.right.viewingRight)
            other.chosen = true;
        else if (!chosen && choice.right.viewingRight)
            other.chosen = false;
    }
}

void SaveOperatorRights(Session& s, const QString& userNo, const QList<ModuleGrant>& grants)
{
    Connection& conn = s.conn;
    RequireSystemOperator(s);
    // The target is checked as well as the caller, so a system operator's rights are never written
    // here.
    if (IsSystemOperator(conn, userNo))
        throw Refusal(Refused::AdministratorHasAllRights);
    Transaction t(conn);
    ModuleDictionaryChanged(conn);
    for (const ModuleGrant& grant : grants) {
        // Delete-then-insert makes each given module end with exactly its list; an empty list
        // removes all of the operator's rights on that module.
        conn.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo = ? AND ModuleID = ?"),
                  {userNo, grant.moduleId});
        for (const QString& rightTypeNo : grant.rightTypeNos)
            conn.exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID)"
                                     " VALUES (?, ?, ?)"),
                      {userNo, rightTypeNo, grant.moduleId});
    }
    t.commit();
}
