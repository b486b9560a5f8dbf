/*
 * Tests the system log window. A search drawn from date and content filters fills dbgLog, title
 * clicks sort it on the server with the sort keys marked in the titles, and clearing deletes
 * exactly the rows on show. Three rows are seeded for yesterday by server time. A second test
 * opens the window as an operator holding only the viewing right: the window stays open but the
 * clear button is hidden.
 */
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/framework/context.h"
#include "ui/framework/tdmfm.h"
#include "ui/users/systemlogwindow.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace
{

// Counts by LIKE, so a pattern such as "Open %" covers every row starting with "Open ".
int logCount(const QString& text)
{
    return mainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?"), {text})
        .toInt();
}

} // namespace

// The log viewer: searching and clearing what it shows.
class TestSystemLogWindow : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook(), &mainSession()); }

    void searchAndClear()
    {
        MessageRecorder rec;
        Connection& conn = mainConnection();
        // Server time is used so the seeded rows fall in the searched date range whatever the
        // local clock says.
        const QDateTime yesterday = conn.serverTime().addDays(-1);
        for (const char* text : {"Open Goods", "Open Client", "Delete Store"})
            conn.exec(
                QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer,"
                               " ActionContent) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("Ann"), yesterday, QStringLiteral("DESK"), QLatin1String(text)});
        TfrmSystemLog window;
        window.show();
        QVERIFY(window.btClear->isVisible()); // the administrator
        window.dtpBegin->setDate(yesterday.date());
        // "open" matches both "Open" rows but not "Delete Store", so two rows are shown.
        window.edtContent->setText(QStringLiteral("open"));
        window.btSearch->click();
        QCOMPARE(window.dbgLog->model()->rowCount(), 2);

        // Title clicks sort on the server, the marked columns shown in the titles.
        QAbstractItemModel* shown = window.dbgLog->model();
        // The first call sorts column 3 ascending, putting "Open Client" first, and the repeat
        // reverses it. Passing true then adds user name as a second key, marked ▲2 while column 3
        // keeps ▼1; the row count does not change.
        window.SortByColumn(3, false);
        QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("Open Client"));
        window.SortByColumn(3, false);
        QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("Open Goods"));
        window.SortByColumn(2, true);
        QCOMPARE(shown->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Explain ▼1"));
        QCOMPARE(shown->headerData(2, Qt::Horizontal).toString(), QStringLiteral("User name ▲2"));
        QCOMPARE(shown->rowCount(), 2);

        // Only the rows on show go, after confirming; a changed filter that was
        // not searched yet does not widen the deletion.
        window.edtContent->clear();
        // The content filter was cleared but not searched, and no answer is queued, so nothing is
        // deleted.
        window.btClear->click(); // answered No
        QCOMPARE(logCount(QStringLiteral("Open %")), 2);
        rec.answers << true;
        // Confirmed: only the two shown rows go. The clearing writes its own log entry with the
        // count.
        window.btClear->click();
        QCOMPARE(logCount(QStringLiteral("Open %")), 0);
        QCOMPARE(logCount(QStringLiteral("Delete Store")), 1);
        QCOMPARE(logCount(QStringLiteral("Clear log: 2 rows")), 1);
        // The rest, with the window's opening and the clearing logged today.
        QCOMPARE(window.dbgLog->model()->rowCount(),
                 conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUserLog")).toInt());
    }

    void clearIsHiddenFromOtherOperators()
    {
        Connection& conn = mainConnection();
        addTestOperator(conn, QStringLiteral("1111000050"));
        // Looks up the window's module so the operator can be granted the viewing right "01" on
        // it.
        const int moduleId =
            conn.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = ?"),
                        {QStringLiteral("frmSystemLog")})
                .toInt();
        grantRights(conn, QStringLiteral("1111000050"), moduleId, {QStringLiteral("01")});
        const QString admin = mainSession().user.strUserNo;
        mainSession().user.strUserNo = QStringLiteral("1111000050");
        TfrmSystemLog window;
        window.show();
        // Lets any queued close run before visibility is checked.
        QCoreApplication::processEvents(); // a window without the viewing right would close now
        QVERIFY(window.isVisible());
        QVERIFY(!window.btClear->isVisible());
        mainSession().user.strUserNo = admin;
    }
};

QTEST_MAIN(TestSystemLogWindow)
#include "tst_systemlogwindow.moc"
