#pragma once

#include <QString>

struct Session;

// Operators (JBUser) and their own passwords. Refusals are thrown as Refusal
// (base/refusal.h); database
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
// system operator may do this.
QString SaveOperator(Session& s, const OperatorInput& input);

// Deletes an operator with its granted rights in one transaction, then writes
// "Delete " + `moduleCaption` + number to the user log. Only a system operator
// may do this, and system operators themselves cannot be deleted. An operator
// that no longer exists is not an error.
void DeleteOperator(Session& s, const QString& userNo, const QString& moduleCaption);

// Replaces the password of the session's operator after checking the old one.
void ChangeOwnPassword(Session& s, const QString& oldPassword, const QString& newPassword,
                       const QString& confirmPassword);
