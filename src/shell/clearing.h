#pragma once

#include <QString>
#include <functional>

class Connection;
struct Session;

// Emptying an account book (the account-book clearing).
namespace Clearing
{

struct Options {
    bool keepBaseData = true;  // goods, partners, stores, organisation
    bool keepOperators = true; // operators and their rights
};

struct Result {
    bool ok = false;
    QString message; // the exact text to show
};

// Empties the session's book as the options say, in one transaction: every
// document, stock row and office message; base data and operators unless kept.
// Only a system operator may run it. The book always keeps an
// administrator who can log in: without kept operators that is "Administrator"
// (code "system", not stopped, the initial password of new books). Number
// counters start again, since no document is left. The clearing is logged.
Result ClearAccountBook(Session& s, Connection& catalog, const Options& options,
                        const std::function<void(int percent)>& progress = {});

} // namespace Clearing
