/*
 * Gives each restore a random six-digit number that names its copies and that no other restore can
 * hold at the same time, and clears what dead restores left behind. A claim holds its number
 * either through an advisory lock in its own server session or through a lock on the staged SQLite
 * file it creates. The staged name, the replaced name and the bar marker are all built from that
 * number. repair finds leftovers by the same name patterns and marker, and skips any whose number
 * is still held: on a server by looking for the advisory lock in pg_locks, on the embedded engine
 * by testing the file lock.
 */
#include "book/restorestaging.h"

#include "base/filelock.h"
#include "base/paths.h"
#include "book/accountbook.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace
{

// The advisory-lock class under which a restore claims its number ("orvk").
constexpr int ClaimLockClass = 0x6f72766b;

QString copyName(const QString& dbName, const char* role, int number)
{
    const QString suffix = QStringLiteral("_%1_%2").arg(QLatin1String(role)).arg(number);
    // The name is cut so the whole result stays within 63 characters, the PostgreSQL identifier
    // limit. Example: "_restore_123456" has 15 characters, so at most 48 of the lower-cased book
    // name are kept.
    return dbName.toLower().left(63 - suffix.size()) + suffix;
}

QString quoted(QString identifier)
{
    // Doubles embedded quotes so the name can be spliced into DDL, which takes no bind parameters.
    return u'"' + identifier.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// ---- embedded engine ----

QStringList repairFiles()
{
    // Group 1 is the staged book name, so a copy's main file and its -wal, -shm and -journal files
    // fold into one entry.
    static const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QStringLiteral("(.+_restore_[0-9]{6})\\.sqlite(?:-wal|-shm|-journal)?")));
    const QDir data(Paths::dataFolder());
    QSet<QString> staged;
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = leftover.match(name);
        if (m.hasMatch())
            staged.insert(m.captured(1));
    }
    QStringList problems;
    for (const QString& base : staged) {
        const QString file = data.filePath(base + QStringLiteral(".sqlite"));
        if (FileLock::isLocked(file))
            continue; // a restore at work
        // Side files go first; the empty suffix, listed last, is the database file itself.
        for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
            const QString path = file + QLatin1String(suffix);
            if (QFile::exists(path) && !QFile::remove(path))
                problems << QStringLiteral("Cannot remove %1.").arg(path);
        }
    }
    return problems;
}

// ---- server ----

struct Leftover {
    QString database;
    int number = 0;
    bool barredBook = false; // else a staged or replaced copy
};

// The staged and replaced copies and the barred books of the catalogue's books
// (other catalogues on the server look after their own).
QList<Leftover> findLeftovers(Connection& server)
{
    QSet<QString> books;
    // Lower-cased to match copyName, which lower-cases the names it builds.
    SqlRows listed = server.exec(QStringLiteral("SELECT DBName FROM AccountInfo"));
    while (listed.next())
        books.insert(listed.value(0).toString().toLower());
    static const QRegularExpression copy(QStringLiteral("_(?:restore|old)_([0-9]{6})\\z"));
    static const QRegularExpression marker(
        QRegularExpression::anchoredPattern(QStringLiteral("orvek-restore ([0-9]{6})")));
    QList<Leftover> found;
    // Only databases owned by the current role are examined, so databases of other owners are
    // never dropped or altered here.
    SqlRows q = server.exec(QStringLiteral(
        "SELECT datname, COALESCE(shobj_description(oid, 'pg_database'), '') FROM pg_database "
        "WHERE NOT datistemplate AND datdba = (SELECT oid FROM pg_roles WHERE rolname = "
        "current_user)"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QRegularExpressionMatch byName = copy.match(name);
        const QRegularExpressionMatch byMarker = marker.match(q.value(1).toString());
        // A name match counts only when the part before the suffix is a book of this catalogue.
        // Example: "shop_old_123456" is a leftover when "shop" is listed.
        if (byName.hasMatch()) {
            if (books.contains(name.left(byName.capturedStart(0)).toLower()))
                found.append({name, byName.captured(1).toInt(), false});
        } else if (byMarker.hasMatch() && books.contains(name.toLower())) {
            found.append({name, byMarker.captured(1).toInt(), true});
        }
    }
    return found;
}

bool isClaimed(Connection& server, int number)
{
    // A lock taken with two integer keys shows in pg_locks with the first key as classid, the
    // second as objid and objsubid 2. A grant to any session counts.
    return server.hasRows(
        QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                       "classid::bigint = ? AND objid::bigint = ? AND objsubid = 2"),
        {ClaimLockClass, number});
}

QStringList repairDatabases(Connection& server)
{
    QStringList problems;
    for (const Leftover& left : findLeftovers(server)) {
        if (isClaimed(server, left.number))
            continue; // a restore at work
        try {
            // Reopening connections and clearing the marker commit together, so a book is never
            // left open but still marked.
            if (left.barredBook) {
                inTransaction(server, [&] {
                    server.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true")
                                    .arg(quoted(left.database)));
                    server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL")
                                    .arg(quoted(left.database)));
                });
            } else {
                // FORCE ends sessions still connected to the copy so the drop does not fail on
                // them.
                server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                .arg(quoted(left.database)));
            }
        } catch (const DbError& e) {
            problems << QStringLiteral("%1: %2").arg(left.database, e.message());
        }
    }
    return problems;
}

} // namespace

RestoreStaging::Claim::Claim(const ServerAddress& address, const QString& dbName) : m_dbName(dbName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The range always gives six digits, which the repair patterns require.
        m_number = QRandomGenerator::global()->bounded(100000, 1000000);
        if (address.engine() == Engine::Sqlite) {
            const QString file = AccountBook::sqliteFile(staged());
            QString error;
            m_fileLock = FileLock::createLocked(file, &error);
            if (m_fileLock >= 0)
                return;
            // If the file could not be created although it does not exist, the cause is not a
            // taken name, so another number would not help.
            if (!QFile::exists(file))
                throw std::runtime_error(error.toStdString());
            continue;
        }
        // One session serves every attempt, and its advisory locks belong to that session.
        if (!m_session) {
            m_session = std::make_unique<Connection>(QStringLiteral("restore-claim"));
            m_session->openOrThrow(address, QStringLiteral("MSDB"), 35);
        }
        const QVariantList key{ClaimLockClass, m_number};
        // The number is locked before its names are checked, so two claims cannot both find the
        // same names free and keep them.
        if (!m_session->scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), key).toBool())
            continue;
        if (!m_session->hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname IN (?, ?)"),
                                {staged(), replaced()}))
            return;
        // A copy with this number exists but no restore holds the number, so the lock is let go
        // and another number is tried. repair will remove that copy.
        m_session->exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), key);
    }
    throw std::runtime_error("Found no free name for the restored copy of the account book.");
}

RestoreStaging::Claim::~Claim()
{
    release();
}

QString RestoreStaging::Claim::staged() const
{
    return copyName(m_dbName, "restore", m_number);
}

QString RestoreStaging::Claim::replaced() const
{
    return copyName(m_dbName, "old", m_number);
}

QString RestoreStaging::Claim::barMarker() const
{
    return QStringLiteral("orvek-restore %1").arg(m_number);
}

void RestoreStaging::Claim::release()
{
    // The advisory lock belongs to m_session, so dropping the session ends the server-side hold.
    FileLock::release(m_fileLock);
    m_session.reset();
}

QStringList RestoreStaging::repair(Connection& catalog)
{
    return catalog.engine() == Engine::Sqlite ? repairFiles() : repairDatabases(catalog);
}
