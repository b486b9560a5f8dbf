#pragma once

#include "sql/engine.h"

#include <QStringList>
#include <memory>

class Connection;

// What a restore puts beside an account book while it works, and the repair of
// what a restore that died half-way (killed, terminal closed, power cut) left
// behind. Each restore has a number that names its copies and that it claims for
// as long as it runs; the repair leaves claimed work alone, so it is safe while
// other clients restore.
//
// On a server a restore stages `<book>_restore_<n>`, bars connections to the book
// (marking it with a comment that carries n), renames the book to
// `<book>_old_<n>` and the staged copy to the book in one transaction, and drops
// the old copy. On the embedded engine it stages the file `<book>_restore_<n>.sqlite`
// and renames it over the book.
namespace RestoreStaging
{

// A running restore's hold on its number: an advisory lock of a server session,
// or a lock on the staged file, which the claim creates empty and readable by
// the owner only. Dropped on destruction, or when the process ends.
class Claim
{
public:
    // Picks a number no restore uses and whose names are free. Throws
    // std::runtime_error or DbError.
    Claim(const ServerAddress& address, const QString& dbName);
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    int number() const { return m_number; }
    // The staged copy: a database name, or on the embedded engine the book name
    // whose file the claim created.
    QString staged() const;
    // Server: the name the replaced book has until it is dropped.
    QString replaced() const;
    // Server: the comment on the book while its connections are barred.
    QString barMarker() const;
    // Embedded engine: the open staged file, for writing the copy into. Writing
    // through it rather than by name keeps the file owner-only and never writes
    // a file a repair took for a leftover.
    int stagedFileHandle() const { return m_fileLock; }
    // Drops the claim before its end: on the embedded engine, before the book
    // the staged file became is opened again.
    void release();

private:
    QString m_dbName;
    int m_number = 0;
    int m_fileLock = -1;
    std::unique_ptr<Connection> m_session;
};

// Removes the staged and replaced copies no running restore claims, and lets
// connections back into books a dead restore barred. Returns what could not be
// repaired, one line each; the rest is done.
QStringList repair(Connection& catalog);

} // namespace RestoreStaging
