/*
 * Exercises the orvek-admin command line two ways: AdminCommands::run inside this process through
 * admin, and the built binary through runAdmin. initTestCase fills one book with bulkRows log
 * rows, so backup and restore still run when killWhen interrupts them while their temporary files
 * or databases exist. logRows then checks that the book still holds the expected rows. The tests
 * share that book and the temporary folder files, while the create and restore-to-missing tests
 * make and remove books of their own.
 */
#include "admin/admincommands.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/backup.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

// orvek-admin as an administrator runs it: exit codes, messages, and what a
// backup or restore killed half-way leaves behind.
class TestOrvekAdmin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void createListBackupRestore();
    void killedBackupLeavesNoFileAndTheBookIntact();
    void killedRestoreLeavesTheBookIntact();
    void restoreMakesAMissingBook_data();
    void restoreMakesAMissingBook();

private:
    int logRows();
    // Starts orvek-admin and kills it as soon as `started` holds.
    void killWhen(const QStringList& arguments, const std::function<bool()>& started);

    TestEnv env;
    QTemporaryDir files;
    QString book;
    // logRows must report this count after a killed backup. It also gives the book enough data for
    // backup and restore to be caught still running.
    int bulkRows = 200000;
};

// The commands in this process, as orvek-admin runs them.
static int admin(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr)
{
    QString outText, errText;
    QTextStream outStream(&outText), errStream(&errText);
    // The callback returns false for any text it is given, so these in-process runs never get a
    // yes.
    const int code =
        AdminCommands::run(arguments, outStream, errStream, [](const QString&) { return false; });
    // The streams buffer their output, so they are flushed before the strings are copied out.
    outStream.flush();
    errStream.flush();
    if (out)
        *out = outText;
    if (err)
        *err = errText;
    return code;
}

static int runAdmin(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr)
{
    QProcess admin;
    admin.start(QStringLiteral(ORVEK_ADMIN_BINARY), arguments);
    // Closing stdin means a command that reads an answer gets end of input instead of waiting for
    // one.
    admin.closeWriteChannel();
    // A run longer than two minutes, or one that crashed, yields -1, which none of the exit codes
    // checked here use.
    if (!admin.waitForFinished(120000))
        return -1;
    if (out)
        *out = QString::fromUtf8(admin.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(admin.readAllStandardError());
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

void TestOrvekAdmin::initTestCase()
{
    book = env.createBook(QStringLiteral("big"));
    Connection conn(QStringLiteral("bulk"));
    QVERIFY(env.open(conn, book));
    // The recursive query counts from 1 to bulkRows and inserts one log row per number. The limit
    // is a bound value.
    conn.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < ?) INSERT INTO XTUserLog (UserNo, ActionContent) SELECT "
                             "'bulk', 'a fairly long line of text for entry ' || i || ' to give "
                             "the book some weight' FROM n"),
              {bulkRows});
}

// Opens its own connection so the count shows what another process left behind. It returns -1 when
// the book does not open and -2 when SQLite's integrity check is not ok, so a damaged book never
// matches a row count.
int TestOrvekAdmin::logRows()
{
    Connection conn(QStringLiteral("count"));
    if (!env.open(conn, book))
        return -1;
    if (env.engine() == Engine::Sqlite &&
        conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != u"ok")
        return -2;
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toInt();
}

void TestOrvekAdmin::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Usage mistakes exit with 2. Commands that are well formed but cannot be carried out exit
    // with 1.
    QTest::newRow("no command") << QStringList{} << 2 << "No command given";
    QTest::newRow("unknown command") << QStringList{"shrink", "x"} << 2 << "Unknown command";
    QTest::newRow("missing operand") << QStringList{"backup", "x"} << 2 << "needs NAME FILE";
    QTest::newRow("foreign option")
        << QStringList{"backup", "x", "y", "--demo"} << 2 << "does not apply";
    QTest::newRow("no such book") << QStringList{"backup", "nosuchbook", "/tmp/x.dat"} << 1
                                  << "does not exist";
    QTest::newRow("bad name") << QStringList{"upgrade", "bad;name"} << 1 << "does not exist";
    QTest::newRow("bad create name") << QStringList{"create", "9lives"} << 1 << "first letter";
    QTest::newRow("name ending in a newline")
        << QStringList{"create", "evil\n"} << 1 << "may only hold letters";
    // The admin binary itself serves as a file that exists but is no backup. exitCodesAndMessages
    // replaces BOOK with the test book's name.
    QTest::newRow("not a backup") << QStringList{"restore", "BOOK", ORVEK_ADMIN_BINARY, "--yes"}
                                  << 1 << "not an account-book backup";
}

void TestOrvekAdmin::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    arguments.replaceInStrings(QStringLiteral("BOOK"), book);
    QString err;
    QCOMPARE(runAdmin(arguments, nullptr, &err), exitCode);
    // Only part of the error text is required, and the whole text is printed on failure.
    QVERIFY2(err.contains(message), qPrintable(err));
}

void TestOrvekAdmin::createListBackupRestore()
{
    const QString name = env.uniqueDbName(QStringLiteral("made"));
    QString out, err;
    QCOMPARE(runAdmin({"create", name, "--account-name", "Made by admin"}, &out, &err), 0);
    QVERIFY2(out.contains(name), qPrintable(out + err));
    QCOMPARE(runAdmin({"list"}, &out), 0);
    QVERIFY(out.contains(name) && out.contains(u"Made by admin"));
    QCOMPARE(runAdmin({"upgrade", name}, &out), 0);
    QVERIFY(out.contains(u"up to date"));

    const QString file = files.filePath(QStringLiteral("made.dat"));
    QCOMPARE(runAdmin({"backup", name, file}, &out, &err), 0);
    QVERIFY(QFile::exists(file));
    // Someone else on the book: without --yes the question gets no answer.
    Connection other(QStringLiteral("other"));
    QVERIFY(env.open(other, name));
    // While other is open, restore without --yes exits with 1 and the refusal text. After other
    // closes, --yes lets it run.
    QCOMPARE(runAdmin({"restore", name, file}, &out, &err), 1);
    QVERIFY2(err.contains(Backup::inUseRefusal()), qPrintable(err));
    other.close();
    QCOMPARE(runAdmin({"restore", name, file, "--yes"}, &out, &err), 0);

    // On PostgreSQL the made book is a server database, so it is dropped through the MSDB
    // connection.
    if (env.isPostgres()) {
        Connection server(QStringLiteral("server"));
        QVERIFY(env.open(server, QStringLiteral("MSDB")));
        server.exec(QStringLiteral("DROP DATABASE ") + name);
    }
}

void TestOrvekAdmin::killWhen(const QStringList& arguments, const std::function<bool()>& started)
{
    QProcess admin;
    admin.start(QStringLiteral(ORVEK_ADMIN_BINARY), arguments);
    QVERIFY(admin.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    // Polls every 2 ms until started holds, the process has ended, or sixty seconds have passed.
    while (!started() && admin.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(2);
    // If the process has already finished, the interruption could not be tested at all.
    QVERIFY2(admin.state() == QProcess::Running, "the work ended before it could be interrupted");
    admin.kill();
    // Waiting makes sure the killed process is gone before the caller inspects the files and the
    // book.
    admin.waitForFinished();
}

void TestOrvekAdmin::killedBackupLeavesNoFileAndTheBookIntact()
{
    const QString file = files.filePath(QStringLiteral("killed.dat"));
    // A hidden file named after the target plus a suffix shows that the backup is writing its
    // temporary file next to the target.
    killWhen({"backup", book, file}, [&] {
        return !QDir(files.path())
                    .entryList({QStringLiteral(".killed.dat.*")}, QDir::Hidden | QDir::Files)
                    .isEmpty();
    });
    // The killed backup must leave no file under the target name, and the book must keep all
    // bulkRows rows.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(logRows(), bulkRows);
    // The next backup into the folder removes what the killed one left, the
    // journal of a partial file killed mid-write included.
    QFile journal(files.filePath(QStringLiteral(".killed.dat.orvek-AbC123-journal")));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.close();
    QCOMPARE(runAdmin({"backup", book, files.filePath(QStringLiteral("after.dat"))}), 0);
    // The pattern matches both the killed backup's hidden file and the planted journal, so the
    // list must be empty.
    QCOMPARE(QDir(files.path()).entryList({QStringLiteral(".*.dat.*")}, QDir::Hidden | QDir::Files),
             QStringList());
}

void TestOrvekAdmin::killedRestoreLeavesTheBookIntact()
{
    const QString file = files.filePath(QStringLiteral("full.dat"));
    QCOMPARE(runAdmin({"backup", book, file}), 0);
    {
        Connection conn(QStringLiteral("shrink"));
        QVERIFY(env.open(conn, book));
        // Deleting the even LogIds makes the book differ from the backup, so a restore that went
        // through would change the count.
        conn.exec(QStringLiteral("DELETE FROM XTUserLog WHERE LogId % 2 = 0"));
    }
    const int before = logRows();
    // before must lie strictly between zero and bulkRows, so the later comparison can tell an
    // untouched book from a restored one.
    QVERIFY(before > 0 && before < bulkRows);

    Connection server(QStringLiteral("server"));
    if (env.isPostgres())
        QVERIFY(env.open(server, QStringLiteral("MSDB")));
    // A restore in progress shows up as a database or data file whose name starts with the
    // lowercased book name and _restore_. The % and * are the wildcards of LIKE and of QDir name
    // filters.
    const QString pattern = book.toLower() + QStringLiteral("_restore_%");
    killWhen({"restore", book, file, "--yes"}, [&] {
        if (env.isPostgres())
            return server.hasRows(QStringLiteral("SELECT 1 FROM pg_database WHERE datname LIKE ?"),
                                  {pattern});
        return !QDir(QDir(qEnvironmentVariable("ORVEK_HOME")).filePath(QStringLiteral("Data")))
                    .entryList({book.toLower() + QStringLiteral("_restore_*")})
                    .isEmpty();
    });
    // The killed restore must leave the book with the rows it had before, not the rows in the
    // backup.
    QCOMPARE(logRows(), before);
    if (env.isPostgres()) {
        // Leftover restore databases are listed first and then dropped with FORCE. IF EXISTS keeps
        // the drop from failing when one is already gone.
        SqlRows left = server.exec(
            QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"), {pattern});
        QStringList names;
        while (left.next())
            names << left.value(0).toString();
        // Another program's start may have repaired them already.
        for (const QString& name : names)
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
}

void TestOrvekAdmin::restoreMakesAMissingBook_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("listedAs"); // empty: refused
    // With no --account-name, the catalogue must list the book under the company name stored in
    // the backup.
    QTest::newRow("under the company name in the backup") << QStringList{} << "Moved Trading";
    QTest::newRow("under the name given")
        << QStringList{"--account-name", "Branch copy"} << "Branch copy";
    QTest::newRow("name taken") << QStringList{"--account-name", "big"} << "";
}

void TestOrvekAdmin::restoreMakesAMissingBook()
{
    QFETCH(QStringList, options);
    QFETCH(QString, listedAs);
    const QString name = env.createBook(QStringLiteral("moved"));
    {
        Connection conn(QStringLiteral("moved"));
        QVERIFY(env.open(conn, name));
        // The company name and a marker log row make the restored book recognizable later.
        conn.exec(QStringLiteral("UPDATE JBOrgan SET OrganName = 'Moved Trading'"));
        conn.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo) VALUES ('moved')"));
    }
    const QString file = files.filePath(QStringLiteral("moved.dat"));
    QCOMPARE(admin({"backup", name, file}), 0);
    // The machine the backup goes to has neither the book nor its catalogue row.
    Connection catalog(QStringLiteral("catalog"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    // Removes the catalogue row and the book, each only if present, so it can run both before the
    // restore and at the end.
    auto forget = [&] {
        if (const auto row = Catalog::findByDbName(catalog, name))
            Catalog::deleteAccountRow(catalog, row->accountNo);
        if (AccountBook::exists(env.address(), name))
            AccountBook::drop(env.address(), name);
    };
    forget();

    QString out, err;
    const int code = admin(QStringList{"restore", name, file} + options, &out, &err);
    // A refused restore must exit with 1 and create neither the book nor its catalogue row.
    if (listedAs.isEmpty()) {
        QCOMPARE(code, 1);
        QVERIFY2(err.contains(u"exist"), qPrintable(err));
        QVERIFY(!AccountBook::exists(env.address(), name));
        QVERIFY(!Catalog::findByDbName(catalog, name));
        return;
    }
    QCOMPARE(code, 0);
    QVERIFY2(out.contains(u"Created account book"), qPrintable(out + err));
    const auto row = Catalog::findByDbName(catalog, name);
    QVERIFY(row);
    QCOMPARE(row->accountName, listedAs);
    {
        Connection conn(QStringLiteral("moved"));
        QVERIFY(env.open(conn, name));
        QCOMPARE(
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE UserNo = 'moved'"))
                .toInt(),
            1);
    }
    // Once the book is there, restore replaces it and names nothing.
    QCOMPARE(admin({"restore", name, file, "--yes", "--account-name", "Other"}, &out, &err), 1);
    // --account-name applies only when restore creates the book. With the book present, the
    // command is refused with exit code 1.
    QVERIFY2(err.contains(u"only names a book that restore creates"), qPrintable(err));
    // Without the option, the same restore succeeds and replaces the existing book.
    QCOMPARE(admin({"restore", name, file, "--yes"}, &out, &err), 0);
    QVERIFY2(out.contains(u"restored from"), qPrintable(out + err));
    // Removing the book and its row again lets the next data row start from a machine that has
    // neither.
    forget();
}

QTEST_GUILESS_MAIN(TestOrvekAdmin)
#include "tst_orvekadmin.moc"
