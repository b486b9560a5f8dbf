#include "users/operators.h"

#include "ui/framework/context.h"
#include "common/numbering.h"
#include "base/password.h"
#include "common/rights.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/tdmfm.h"
#include "sql/transaction.h"
#include "common/baselist.h"
#include "common/recordedit.h"
#include "common/userlog.h"

#include <QCoreApplication>

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("Operators", text);
}

[[noreturn]] void refuse(const char* text, bool error)
{
    throw BaseDataRefusal(tr(text), error);
}

void requireSystemOperator(Connection& conn, const QString& callerNo)
{
    if (!IsSystemOperator(conn, callerNo))
        refuse("Only system administrator can use this function!", true);
}

void checkInput(const OperatorInput& input)
{
    if (input.code.trimmed().isEmpty())
        refuse("The code can not be empty!", false);
    if (input.name.trimmed().isEmpty())
        refuse("The name can not be empty", false);
    if (input.password != input.confirmPassword)
        refuse("The password is not consistent with the affirmed password!", false);
}

} // namespace

QString SaveOperator(Connection& conn, const QString& callerNo, const OperatorInput& input)
{
    requireSystemOperator(conn, callerNo);
    checkInput(input);
    const bool adding = input.userNo.isEmpty();
    ColumnValues values{{QStringLiteral("UserCode"), input.code.trimmed()},
                        {QStringLiteral("UserName"), input.name.trimmed()},
                        {QStringLiteral("StopFlag"), input.stopped ? 1 : 0}};
    // An empty password field while editing means "unchanged"; a new operator
    // without one gets the hash of the empty password so that it can log in.
    if (adding || !input.password.isEmpty())
        values.append({QStringLiteral("Password"), Password::hash(input.password)});
    const RecordTarget target{QStringLiteral("JBUser"), QStringLiteral("UserNo")};
    try {
        if (!adding) {
            UpdateRecord(conn, target, input.userNo, values);
            return input.userNo;
        }
        values.append({QStringLiteral("SystemFlag"), 0});
        return InsertRecord(conn, target, values, [](Connection& c) {
            return NewTableSerialNo(c, QStringLiteral("JBUser"), QStringLiteral("UserNo"), 6);
        });
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::UniqueViolation)
            throw;
        refuse("saving data has failed. The same code exists!", true);
    }
}

void DeleteOperator(Connection& conn, const QString& callerNo, const QString& userNo,
                    const QString& moduleCaption)
{
    requireSystemOperator(conn, callerNo);
    {
        Transaction t(conn);
        const QVariant systemFlag = conn.scalar(
            QStringLiteral("SELECT COALESCE(SystemFlag, 0) FROM JBUser WHERE UserNo = ?"),
            {userNo});
        if (!systemFlag.isValid())
            return; // someone else deleted it already
        if (systemFlag.toInt() == 1)
            refuse("System administrator's data can not be deleted!", true);
        try {
            conn.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo = ?"), {userNo});
            conn.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo = ?"), {userNo});
            t.commit();
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::ForeignKeyViolation)
                throw;
            refuse("The data has set up the business relation, it can not be deleted.", false);
        }
    }
    WriteUserLog(ctx().strUserName, QStringLiteral("Delete ") + moduleCaption + userNo);
}

void ChangeOwnPassword(const QString& userCode, const QString& oldPassword,
                       const QString& newPassword, const QString& confirmPassword)
{
    if (!CheckUserPassword(userCode, oldPassword))
        refuse("The old password you input is wrong!", true);
    if (newPassword != confirmPassword)
        refuse("The new password and the confirm password are different!", true);
    mainConnection().exec(QStringLiteral("UPDATE JBUser SET Password = ? WHERE UserCode = ?"),
                          {Password::hash(newPassword), userCode});
}
