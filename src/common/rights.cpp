/*
 * Answers who may do what: whether an operator is a system user, which rights they hold on a
 * module, whether a password matches, and which clients they may see. Rights checks ask
 * IsSystemOperator first and load the module's granted rights only when the operator is not a
 * system user. Both answers are kept in the connection's ModuleDictionary through cachedEntry.
 * Client sharing lives in JBClient.OperatorRight as delimited markers matched with LIKE.
 */
#include "common/rights.h"

#include "base/password.h"
#include "base/refusal.h"
#include "book/session.h"
#include "common/moduledictionary.h"
#include "sql/connection.h"

#include <algorithm>

namespace
{

QString shareMarker(const QString& operatorNo)
{
    // The P on both sides delimits the number. In "P12PP3P", operator 3's marker "P3P" is found
    // but operator 1's marker "P1P" is not.
    return u'P' + operatorNo + u'P';
}

bool holds(const QList<GrantedRight>& rights, const QString& rightName)
{
    return std::any_of(rights.cbegin(), rights.cend(),
                       [&](const GrantedRight& right) { return right.name == rightName; });
}

} // namespace

bool IsSystemOperator(Connection& conn, const QString& userNo)
{
    // The lambda's query supplies the answer kept under userNo in the connection's
    // systemOperators.
    return cachedEntry(conn.derived<ModuleDictionary>().systemOperators, userNo, [&] {
        return conn.hasRows(
            QStringLiteral("SELECT 1 FROM JBUser WHERE UserNo = ? AND SystemFlag = 1"), {userNo});
    });
}

void RequireSystemOperator(Session& s)
{
    if (!IsSystemOperator(s.conn, s.user.strUserNo))
        throw Refusal(Refused::OnlySystemAdministrator);
}

bool IsSystemUser(Connection& conn, const QString& userCode)
{
    // This looks the user up by code, unlike IsSystemOperator, and reads JBUser on every call.
    return conn.hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserCode = ? AND SystemFlag = 1"), {userCode});
}

bool IsSystemUserName(Connection& conn, const QString& userName)
{
    return conn.hasRows(
        QStringLiteral("SELECT 1 FROM JBUser WHERE UserName = ? AND SystemFlag = 1"), {userName});
}

QList<GrantedRight> GrantedRights(Connection& conn, const QString& userNo, const QString& moduleNo)
{
    return cachedEntry(conn.derived<ModuleDictionary>().grants, {userNo, moduleNo}, [&] {
        // Each row is a right name plus whether its type is the viewing one. A NULL SysFlag counts
        // as 0, so viewing is true only for SysFlag 1.
        auto q = conn.exec(QStringLiteral("SELECT c.AsRightName, COALESCE(c.SysFlag, 0)"
                                          " FROM XTOPRight a"
                                          " JOIN XTModule b ON a.ModuleID = b.ModuleId"
                                          " JOIN XTSysRight c ON a.RightTypeNo = c.RightTypeNo"
                                          " WHERE a.UserNo = ? AND b.ModuleNo = ?"),
                           {userNo, moduleNo});
        QList<GrantedRight> rights;
        while (q.next())
            rights << GrantedRight{q.value(0).toString(), q.value(1).toInt() == 1};
        return rights;
    });
}

bool CheckUserPassword(Connection& conn, const QString& userCode, const QString& password)
{
    SqlRows q = conn.exec(
        QStringLiteral(
            "SELECT Password FROM JBUser WHERE UserCode = ? AND COALESCE(StopFlag, 0) = 0"),
        {userCode});
    // An unknown code and a stopped operator both yield no row, so the result is false without
    // calling Password::verify.
    return q.next() && Password::verify(password, q.value(0).toString());
}

bool HasOperatorRight(Connection& conn, const QString& userNo, const QString& moduleNo,
                      const QString& rightName)
{
    // A system operator is answered without loading the module's rights.
    return IsSystemOperator(conn, userNo) ||
           holds(GrantedRights(conn, userNo, moduleNo), rightName);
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
    return IsSystemOperator(s.conn, userNo) || !GrantedRights(s.conn, userNo, moduleNo).isEmpty();
}

SqlCondition ClientRightFilter(Connection& conn, const QString& userNo, const QString& userCode)
{
    // The system test goes by userCode, while the marker goes by userNo.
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
    // Both branches bind the marker and this pattern. The WHERE test means adding twice, or
    // removing an absent marker, changes no row.
    const QString pattern = likeContaining(marker);
    if (remove) {
        // REPLACE drops every copy of the marker. Removing the last one leaves an empty string
        // rather than NULL, which ClientRightFilter does not count as shared with everybody.
        conn.exec(QStringLiteral("UPDATE JBClient SET OperatorRight = REPLACE(OperatorRight, ?, '')"
                                 " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') LIKE ?%1")
                      .arg(QLatin1String(LikeEscape)),
                  {marker, clientNo, pattern});
    } else {
        // COALESCE turns a NULL list into just this marker, so a client that was shared with
        // everybody is then seen only by this operator and system users.
        conn.exec(
            QStringLiteral("UPDATE JBClient SET OperatorRight = COALESCE(OperatorRight, '') || ?"
                           " WHERE ClientNo = ? AND COALESCE(OperatorRight, '') NOT LIKE ?%1")
                .arg(QLatin1String(LikeEscape)),
            {marker, clientNo, pattern});
    }
}
