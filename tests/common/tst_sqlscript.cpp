/*
 * Tests the SQL script support: splitting a batch into statements, running a script file whose
 * batches are separated by GO lines, rolling back a failed run, and the error returned for a
 * missing file. The scripts are written as UTF-8 files into a temporary directory kept for the
 * whole test run, and all tests run against one book logged in as admin.
 */
#include "sql/connection.h"
#include "sql/sqlscript.h"
#include "sql/tableutils.h"
#include "support/testenv.h"

#include <QtTest>

class TestSqlScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void splitsStatements_data();
    void splitsStatements();
    void runsBatchesIncludingTheLastWithoutGo();
    void failingBatchLeavesNothing();
    void missingFile();

private:
    QString writeScript(const QString& text);
    TestEnv env;
    QTemporaryDir dir;
};

void TestSqlScript::initTestCase()
{
    env.loginAsAdmin(env.createBook());
}

QString TestSqlScript::writeScript(const QString& text)
{
    // The static counter gives each script its own file name within the shared temporary
    // directory.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("script%1.sql").arg(++n));
    QFile f(path);
    // qFatal stops the whole run, because without the file no later check would mean anything.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write script");
    f.write(text.toUtf8());
    return path;
}

void TestSqlScript::splitsStatements_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<int>("count");
    QTest::newRow("plain") << "SELECT 1; SELECT 2;\n" << 2;
    QTest::newRow("semicolons in quotes and comments")
        << "INSERT INTO t VALUES ('a;b', \"c;d\"); -- x;y\n/* p;q */ SELECT 'it''s;'" << 2;
    // The semicolons inside BEGIN ... END belong to the trigger, and the inner CASE ... END must
    // not close it early.
    QTest::newRow("trigger body")
        << "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = CASE WHEN 1 THEN 2 END;"
           " DELETE FROM u; END; SELECT 1"
        << 2;
    QTest::newRow("dollar-quoted body")
        << "CREATE FUNCTION f() RETURNS int AS $body$ BEGIN RETURN 1; END; $body$ LANGUAGE plpgsql;"
           " SELECT f()"
        << 2;
    // Statements that are empty or blank are dropped, so the count is 0.
    QTest::newRow("only blanks") << "  ;\n ; " << 0;
}

void TestSqlScript::splitsStatements()
{
    QFETCH(QString, batch);
    QFETCH(int, count);
    QCOMPARE(splitSqlStatements(batch).size(), count);
}

void TestSqlScript::runsBatchesIncludingTheLastWithoutGo()
{
    // GO lines are recognised in any case and with spaces around them, while "go; on" inside a
    // string is data. The blank batch between "Go" and "GO" is skipped, and the last batch runs
    // without a closing GO, giving 3 rows.
    const QString script =
        writeScript(QStringLiteral("CREATE TABLE ScriptA (Id INTEGER, Name VARCHAR(40));\n"
                                   "INSERT INTO ScriptA VALUES (1, 'go; on');\n"
                                   "go\n"
                                   "INSERT INTO ScriptA VALUES (2, '客户');\n"
                                   "  Go  \n"
                                   "\n"
                                   "GO\n"
                                   "INSERT INTO ScriptA VALUES (3, 'last')"));
    QString error;
    QVERIFY(RunSqlScriptFile(env.book(), script, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM ScriptA")).toInt(), 3);
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT Name FROM ScriptA WHERE Id = 1")).toString(),
             QStringLiteral("go; on"));
}

void TestSqlScript::failingBatchLeavesNothing()
{
    // The first batch succeeds and the second fails, yet neither the created table nor the
    // inserted store remains, so the whole run is undone, not only the failing batch.
    const QString script =
        writeScript(QStringLiteral("CREATE TABLE ScriptB (Id INTEGER);\n"
                                   "INSERT INTO JBStore (StoreNo, StoreCode) VALUES ('W9', 'w9');\n"
                                   "GO\n"
                                   "INSERT INTO NoSuchTable VALUES (1);\n"
                                   "GO\n"));
    QString error;
    QVERIFY(!RunSqlScriptFile(env.book(), script, &error));
    QVERIFY2(error.startsWith(QStringLiteral("The SQL sentence has solecism! Reason: ")),
             qPrintable(error));
    QVERIFY(error.size() > 40); // the reason follows
    QVERIFY(!TableExists(env.book(), QStringLiteral("ScriptB")));
    QVERIFY(!env.book().hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo = 'W9'")));
}

void TestSqlScript::missingFile()
{
    const QString path = dir.filePath(QStringLiteral("absent.sql"));
    QString error;
    QVERIFY(!RunSqlScriptFile(env.book(), path, &error));
    // The path follows "The File" directly, with no space between them.
    QCOMPARE(error, QStringLiteral("The File%1 not exist!").arg(path));
}

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
