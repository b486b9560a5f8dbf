/*
 * Reads the balance times from the ini file, decides on each timer check whether one falls due,
 * and keeps the one registered balance routine the timer runs.
 */
#include "shell/autotimes.h"

#include "base/inifile.h"

namespace
{

constexpr int MaxCatchUpSeconds = 5;

// A function-local static holds the registered routine, empty until setUnattendedDailyBalance
// stores one.
std::function<void()>& dailyBalance()
{
    static std::function<void()> run;
    return run;
}

} // namespace

QStringList AutoTimes::read(const QString& iniFile)
{
    QStringList times;
    for (const char* key : {"AutoTime", "AutoTime1", "AutoTime2", "AutoTime3"}) {
        const QString value =
            ReadIniString(iniFile, QStringLiteral("SysSet"), QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            times << value;
    }
    return times;
}

QString AutoTimes::format(const QTime& time)
{
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

bool AutoTimes::isDue(const QStringList& times, const QTime& now, const QTime& previousCheck)
{
    if (times.isEmpty() || !now.isValid())
        return false;
    int newSeconds = 1;
    if (previousCheck.isValid()) {
        // Example: previous check 23:59:58, now 00:00:01 gives -86397 + 86400 = 3, so 00:00:01,
        // 00:00:00 and 23:59:59 are tried.
        newSeconds = (previousCheck.secsTo(now) + 86400) % 86400; // across midnight too
        if (newSeconds == 0)
            return false; // this second has been checked already
        // A gap longer than the cap checks only the current second; the stalled seconds are
        // dropped.
        if (newSeconds > MaxCatchUpSeconds)
            newSeconds = 1;
    }
    for (int back = 0; back < newSeconds; ++back) {
        if (times.contains(format(now.addSecs(-back))))
            return true;
    }
    return false;
}

void setUnattendedDailyBalance(std::function<void()> run)
{
    dailyBalance() = std::move(run);
}

bool runUnattendedDailyBalance()
{
    if (!dailyBalance())
        return false;
    dailyBalance()();
    return true;
}
