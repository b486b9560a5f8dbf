#pragma once

#include "book/session.h"

#include <QString>
#include <QStringList>

class Connection;
namespace Catalog
{
struct Account;
}

// Operator checks of the account dialog, on the connection of the book being
// logged into (which need not be the program's shared connection yet).
namespace Login
{

struct Result {
    bool ok = false;
    QString error; // the exact text to show when !ok
    SessionUser op;
};

// Every operator name of the book, for the login list.
QStringList operatorNames(Connection& book);
// Names of the administrators, for the administrator login.
QStringList administratorNames(Connection& book);

// The login page: a stopped or unknown operator gives "The User Name imported is
// wrong!", a wrong password "The password imported is wrong!".
Result CheckOPerator(Connection& book, const QString& name, const QString& password);
// The administrator login that guards deleting a book and the hiding keys.
Result checkAdministrator(Connection& book, const QString& name, const QString& password);

// Copies a catalogue row's options into a session's settings (GetAccountSet).
void GetAccountSet(const Catalog::Account& account, BookSettings& settings);

} // namespace Login
