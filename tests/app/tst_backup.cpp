/*
 * Tests backup and restore of one account book on the engine the test environment runs, either the
 * embedded file engine or a PostgreSQL server. The tests compare a logical dump of every table
 * before and after, so a refused or repaired restore must leave the data exactly as it was. A
 * restore takes a callback asked whether other clients may be disconnected, and here also the
 * program's own connection and a callback called at each restore step. That step callback, and a
 * helper binary that dies midway, let the tests inspect a half-finished restore and the repair of
 * its leftovers. The tests share one book and one temporary folder and run in declaration order,
 * so some reopen connections an earlier server restore cut off.
 */
#include "base/filelock.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "book/restorestaging.h"
#include "shell/backup.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>
#include <sys/stat.h>

// Every row of every table of the book, as text, in a fixed order.
static QStringList logicalDump(Connection& book)
{
    QStringList rows;
    for (const TableDef& table : AccountBook::tables()) {
        // Sorting by every column position, such as "ORDER BY 1,2,3" for three columns, fixes the
        // row order whatever the storage order. Each row becomes "table|v1|v2|…", with NULL
        // written as <null> so it differs from an empty string.
        QStringList order;
        for (int i = 1; i <= table.columns.size(); ++i)
            order << QString::number(i);
        SqlRows q = book.exec(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table.name, order.join(u',')));
        while (q.next()) {
            QStringList values{table.name};
            for (int c = 0; c < q.record().count(); ++c)
                values << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            rows << values.join(u'|');
        }
    }
    return rows;
}

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void backupThenRestoreGivesTheSameData();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void restoreRefusedWhileOthersUseTheBook();
    void serverRestoreDisconnectsOthersWhenAllowed();
    void backupReportsAMissingFolder();
    void restoreKilledMidwayIsRepairedAtTheNextStart();
    void repairLeavesARunningRestoreAlone();
    void repairLeavesOtherCatalogsAlone();
    void abandonedBackupFilesAreRemovedByTheNextBackup();
    void embeddedFilesAreTheOwnersOnly();

private:
    QStringList dumpOfBook();
    // The staged copies of the book on the server or in the data folder.
    QStringList stagedCopies();
    // Whether the book takes connections.
    bool opens();
    // Inserts count rows into XTUserLog with UserNo set to prefix and content "prefix#i", such as
    // "before#0", so tests can later find or delete a known row.
    void addLogRows(Connection& conn, const QString& prefix, int count);

    TestEnv env;
    // Holds the backup files of all tests and is removed with the test object.
    QTemporaryDir files;
    // Name of the book made in initTestCase, which every test uses.
    QString book;
};

void TestBackup::initTestCase()
{
    // From here on env.book() serves as the program's own connection to this book.
    book = env.createBook(QStringLiteral("bk"));
    env.loginAsAdmin(book);
}

QStringList TestBackup::dumpOfBook()
{
    Connection conn(QStringLiteral("dump"));
    // A single marker row when the book does not open makes any comparison with an earlier dump
    // fail instead of matching.
    if (!env.open(conn, book))
        return {QStringLiteral("does not open")};
    return logicalDump(conn);
}

void TestBackup::addLogRows(Connection& conn, const QString& prefix, int count)
{
    for (int i = 0; i < count; ++i)
        conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, ActionContent) "
                                 "VALUES (?, ?, ?)"),
                  {prefix, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                   QString(prefix + u'#' + QString::number(i))});
}

void TestBackup::backupThenRestoreGivesTheSameData()
{
    addLogRows(env.book(), QStringLiteral("before"), 5);
    const QStringList before = dumpOfBook();
    const QString file = files.filePath(QStringLiteral("same.dat"));
    QList<int> steps;
    // Progress is reported as percentages, and the last report must be 100.
    Backup::BackupDatabase(env.address(), book, file, [&](int p) { steps << p; });
    QVERIFY(QFile::exists(file));
    QCOMPARE(steps.last(), 100);

    // Three new rows and one deleted backed-up row give the restore something to remove and
    // something to bring back.
    addLogRows(env.book(), QStringLiteral("after"), 3);
    env.book().exec(QStringLiteral("DELETE FROM XTUserLog WHERE ActionContent = ?"),
                    {QStringLiteral("before#0")});
    QVERIFY(dumpOfBook() != before);

    bool asked = false;
    Backup::RestoreDatabase(
        file, env.address(), book, [&] { return asked = true; }, {}, &env.book());
    QVERIFY(!asked); // nobody else was connected
    QCOMPARE(dumpOfBook(), before);
    // The program's own connection is back on the restored book.
    QVERIFY(env.book().isOpen());
    // Through the program's connection, the rows added after the backup are gone.
    QCOMPARE(env.book()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE UserNo = ?"),
                         {QStringLiteral("after")})
                 .toInt(),
             0);
}

void TestBackup::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text file") << "text"
                               << "not an account-book backup";
    QTest::newRow("other engine") << "other engine"
                                  << "cannot be restored into";
    QTest::newRow("newer version") << "newer"
                                   << "newer version";
    // Every message contains the empty fragment, so for a damaged file only the refusal and its
    // kind are checked.
    QTest::newRow("damaged") << "damaged"
                             << "";
    // Nothing is written for this kind, so the path names no file.
    QTest::newRow("missing file") << "missing"
                                  << "does not exist";
}

void TestBackup::refusedFilesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    const QString file = files.filePath(kind + QStringLiteral(".dat"));
    auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (kind == u"text") {
        write("just some notes, not a backup\n");
    } else if (kind == u"other engine") {
        // The file starts with the header of the engine the test is not running on, padded with
        // filler, so it looks like that engine's data.
        write(env.isPostgres() ? QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\1')
                               : QByteArray("PGDMP") + QByteArray(4096, '\1'));
    } else if (kind == u"newer") {
        const QString newer = env.createBook(QStringLiteral("newer"));
        Connection conn(QStringLiteral("newer"));
        QVERIFY(env.open(conn, newer));
        // A schema version one above the program's makes this book's backup claim a newer version.
        conn.exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, "
                                 "Description) VALUES (99, ?, ?, 'from the future')"),
                  {AccountBook::SchemaVersion + 1, QDateTime::currentDateTime()});
        conn.close();
        Backup::BackupDatabase(env.address(), newer, file);
    } else if (kind == u"damaged") {
        const QString good = files.filePath(QStringLiteral("good.dat"));
        Backup::BackupDatabase(env.address(), book, good);
        QFile f(good);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the first half of a valid backup is written.
        write(f.read(f.size() / 2));
    }

    const QStringList before = dumpOfBook();
    try {
        // The callback allows disconnecting others, so no refusal here can come from the book
        // being in use, as the kind check confirms.
        Backup::RestoreDatabase(file, env.address(), book, [] { return true; });
        QFAIL("restored a file that must be refused");
    } catch (const Backup::Error& e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        QVERIFY(e.kind() != Backup::Error::Kind::InUse);
    }
    // A refusal leaves both the data and the program's connection untouched.
    QCOMPARE(dumpOfBook(), before);
    QVERIFY(env.book().isOpen());
}

void TestBackup::restoreRefusedWhileOthersUseTheBook()
{
    const QString file = files.filePath(QStringLiteral("inuse.dat"));
    Backup::BackupDatabase(env.address(), book, file);
    addLogRows(env.book(), QStringLiteral("kept"), 2);
    const QStringList before = dumpOfBook();

    Connection other(QStringLiteral("other-client"));
    QVERIFY(env.open(other, book));
    // Running a query makes the other client active on the book before the restore starts.
    other.scalar(QStringLiteral("SELECT COUNT(*) FROM JBUser"));
    int asked = 0;
    try {
        // The callback counts questions and refuses each, so the restore must stop with an InUse
        // error.
        Backup::RestoreDatabase(file, env.address(), book, [&] {
            ++asked;
            return false;
        });
        QFAIL("restored while another client used the book");
    } catch (const Backup::Error& e) {
        QCOMPARE(e.kind(), Backup::Error::Kind::InUse);
        QCOMPARE(e.message(), Backup::inUseRefusal());
    }
    // The server asks whether to disconnect the others; the embedded engine can't.
    QCOMPARE(asked, env.isPostgres() ? 1 : 0);
    // The refused restore did not touch the other client: it stays connected and still sees the
    // rows written after the backup.
    QVERIFY(other.isOpen());
    QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE UserNo = 'kept'"))
                 .toInt(),
             2);
    other.close();
    QCOMPARE(dumpOfBook(), before);
    QVERIFY(env.book().isOpen());
}

void TestBackup::serverRestoreDisconnectsOthersWhenAllowed()
{
    if (!env.isPostgres())
        QSKIP("only a server can disconnect other clients");
    const QString file = files.filePath(QStringLiteral("kick.dat"));
    Backup::BackupDatabase(env.address(), book, file);
    const QStringList before = dumpOfBook();
    addLogRows(env.book(), QStringLiteral("dropped"), 2);

    Connection other(QStringLiteral("other-client"));
    QVERIFY(env.open(other, book));
    // Allowed to disconnect others, the restore goes ahead, and the other client's next query
    // throws.
    Backup::RestoreDatabase(file, env.address(), book, [] { return true; });
    QVERIFY_THROWS_EXCEPTION(std::exception, other.exec(QStringLiteral("SELECT 1")));
    // The rows added after the backup were dropped.
    QCOMPARE(dumpOfBook(), before);
}

void TestBackup::backupReportsAMissingFolder()
{
    const QString file = files.filePath(QStringLiteral("no/such/folder/x.dat"));
    // Writing into a folder that does not exist throws Backup::Error and leaves no file at the
    // path.
    QVERIFY_THROWS_EXCEPTION(Backup::Error, Backup::BackupDatabase(env.address(), book, file));
    QVERIFY(!QFile::exists(file));
}

QStringList TestBackup::stagedCopies()
{
    // Staged copies are named after the book in lower case followed by "_restore_". The embedded
    // engine keeps them as files in the Data folder under ORVEK_HOME. The server keeps them as
    // databases listed in pg_database, read through the MSDB catalogue.
    const QString pattern = book.toLower() + QStringLiteral("_restore_");
    if (!env.isPostgres())
        return QDir(QDir(qEnvironmentVariable("ORVEK_HOME")).filePath(QStringLiteral("Data")))
            .entryList({pattern + u'*'});
    Connection server(QStringLiteral("staged"));
    if (!env.open(server, QStringLiteral("MSDB")))
        return {QStringLiteral("server does not open")};
    SqlRows q =
        server.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"),
                    {QString(pattern + u'%')});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool TestBackup::opens()
{
    Connection probe(QStringLiteral("probe"));
    // A new connection on every call, so the answer reflects whether the book takes connections
    // right now.
    return probe.open(env.address(), book);
}

// The restore dies (as if killed) where it leaves the most behind: with the copy
// staged on the embedded engine, with connections to the book barred on a server.
void TestBackup::restoreKilledMidwayIsRepairedAtTheNextStart()
{
    const QString file = files.filePath(QStringLiteral("killed.dat"));
    QVERIFY(env.open(env.book(), book)); // a server restore before cut it off
    addLogRows(env.book(), QStringLiteral("old"), 1);
    Backup::BackupDatabase(env.address(), book, file);
    addLogRows(env.book(), QStringLiteral("new"), 1);
    const QStringList before = dumpOfBook();
    // Closing it leaves the child process as the book's only client.
    env.book().close();

    const Backup::RestoreStep step =
        env.isPostgres() ? Backup::RestoreStep::ConnectionsBarred : Backup::RestoreStep::Staged;
    QProcess restore;
    // The helper gets the book, the backup file and the number of the step at which to die. Its
    // error output is shown if it does not exit with 3.
    restore.start(QStringLiteral(DYING_RESTORE_BINARY), {book, file, QString::number(int(step))});
    QVERIFY(restore.waitForFinished(120000));
    QVERIFY2(restore.exitCode() == 3, restore.readAllStandardError().constData());
    // Left behind is one staged copy. On the server the book refuses connections; the embedded
    // book still opens.
    QCOMPARE(stagedCopies().size(), 1);
    QCOMPARE(opens(), !env.isPostgres());

    Catalog::ensure(env.address()); // what every start does first
    QVERIFY(opens());
    QCOMPARE(stagedCopies(), QStringList());
    // The repair returns the book to its state before the killed restore, "new" row included.
    QCOMPARE(dumpOfBook(), before);
    // And the book restores again.
    Backup::RestoreDatabase(file, env.address(), book, [] { return true; });
    // The dump differs now because the backup lacks the "new" row.
    QVERIFY(dumpOfBook() != before);
    // A server restore cuts off the program's connection, so it is reopened for the following
    // tests.
    QVERIFY(env.open(env.book(), book));
}

void TestBackup::repairLeavesARunningRestoreAlone()
{
    const QString file = files.filePath(QStringLiteral("running.dat"));
    Backup::BackupDatabase(env.address(), book, file);
    addLogRows(env.book(), QStringLiteral("replaced"), 1);
    const Backup::RestoreStep step =
        env.isPostgres() ? Backup::RestoreStep::ConnectionsBarred : Backup::RestoreStep::Staged;
    int repairs = 0;
    // The last callback runs at each restore step. At the chosen step it repairs as another
    // program start would, while this restore is halfway.
    Backup::RestoreDatabase(
        file, env.address(), book, [] { return true; }, {}, &env.book(),
        [&](Backup::RestoreStep reached) {
            if (reached != step)
                return;
            Connection catalog(QStringLiteral("other-start"));
            QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
            // Repair reports nothing and leaves the running restore's staged copy and barred
            // connections in place.
            QCOMPARE(RestoreStaging::repair(catalog), QStringList());
            ++repairs;
            QCOMPARE(stagedCopies().size(), 1);
            QCOMPARE(opens(), !env.isPostgres());
        });
    // The chosen step was reached exactly once.
    QCOMPARE(repairs, 1);
    QCOMPARE(env.book()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE UserNo = 'replaced'"))
                 .toInt(),
             0);
    // The finished restore removed its own staged copy.
    QCOMPARE(stagedCopies(), QStringList());
}

// Several catalogues may share a server: each repairs the leftovers of its own books.
void TestBackup::repairLeavesOtherCatalogsAlone()
{
    if (!env.isPostgres())
        QSKIP("the embedded engine keeps each catalogue's books in its own folder");
    Connection catalog(QStringLiteral("catalog"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    // A database named like this book but not listed in this catalogue is marked and barred like a
    // restore in progress, next to a staged-looking copy of it.
    const QString unlisted = book.toLower() + QStringLiteral("_elsewhere");
    const QString staged = unlisted + QStringLiteral("_restore_123456");
    for (const QString& name : {unlisted, staged})
        catalog.exec(QStringLiteral("CREATE DATABASE ") + name);
    catalog.exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'orvek-restore 123456'").arg(unlisted));
    catalog.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(unlisted));

    // Neither database belongs to a book of this catalogue, so repair reports nothing and changes
    // neither.
    QCOMPARE(RestoreStaging::repair(catalog), QStringList());
    QVERIFY(
        catalog.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {staged}));
    QCOMPARE(catalog
                 .scalar(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = ?"),
                         {unlisted})
                 .toBool(),
             false);

    // Connections are allowed again before both databases are dropped with FORCE.
    catalog.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(unlisted));
    for (const QString& name : {unlisted, staged})
        catalog.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

void TestBackup::abandonedBackupFilesAreRemovedByTheNextBackup()
{
    QTemporaryDir folder;
    // Temporary backup files are hidden names ending in ".orvek-" and six characters. This one has
    // no lock, like a file left by a backup that died.
    const QString abandoned = folder.filePath(QStringLiteral(".daily.dat.orvek-Ab12Cd"));
    const QString working = folder.filePath(QStringLiteral(".other.dat.orvek-Zz99Yy"));
    const QString unrelated = folder.filePath(QStringLiteral(".daily.dat.keep"));
    for (const QString& path : {abandoned, unrelated}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The lock marks the file as belonging to a backup still at work, so it must survive.
    int held = FileLock::createLocked(working, nullptr); // another backup at work
    QVERIFY(held >= 0);

    // The backup removes only the unlocked file of that pattern. The ".keep" file does not match
    // and stays.
    Backup::BackupDatabase(env.address(), book, folder.filePath(QStringLiteral("next.dat")));
    QVERIFY(!QFile::exists(abandoned));
    QVERIFY(QFile::exists(working));
    QVERIFY(QFile::exists(unrelated));
    FileLock::release(held);
}

void TestBackup::embeddedFilesAreTheOwnersOnly()
{
    if (env.isPostgres())
        QSKIP("the server keeps its own files");
    // With umask 022, new files would be readable by group and others unless the code restricts
    // them.
    const mode_t previous = umask(022); // the usual umask, which leaves new files readable
    const QString fresh = env.createBook(QStringLiteral("private"));
    Connection conn(QStringLiteral("wal"));
    QVERIFY(env.open(conn, fresh));
    // A write before the backup so the book holds data.
    conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo) VALUES ('w')"));
    const QString backup = files.filePath(QStringLiteral("private.dat"));
    Backup::BackupDatabase(env.address(), fresh, backup);
    conn.close();
    // The restored book must come out owner-only too. conn is closed first so the restore finds no
    // other client.
    Backup::RestoreDatabase(backup, env.address(), fresh, [] { return true; });
    QVERIFY(env.open(conn, fresh));
    conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo) VALUES ('w')")); // makes -wal, -shm
    const QString data = QDir(qEnvironmentVariable("ORVEK_HOME")).filePath(QStringLiteral("Data"));
    const QString bookFile = AccountBook::sqliteFile(fresh);
    const QStringList paths{bookFile, bookFile + QStringLiteral("-wal"),
                            bookFile + QStringLiteral("-shm"),
                            data + QStringLiteral("/msdb.sqlite"), backup};
    // All files exist by now, and the checks below only read permissions.
    umask(previous);
    for (const QString& path : paths) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Owner, group and others; the "user" bits repeat the owner's for the owner.
        QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
