/*
 * Tests the table helpers for identifier checks, lookups, deletes, existence checks, row copies
 * and report template merges across two books. source has its own connection, and the target book
 * is the environment's shared connection, logged in as administrator. Names that go into SQL text
 * must pass the identifier check, while values travel as bound parameters. The copy and merge
 * tests read back through reports. copyRowsWithBlobsInCallersTransaction clears XTReport on both
 * sides so mergeReportTemplates starts from empty tables.
 */
#include "sql/connection.h"
#include "sql/tableutils.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QtTest>

// Two account books: `source` (own connection) and `target` (the shared connection).
class TestTableUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void namesMustBeIdentifiers_data();
    void namesMustBeIdentifiers();
    void lookupsBindValues();
    void deleteAndExistence();
    void copyRowsWithBlobsInCallersTransaction();
    void copyOnlySharedColumnsAndKeepNumbering();
    void mergeReportTemplates();

private:
    static void addReport(Connection& c, const char* no, const char* module, const QString& name,
                          const QByteArray& body);
    static QStringList reports(Connection& c);

    TestEnv env;
    // Opened on the source book in initTestCase; the target book is reached through env.book().
    Connection source{QStringLiteral("source")};
};

void TestTableUtils::initTestCase()
{
    // The target is created first and logged into, so env.book() is the target; source is only
    // opened on its own book.
    const QString target = env.createBook(QStringLiteral("target"));
    QVERIFY(env.open(source, env.createBook(QStringLiteral("source"))));
    env.loginAsAdmin(target);
}

void TestTableUtils::namesMustBeIdentifiers_data()
{
    QTest::addColumn<QString>("name");
    // Each name must be refused: SQL after a semicolon, empty, a leading digit, a hyphen, a blank,
    // a quote, non-ASCII letters and a trailing newline. The check applies whichever role the name
    // fills below, table or column.
    for (const char* bad :
         {"JBClient; DROP TABLE JBUser", "", "1abc", "a-b", "a b", "x'", "客户", "JBClient\n"})
        QTest::newRow(bad) << QString::fromUtf8(bad);
}

void TestTableUtils::namesMustBeIdentifiers()
{
    QFETCH(QString, name);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, checkedIdentifier(name));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             RecordExists(env.book(), name, QStringLiteral("ClientNo"), 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             LookupFieldValue(env.book(), QStringLiteral("ClientName"),
                                              QStringLiteral("JBClient"), name, 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DeleteTableRows(env.book(), name));
    // A valid identifier comes back unchanged, including digits and an underscore after the first
    // letter.
    QCOMPARE(checkedIdentifier(QStringLiteral("XTReport_2")), QStringLiteral("XTReport_2"));
}

void TestTableUtils::lookupsBindValues()
{
    // Values with quotes and CJK text go in as bound parameters.
    env.book().exec(
        QStringLiteral("INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)"),
        {QStringLiteral("O'1"), QStringLiteral("c1"), QStringLiteral("O'Brien 客户")});
    QVERIFY(RecordExists(env.book(), QStringLiteral("JBClient"), QStringLiteral("ClientNo"),
                         QStringLiteral("O'1")));
    // The injection-shaped text is only a value, which matches no row.
    QVERIFY(!RecordExists(env.book(), QStringLiteral("JBClient"), QStringLiteral("ClientNo"),
                          QStringLiteral("x' OR '1'='1")));
    // C1 finds the row stored as c1, so the code column compares without case.
    QCOMPARE(LookupFieldValue(env.book(), QStringLiteral("ClientName"), QStringLiteral("JBClient"),
                              QStringLiteral("ClientCode"), QStringLiteral("C1")),
             QStringLiteral("O'Brien 客户"));
    // No match gives an empty string, not a throw.
    QVERIFY(LookupFieldValue(env.book(), QStringLiteral("ClientName"), QStringLiteral("JBClient"),
                             QStringLiteral("ClientCode"), QStringLiteral("none"))
                .isEmpty());
}

void TestTableUtils::deleteAndExistence()
{
    Connection& c = env.book();
    c.exec(QStringLiteral(
        "INSERT INTO JBStore (StoreNo, StoreCode) VALUES ('W1', 'w1'), ('W''2', 'w2')"));
    // The condition is SQL text with ? placeholders plus its values; the quote in W'2 is bound,
    // not spliced.
    DeleteTableRows(c, QStringLiteral("JBStore"),
                    {QStringLiteral("(StoreNo = ?)"), {QStringLiteral("W'2")}});
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBStore")).toInt(), 1);
    // Without a condition every row goes.
    DeleteTableRows(c, QStringLiteral("JBStore"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBStore")).toInt(), 0);

    // Table names are found regardless of case.
    QVERIFY(TableExists(c, QStringLiteral("jbstore")));
    QVERIFY(!TableExists(c, QStringLiteral("NoSuchTable")));
    QVERIFY(IsAccountDatabase(c));
    // MSDB is a database that is not an account book, so IsAccountDatabase must tell it apart.
    Connection catalog(QStringLiteral("catalog"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    QVERIFY(!IsAccountDatabase(catalog));
}

void TestTableUtils::addReport(Connection& c, const char* no, const char* module,
                               const QString& name, const QByteArray& body)
{
    c.exec(QStringLiteral(
               "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName, Report) VALUES (?, ?, ?, ?)"),
           {QLatin1String(no), QLatin1String(module), name, body});
}

QStringList TestTableUtils::reports(Connection& c)
{
    // Each row becomes "ReportNo ModuleNo ReportName hex", ordered by module and then name, so a
    // string comparison covers the blob byte for byte.
    SqlRows q =
        c.exec(QStringLiteral("SELECT ReportNo, ModuleNo, ReportName, Report FROM XTReport"
                              " ORDER BY ModuleNo, ReportName"));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        QString::fromLatin1(q.value(3).toByteArray().toHex()));
    return out;
}

void TestTableUtils::copyRowsWithBlobsInCallersTransaction()
{
    // Six bytes, including a NUL, a high byte and a quote. The explicit length keeps the bytes
    // after the NUL.
    const QByteArray body("\x00\x01\xff'PK", 6);
    addReport(source, "1", "frmA", QStringLiteral("单据 'A'"), body);
    addReport(source, "2", "frmB", QStringLiteral("B"), "b");
    Connection& target = env.book();
    const SqlCondition onlyA{QStringLiteral("(ModuleNo = ?)"), {QStringLiteral("frmA")}};
    {
        Transaction t(target);
        // The copy joins the target's open transaction and returns 1, since only the frmA row
        // meets the condition.
        QCOMPARE(CopyTableRows(source, target, QStringLiteral("XTReport"), onlyA), 1);
        // the caller's rollback takes the copy back
    }
    QVERIFY(reports(target).isEmpty());
    {
        Transaction t(target);
        QCOMPARE(CopyTableRows(source, target, QStringLiteral("XTReport"), onlyA), 1);
        t.commit();
    }
    QCOMPARE(reports(target), QStringList{QStringLiteral("1 frmA 单据 'A' 0001ff27504b")});
    // A destination table that does not exist copies nothing and returns 0 without throwing.
    QCOMPARE(CopyTableRows(source, target, QStringLiteral("XTReport"), {},
                           QStringLiteral("NoSuchTable")),
             0);
    DeleteTableRows(source, QStringLiteral("XTReport"));
    DeleteTableRows(target, QStringLiteral("XTReport"));
}

void TestTableUtils::copyOnlySharedColumnsAndKeepNumbering()
{
    Connection& target = env.book();
    // A target table with fewer and other columns takes what both have.
    target.exec(QStringLiteral(
        "CREATE TABLE ModuleCopy (ModuleNo VARCHAR(60), ModuleName VARCHAR(100), Extra INTEGER)"));
    // The module rows seeded into the source book; the copy into ModuleCopy must bring all of
    // them.
    const int seeded = source.scalar(QStringLiteral("SELECT COUNT(*) FROM XTModule")).toInt();
    QVERIFY(seeded > 0);
    QCOMPARE(
        CopyTableRows(source, target, QStringLiteral("XTModule"), {}, QStringLiteral("ModuleCopy")),
        seeded);
    // Extra has no counterpart in XTModule and stays NULL, while ModuleName is filled from the
    // column both tables share.
    QCOMPARE(
        target
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM ModuleCopy WHERE Extra IS NULL AND ModuleName IS NOT NULL"))
            .toInt(),
        seeded);

    // Engine-numbered keys are copied as they are and numbering goes on after them.
    source.exec(QStringLiteral(
        "INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES ('frmLate', 'late', 1)"));
    const int lateId =
        source.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = 'frmLate'"))
            .toInt();
    // Empties the target's XTModule so the copy brings the seeded rows plus frmLate, each with its
    // ModuleId unchanged.
    DeleteTableRows(target, QStringLiteral("XTModule"));
    QCOMPARE(CopyTableRows(source, target, QStringLiteral("XTModule")), seeded + 1);
    QCOMPARE(
        target.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = 'frmLate'"))
            .toInt(),
        lateId);
    target.exec(QStringLiteral(
        "INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES ('frmNew', 'new', 1)"));
    // A row inserted afterwards gets an id above frmLate's, so the engine's counter moved past the
    // copied keys.
    QVERIFY(target.scalar(QStringLiteral("SELECT ModuleId FROM XTModule WHERE ModuleNo = 'frmNew'"))
                .toInt() > lateId);
}

void TestTableUtils::mergeReportTemplates()
{
    Connection& target = env.book();
    addReport(target, "1", "frmA", QStringLiteral("Invoice"), "mine");
    addReport(target, "2", "frmA", QStringLiteral("Other"), "mine2");
    addReport(source, "1", "FRMA", QStringLiteral("Invoice"),
              "theirs");                                               // same template: target wins
    addReport(source, "2", "frmA", QStringLiteral("Label"), "label");  // number taken: renumbered
    addReport(source, "3", "frmB", QStringLiteral("Invoice"), "b");    // number free: kept
    addReport(source, "4", "frmA", QStringLiteral("invoice"), "case"); // names compare exactly
    // Three of the four source rows are added. FRMA Invoice counts as the same template as the
    // target's frmA Invoice, so it is skipped and the target keeps "mine". Label's number 2 is
    // taken, so it ends up as 5. frmB Invoice keeps 3, and frmA invoice keeps 4 because names
    // compare with case.
    QCOMPARE(MergeReportTemplates(source, target), 3);
    QCOMPARE(reports(target), (QStringList{QStringLiteral("1 frmA Invoice 6d696e65"),
                                           QStringLiteral("5 frmA Label 6c6162656c"),
                                           QStringLiteral("2 frmA Other 6d696e6532"),
                                           QStringLiteral("4 frmA invoice 63617365"),
                                           QStringLiteral("3 frmB Invoice 62")}));
}

QTEST_GUILESS_MAIN(TestTableUtils)
#include "tst_tableutils.moc"
