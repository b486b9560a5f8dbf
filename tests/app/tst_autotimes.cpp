/*
 * Tests the unattended daily-balance scheduling. `isDue` checks the listed times against the
 * current clock second and the previous tick. `read` collects the time keys of an ini file, and
 * the hook functions register and run one callback. The hook test clears its registration when it
 * ends.
 */
#include "shell/autotimes.h"
#include "base/paths.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestAutoTimes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matching_data();
    void matching();
    void readsTheFourKeys();
    void dailyBalanceHook();

private:
    TestEnv env;
};

void TestAutoTimes::matching_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QTime>("previous");
    QTest::addColumn<bool>("due");

    const QTime t0805(8, 5, 0);
    // Times are matched as unpadded hour:minute:second text, so "8:5:0" fires at 08:05:00 while
    // "08:05:00" in the next row never does. A null previous time means only the current second
    // counts.
    QTest::newRow("no leading zeros matches") << QStringList{"8:5:0"} << t0805 << QTime() << true;
    QTest::newRow("leading zeros never match")
        << QStringList{"08:05:00"} << t0805 << QTime() << false;
    QTest::newRow("one second later") << QStringList{"8:5:0"} << QTime(8, 5, 1) << QTime() << false;
    QTest::newRow("evening time") << QStringList{"22:5:0"} << QTime(22, 5, 0) << QTime() << true;
    QTest::newRow("any of several")
        << QStringList{"1:0:0", "8:5:0", "23:59:59"} << t0805 << QTime() << true;
    QTest::newRow("no times") << QStringList{} << t0805 << QTime() << false;
    // Both ticks fall inside 8:05:00, so the second tick is not due again and the listed second
    // fires once even when the timer ticks twice in it.
    QTest::newRow("same second twice runs once")
        << QStringList{"8:5:0"} << QTime(8, 5, 0, 900) << QTime(8, 5, 0, 20) << false;
    // From 8:04:59 to 8:05:01 the tick jumped over the listed second, which still counts as due.
    // The next row checks the same across midnight, from 23:59:59 to 0:00:01.
    QTest::newRow("second skipped by a late tick")
        << QStringList{"8:5:0"} << QTime(8, 5, 1) << QTime(8, 4, 59) << true;
    QTest::newRow("skipped across midnight")
        << QStringList{"0:0:0"} << QTime(0, 0, 1) << QTime(23, 59, 59) << true;
    // A two-minute gap also passes 8:05:00 but is not due: a late tick of a second is caught up, a
    // long stall is not.
    QTest::newRow("long stall does not catch up")
        << QStringList{"8:5:0"} << QTime(8, 6, 0) << QTime(8, 4, 0) << false;
}

void TestAutoTimes::matching()
{
    QFETCH(QStringList, times);
    QFETCH(QTime, now);
    QFETCH(QTime, previous);
    QFETCH(bool, due);
    QCOMPARE(AutoTimes::isDue(times, now, previous), due);
}

void TestAutoTimes::readsTheFourKeys()
{
    const QString file = Paths::autoFile();
    QVERIFY(AutoTimes::read(file).isEmpty()); // missing file

    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[SysSet]\nAutoTime=22:5:0\nAutoTime1=\nAutoTime2=8:5:0\nAutoTime3= 7:0:0 \n"
              "Other=1:1:1\n");
    ini.close();
    // AutoTime and AutoTime1 to AutoTime3 of [SysSet] are read in order. The empty AutoTime1 is
    // dropped, the spaces around AutoTime3 are trimmed and the key Other is ignored.
    QCOMPARE(AutoTimes::read(file), (QStringList{"22:5:0", "8:5:0", "7:0:0"}));
}

void TestAutoTimes::dailyBalanceHook()
{
    QVERIFY(!runUnattendedDailyBalance()); // nothing registered yet
    int runs = 0;
    setUnattendedDailyBalance([&runs] { ++runs; });
    QVERIFY(runUnattendedDailyBalance());
    QCOMPARE(runs, 1);
    // The registration outlives this test, so the empty function leaves no callback behind.
    setUnattendedDailyBalance({});
}

QTEST_GUILESS_MAIN(TestAutoTimes)
#include "tst_autotimes.moc"
