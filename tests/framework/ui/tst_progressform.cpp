/*
 * Tests TfrmProgressForm: advance moves its position but never beyond intProgressMax. While the
 * form is shown, a timer with interval intTimerIntervel advances the position by itself until the
 * form closes.
 */
#include "ui/framework/progressform.h"

#include <QtTest>

class TestProgressForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void advancesUpToTheMaximum()
    {
        TfrmProgressForm form;
        form.intProgressMax = 10;
        // A one-minute interval keeps the timer from moving the position during the checks.
        form.intTimerIntervel = 60000; // ticks are tested below
        form.show();
        form.advance(4);
        QCOMPARE(form.position(), 4);
        // Advancing by 20 from 4 would reach 24, but the position stops at the maximum of 10.
        form.advance(20);
        QCOMPARE(form.position(), 10);
    }

    void ticksUntilClosed()
    {
        TfrmProgressForm form;
        form.intTimerIntervel = 5;
        form.show();
        QTRY_VERIFY(form.position() >= 3);
        form.close();
        // The position is read right after closing; it must stay the same through a 50 ms wait,
        // which proves the timer stopped.
        const int stopped = form.position();
        QTest::qWait(50);
        QCOMPARE(form.position(), stopped);
    }
};

QTEST_MAIN(TestProgressForm)
#include "tst_progressform.moc"
