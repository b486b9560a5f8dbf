#include "common/rights.h"

#include "ui/framework/context.h"
#include "base/password.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"

#include <QCoreApplication>

#include <optional>

namespace
{

QString shareMarker(const QString& operatorNo)
{
    return u'P' + operatorNo + u'P';
}

// Rights rows of the operator on the module, optionally of one right name.
bool hasRightRows(Connection& conn, const QString& userNo, const QString& moduleNo,
                  const std::optional<QString>& rightName)
{
    QString sql = QStringLiteral("SELECT 1 FROM XTOPRight a"
                                 " JOIN XTModule b ON a.ModuleID = b.ModuleId"
                                 " JOIN XTSysRight c ON a.RightTypeNo = c.RightTypeNo"
                                 " WHERE a.UserNo = ? AND b.ModuleNo = ?");
    QVariantList binds{userNo, moduleNo};
    if (rightName) {
        sql += QStringLiteral(" AND c.AsRightName = ?");
        binds << *rightName;
    }
    return conn.hasRows(sql, binds);
}

} // namespace

bool IsSystemOperator(Connection& conn, const QString& userNo)
{
    return conn.hasRows(QStringLiteral("SELECT 1 FROM JBUser WHERE UserNo = ? AND SystemFlag = 1"),
                        {userNo});
}

bool IsSystemUser(const QString& userCode)
{
    return mainConnection().hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserCode = ? AND SystemFlag = 1"), {userCode});
}

bool IsSystemUserName(const QString& userName)
{
    return mainConnection().hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserName = ? AND SystemFlag = 1"), {userName});
}

bool CheckUserPassword(const QString& userCode, const QString& password)
{
    QSqlQuery q = mainConnection().exec(
        QStringLiteral(
            "SELECT Password FROM JBUser WHERE UserCode = ? AND COALESCE(StopFlag, 0) = 0"),
        {userCode});
    return q.next() && Password::verify(password, q.value(0).toString());
}

bool HasOperatorRight(const QString& userNo, const QString& moduleNo, const QString& rightName)
{
    return HasOperatorRight(mainConnection(), userNo, moduleNo, rightName);
}

bool HasOperatorRight(Connection& conn, const QString& userNo, const QString& moduleNo,
                      const QString& rightName)
{
    return IsSystemOperator(conn, userNo) || hasRightRows(conn, userNo, moduleNo, rightName);
}

bool CurrentOperatorMay(Connection& conn, const QString& moduleNo, const QString& rightName)
{
    return HasOperatorRight(conn, ctx().strUserNo, moduleNo, rightName);
}

QString NotAuthorizedMessage()
{
    return QCoreApplication::translate("Rights", "You are not authorized to use this function!");
}

bool HasModuleRight(const QString& moduleNo)
{
    const QString& userNo = ctx().strUserNo;
    return IsSystemOperator(mainConnection(), userNo) ||
           hasRightRows(mainConnection(), userNo, moduleNo, std::nullopt);
}

SqlCondition ClientRightFilter(const QString& userNo, const QString& userCode)
{
    if (IsSystemUser(userCode))
        return SqlCondition::all();
    // A client without markers is shared with everybody.
    return {QStringLiteral("(OperatorRight IS NULL OR OperatorRight LIKE ?%1)")
                .arg(QLatin1String(LikeEscape)),
            {likeContaining(shareMarker(userNo))}};
}

void SetClientShare(const QString& clientNo, const QString& operatorNo, bool remove)
{
    // The marker test sits in the UPDATE itself, so two operators sharing the same
    // client at once never write the marker twice.
    const QString marker = shareMarker(operatorNo);
    const QString pattern = likeContaining(marker);
    if (remove) {
        mainConnection().exec(
            QStringLiteral("UPDATE JBClient SET OperatorRight = REPLACE(OperatorRight, ?, '')"
                           " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') LIKE ?%1")
                .arg(QLatin1String(LikeEscape)),
            {marker, clientNo, pattern});
    } else {
        mainConnection().exec(
            QStringLiteral("UPDATE JBClient SET OperatorRight = COALESCE(OperatorRight, '') || ?"
                           " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') NOT LIKE ?%1")
                .arg(QLatin1String(LikeEscape)),
            {marker, clientNo, pattern});
    }
}
