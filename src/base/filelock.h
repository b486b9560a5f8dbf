#pragma once

#include <QString>

// Locks that mark a file as work in progress of a running process. The system
// drops such a lock when the process ends, however it ends, so a file left
// unlocked by the process that made it is a leftover of a killed job.
namespace FileLock
{

// Creates `path` (it must not exist yet), readable and writable by the owner only,
// and locks it. Returns the open descriptor that holds the lock, or -1 with the
// reason in *error.
int createLocked(const QString& path, QString* error);
// Locks the open file `fd`; false when another open file holds the lock.
bool lock(int fd);
// Whether some running job (this process included) holds the lock of `path`.
// Not for a file SQLite has open in this process: closing the probe would drop
// SQLite's own locks on it.
bool isLocked(const QString& path);
// Closes a descriptor from createLocked, which drops its lock.
void release(int& fd);

} // namespace FileLock
