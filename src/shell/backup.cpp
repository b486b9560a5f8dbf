#include "shell/backup.h"

#include "base/filelock.h"
#include "base/paths.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "book/restorestaging.h"
#include "shell/accountcreation.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <csignal>
#include <exception>
#include <filesystem>
#include <optional>
#include <sys/prctl.h>

namespace
{

using Backup::Error;

Error failed(const QString& message)
{
    return Error(Error::Kind::Failed, message);
}

Error invalidFile(const QString& message)
{
    return Error(Error::Kind::InvalidFile, message);
}

void report(const Backup::Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

void requireValidName(const QString& dbName)
{
    if (!isValidDatabaseName(dbName))
        throw failed(QStringLiteral("Invalid database name: %1").arg(dbName));
}

// Runs `work` on a worker thread while this thread goes on painting its windows
// (input is held back meanwhile). Connections the work uses are opened and
// closed inside it; any exception comes back here.
void runInBackground(const std::function<void()>& work)
{
    std::exception_ptr failure;
    QThread* thread = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    if (failure)
        std::rethrow_exception(failure);
}

// Runs `work`, turning any other failure into Error(kind) with its reason.
void asError(Error::Kind kind, const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error(kind, QString::fromUtf8(e.what()));
    }
}

// Renames `from` over `to` in one step: readers see the old file or the new one.
void replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw failed(QStringLiteral("Cannot rename %1 to %2: %3")
                         .arg(from, to, QString::fromStdString(ec.message())));
}

void removeSqliteFiles(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

// The tables every account book of this program has.
bool hasBookTables(const QStringList& tableNames)
{
    return tableNames.contains(QStringLiteral("XTUpgrade"), Qt::CaseInsensitive) &&
           tableNames.contains(QStringLiteral("JBUser"), Qt::CaseInsensitive);
}

QString notABookMessage()
{
    return QStringLiteral("The file is not a backup of an account book of this program.");
}

// ---- PostgreSQL client tools ----

QString pgTool(const char* name)
{
    QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QLatin1String(name),
                                              {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (path.isEmpty())
        throw failed(
            QStringLiteral("The PostgreSQL program %1 is not installed.").arg(QLatin1String(name)));
    return path;
}

// Runs a client tool against the server. The password comes from the password
// file, never from the command line; the tool is not run through a shell.
void runPgTool(const ServerAddress& address, const char* tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (QFile::exists(Paths::pgPassFile()))
        env.insert(QStringLiteral("PGPASSFILE"), Paths::pgPassFile());
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The tool ends with the thread that runs it: a backup or restore killed
    // midway leaves no tool behind that goes on writing its file.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QStringList connection{QStringLiteral("--host"), address.host(), QStringLiteral("--port"),
                           QString::number(address.port()), QStringLiteral("--no-password")};
    if (!address.login.isEmpty())
        connection << QStringLiteral("--username") << address.login;
    process.start(pgTool(tool), connection + arguments);
    if (!process.waitForStarted())
        throw failed(QStringLiteral("%1 does not start: %2")
                         .arg(QLatin1String(tool), process.errorString()));
    process.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                    !errors.contains(QStringLiteral("error:"), Qt::CaseInsensitive);
    if (!ok)
        throw failed(QStringLiteral("%1 failed: %2")
                         .arg(QLatin1String(tool),
                              errors.isEmpty()
                                  ? QStringLiteral("exit code %1").arg(process.exitCode())
                                  : errors));
}

// ---- backup ----

// A backup is written beside its target under a hidden name with this mark, and
// locked while it is written (FileLock), so that the next backup into the folder
// knows which of them a killed backup left behind.
const QString PartialMark = QStringLiteral(".orvek-");

void removeAbandonedPartials(const QDir& folder)
{
    // A partial file, or a side file the embedded engine keeps beside it while
    // writing (a backup killed mid-transaction leaves its journal behind).
    static const QRegularExpression partial(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\..+\\.orvek-[A-Za-z0-9]{6})(-journal|-wal|-shm)?")));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = partial.match(name);
        if (!match.hasMatch())
            continue;
        // A backup still writing holds its partial file's lock.
        const QString path = folder.filePath(name);
        if (!FileLock::isLocked(folder.filePath(match.captured(1))) && !QFile::remove(path))
            qWarning("cannot remove the abandoned backup file %s", qPrintable(path));
    }
}

// Checks a SQLite backup file without changing it: sound, and an account book.
void checkSqliteBackup(const QString& file)
{
    const QString connectionName = QStringLiteral("backup-check");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
                problem = q.lastError().text();
            else if (q.value(0).toString() != u"ok")
                problem = QStringLiteral("The copy is damaged: %1").arg(q.value(0).toString());
            else if (!hasBookTables(db.tables()))
                problem = notABookMessage();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!problem.isEmpty())
        throw failed(problem);
}

void writeBackup(const ServerAddress& address, const QString& dbName, const QString& file)
{
    if (address.engine() == Engine::Postgres) {
        runPgTool(
            address, "pg_dump",
            {QStringLiteral("--format=custom"), QStringLiteral("--file"), file, dbName.toLower()});
        return;
    }
    {
        // VACUUM INTO copies one consistent snapshot while others go on working.
        Connection book(QStringLiteral("backup-source"));
        book.openOrThrow(address, dbName, 35);
        book.exec(QStringLiteral("VACUUM INTO ?"), {file});
    }
    checkSqliteBackup(file);
}

// ---- restore ----

void requireFormatFits(Backup::FileFormat format, Engine engine)
{
    using Backup::FileFormat;
    if (format == FileFormat::Unknown)
        throw invalidFile(QStringLiteral("The file is not an account-book backup."));
    if (format == FileFormat::PgDump && engine == Engine::Sqlite)
        throw invalidFile(QStringLiteral("The file is a backup of an account book on a "
                                         "PostgreSQL server; it cannot be restored into an "
                                         "account book of the embedded engine."));
    if (format == FileFormat::Sqlite && engine == Engine::Postgres)
        throw invalidFile(QStringLiteral("The file is a backup of an account book of the "
                                         "embedded engine; it cannot be restored into an "
                                         "account book on a PostgreSQL server."));
}

// Checks a restored copy and brings an older one to this program's version.
void checkRestoredBook(Connection& book)
{
    if (book.engine() == Engine::Sqlite &&
        book.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != u"ok")
        throw invalidFile(QStringLiteral("The backup file is damaged."));
    if (!hasBookTables(book.dialect().tableNames(book)))
        throw invalidFile(notABookMessage());
    const int version = AccountBook::version(book);
    if (version > AccountBook::SchemaVersion)
        throw invalidFile(QStringLiteral("The backup was made by a newer version of the program "
                                         "(account-book version %1; this program knows "
                                         "version %2).")
                              .arg(version)
                              .arg(AccountBook::SchemaVersion));
    if (version < AccountBook::SchemaVersion)
        AccountBook::upgrade(book, ProgramModules());
}

// Copies the backup into the open file `handle`.
void copyInto(const QString& file, int handle)
{
    QFile in(file);
    QFile out;
    if (!in.open(QIODevice::ReadOnly) ||
        !out.open(handle, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw failed(QStringLiteral("Cannot copy the backup file into the data folder."));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            throw failed(QStringLiteral("Cannot copy the backup file into the data folder: %1")
                             .arg(chunk.isEmpty() ? in.errorString() : out.errorString()));
    }
    if (!out.flush())
        throw failed(QStringLiteral("Cannot copy the backup file into the data folder: %1")
                         .arg(out.errorString()));
}

// The company name the checked book holds; empty when none.
QString companyName(Connection& book)
{
    return book.scalar(QStringLiteral("SELECT OrganName FROM JBOrgan ORDER BY OrganNo LIMIT 1"))
        .toString()
        .trimmed();
}

// Restores the file into the claimed copy and checks it there. Returns the
// company name the backup holds.
QString stage(const QString& file, const ServerAddress& address, const RestoreStaging::Claim& claim)
{
    if (address.engine() == Engine::Postgres) {
        asError(Error::Kind::InvalidFile, [&] {
            runPgTool(address, "pg_restore", {QStringLiteral("--list"), file});
        });
        Connection server(QStringLiteral("restore-server"));
        server.openOrThrow(address, QStringLiteral("MSDB"), 35);
        server.exec(QStringLiteral("CREATE DATABASE ") + claim.staged());
        runPgTool(address, "pg_restore",
                  {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                   QStringLiteral("--dbname"), claim.staged(), file});
    } else {
        copyInto(file, claim.stagedFileHandle());
    }
    Connection book(QStringLiteral("restore-check"));
    asError(Error::Kind::InvalidFile, [&] { book.openOrThrow(address, claim.staged(), 35); });
    checkRestoredBook(book);
    if (address.engine() == Engine::Sqlite) // one file, ready to be renamed
        book.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    return companyName(book);
}

void dropStaged(const ServerAddress& address, const QString& staged)
{
    if (address.engine() == Engine::Sqlite) {
        removeSqliteFiles(AccountBook::sqliteFile(staged));
        return;
    }
    Connection server(QStringLiteral("restore-cleanup"));
    if (server.open(address, QStringLiteral("MSDB"), 35)) {
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(staged));
        } catch (const DbError& e) {
            qWarning("cannot drop %s: %s", qPrintable(staged), e.what());
        }
    }
}

// The caller's own connection on the book steps off it while it is replaced and
// comes back afterwards (on failure too).
class SharedConnectionPause
{
public:
    SharedConnectionPause(Connection* held, const QString& dbName) : m_held(held)
    {
        m_active = held && held->isOpen() &&
                   held->databaseName().compare(dbName, Qt::CaseInsensitive) == 0;
        if (!m_active)
            return;
        m_address = held->address();
        m_dbName = held->databaseName();
        held->close();
    }
    ~SharedConnectionPause()
    {
        if (m_active)
            m_held->open(m_address, m_dbName);
    }
    SharedConnectionPause(const SharedConnectionPause&) = delete;
    SharedConnectionPause& operator=(const SharedConnectionPause&) = delete;

    void resume()
    {
        if (!m_active)
            return;
        m_active = false;
        QString error;
        if (!m_held->open(m_address, m_dbName, 35, &error))
            throw failed(
                QStringLiteral("The account book was restored but does not open: %1").arg(error));
    }

private:
    Connection* m_held;
    bool m_active = false;
    ServerAddress m_address;
    QString m_dbName;
};

void swapSqlite(const ServerAddress& address, const QString& dbName, RestoreStaging::Claim& claim,
                Connection* held)
{
    SharedConnectionPause pause(held, dbName);
    try {
        AccountBook::requireExclusiveUse(address, dbName);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Conflict)
            throw Error(Error::Kind::InUse, Backup::inUseRefusal());
        throw failed(e.message());
    }
    const QString book = AccountBook::sqliteFile(dbName);
    // Leaving WAL mode above checkpointed the log, so these hold nothing.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(book + QLatin1String(suffix));
    replaceFile(AccountBook::sqliteFile(claim.staged()), book);
    claim.release();
    pause.resume();
}

// Terminates every other session on `db`; new ones are already barred.
void disconnectSessions(Connection& server, const QString& db)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        server.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                   "WHERE datname = ? AND pid <> pg_backend_pid()"),
                    {db});
        if (!server.hasRows(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ?"),
                            {db}))
            return;
        QThread::msleep(100);
    }
    throw Error(Error::Kind::InUse, Backup::inUseRefusal());
}

int heldConnectionPid(Connection* held, const QString& dbName)
{
    if (!held || !held->isOpen() || held->databaseName().compare(dbName, Qt::CaseInsensitive) != 0)
        return 0;
    return held->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
}

void notify(const Backup::StepObserver& onStep, Backup::RestoreStep step)
{
    if (onStep)
        onStep(step);
}

// Bars new connections to the book, marked with the claim so that a repair can
// let them in again should this process die before it does.
void barConnections(Connection& server, const QString& db, const RestoreStaging::Claim& claim)
{
    inTransaction(server, [&] {
        server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(db, claim.barMarker()));
        server.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(db));
    });
}

void admitConnections(Connection& server, const QString& db)
{
    inTransaction(server, [&] {
        server.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(db));
        server.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(db));
    });
}

void swapPostgres(const ServerAddress& address, const QString& dbName,
                  const RestoreStaging::Claim& claim, const Backup::ConfirmDisconnect& confirm,
                  Connection* held, const Backup::StepObserver& onStep)
{
    const QString db = dbName.toLower();
    Connection server(QStringLiteral("restore-swap"));
    asError(Error::Kind::Failed, [&] { server.openOrThrow(address, QStringLiteral("MSDB"), 35); });
    const bool othersConnected = server.hasRows(
        QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ? AND pid <> ?"),
        {db, heldConnectionPid(held, dbName)});
    if (othersConnected && !(confirm && confirm()))
        throw Error(Error::Kind::InUse, Backup::inUseRefusal());

    SharedConnectionPause pause(held, dbName);
    barConnections(server, db, claim);
    notify(onStep, Backup::RestoreStep::ConnectionsBarred);
    try {
        disconnectSessions(server, db);
        // Both renames or neither: the book is under its name at every moment.
        inTransaction(server, [&] {
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db, claim.replaced()));
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(claim.staged(), db));
        });
    } catch (...) {
        admitConnections(server, db);
        throw;
    }
    pause.resume();
    try {
        server.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(claim.replaced()));
    } catch (const DbError& e) {
        // The restore itself is done; the next repair drops the replaced copy.
        qWarning("cannot drop the replaced database %s: %s", qPrintable(claim.replaced()),
                 e.what());
    }
}

// Puts the staged copy in place as the new book `dbName`; refused when a book
// of that name appeared meanwhile.
void placeNewBook(const ServerAddress& address, const QString& dbName, RestoreStaging::Claim& claim)
{
    if (address.engine() == Engine::Postgres) {
        Connection server(QStringLiteral("restore-place"));
        server.openOrThrow(address, QStringLiteral("MSDB"), 35);
        server.exec(
            QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(claim.staged(), dbName.toLower()));
        return;
    }
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(AccountBook::sqliteFile(claim.staged()), AccountBook::sqliteFile(dbName)))
        throw failed(QStringLiteral("The account book %1 already exists.").arg(dbName));
    claim.release();
}

// Checks what every restore needs before it starts, and puts right what an
// interrupted restore left behind.
void prepareRestore(const QString& file, const ServerAddress& address, const QString& dbName)
{
    requireValidName(dbName);
    if (!QFileInfo(file).isFile())
        throw invalidFile(QStringLiteral("The backup file %1 does not exist.").arg(file));
    requireFormatFits(Backup::detectFormat(file), address.engine());
    asError(Error::Kind::Failed, [&] { Catalog::ensure(address); });
}

} // namespace

Backup::Error::Error(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

QString Backup::disconnectQuestion()
{
    return QCoreApplication::translate(
        "Backup", "Others are using this account-book,you have to disconnet it when restore the "
                  "databse.\n Are you sure to disconnt it?");
}

QString Backup::inUseRefusal()
{
    return QCoreApplication::translate("Backup", "Account book restored unsuccessfully! Please "
                                                 "make sure no one is using the account book.");
}

QString Backup::resolveBackupFile(const QString& typedName)
{
    if (typedName.contains(u'/') || typedName.contains(u'\\'))
        return typedName;
    const QString folder = Paths::home() + QStringLiteral("/Backup");
    QDir().mkpath(folder);
    return folder + u'/' + typedName;
}

Backup::FileFormat Backup::detectFormat(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return FileFormat::Unknown;
    const QByteArray head = f.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileFormat::Sqlite;
    if (head.startsWith("PGDMP"))
        return FileFormat::PgDump;
    return FileFormat::Unknown;
}

void Backup::BackupDatabase(const ServerAddress& address, const QString& dbName,
                            const QString& file, const Progress& progress)
{
    requireValidName(dbName);
    const QFileInfo target(file);
    if (target.fileName().isEmpty() || target.isDir())
        throw failed(QStringLiteral("%1 is not a file name.").arg(file));
    if (!target.absoluteDir().exists())
        throw failed(QStringLiteral("The folder %1 does not exist.").arg(target.absolutePath()));
    asError(Error::Kind::Failed, [&] {
        if (!AccountBook::exists(address, dbName))
            throw failed(QStringLiteral("The account book %1 does not exist.").arg(dbName));
    });
    report(progress, 10);

    // Written under a temporary name beside the target and renamed once checked:
    // an interrupted backup never leaves a partial file under the target's name.
    // The file stays open and locked until then (it is owner-only, as
    // QTemporaryFile makes it).
    removeAbandonedPartials(target.absoluteDir());
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           PartialMark + QStringLiteral("XXXXXX"));
    if (!partial.open() || !FileLock::lock(partial.handle()))
        throw failed(QStringLiteral("Cannot write in %1: %2")
                         .arg(target.absolutePath(), partial.errorString()));
    asError(Error::Kind::Failed,
            [&] { runInBackground([&] { writeBackup(address, dbName, partial.fileName()); }); });
    report(progress, 90);
    replaceFile(partial.fileName(), target.absoluteFilePath());
    partial.setAutoRemove(false);
    report(progress, 100);
}

void Backup::RestoreDatabase(const QString& file, const ServerAddress& address,
                             const QString& dbName, const ConfirmDisconnect& confirm,
                             const Progress& progress, Connection* held, const StepObserver& onStep)
{
    prepareRestore(file, address, dbName);
    std::optional<RestoreStaging::Claim> claim;
    asError(Error::Kind::Failed, [&] {
        if (!AccountBook::exists(address, dbName))
            throw failed(QStringLiteral("The account book %1 does not exist.").arg(dbName));
        claim.emplace(address, dbName);
    });
    report(progress, 10);

    // The backup is restored and checked beside the book first; the book is
    // replaced only by a checked copy, in one rename.
    try {
        asError(Error::Kind::Failed,
                [&] { runInBackground([&] { stage(file, address, *claim); }); });
        notify(onStep, RestoreStep::Staged);
        report(progress, 60);
        asError(Error::Kind::Failed, [&] {
            if (address.engine() == Engine::Sqlite)
                swapSqlite(address, dbName, *claim, held);
            else
                swapPostgres(address, dbName, *claim, confirm, held, onStep);
        });
        notify(onStep, RestoreStep::Replaced);
    } catch (...) {
        dropStaged(address, claim->staged());
        throw;
    }
    report(progress, 100);
}

int Backup::RestoreNewBook(const QString& file, const ServerAddress& address, const QString& dbName,
                           const QString& accountName, const Progress& progress)
{
    prepareRestore(file, address, dbName);
    std::optional<RestoreStaging::Claim> claim;
    asError(Error::Kind::Failed, [&] {
        if (AccountBook::exists(address, dbName))
            throw failed(QStringLiteral("The account book %1 already exists.").arg(dbName));
        claim.emplace(address, dbName);
    });
    report(progress, 10);

    int accountNo = 0;
    try {
        QString company;
        asError(Error::Kind::Failed,
                [&] { runInBackground([&] { company = stage(file, address, *claim); }); });
        report(progress, 60);
        asError(Error::Kind::Failed, [&] {
            Connection catalog(QStringLiteral("restore-register"));
            catalog.openOrThrow(address, QStringLiteral("MSDB"), 35);
            // A book whose row outlived its database keeps the row.
            const std::optional<Catalog::Account> listed = Catalog::findByDbName(catalog, dbName);
            if (listed) {
                accountNo = listed->accountNo;
            } else {
                const QString name = !accountName.isEmpty() ? accountName
                                     : !company.isEmpty()   ? company
                                                            : dbName;
                const AccountCreation::CheckResult check =
                    AccountCreation::CheckAccount(catalog, name, dbName);
                if (!check.ok)
                    throw failed(check.message.trimmed());
                accountNo = Catalog::registerAccount(catalog, name, dbName, Paths::dataFolder());
            }
            // Registered first: a restore killed in between leaves a listed book
            // without database, which the same restore run again completes.
            try {
                placeNewBook(address, dbName, *claim);
            } catch (...) {
                if (!listed)
                    Catalog::deleteAccountRow(catalog, accountNo);
                throw;
            }
        });
    } catch (...) {
        dropStaged(address, claim->staged());
        throw;
    }
    report(progress, 100);
    return accountNo;
}
