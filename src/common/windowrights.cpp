/*
 * Decides what an operator may do in one window: which windows are opened without any check, and
 * which of the eight standard actions a rights list switches on. ComputeWindowRights gives
 * everything to windows that skip rights and to system operators. Otherwise it reads the granted
 * rights, maps each name through actionOfRight, and keeps the actions only when the viewing right
 * is among them.
 */
#include "common/windowrights.h"

#include "common/rights.h"

namespace
{

WindowRights everything()
{
    const QStringList& all = standardRightActions();
    return {true, QSet<QString>(all.cbegin(), all.cend())};
}

// The action a granted right name switches on, or an empty text for rights that
// are not one of the standard actions.
QString actionOfRight(const QString& rightName)
{
    // Checked first because no standard action is spelled bDelete; the comparison ignores case, so
    // BDELETE maps the same way.
    if (rightName.compare(QLatin1String("bDelete"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("bDeleteOrder");
    // Returns the list's own spelling, so a right stored as BADD becomes bAdd and matches exact
    // lookups in enabledActions.
    for (const QString& action : standardRightActions()) {
        if (action.compare(rightName, Qt::CaseInsensitive) == 0)
            return action;
    }
    return {};
}

} // namespace

const QStringList& standardRightActions()
{
    static const QStringList actions{QStringLiteral("bAdd"),         QStringLiteral("bEdit"),
                                     QStringLiteral("bDeleteOrder"), QStringLiteral("bPrint"),
                                     QStringLiteral("bExcel"),       QStringLiteral("bCheck"),
                                     QStringLiteral("bRed"),         QStringLiteral("bUnCheck")};
    return actions;
}

bool isFrameworkExcludedWindow(const QString& moduleNo)
{
    static const QStringList excluded{QStringLiteral("frmCreateAccount"),
                                      QStringLiteral("frmSplash"), QStringLiteral("frmUseAccount"),
                                      QStringLiteral("frmMain"), QStringLiteral("frmGuidForm")};
    return excluded.contains(moduleNo, Qt::CaseInsensitive);
}

bool skipsRights(const QString& moduleNo)
{
    return isFrameworkExcludedWindow(moduleNo) ||
           moduleNo.compare(QLatin1String("frmOpertorLogin"), Qt::CaseInsensitive) == 0;
}

WindowRights ComputeWindowRights(Connection& conn, const QString& moduleNo, const QString& userNo)
{
    if (skipsRights(moduleNo))
        return everything();
    // The empty check keeps IsSystemOperator from being asked about nobody.
    if (!userNo.isEmpty() && IsSystemOperator(conn, userNo))
        return everything();

    WindowRights rights;
    // An unregistered module has no rights rows, so it stays closed.
    if (userNo.isEmpty())
        return rights;
    QSet<QString> granted;
    // The viewing right is not itself an action; any other right counts only if its name maps to a
    // standard action, so unknown names are dropped.
    for (const GrantedRight& right : GrantedRights(conn, userNo, moduleNo)) {
        if (right.viewing)
            rights.viewAllowed = true;
        else if (const QString action = actionOfRight(right.name); !action.isEmpty())
            granted << action;
    }
    // Actions need the view right as well: rights bAdd and bEdit without the viewing right leave
    // enabledActions empty.
    if (rights.viewAllowed)
        rights.enabledActions = granted;
    return rights;
}
