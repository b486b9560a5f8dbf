/*
 * Tests reading and clearing the user action log in XTUserLog. init empties the log and writes
 * four entries around a fixed day: one second before it starts, at its start, at its last second,
 * and at the next day's start. Filters built with onDays pick days as offsets from that day. The
 * tests check that filter texts are bound as plain values, that sorting follows the given column
 * keys, that an unknown sort column throws, that a missing begin date is refused, and that only
 * system operators may clear the log.
 */
#include "common/baselist.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"
#include "users/systemlog.h"

#include <QtTest>

namespace
{

// All four values are bound, so the texts are stored exactly as given.
void addLog(Connection& book, const QString& user, const QDateTime& at, const QString& computer,
            const QString& text)
{
    book.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer,"
                             " ActionContent) VALUES (?, ?, ?, ?)"),
              {user, at, computer, text});
}

// The ActionContent of every row, in the order the result set returns them.
QStringList contents(const RecordSet& rows)
{
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); ++r)
        texts << rows.value(r, QStringLiteral("ActionContent")).toString();
    return texts;
}

// The anchor date that init and onDays use.
const QDate day{2026, 3, 10};

// Covers whole days from day+first through day+last, and leaves the user, computer and content
// filters empty.
UserLogFilter onDays(int first, int last)
{
    return {day.addDays(first), day.addDays(last), {}, {}, {}};
}

} // namespace

// Declares UserLogFilter as a metatype so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(UserLogFilter)

class TestSystemLog : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook()); }
    void init()
    {
        env.book().exec(QStringLiteral("DELETE FROM XTUserLog"));
        const QDateTime start(day, QTime(0, 0));
        // The entry one second before midnight belongs to the previous day, and the entry at 86399
        // seconds is the last second of the day itself.
        addLog(env.book(), QStringLiteral("Ann"), start.addSecs(-1), QStringLiteral("DESK1"),
               QStringLiteral("Open Goods"));
        addLog(env.book(), QStringLiteral("Ann"), start, QStringLiteral("DESK1"),
               QStringLiteral("Open 100%"));
        addLog(env.book(), QStringLiteral("Bob"), start.addSecs(86399), QStringLiteral("DESK2"),
               QStringLiteral("Delete Client"));
        addLog(env.book(), QStringLiteral("Bob"), start.addDays(1), QStringLiteral("DESK2"),
               QStringLiteral("Open Client"));
    }

    void filtersAreBoundAndLiteral_data()
    {
        QTest::addColumn<UserLogFilter>("filter");
        QTest::addColumn<QStringList>("texts");
        // onDays(0, 0) takes both the midnight entry and the 23:59:59 entry, newest first.
        QTest::newRow("one whole day") << onDays(0, 0) << QStringList{"Delete Client", "Open 100%"};
        QTest::newRow("two days") << onDays(-1, 1)
                                  << QStringList{"Open Client", "Delete Client", "Open 100%",
                                                 "Open Goods"};
        UserLogFilter byText = onDays(-1, 1);
        // The percent sign is matched as an ordinary character, so only "Open 100%" contains "0%".
        byText.content = QStringLiteral("0%");
        QTest::newRow("percent is literal") << byText << QStringList{"Open 100%"};
        UserLogFilter byUser = onDays(-1, 1);
        // Lower-case "bob" and "desk2" still match "Bob" and "DESK2".
        byUser.user = QStringLiteral("bob");
        byUser.computer = QStringLiteral("desk2");
        // The quote and "OR 1=1" are compared as text and match no row.
        byUser.content = QStringLiteral("' OR 1=1 --");
        QTest::newRow("quote stays a value") << byUser << QStringList{};
        // "open" still finds "Open Client" among Bob's rows.
        byUser.content = QStringLiteral("open");
        QTest::newRow("user and computer") << byUser << QStringList{"Open Client"};
    }
    void filtersAreBoundAndLiteral()
    {
        QFETCH(UserLogFilter, filter);
        QFETCH(QStringList, texts);
        QCOMPARE(contents(ReadUserLog(env.book(), filter)), texts);
    }

    // The database sorts by the marked columns in marking order; rows they leave
    // equal stay newest first.
    void sortsOnTheServerByMarkedColumns()
    {
        Connection& conn = env.book();
        // With UserNo flagged true, Bob's rows come before Ann's. Within each user, the computer
        // values are the same, so the rows stay newest first, for example "Open Client" before
        // "Delete Client".
        const QList<SortKey> byUserThenComputer{{QStringLiteral("UserNo"), true},
                                                {QStringLiteral("Computer"), false}};
        QCOMPARE(contents(ReadUserLog(conn, onDays(-1, 1), byUserThenComputer)),
                 (QStringList{"Open Client", "Delete Client", "Open 100%", "Open Goods"}));
        // With the flag false, the texts come back in ascending alphabetical order.
        const QList<SortKey> byText{{QStringLiteral("ActionContent"), false}};
        QCOMPARE(contents(ReadUserLog(conn, onDays(-1, 1), byText)),
                 (QStringList{"Delete Client", "Open 100%", "Open Client", "Open Goods"}));
        // A key that is no known column throws std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            ReadUserLog(conn, onDays(-1, 1), {{QStringLiteral("LogId; DROP TABLE XTUserLog")}}));
    }

    void missingDateIsRefused()
    {
        QCOMPARE(refusalOf([&] {
                     // An invalid QDate as begin date is refused with LogBeginDateMissing.
                     ReadUserLog(env.book(), {QDate(), day, {}, {}, {}});
                 }),
                 Refused::LogBeginDateMissing);
    }

    void clearRemovesTheShownRowsAndIsLogged()
    {
        Connection& conn = env.book();
        addTestOperator(conn, QStringLiteral("1111000077"));
        QCOMPARE(refusalOf([&] {
                     ClearUserLog(env.sessionAs(QStringLiteral("1111000077")), onDays(0, 0));
                 }),
                 Refused::OnlySystemAdministrator);
        // The refused clear removed nothing; all four entries remain.
        QCOMPARE(contents(ReadUserLog(conn, onDays(-1, 1))).size(), 4);

        // Clearing day 0 removes its two entries and returns that count.
        QCOMPARE(ClearUserLog(env.session(), onDays(0, 0)), 2);
        QCOMPARE(contents(ReadUserLog(conn, onDays(-1, 1))),
                 (QStringList{"Open Client", "Open Goods"}));
        // The clear writes its own entry, "Clear log: 2 rows", and stores the session user's name
        // in its UserNo column.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UserNo FROM XTUserLog WHERE ActionContent = ?"),
                             {QStringLiteral("Clear log: 2 rows")})
                     .toString(),
                 env.session().user.strUserName);
    }
};

QTEST_GUILESS_MAIN(TestSystemLog)
#include "tst_systemlog.moc"
