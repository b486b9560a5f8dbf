/*
 * Tests the automatic backup schedule: isDue's day and time rules, path checks, dated file names,
 * the single stored row in XTBackUp, and runDue's claim so that concurrent runners, in-process or
 * through the admin tool, write only one backup and a failed one is retried. All tests share one
 * book made and logged into in initTestCase. init runs before each test, empties XTBackUp and
 * removes the .dat files in the temporary folder, so every test starts with no schedule and no
 * backups.
 */
#include "shell/autobackup.h"
#include "shell/backup.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

using AutoBackup::RunResult;
using AutoBackup::Schedule;
using Outcome = AutoBackup::RunResult::Outcome;

// Lets PathProblem be a column of the data-driven path test.
Q_DECLARE_METATYPE(AutoBackup::PathProblem)

static int runAdmin(const QStringList& arguments, QString* out, QString* err)
{
    // Runs the admin tool and waits up to 120 seconds; a timeout or crash returns -1, otherwise
    // the exit code, with both output streams decoded as UTF-8.
    QProcess admin;
    admin.start(QStringLiteral(ORVEK_ADMIN_BINARY), arguments);
    // Closes standard input so the tool never waits for input.
    admin.closeWriteChannel();
    if (!admin.waitForFinished(120000))
        return -1;
    *out = QString::fromUtf8(admin.readAllStandardOutput());
    *err = QString::fromUtf8(admin.readAllStandardError());
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

class TestAutoBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void dueOrNot_data();
    void dueOrNot();
    void pathChecks_data();
    void pathChecks();
    void datedFileKeepsTheNameAndFolder();
    void storedScheduleIsTheFirstRowAndStartsNow();
    void dueBackupWritesADatedValidBackupOnce();
    void failedBackupIsTriedAgain();
    void twoRunnersAtOnceMakeOneBackup();
    void programAndAdminToolMakeOneBackup();
    void adminToolExitCodesAndLines();

private:
    // Stores a daily schedule to `pathFile` that is due now (never run).
    void scheduleDueNow(const QString& pathFile);
    QVariant lastRun();
    QStringList backupFiles(const QString& folder) const;

    TestEnv env;
    QString book;
    QTemporaryDir files;
};

void TestAutoBackup::initTestCase()
{
    book = env.createBook(QStringLiteral("auto"));
    env.loginAsAdmin(book);
}

void TestAutoBackup::init()
{
    env.book().exec(QStringLiteral("DELETE FROM XTBackUp"));
    for (const QString& file : backupFiles(files.path()))
        QFile::remove(files.filePath(file));
}

// Storing sets LastRun, so the follow-up UPDATE clears it; with a time of 00:00 the schedule's
// time has always passed and it is due at once.
void TestAutoBackup::scheduleDueNow(const QString& pathFile)
{
    Schedule schedule;
    schedule.pathFile = pathFile;
    schedule.backTime = QTime(0, 0);
    AutoBackup::store(env.book(), book, schedule);
    env.book().exec(QStringLiteral("UPDATE XTBackUp SET LastRun = NULL"));
}

QVariant TestAutoBackup::lastRun()
{
    return env.book().scalar(QStringLiteral("SELECT LastRun FROM XTBackUp"));
}

QStringList TestAutoBackup::backupFiles(const QString& folder) const
{
    return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files);
}

void TestAutoBackup::dueOrNot_data()
{
    QTest::addColumn<int>("backType");
    QTest::addColumn<int>("backNum");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QDateTime>("lastRun");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");

    // 4 March 2026 is a Wednesday, which the check in dueOrNot confirms.
    const QDate wednesday(2026, 3, 4);
    const QDate sunday(2026, 3, 8);
    const auto at = [](const QDate& day, int h, int m = 0) { return QDateTime(day, QTime(h, m)); };
    const QDateTime yesterday = at(wednesday.addDays(-1), 2);
    // Schedules at 02:00.
    QTest::newRow("daily, before the time")
        << 4 << 1 << true << yesterday << at(wednesday, 1, 59) << false;
    // The rows use backType 4 for daily and 8 for weekly schedules, all at 02:00.
    QTest::newRow("daily, at the time") << 4 << 1 << true << yesterday << at(wednesday, 2) << true;
    QTest::newRow("daily, after the time")
        << 4 << 1 << true << yesterday << at(wednesday, 9) << true;
    QTest::newRow("daily, never run") << 4 << 1 << true << QDateTime() << at(wednesday, 9) << true;
    QTest::newRow("daily, already run today")
        << 4 << 1 << true << at(wednesday, 2, 1) << at(wednesday, 9) << false;
    // A last run at 01:00, before the day's 02:00 time, does not count for today, so the schedule
    // is still due at 09:00.
    QTest::newRow("daily, saved today before the time")
        << 4 << 1 << true << at(wednesday, 1) << at(wednesday, 9) << true;
    // For weekly schedules backNum acts as a day mask in these rows: 8 matches Wednesday, 1
    // Sunday, while 2 and 64 (Saturday) do not match the day tested.
    QTest::newRow("weekly, on the day") << 8 << 8 << true << yesterday << at(wednesday, 9) << true;
    QTest::newRow("weekly, another day")
        << 8 << 2 << true << yesterday << at(wednesday, 9) << false;
    QTest::newRow("weekly, Sunday") << 8 << 1 << true << yesterday << at(sunday, 9) << true;
    QTest::newRow("weekly, Saturday only on a Sunday")
        << 8 << 64 << true << yesterday << at(sunday, 9) << false;
    QTest::newRow("weekly, on the day before the time")
        << 8 << 8 << true << yesterday << at(wednesday, 1) << false;
    // A schedule that is not in use is never due, even after its time.
    QTest::newRow("stopped") << 4 << 1 << false << yesterday << at(wednesday, 9) << false;
}

void TestAutoBackup::dueOrNot()
{
    QFETCH(int, backType);
    QFETCH(int, backNum);
    QFETCH(bool, used);
    QFETCH(QDateTime, lastRun);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    // Guards the weekday rows above: they are only right if this date is a Wednesday.
    QCOMPARE(QDate(2026, 3, 4).dayOfWeek(), 3);
    Schedule schedule;
    schedule.backTime = QTime(2, 0);
    schedule.backType = backType;
    schedule.backNum = backNum;
    schedule.used = used;
    schedule.lastRun = lastRun;
    QCOMPARE(AutoBackup::isDue(schedule, now), due);
}

void TestAutoBackup::pathChecks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<AutoBackup::PathProblem>("problem");
    // Blanks alone count as an empty path.
    QTest::newRow("empty") << "   " << AutoBackup::PathProblem::Empty;
    QTest::newRow("name only") << "nightly.dat" << AutoBackup::PathProblem::NoFolder;
    QTest::newRow("missing folder")
        << "FILES/nothere/x.dat" << AutoBackup::PathProblem::MissingFolder;
    QTest::newRow("existing folder") << "FILES/x.dat" << AutoBackup::PathProblem::None;
}

void TestAutoBackup::pathChecks()
{
    QFETCH(QString, path);
    QFETCH(AutoBackup::PathProblem, problem);
    // The FILES marker stands for the temporary folder, whose path is only known at run time.
    path.replace(QStringLiteral("FILES"), files.path());
    QCOMPARE(AutoBackup::checkPath(path), problem);
}

void TestAutoBackup::datedFileKeepsTheNameAndFolder()
{
    const QDateTime when(QDate(2026, 3, 4), QTime(2, 5, 9));
    // The date and time go between the name and ".dat" as -yyyyMMdd-hhmmss; a name without an
    // extension gets ".dat".
    QCOMPARE(AutoBackup::datedFile(files.filePath(QStringLiteral("night.dat")), when),
             files.filePath(QStringLiteral("night-20260304-020509.dat")));
    QCOMPARE(AutoBackup::datedFile(files.filePath(QStringLiteral("night")), when),
             files.filePath(QStringLiteral("night-20260304-020509.dat")));
    // A bare file name goes into the folder where Backup::resolveBackupFile puts backup files.
    QCOMPARE(AutoBackup::datedFile(QStringLiteral("night.dat"), when),
             QDir(Backup::resolveBackupFile(QStringLiteral("x")).section(u'/', 0, -2))
                 .filePath(QStringLiteral("night-20260304-020509.dat")));
}

void TestAutoBackup::storedScheduleIsTheFirstRowAndStartsNow()
{
    QVERIFY(!AutoBackup::read(env.book()));
    Schedule schedule;
    schedule.pathFile = QStringLiteral("first.dat");
    schedule.backTime = QTime(0, 0);
    AutoBackup::store(env.book(), book, schedule);
    schedule.pathFile = files.filePath(QStringLiteral("weekly.dat"));
    schedule.backTime = QTime(23, 30, 15);
    schedule.backType = AutoBackup::EveryWeek;
    schedule.backNum = 0;
    schedule.used = false;
    AutoBackup::store(env.book(), book, schedule);

    // The second store replaced the first row instead of adding one.
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM XTBackUp")).toInt(), 1);
    const std::optional<Schedule> stored = AutoBackup::read(env.book());
    QVERIFY(stored);
    QCOMPARE(stored->pathFile, schedule.pathFile);
    QCOMPARE(stored->backTime, QTime(23, 30, 15));
    QCOMPARE(stored->backType, int(AutoBackup::EveryWeek));
    // A weekly schedule stored with backNum 0 reads back as 1.
    QCOMPARE(stored->backNum, 1);
    QVERIFY(!stored->used);
    // Storing sets the last run, which is why the daily schedule below is not due on the day it is
    // saved.
    QVERIFY(stored->lastRun.isValid());

    // A schedule saved after its time does not run until its next day.
    schedule.used = true;
    schedule.backType = AutoBackup::EveryDay;
    schedule.backTime = QTime(0, 0);
    AutoBackup::store(env.book(), book, schedule);
    QCOMPARE(AutoBackup::runDue(env.book()).outcome, Outcome::NothingDue);
    QVERIFY(backupFiles(files.path()).isEmpty());

    // A schedule may only be stored for the book the connection belongs to.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             AutoBackup::store(env.book(), QStringLiteral("other"), schedule));
}

void TestAutoBackup::dueBackupWritesADatedValidBackupOnce()
{
    scheduleDueNow(files.filePath(QStringLiteral("daily.dat")));
    const RunResult result = AutoBackup::runDue(env.book());
    QCOMPARE(result.outcome, Outcome::Done);
    QVERIFY2(QFileInfo(result.file)
                 .fileName()
                 .contains(QRegularExpression(QStringLiteral("^daily-\\d{8}-\\d{6}\\.dat$"))),
             qPrintable(result.file));
    QCOMPARE(backupFiles(files.path()), QStringList{QFileInfo(result.file).fileName()});
    // The expected format depends on the database backend the tests run on.
    QCOMPARE(Backup::detectFormat(result.file),
             env.isPostgres() ? Backup::FileFormat::PgDump : Backup::FileFormat::Sqlite);
    // The claim time written to LastRun is no earlier than the moment the result reports.
    QVERIFY(toDateTime(lastRun()) >= result.moment);

    // Once LastRun is set, a second run on the same day finds nothing due and writes no file.
    QCOMPARE(AutoBackup::runDue(env.book()).outcome, Outcome::NothingDue);
    QCOMPARE(backupFiles(files.path()).size(), 1);

    // Inside a transaction the claim would not guard anything: nothing is done.
    env.book().exec(QStringLiteral("UPDATE XTBackUp SET LastRun = NULL"));
    {
        Transaction open(env.book());
        QCOMPARE(AutoBackup::runDue(env.book()).outcome, Outcome::NothingDue);
    }
    QCOMPARE(backupFiles(files.path()).size(), 1);
}

void TestAutoBackup::failedBackupIsTriedAgain()
{
    const QString folder = files.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    scheduleDueNow(folder + QStringLiteral("/f.dat"));
    // The folder exists when the schedule is stored and is gone when the backup runs, so the write
    // fails.
    QVERIFY(QDir(folder).removeRecursively());

    const RunResult failed = AutoBackup::runDue(env.book());
    QCOMPARE(failed.outcome, Outcome::Failed);
    QVERIFY(!failed.error.isEmpty());
    QVERIFY(failed.moment.isValid());
    // A failed backup leaves LastRun NULL, so the next run tries again.
    QVERIFY(lastRun().isNull());

    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(AutoBackup::runDue(env.book()).outcome, Outcome::Done);
    QCOMPARE(backupFiles(folder).size(), 1);
}

void TestAutoBackup::twoRunnersAtOnceMakeOneBackup()
{
    scheduleDueNow(files.filePath(QStringLiteral("race.dat")));
    QSemaphore ready;
    QSemaphore go;
    // Starts as Failed, so a thread whose connection did not open counts as neither Done nor
    // NothingDue.
    QList<Outcome> outcomes(2, Outcome::Failed);
    QList<QThread*> threads;
    for (int i = 0; i < 2; ++i) {
        threads << QThread::create([&, i] {
            Connection conn(QStringLiteral("runner%1").arg(i));
            const bool opened = env.open(conn, book);
            // Each thread opens its own connection, then waits until both are ready, so the two
            // runDue calls start together.
            ready.release();
            go.acquire();
            if (opened)
                outcomes[i] = AutoBackup::runDue(conn).outcome;
        });
        threads.last()->start();
    }
    ready.acquire(2);
    go.release(2);
    for (QThread* thread : threads) {
        QVERIFY(thread->wait(120000));
        delete thread;
    }
    // Exactly one runner must win the claim and write the backup; the other finds nothing due.
    QCOMPARE(outcomes.count(Outcome::Done), 1);
    QCOMPARE(outcomes.count(Outcome::NothingDue), 1);
    QCOMPARE(backupFiles(files.path()).size(), 1);
}

void TestAutoBackup::programAndAdminToolMakeOneBackup()
{
    scheduleDueNow(files.filePath(QStringLiteral("mixed.dat")));
    QProcess admin;
    admin.start(QStringLiteral(ORVEK_ADMIN_BINARY),
                {QStringLiteral("run-scheduled-backups"), book});
    const RunResult here = AutoBackup::runDue(env.book());
    // The backup here runs an event loop, which may see the tool finish first.
    QTRY_COMPARE_WITH_TIMEOUT(admin.state(), QProcess::NotRunning, 120000);
    QCOMPARE(admin.exitCode(), 0);
    const QString line = QString::fromUtf8(admin.readAllStandardOutput());
    // Whichever side wins, the other reports nothing due; the tool exits with 0 in both cases.
    QCOMPARE(here.outcome == Outcome::Done, line.contains(QStringLiteral("no backup due")));
    QCOMPARE(backupFiles(files.path()).size(), 1);
}

void TestAutoBackup::adminToolExitCodesAndLines()
{
    const QString other = env.createBook(QStringLiteral("auto2"));
    scheduleDueNow(files.filePath(QStringLiteral("admin.dat")));
    QString out, err;

    // With no book name the tool goes through every book: the scheduled one writes a backup, and
    // the new one without a schedule reports that none is due.
    QCOMPARE(runAdmin({QStringLiteral("run-scheduled-backups")}, &out, &err), 0);
    QVERIFY2(out.contains(book + QStringLiteral(": backup written to ") + files.path()),
             qPrintable(out));
    QVERIFY2(out.contains(other + QStringLiteral(": no backup due.")), qPrintable(out));
    QCOMPARE(backupFiles(files.path()).size(), 1);

    QCOMPARE(runAdmin({QStringLiteral("run-scheduled-backups"), book}, &out, &err), 0);
    QCOMPARE(out.trimmed(), book + QStringLiteral(": no backup due."));

    scheduleDueNow(files.filePath(QStringLiteral("nothere/admin.dat")));
    // A failed backup makes the tool exit with 1 and report on standard error, and LastRun stays
    // NULL.
    QCOMPARE(runAdmin({QStringLiteral("run-scheduled-backups"), book}, &out, &err), 1);
    QVERIFY2(err.startsWith(book + QStringLiteral(": backup failed: ")), qPrintable(err));
    QVERIFY(lastRun().isNull());

    QCOMPARE(runAdmin({QStringLiteral("run-scheduled-backups"), QStringLiteral("nosuchbook")}, &out,
                      &err),
             1);
    QVERIFY2(err.contains(QStringLiteral("does not exist")), qPrintable(err));
    // Two book names are a usage error: exit code 2 with the usage line.
    QCOMPARE(runAdmin({QStringLiteral("run-scheduled-backups"), book, book}, &out, &err), 2);
    QVERIFY2(err.contains(QStringLiteral("run-scheduled-backups [NAME]")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
