#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

class Connection;

// The automatic backup of an account book: one schedule per book (the first
// XTBackUp row), run by the program while it is open and by orvek-admin from
// cron. Whoever claims a scheduled moment first (a guarded update of LastRun)
// runs it; every other runner leaves it alone.
namespace AutoBackup
{

enum BackType { EveryDay = 4, EveryWeek = 8 };

struct Schedule {
    int id = 0; // 0 while not stored
    QString pathFile;
    QTime backTime;
    int backType = EveryDay;
    int backNum = 1; // weekday bits: 1 Sunday, 2 Monday, ... 64 Saturday
    bool used = true;
    QDateTime lastRun; // invalid when never run
};

// The weekday bit of `day` (1 Sunday ... 64 Saturday).
int weekdayBit(const QDate& day);

// The book's schedule, or none when none is stored.
std::optional<Schedule> read(Connection& book);
// Stores the schedule of the book `dbName` (the book `book` is on) through
// P_BackUp. It counts from now: a moment already past today is not caught up.
void store(Connection& book, const QString& dbName, const Schedule& schedule);

// What is wrong with a typed backup path.
enum class PathProblem {
    None,
    Empty,
    NoFolder,      // only a file name: the default backup folder is used
    MissingFolder, // the folder part does not exist on this machine
};
PathProblem checkPath(const QString& pathFile);

// When the schedule wants a backup on `day`, or an invalid time when not then.
QDateTime scheduledMoment(const Schedule& schedule, const QDate& day);
// Active, today is a backup day, its time has passed and it has not run since.
bool isDue(const Schedule& schedule, const QDateTime& now);
// The file a backup made at `when` goes to: the schedule's name with a date
// stamp ("name-YYYYMMDD-HHmmss.dat"), in the default folder when it names none.
QString datedFile(const QString& pathFile, const QDateTime& when);

struct RunResult {
    enum class Outcome { NothingDue, Done, Failed };
    Outcome outcome = Outcome::NothingDue;
    QString file;     // written, or the one that could not be written
    QString error;    // why it failed
    QDateTime moment; // the scheduled moment concerned
};

// Runs the book's backup when it is due and no other runner has claimed it; the
// server clock decides. A failed backup is retried at the next check. Never
// throws; called outside a transaction (inside one nothing is done).
RunResult runDue(Connection& book);

} // namespace AutoBackup
