#pragma once

class Connection;

// Brings the open account book to the schema version of this program after login.
namespace Upgrade
{

enum Result { Failed = 0, UpToDate = 1, Upgraded = 2 };

// A book of this version: UpToDate. A newer book is refused, and an older one is
// upgraded only by an administrator who agrees (Upgraded: the login goes on, on
// the upgraded book); a book that stays older is refused too, so the program
// never runs on a schema it does not know.
Result UpdateOldAccount(Connection& book, bool operatorIsAdministrator);

} // namespace Upgrade
