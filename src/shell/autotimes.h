#pragma once

#include <QStringList>
#include <QTime>
#include <functional>

// The times of day of the unattended POS daily balance, kept in Auto.ini
// [SysSet] AutoTime, AutoTime1, AutoTime2 and AutoTime3. Each is written as
// hour:minute:second without leading zeros ("22:5:0"); any other spelling
// ("08:05:00") is taken literally and never matches.
namespace AutoTimes
{

// The non-empty times of the file; a missing file or key gives none.
QStringList read(const QString& iniFile);

// How a time of day is written in Auto.ini.
QString format(const QTime& time);

// Whether one of `times` falls due at `now`. Given the time of the previous
// check, a second is never checked twice (a tick can come twice within one
// second) and a second skipped by a late tick still counts, up to a few seconds
// back, so a stalled program does not run a balance long after its time.
bool isDue(const QStringList& times, const QTime& now, const QTime& previousCheck = {});

} // namespace AutoTimes

// The unattended daily balance is the retail code's; it registers it here. While
// nothing is registered the timer finds nothing to run.
void setUnattendedDailyBalance(std::function<void()> run);
// Runs the registered daily balance; false when none is registered.
bool runUnattendedDailyBalance();
