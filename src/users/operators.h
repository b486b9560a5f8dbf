#pragma once

#include <QString>

class Connection;

// Operators (JBUser) and their own passwords. Refusals are thrown as
// BaseDataRefusal (framework/baselist.h) carrying the text to show; database
// failures other than the ones named propagate as DbError. Passwords are only
// ever stored as Password::hash.

struct OperatorInput {
    QString userNo; // empty: a new operator
    QString code;
    QString name;
    QString password; // empty when editing: the stored password stays
    QString confirmPassword;
    bool stopped = false;
};

// Adds or updates an operator in one transaction and returns its number. Only a
// system operator (`callerNo`) may do this.
QString SaveOperator(Connection& conn, const QString& callerNo, const OperatorInput& input);

// Deletes an operator with its granted rights in one transaction, then writes
// "Delete " + `moduleCaption` + number to the user log. Only a system operator
// may do this, and system operators themselves cannot be deleted. An operator
// that no longer exists is not an error.
void DeleteOperator(Connection& conn, const QString& callerNo, const QString& userNo,
                    const QString& moduleCaption);

// Replaces the password of the operator `userCode` after checking the old one,
// on the shared connection.
void ChangeOwnPassword(const QString& userCode, const QString& oldPassword,
                       const QString& newPassword, const QString& confirmPassword);
