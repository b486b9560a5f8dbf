#pragma once

#include "sql/engine.h"

class Connection;

#include <QString>
#include <functional>
#include <stdexcept>

// Backing an account book up to a file and restoring it from one, on either
// engine: a consistent SQLite copy, or a pg_dump archive of the book's database.
// A backup appears under its name only when complete and checked; a restore
// checks the file fully before it touches the book, and a failed restore leaves
// the book as it was.
namespace Backup
{

enum class FileFormat { Unknown, Sqlite, PgDump };
FileFormat detectFormat(const QString& file);

class Error : public std::runtime_error
{
public:
    enum class Kind {
        Failed,      // the work itself failed; the message says why
        InvalidFile, // not a backup this book can take; nothing was changed
        InUse,       // others use the book and were not (or could not be) disconnected
    };
    Error(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The work done so far, 0 to 100.
using Progress = std::function<void(int percent)>;
// Asked when other sessions use a server book; true allows disconnecting them.
using ConfirmDisconnect = std::function<bool()>;

// Where a backup file named without a folder goes: the backups folder of the
// program's home; a name with a folder part is taken as it stands.
QString resolveBackupFile(const QString& typedName);

// The question put to the operator before other sessions are disconnected.
QString disconnectQuestion();
// Why a restore was refused while others use the book.
QString inUseRefusal();

// Writes a backup of the book `dbName` to `file` (replacing it). Throws Error.
void BackupDatabase(const ServerAddress& address, const QString& dbName, const QString& file,
                    const Progress& progress = {});

// The points a restore has reached, in this order; only a server restore bars
// connections to the book between staging the copy and replacing the book.
enum class RestoreStep { Staged, ConnectionsBarred, Replaced };
using StepObserver = std::function<void(RestoreStep)>;

// Replaces the book `dbName` with the backup in `file`. An older backup is
// upgraded to this program's version; a newer one is refused. The caller's own
// connection `held`, when it is on this book, is closed meanwhile and reopened
// afterwards, on success and on failure. What an earlier, interrupted restore
// left behind is repaired first. Throws Error.
void RestoreDatabase(const QString& file, const ServerAddress& address, const QString& dbName,
                     const ConfirmDisconnect& confirm, const Progress& progress = {},
                     Connection* held = nullptr, const StepObserver& onStep = {});

// Makes the missing book `dbName` from the backup in `file` (a backup brought to
// a new machine) and registers it under `accountName`; when that is empty, under
// the company name the backup holds, else under `dbName`. A catalogue row left
// of a book whose database is gone is kept. Returns the book's number. Throws
// Error; a failure leaves neither book nor row.
int RestoreNewBook(const QString& file, const ServerAddress& address, const QString& dbName,
                   const QString& accountName, const Progress& progress = {});

} // namespace Backup
