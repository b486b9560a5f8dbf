/*
 * Tests ProbeStatementColumns and SingleStatement on a fresh book, logged in as administrator and
 * seeded with one CKLose row. Each probe goes through refusalOf, which turns a thrown Refusal into
 * its code, so tests compare codes instead of catching. lossBills counts CKLose rows and is the
 * check that no probe left a write behind. That count is expected to stay at the one seeded row,
 * so a test that adds rows removes them again before the next test reads it.
 */
#include "base/refusal.h"
#include "book/session.h"
#include "common/statementprobe.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>

// The statement editor's probe: the columns of one statement, read without
// reading rows and without any write getting through.
class TestStatementProbe : public QObject
{
    Q_OBJECT
    TestEnv env;

    // Runs the probe only for its effect and discards any column list. Returns Refused::None when
    // nothing is thrown, so a probe that passes where a refusal was expected shows up as a wrong
    // code in the comparison.
    Refused::Code refusalOf(const QString& statement)
    {
        try {
            ProbeStatementColumns(env.session(), statement);
        } catch (const Refusal& r) {
            return r.code();
        }
        return Refused::None;
    }

    int lossBills()
    {
        return env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM CKLose")).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        // The only row every later count expects. lossBills reads 1 for as long as no probe has
        // written.
        env.book().exec(QStringLiteral("INSERT INTO CKLose (OrderNo, Memo) VALUES ('L1', 'kept')"));
    }

    void columnsOfAStatementWithItsConditionSlot()
    {
        const QStringList columns = ProbeStatementColumns(
            env.session(),
            QStringLiteral("SELECT a.OrderNo, a.Memo AS Remark FROM CKLose a WHERE %s ORDER BY "
                           "a.OrderNo;  "));
        // Lower-cased so the comparison does not depend on the case the engine reports. The alias
        // Remark replaces Memo, and neither the %s slot nor the trailing semicolon and blanks stop
        // the probe.
        QCOMPARE(columns.join(u',').toLower(), QStringLiteral("orderno,remark"));
        // The connection writes again afterwards.
        env.book().exec(QStringLiteral("INSERT INTO CKLose (OrderNo) VALUES ('L2')"));
        // The seeded row plus L2. L2 is deleted at once so that refusals still finds exactly one
        // row.
        QCOMPARE(lossBills(), 2);
        env.book().exec(QStringLiteral("DELETE FROM CKLose WHERE OrderNo = 'L2'"));
    }

    // Each row gives a text and what SingleStatement returns for it. That is the statement without
    // its closing semicolon and trailing whitespace, or an empty string once a second statement
    // follows. A semicolon inside quotes, a line comment or a block comment does not split the
    // text.
    void oneStatementOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("single");
        QTest::newRow("closing semicolon") << "SELECT 1 ;\n"
                                           << "SELECT 1";
        QTest::newRow("quoted semicolon") << "SELECT ';' AS x"
                                          << "SELECT ';' AS x";
        QTest::newRow("commented semicolon") << "SELECT 1 -- ; not a second\n"
                                             << "SELECT 1 -- ; not a second";
        QTest::newRow("block comment") << "SELECT /* ; */ 1"
                                       << "SELECT /* ; */ 1";
        QTest::newRow("second statement") << "SELECT 1; DELETE FROM CKLose"
                                          << "";
        // The doubled quote is an escaped quote inside the literal, so the literal ends after
        // 'a'';' and the semicolon after it starts a second statement.
        QTest::newRow("after a quote") << "SELECT 'a'';'; DELETE FROM CKLose"
                                       << "";
    }
    void oneStatementOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, single);
        QCOMPARE(SingleStatement(text), single);
    }

    void refusals()
    {
        QCOMPARE(refusalOf(QStringLiteral("SELECT 1; DELETE FROM CKLose")),
                 Refused::StatementNotSingle);
        QCOMPARE(refusalOf(QStringLiteral("SELEC OrderNo FROM CKLose")), Refused::StatementSyntax);
        // A write hidden in a statement gets nowhere: a sequence, which no
        // rollback would take back, stays where it was.
        if (env.isPostgres()) {
            const QString sequence = QStringLiteral("pg_get_serial_sequence('xtuserlog', 'logid')");
            auto next = [&] {
                return env.book()
                    .scalar(QStringLiteral("SELECT nextval(%1)").arg(sequence))
                    .toLongLong();
            };
            const qint64 before = next();
            // Both the select-list form and the FROM-list form of nextval are probed. Their
            // refusal codes are ignored; only the sequence value afterwards counts.
            for (const char* probe : {"SELECT nextval(%1) AS n", "SELECT * FROM nextval(%1) n"})
                refusalOf(QString::fromLatin1(probe).arg(sequence));
            // before was itself taken with nextval, so a next value of before + 1 shows that
            // neither probe advanced the sequence.
            QCOMPARE(next(), before + 1);
        }
        // Still only L1: neither the refused statements nor the DELETE after the semicolon removed
        // the seeded row.
        QCOMPARE(lossBills(), 1);

        Connection& c = env.book();
        c.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                              "VALUES ('1111000077', 'clerk', 'Clerk', '')"));
        const QString admin = env.session().user.strUserNo;
        // Switches the session's user number to a non-admin operator in place. The check applies
        // to any statement, even SELECT 1. The admin number is put back afterwards so later tests
        // keep their rights.
        env.session().user.strUserNo = QStringLiteral("1111000077");
        QCOMPARE(refusalOf(QStringLiteral("SELECT 1")), Refused::OnlySystemAdministrator);
        env.session().user.strUserNo = admin;
    }
};

QTEST_GUILESS_MAIN(TestStatementProbe)
#include "tst_statementprobe.moc"
