/*
 * Runs a book's scheduled backup. It reads the single schedule from the XTBackUp table, decides
 * whether today's scheduled moment has passed, and uses the LastRun column so that only one runner
 * acts on a moment. runDue calls read, isDue, claim and backUp in that order, on one connection
 * and with the server's clock. claim stamps LastRun before the backup starts, and release puts the
 * earlier value back if the backup fails. store writes a schedule through P_BackUp, while
 * checkPath and datedFile deal with the target file.
 */
#include "shell/autobackup.h"

#include "shell/backup.h"
#include "common/procedures.h"
#include "sql/connection.h"
#include "sql/dialect.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace
{

using AutoBackup::RunResult;
using AutoBackup::Schedule;

// Tries "HH:mm:ss" first, then the compact "HHmmss". If neither parses, the time is invalid and
// scheduledMoment returns no moment.
QTime parseBackTime(const QString& text)
{
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : QTime::fromString(text, QStringLiteral("HHmmss"));
}

// A book without the table has no schedule, so read returns nothing instead of failing on the
// query.
bool hasScheduleTable(Connection& book)
{
    return book.dialect().tableNames(book).contains(QStringLiteral("XTBackUp"),
                                                    Qt::CaseInsensitive);
}

// A typed null QDateTime, so that release can restore a LastRun that was null.
QVariant dateTimeOrNull(const QDateTime& value)
{
    return value.isValid() ? QVariant(value) : QVariant(QMetaType::fromType<QDateTime>());
}

// Takes the scheduled moment for this runner: one statement, so of two runners
// only one sees its row changed.
bool claim(Connection& book, const Schedule& schedule, const QDateTime& now,
           const QDateTime& moment)
{
    // After one runner's update, LastRun is now, which isDue has already placed at or after
    // moment. The condition LastRun < moment then fails for every later runner.
    return book.execAffected(QStringLiteral("UPDATE XTBackUp SET LastRun = ? WHERE Id = ? AND "
                                            "Used = 1 AND (LastRun IS NULL OR LastRun < ?)"),
                             {now, schedule.id, moment}) == 1;
}

// Gives the moment back after a failure, unless someone has run it since.
void release(Connection& book, const Schedule& schedule, const QDateTime& claimedAt)
{
    // LastRun = claimedAt matches only while claim's stamp is still there, so a later run's stamp
    // is left in place.
    book.exec(QStringLiteral("UPDATE XTBackUp SET LastRun = ? WHERE Id = ? AND LastRun = ?"),
              {dateTimeOrNull(schedule.lastRun), schedule.id, claimedAt});
}

RunResult backUp(Connection& book, const Schedule& schedule, const QDateTime& now,
                 const QDateTime& moment)
{
    // The file name comes from now, and moment is returned so the caller knows which scheduled run
    // this was.
    RunResult result{
        RunResult::Outcome::Done, AutoBackup::datedFile(schedule.pathFile, now), {}, moment};
    try {
        Backup::BackupDatabase(book.address(), book.databaseName(), result.file);
        return result;
    } catch (const std::exception& e) {
        result.outcome = RunResult::Outcome::Failed;
        result.error = QString::fromUtf8(e.what());
    }
    // Reached only after a failure, because a successful backup returns inside the try above.
    try {
        release(book, schedule, now);
    } catch (const std::exception& e) {
        // When release fails, the stamp stays and the moment counts as run; the error text then
        // says so.
        result.error +=
            QStringLiteral("\nThe backup stays marked as run: %1").arg(QString::fromUtf8(e.what()));
    }
    return result;
}

} // namespace

int AutoBackup::weekdayBit(const QDate& day)
{
    // Sunday's 7 % 7 gives bit 0, value 1; Monday gives bit 1, value 2; Saturday gives bit 6,
    // value 64.
    return 1 << (day.dayOfWeek() % 7); // dayOfWeek: Monday 1 ... Sunday 7
}

std::optional<Schedule> AutoBackup::read(Connection& book)
{
    if (!hasScheduleTable(book))
        return std::nullopt;
    // Only the first row by Id is read, and SQL supplies defaults for nulls: BackType 4, BackNum
    // 0, Used 1.
    SqlRows q = book.exec(QStringLiteral(
        "SELECT Id, PathFile, BackTime, COALESCE(BackType, 4), COALESCE(BackNum, 0), "
        "COALESCE(Used, 1), LastRun FROM XTBackUp ORDER BY Id LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    Schedule schedule;
    schedule.id = q.value(0).toInt();
    schedule.pathFile = q.value(1).toString();
    schedule.backTime = parseBackTime(q.value(2).toString());
    schedule.backType = q.value(3).toInt();
    // A BackNum of 0 or less becomes 1, which for a weekly schedule is the Sunday bit alone.
    schedule.backNum = q.value(4).toInt() > 0 ? q.value(4).toInt() : 1;
    schedule.used = q.value(5).toInt() == 1;
    schedule.lastRun = toDateTime(q.value(6));
    return schedule;
}

void AutoBackup::store(Connection& book, const QString& dbName, const Schedule& schedule)
{
    // The path is trimmed, and only the time of day is stored; the date part is a fixed value.
    P_BackUp(book, dbName, schedule.pathFile.trimmed(),
             QDateTime(QDate(2000, 1, 1), schedule.backTime), schedule.backType, schedule.backNum,
             schedule.used);
}

AutoBackup::PathProblem AutoBackup::checkPath(const QString& pathFile)
{
    const QString path = pathFile.trimmed();
    if (path.isEmpty())
        return PathProblem::Empty;
    // A bare file name with no separator is refused, and the folder of the path must already
    // exist.
    if (!path.contains(u'/') && !path.contains(u'\\'))
        return PathProblem::NoFolder;
    if (!QFileInfo(path).absoluteDir().exists())
        return PathProblem::MissingFolder;
    return PathProblem::None;
}

QDateTime AutoBackup::scheduledMoment(const Schedule& schedule, const QDate& day)
{
    // Any backType other than EveryDay or EveryWeek gives no backup day, so there is never a
    // moment.
    const bool backupDay =
        schedule.backType == EveryDay ||
        (schedule.backType == EveryWeek && (schedule.backNum & weekdayBit(day)) != 0);
    if (!schedule.used || !schedule.backTime.isValid() || !backupDay)
        return {};
    return QDateTime(day, schedule.backTime);
}

bool AutoBackup::isDue(const Schedule& schedule, const QDateTime& now)
{
    const QDateTime moment = scheduledMoment(schedule, now.date());
    // With backTime 02:00 and now 09:15, a lastRun of yesterday 02:05 makes the backup due, while
    // a lastRun of today 02:01 does not.
    return moment.isValid() && now >= moment &&
           (!schedule.lastRun.isValid() || schedule.lastRun < moment);
}

QString AutoBackup::datedFile(const QString& pathFile, const QDateTime& when)
{
    // Without a suffix, the whole name becomes the base and "dat" is added: "book" at 14:30:05
    // becomes book-yyyyMMdd-143005.dat in the same folder.
    const QFileInfo target(Backup::resolveBackupFile(pathFile.trimmed()));
    const QString suffix = target.suffix().isEmpty() ? QStringLiteral("dat") : target.suffix();
    const QString base = target.suffix().isEmpty() ? target.fileName() : target.completeBaseName();
    return target.dir().filePath(
        QStringLiteral("%1-%2.%3")
            .arg(base, when.toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix));
}

RunResult AutoBackup::runDue(Connection& book)
{
    try {
        // No backup starts while a transaction is open on this connection; the default result
        // comes back, as it does when there is no schedule or nothing is due.
        if (book.transactionDepth() > 0)
            return {};
        const std::optional<Schedule> schedule = read(book);
        if (!schedule)
            return {};
        // The server's clock is used so that runners on different machines compare the same time.
        const QDateTime now = book.serverTime();
        if (!isDue(*schedule, now))
            return {};
        const QDateTime moment = scheduledMoment(*schedule, now.date());
        if (!claim(book, *schedule, now, moment))
            return {}; // another runner has it
        return backUp(book, *schedule, now, moment);
    } catch (const std::exception& e) {
        // Errors while reading or claiming come back as Failed, with no file and no moment.
        return {RunResult::Outcome::Failed, {}, QString::fromUtf8(e.what()), {}};
    }
}
