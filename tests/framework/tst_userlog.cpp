#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "common/userlog.h"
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
        const QDateTime before = mainConnection().serverTime().addSecs(-1);
        QVERIFY(WriteUserLog(QStringLiteral("Administrator"), QStringLiteral("It's logged")));
        QSqlQuery q = mainConnection().exec(
            QStringLiteral("SELECT UserNo, ActionDate, Computer FROM XTUserLog"
                           " WHERE ActionContent = ?"),
            {QStringLiteral("It's logged")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Administrator"));
        const QDateTime at = toDateTime(q.value(1));
        QVERIFY2(at >= before && at <= mainConnection().serverTime().addSecs(1),
                 qPrintable(at.toString(Qt::ISODate)));
        QVERIFY(!q.value(2).toString().isEmpty());
    }

    void registersTheUseOfAWindow()
    {
        QVERIFY(RegisterModuleUse(QStringLiteral("Goods"), QStringLiteral("frmGoodsInfo"),
                                  QStringLiteral("Administrator")));
        QVERIFY(mainConnection().hasRows(
            QStringLiteral("SELECT 1 FROM XTUserLog WHERE ModuleNo = ? AND UserNo = ?"),
            {QStringLiteral("frmGoodsInfo"), QStringLiteral("Administrator")}));
    }

    void aFailedWriteShowsTheErrorAndCarriesOn()
    {
        MessageRecorder rec;
        mainConnection().close();
        QVERIFY(!WriteUserLog(QStringLiteral("Administrator"), QStringLiteral("lost")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral(
                                  "Writing log has failed,cannot connect with the appointed "
                                  "server Or the log is full!")});
        env.loginAsAdmin(book);
    }
};

QTEST_GUILESS_MAIN(TestUserLog)
#include "tst_userlog.moc"
