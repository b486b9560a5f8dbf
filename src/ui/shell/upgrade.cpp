/*
 * Compares the open book's stored schema version with AccountBook::SchemaVersion and decides
 * whether the login may go on. The checks run in a fixed order: read the version, then test for
 * equal, newer, administrator rights and the user's consent, and only then upgrade. Every path
 * that returns Failed shows its own message first, so callers only need to stop on Failed.
 */
#include "ui/shell/upgrade.h"

#include "book/accountbook.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "ui/framework/messages.h"

#include <stdexcept>

Upgrade::Result Upgrade::UpdateOldAccount(Connection& book, bool operatorIsAdministrator)
{
    int version = 0;
    try {
        // A book whose version cannot be read is treated as a failed upgrade.
        version = AccountBook::version(book);
    } catch (const DbError& e) {
        ShowHintBox(QStringLiteral("Upgrading has failed!The reason:") + e.message());
        return Failed;
    }
    if (version == AccountBook::SchemaVersion)
        return UpToDate;
    // Example: a book at version 7 and a program at version 5 is refused even for an
    // administrator; the message names both numbers.
    if (version > AccountBook::SchemaVersion) {
        ShowErrorBox(QStringLiteral("This account book was made by a newer version of the "
                                    "program (version %1; this program knows version %2). "
                                    "Please install the newer program.")
                         .arg(version)
                         .arg(AccountBook::SchemaVersion));
        return Failed;
    }
    // Only an older book gets this far, so non-administrators are refused only when an upgrade is
    // needed.
    if (!operatorIsAdministrator) {
        ShowHintBox(QStringLiteral(
            "You're not the system administrator, you can't upgrade the account book!"));
        return Failed;
    }
    if (!AskYesNo(QStringLiteral(
            "The edition is not latest and the system will upgrade the account-bookrequirement "
            "for upgrade :make sure no work station is using the account-book. Advising "
            "backuping the data before upgrade. will you upgrade?"))) {
        // The program does not run on a schema it does not know.
        ShowHintBox(QStringLiteral("The account book was not upgraded, so it cannot be opened "
                                   "with this version of the program."));
        return Failed;
    }
    try {
        // Any std::exception from the upgrade is reported through what(), decoded as UTF-8, and
        // the login stops.
        AccountBook::upgrade(book, ProgramModules());
    } catch (const std::exception& e) {
        ShowHintBox(QStringLiteral("Upgrading has failed!The reason:") +
                    QString::fromUtf8(e.what()));
        return Failed;
    }
    return Upgraded;
}
