/*
 * Tests takeUnreadOfficeMessages, which returns an operator's unread office messages and marks
 * them read. send writes messages straight into FZOAInfo. The connection opened in initTestCase
 * serves the first test. The second test opens two more connections on worker threads that poll
 * the same operator's messages at the same time.
 */
#include "shell/officepoll.h"
#include "book/accountbook.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>
#include <latch>

class TestOfficePoll : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void takesUnreadMessagesOnceWithSenderName();
    void twoClientsOfOneOperatorNeverShowTheSameMessage();

private:
    void send(const QString& to, const QString& subject, const QString& text,
              const QDateTime& when);

    TestEnv env;
    QString book;
    Connection conn{QStringLiteral("poll-a")};
    const QString admin = QLatin1String(AccountBook::AdminUserNo);
};

void TestOfficePoll::initTestCase()
{
    book = env.createBook();
    QVERIFY(env.open(conn, book));
}

void TestOfficePoll::send(const QString& to, const QString& subject, const QString& text,
                          const QDateTime& when)
{
    // Flag 0 marks a message unread. The sender is always the administrator, whose name the poll
    // must supply as senderName.
    conn.exec(QStringLiteral("INSERT INTO FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, "
                             "SendSubject, SendMsg, Flag) VALUES (?, ?, ?, ?, ?, 0)"),
              {admin, to, when, subject, text});
}

void TestOfficePoll::takesUnreadMessagesOnceWithSenderName()
{
    const QDateTime t1(QDate(2026, 3, 1), QTime(9, 30, 5));
    // The later message is inserted first, so the order of the result shows that it is sorted by
    // send time, not by insertion.
    send(admin, QStringLiteral("later"), QStringLiteral("second"), t1.addSecs(60));
    // The quote and the semicolon must come back unchanged, so the poll has to carry text purely
    // as data.
    send(admin, QStringLiteral("O'Brien's note"), QStringLiteral("first; DROP TABLE x"), t1);
    send(QStringLiteral("1111000002"), QStringLiteral("not mine"), QStringLiteral("-"), t1);
    // The operator number is a bound value, never SQL.
    QVERIFY(takeUnreadOfficeMessages(conn, QStringLiteral("' OR 1=1 --")).isEmpty());

    // Of the three rows, only the two addressed to admin are taken.
    const QList<OfficeMessage> taken = takeUnreadOfficeMessages(conn, admin);
    QCOMPARE(taken.size(), 2);
    QCOMPARE(taken[0].subject, QStringLiteral("O'Brien's note"));
    QCOMPARE(taken[0].text, QStringLiteral("first; DROP TABLE x"));
    QCOMPARE(taken[0].senderName, QStringLiteral("Administrator"));
    QCOMPARE(taken[0].sendTime, t1);
    QCOMPARE(taken[1].subject, QStringLiteral("later"));

    // Taking a message sets Flag to 1 and records a ReceiveTime, so a second poll right after
    // finds nothing.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FZOAInfo WHERE Flag = 1 AND "
                                        "ReceiveTime IS NOT NULL AND ReceiveOperaterID = ?"),
                         {admin})
                 .toInt(),
             2);
    QVERIFY(takeUnreadOfficeMessages(conn, admin).isEmpty());
    // The other operator's message is untouched.
    QCOMPARE(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FZOAInfo WHERE COALESCE(Flag, 0) = 0"))
            .toInt(),
        1);
}

void TestOfficePoll::twoClientsOfOneOperatorNeverShowTheSameMessage()
{
    // The subjects m0 to m39 are distinct, so a message shown by both clients shows up as a
    // duplicate below.
    const int count = 40;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i)
        send(admin, QStringLiteral("m%1").arg(i), QStringLiteral("text"), now.addSecs(i));

    // Two clients poll at the same time, each on its own connection and thread.
    QStringList shown[2];
    QString failure[2];
    QList<QThread*> clients;
    // Each thread waits here after trying to open, even when opening failed, so the other thread
    // is never left waiting. The failure is thrown only after that.
    std::latch bothOpen(2); // both poll first at the same moment
    for (int c = 0; c < 2; ++c) {
        clients << QThread::create([&, c] {
            Connection client(QStringLiteral("poll-thread-%1").arg(c));
            try {
                const bool opened = env.open(client, book);
                bothOpen.arrive_and_wait();
                if (!opened)
                    throw std::runtime_error("does not open");
                // Twenty rounds per thread keep both clients polling while the other one is
                // marking messages read.
                for (int round = 0; round < 20; ++round) {
                    for (const OfficeMessage& m : takeUnreadOfficeMessages(client, admin))
                        shown[c] << m.subject;
                }
            } catch (const std::exception& e) {
                // Failures are kept for the test thread, where the QTest checks run. Each thread
                // writes only its own shown and failure slot, so no lock is needed.
                failure[c] = QString::fromUtf8(e.what());
            }
        });
    }
    for (QThread* t : clients)
        t->start();
    for (QThread* t : clients) {
        QVERIFY(t->wait(120000));
        delete t;
    }
    QVERIFY2(failure[0].isEmpty(), qPrintable(failure[0]));
    QVERIFY2(failure[1].isEmpty(), qPrintable(failure[1]));

    QStringList all = shown[0] + shown[1];
    // Forty subjects in total and still forty after removing duplicates means every message was
    // shown once, by exactly one client.
    QCOMPARE(all.size(), count);
    all.removeDuplicates();
    QCOMPARE(all.size(), count);
}

QTEST_GUILESS_MAIN(TestOfficePoll)
#include "tst_officepoll.moc"
