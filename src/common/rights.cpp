#include "common/rights.h"

#include "base/password.h"
#include "base/refusal.h"
#include "book/session.h"
#include "sql/connection.h"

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

bool IsSystemUser(Connection& conn, const QString& userCode)
{
    return conn.hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserCode = ? AND SystemFlag = 1"), {userCode});
}

bool IsSystemUserName(Connection& conn, const QString& userName)
{
    return conn.hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserName = ? AND SystemFlag = 1"), {userName});
}

bool CheckUserPassword(Connection& conn, const QString& userCode, const QString& password)
{
    SqlRows q = conn.exec(
        QStringLiteral(
            "SELECT Password FROM JBUser WHERE UserCode = ? AND COALESCE(StopFlag, 0) = 0"),
        {userCode});
    return q.next() && Password::verify(password, q.value(0).toString());
}

bool HasOperatorRight(Connection& conn, const QString& userNo, const QString& moduleNo,
                      const QString& rightName)
{
    return IsSystemOperator(conn, userNo) || hasRightRows(conn, userNo, moduleNo, rightName);
}

bool CurrentOperatorMay(Session& s, const QString& moduleNo, const QString& rightName)
{
    return HasOperatorRight(s.conn, s.user.strUserNo, moduleNo, rightName);
}

void RequireOperatorRight(Session& s, const QString& moduleNo, const QString& rightName)
{
    if (!CurrentOperatorMay(s, moduleNo, rightName))
        throw Refusal(Refused::NotAuthorized);
}

bool HasModuleRight(Session& s, const QString& moduleNo)
{
    const QString& userNo = s.user.strUserNo;
    return IsSystemOperator(s.conn, userNo) || hasRightRows(s.conn, userNo, moduleNo, std::nullopt);
}

SqlCondition ClientRightFilter(Connection& conn, const QString& userNo, const QString& userCode)
{
    if (IsSystemUser(conn, userCode))
        return SqlCondition::all();
    // A client without markers is shared with everybody.
    return {QStringLiteral("(OperatorRight IS NULL OR OperatorRight LIKE ?%1)")
                .arg(QLatin1String(LikeEscape)),
            {likeContaining(shareMarker(userNo))}};
}

void SetClientShare(Connection& conn, const QString& clientNo, const QString& operatorNo,
                    bool remove)
{
    // The marker test sits in the UPDATE itself, so two operators sharing the same
    // client at once never write the marker twice.
    const QString marker = shareMarker(operatorNo);
    const QString pattern = likeContaining(marker);
    if (remove) {
        conn.exec(QStringLiteral("UPDATE JBClient SET OperatorRight = REPLACE(OperatorRight, ?, '')"
                                 " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') LIKE ?%1")
                      .arg(QLatin1String(LikeEscape)),
                  {marker, clientNo, pattern});
    } else {
        conn.exec(
            QStringLiteral("UPDATE JBClient SET OperatorRight = COALESCE(OperatorRight, '') || ?"
                           " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') NOT LIKE ?%1")
                .arg(QLatin1String(LikeEscape)),
            {marker, clientNo, pattern});
    }
}
