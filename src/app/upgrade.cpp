/*
 * Compares the schema version of an account book with the version this program knows. The result
 * is UpToDate, or Failed with a message to the operator. The checks run in order: a read error, an
 * equal version, a newer book, a non-administrator, and finally an older book. No path here
 * changes the book.
 */
#include "app/upgrade.h"

#include "common/messages.h"
#include "db/accountbook.h"
#include "db/connection.h"
#include "db/dberror.h"

Upgrade::Result Upgrade::UpdateOldAccount(Connection& book, bool operatorIsAdministrator)
{
    int version = 0;
    try {
        // A DbError while reading the version stops at once, with the error's message.
        version = AccountBook::version(book);
    } catch (const DbError& e) {
        ShowHintBox(QStringLiteral("Upgrading has failed!The reason:") + e.message());
        return Failed;
    }
    if (version == AccountBook::SchemaVersion)
        return UpToDate;
    // A newer book is refused before the administrator check, so every operator sees the version
    // message.
    if (version > AccountBook::SchemaVersion) {
        ShowErrorBox(QStringLiteral("This account book was made by a newer version of the "
                                    "program (version %1; this program knows version %2). "
                                    "Please install the newer program.")
                         .arg(version)
                         .arg(AccountBook::SchemaVersion));
        return Failed;
    }
    // Only an administrator gets past this point to the handling of an older book.
    if (!operatorIsAdministrator) {
        ShowHintBox(QStringLiteral(
            "You're not the system administrator, you can't upgrade the account book!"));
        return Failed;
    }
    // Version 1 is the first schema, so an older book can only be a damaged one.
    ShowHintBox(QStringLiteral("Upgrading has failed!The reason:") +
                QStringLiteral("unknown account-book version %1").arg(version));
    return Failed;
}
