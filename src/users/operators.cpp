/*
 * Carries out the operator rules for adding, editing and deleting JBUser rows and for an operator
 * changing their own password. SaveOperator and DeleteOperator first require a system operator in
 * the session; ChangeOwnPassword does not. Database uniqueness and foreign-key failures become
 * refusals, and all other database errors are rethrown.
 */
#include "users/operators.h"

#include "base/password.h"
#include "base/refusal.h"
#include "book/session.h"
#include "common/moduledictionary.h"
#include "common/numbering.h"
#include "common/recordedit.h"
#include "common/rights.h"
#include "common/userlog.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

namespace
{

// Code and name count as empty when they hold only whitespace; the password and its confirmation
// must match exactly, untrimmed.
void checkInput(const OperatorInput& input)
{
    if (input.code.trimmed().isEmpty())
        throw Refusal(Refused::CodeEmpty);
    if (input.name.trimmed().isEmpty())
        throw Refusal(Refused::OperatorNameEmpty);
    if (input.password != input.confirmPassword)
        throw Refusal(Refused::PasswordMismatch);
}

} // namespace

QString SaveOperator(Session& s, const OperatorInput& input)
{
    // The caller's rights are checked before the input, so a non-system caller gets that refusal
    // even for invalid input.
    RequireSystemOperator(s);
    Connection& conn = s.conn;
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
        // New operators always get SystemFlag 0, so this path never creates a system operator.
        values.append({QStringLiteral("SystemFlag"), 0});
        return InsertRecord(conn, target, values, [&s](Connection&) {
            return NewTableSerialNo(s, QStringLiteral("JBUser"), QStringLiteral("UserNo"), 6);
        });
    } catch (const DbError& e) {
        // Only a unique violation, such as a duplicate code, becomes SameCodeSaving.
        if (e.kind() != DbError::Kind::UniqueViolation)
            throw;
        throw Refusal(Refused::SameCodeSaving);
    }
}

// The flag is read inside the same transaction as the deletes. When the row is missing, the
// function returns before commit.
void DeleteOperator(Session& s, const QString& userNo, const QString& moduleCaption)
{
    RequireSystemOperator(s);
    Connection& conn = s.conn;
    {
        Transaction t(conn);
        const QVariant systemFlag = conn.scalar(
            QStringLiteral("SELECT COALESCE(SystemFlag, 0) FROM JBUser WHERE UserNo = ?"),
            {userNo});
        if (!systemFlag.isValid())
            return; // someone else deleted it already
        if (systemFlag.toInt() == 1)
            throw Refusal(Refused::SystemDataNoDelete);
        try {
            // The rights go with the operator; one given the number later starts without them.
            ModuleDictionaryChanged(conn);
            // Rights rows are deleted before the operator row.
            conn.exec(QStringLiteral("DELETE FROM XTOPRight WHERE UserNo = ?"), {userNo});
            conn.exec(QStringLiteral("DELETE FROM JBUser WHERE UserNo = ?"), {userNo});
            // The log entry is written inside the transaction, so it is committed together with
            // the deletes.
            LogWithinAction(s, QStringLiteral("Delete ") + moduleCaption + userNo);
            t.commit();
        } catch (const DbError& e) {
            // A foreign-key violation means other data still refers to the operator, and it
            // becomes InUseNoDelete.
            if (e.kind() != DbError::Kind::ForeignKeyViolation)
                throw;
            throw Refusal(Refused::InUseNoDelete);
        }
    }
}

// Works on the session's own operator, found by UserCode, with no system-operator check. An empty
// new password that matches an empty confirmation is stored as the hash of the empty string.
void ChangeOwnPassword(Session& s, const QString& oldPassword, const QString& newPassword,
                       const QString& confirmPassword)
{
    const QString& userCode = s.user.strUserCode;
    if (!CheckUserPassword(s.conn, userCode, oldPassword))
        throw Refusal(Refused::OldPasswordWrong);
    if (newPassword != confirmPassword)
        throw Refusal(Refused::NewPasswordMismatch);
    s.conn.exec(QStringLiteral("UPDATE JBUser SET Password = ? WHERE UserCode = ?"),
                {Password::hash(newPassword), userCode});
}
