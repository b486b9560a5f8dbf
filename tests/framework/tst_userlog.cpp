/*
 * Tests the user log writers: WriteUserLog adds an XTUserLog row for the session's user, and
 * RegisterModuleUse records a window's module number. Both report success as a bool, and a write
 * on a closed connection returns false instead of throwing.
 */
#include "common/userlog.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

class TestUserLog : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
    }

    void writesARowWithServerTimeAndComputer()
    {
        // One second of slack on each side allows the logged time to differ slightly from the
        // server time read here.
        const QDateTime before = env.book().serverTime().addSecs(-1);
        // The quote in the text is stored as given and is found again through a bound value.
        QVERIFY(WriteUserLog(env.session(), QStringLiteral("It's logged")));
        SqlRows q =
            env.book().exec(QStringLiteral("SELECT UserNo, ActionDate, Computer FROM XTUserLog"
                                           " WHERE ActionContent = ?"),
                            {QStringLiteral("It's logged")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Administrator"));
        const QDateTime at = toDateTime(q.value(1));
        QVERIFY2(at >= before && at <= env.book().serverTime().addSecs(1),
                 qPrintable(at.toString(Qt::ISODate)));
        // The computer column is filled in without the caller passing it.
        QVERIFY(!q.value(2).toString().isEmpty());
    }

    void registersTheUseOfAWindow()
    {
        QVERIFY(RegisterModuleUse(env.session(), QStringLiteral("Goods"),
                                  QStringLiteral("frmGoodsInfo")));
        QVERIFY(env.book().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ModuleNo = ? AND UserNo = ?"),
            {QStringLiteral("frmGoodsInfo"), QStringLiteral("Administrator")}));
    }

    void aFailedWriteIsReportedAndCarriesOn()
    {
        env.book().close();
        QVERIFY(!WriteUserLog(env.session(), QStringLiteral("lost")));
        // Logging in again reopens the connection, and logging works once more.
        env.loginAsAdmin(book);
        QVERIFY(WriteUserLog(env.session(), QStringLiteral("back")));
    }
};

QTEST_GUILESS_MAIN(TestUserLog)
#include "tst_userlog.moc"
