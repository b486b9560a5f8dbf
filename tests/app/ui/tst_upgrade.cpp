/*
 * Checks that account books of schema version 1 are upgraded to AccountBook::SchemaVersion while
 * keeping operator customisations, and that the login-time upgrade guards it. init rebuilds the
 * book at version 1 before every test through makeVersionOneBook, so each test starts from the
 * same old book on the shared connection conn. The tests cover the schema and data outcome,
 * locally edited statements, books that are current or newer, the administrator's consent, and two
 * clients upgrading at the same time.
 */
#include "book/accountbook.h"
#include "book/systemdata.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/dialect.h"
#include "sql/transaction.h"
#include "support/testenv.h"
#include "support/ui/messagerecorder.h"
#include "ui/shell/upgrade.h"

#include <QSqlRecord>
#include <QThread>
#include <QtTest>

// Books of the first schema version, with what operators had customised, are
// brought to the current version keeping those customisations.
class TestUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void oldBookGetsTheCurrentSchemaAndKeepsCustomisations();
    void locallyEditedStatementsStay();
    void currentBooksNeedNothing();
    void newerBooksAreRefused();
    void loginUpgradeNeedsAnAdministratorWhoAgrees();
    void twoAdministratorsUpgradeOnce();

private:
    // Rebuilds the book as the first schema version had it, with sample rows.
    void makeVersionOneBook();
    // Lowercased, sorted column names of a table, so comparisons ignore case and order; a table
    // that does not exist gives an empty list.
    QStringList columns(const QString& table);

    TestEnv env;
    QString book;
    // The connection every test except the concurrent one works through, opened once on the shared
    // book.
    Connection conn{QStringLiteral("tst")};
};

void TestUpgrade::initTestCase()
{
    book = env.createBook();
    QVERIFY(env.open(conn, book));
}

void TestUpgrade::init()
{
    // Runs before each test, so every test starts from a fresh version-one book whatever the
    // previous test did to it.
    makeVersionOneBook();
}

void TestUpgrade::makeVersionOneBook()
{
    const QList<TableDef> tables = AccountBook::tables();
    Transaction t(conn);
    // Every table of the current definition is dropped, in reverse of the order
    // AccountBook::tables() gives, before createTables builds them again as version 1 had them.
    for (auto it = tables.crbegin(); it != tables.crend(); ++it)
        conn.exec(QStringLiteral("DROP TABLE IF EXISTS ") + it->name);
    createTables(conn, tables, 1);
    // The XTUpgrade row that AccountBook::version reads as 1.
    conn.exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 1)"));
    conn.exec(QStringLiteral(
        "INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES ('S1', '01', 'Kept')"));
    // The shipped operator list as an operator arranged it, and a statement of the book's own.
    conn.exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES "
                             "('SQLUser', 'Old name', 'SELECT UserNo FROM JBUser WHERE %s'), "
                             "('SQLMine', 'Mine', 'SELECT StoreNo FROM JBStore WHERE %s')"));
    // Two columns of the shipped operator list with captions, client widths, order and visibility
    // set by an operator; the checks after the upgrade look at the UserCode row.
    conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, "
                             "FieldWidth, CClientName, ClientWidth, ClientVisibleFlag) VALUES "
                             "('SQLUser', 1, 'UserName', 'Old caption', 50, 'Operator', 222, 1), "
                             "('SQLUser', 2, 'UserCode', 'Old code', 50, 'Login', 111, 0)"));
    t.commit();
}

QStringList TestUpgrade::columns(const QString& table)
{
    // The dialect reads the names from the database catalogue rather than from a query result.
    QStringList names = conn.dialect().columnNames(conn, table);
    for (QString& n : names)
        n = n.toLower();
    names.sort();
    return names;
}

void TestUpgrade::oldBookGetsTheCurrentSchemaAndKeepsCustomisations()
{
    // A version check first, so the upgrade below is known to start from version 1.
    QCOMPARE(AccountBook::version(conn), 1);
    // Every table read through a statement the connection keeps prepared.
    const auto selectAll = [&](const QString& table) {
        // WHERE 1 = ? with 0 returns no rows, but the record still carries the column names.
        // Because the same text is sent again after the upgrade, this checks that the connection's
        // prepared statement reports the columns as they are then.
        SqlRows rows = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = ?").arg(table), {0});
        const QSqlRecord record = rows.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        names.sort();
        return names;
    };
    QHash<QString, QStringList> before;
    // Only tables that already exist at version 1 are recorded; tables the upgrade creates have no
    // earlier column list to compare.
    for (const TableDef& t : AccountBook::tables())
        if (!columns(t.name).isEmpty()) {
            before.insert(t.name, columns(t.name));
            QCOMPARE(selectAll(t.name), before[t.name]);
        }
    // The upgrade returns the version it reached, which must be the current one.
    QCOMPARE(AccountBook::upgrade(conn, ProgramModules()), AccountBook::SchemaVersion);
    QCOMPARE(AccountBook::version(conn), AccountBook::SchemaVersion);
    // The same statements see the columns the upgrade added.
    bool columnsAdded = false;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(selectAll(it.key()), columns(it.key()));
        // At least one table must have gained columns, or the statement comparison above would
        // prove nothing.
        columnsAdded = columnsAdded || columns(it.key()) != *it;
    }
    QVERIFY(columnsAdded);

    // The same tables and columns as a book made by this version.
    Connection fresh(QStringLiteral("fresh"));
    // A book created new by this version is the reference for every table's columns.
    QVERIFY(env.open(fresh, env.createBook(QStringLiteral("fresh"))));
    for (const TableDef& t : AccountBook::tables()) {
        QStringList expected = fresh.dialect().columnNames(fresh, t.name);
        for (QString& n : expected)
            n = n.toLower();
        expected.sort();
        QCOMPARE(columns(t.name), expected);
    }

    QCOMPARE(conn.scalar(QStringLiteral("SELECT StoreName FROM JBStore WHERE StoreNo = 'S1'"))
                 .toString(),
             QStringLiteral("Kept"));
    // A statement the book added itself survives the upgrade.
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo = 'SQLMine'")));
    // The shipped statement is refreshed, the operator's captions, widths and order stay.
    QVERIFY(conn.scalar(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = 'SQLUser'"))
                .toString()
                .contains(QStringLiteral("UserCode")));
    // Order 2, client caption "Login", width 111 and visibility 0 keep the operator's values; the
    // SQL caption comes back as "Code" instead of the old "Old code".
    SqlRows q = conn.exec(QStringLiteral("SELECT SqFieldName, SerialNo, SqCFieldName, CClientName, "
                                         "ClientWidth, ClientVisibleFlag FROM XTSqlField "
                                         "WHERE DataNo = 'SQLUser' AND SqFieldName = 'UserCode'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Code"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Login"));
    QCOMPARE(q.value(4).toInt(), 111);
    QCOMPARE(q.value(5).toInt(), 0);
    // Shipped columns the book lacked are added; the upgrade is recorded.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField WHERE DataNo = 'SQLUser'"))
                 .toInt(),
             5);
    // Shipped module rows are written during the upgrade.
    QVERIFY(
        conn.hasRows(QStringLiteral("SELECT 1 FROM XTModule WHERE ModuleNo = 'frmMain'")) ||
        conn.hasRows(QStringLiteral("SELECT 1 FROM XTModule WHERE ModuleNo = 'frmUseAccount'")));
    QVERIFY(conn.hasRows(QStringLiteral("SELECT 1 FROM XTUpgrade WHERE CurrVersion = ?"),
                         {AccountBook::SchemaVersion}));
    // A second run finds nothing to do.
    QCOMPARE(AccountBook::upgrade(conn, ProgramModules()), AccountBook::SchemaVersion);
    // One XTUpgrade row per version: the initial row for version 1 plus one per step to
    // SchemaVersion, and the second run adds none.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUpgrade")).toInt(),
             AccountBook::SchemaVersion);
}

void TestUpgrade::locallyEditedStatementsStay()
{
    // The book is made current first, so only the merge below can change the statement.
    AccountBook::upgrade(conn, ProgramModules());
    const QString own = QStringLiteral("SELECT UserNo, UserName FROM JBUser WHERE %s");
    // LocalEdit = 1 marks the statement as changed in this book; SystemData::merge must then leave
    // the text alone.
    conn.exec(
        QStringLiteral("UPDATE XTSqlData SET DataSql = ?, LocalEdit = 1 WHERE DataNo = 'SQLUser'"),
        {own});
    SystemData::merge(conn, ProgramModules());
    QCOMPARE(conn.scalar(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = 'SQLUser'"))
                 .toString(),
             own);
}

void TestUpgrade::currentBooksNeedNothing()
{
    AccountBook::upgrade(conn, ProgramModules());
    MessageRecorder messages;
    // With the book already current, the call reports UpToDate and shows nothing even when the
    // administrator flag is false.
    QCOMPARE(Upgrade::UpdateOldAccount(conn, false), Upgrade::UpToDate);
    QVERIFY(messages.boxes.isEmpty());
}

void TestUpgrade::newerBooksAreRefused()
{
    MessageRecorder messages;
    // A book that claims a version one above the program's.
    conn.exec(QStringLiteral("UPDATE XTUpgrade SET CurrVersion = ?"),
              {AccountBook::SchemaVersion + 1});
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AccountBook::upgrade(conn, ProgramModules()));
    // The login path turns the refusal into Failed with a message mentioning a newer version.
    QCOMPARE(Upgrade::UpdateOldAccount(conn, true), Upgrade::Failed);
    QVERIFY(messages.lastText().contains(QStringLiteral("newer version")));
    // No xtbackup table appears, so the refusal comes before any backup table would be made.
    QVERIFY(
        !conn.dialect().tableNames(conn).contains(QStringLiteral("xtbackup"), Qt::CaseInsensitive));
}

void TestUpgrade::loginUpgradeNeedsAnAdministratorWhoAgrees()
{
    MessageRecorder messages;
    // The bool says whether the user is an administrator: without one the upgrade is refused with
    // a message.
    QCOMPARE(Upgrade::UpdateOldAccount(conn, false), Upgrade::Failed);
    QCOMPARE(
        messages.lastText(),
        QStringLiteral("You're not the system administrator, you can't upgrade the account book!"));
    // An administrator who answers no to the question leaves the book at version 1.
    messages.answers = {false};
    QCOMPARE(Upgrade::UpdateOldAccount(conn, true), Upgrade::Failed);
    QCOMPARE(AccountBook::version(conn), 1);
    messages.answers = {true};
    QCOMPARE(Upgrade::UpdateOldAccount(conn, true), Upgrade::Upgraded);
    QCOMPARE(AccountBook::version(conn), AccountBook::SchemaVersion);
}

// Two clients whose administrators upgrade at the same moment: one does the work,
// the other finds the book current; the steps are recorded once.
void TestUpgrade::twoAdministratorsUpgradeOnce()
{
    // Closed so that during the race the only connections to the book are the two workers'; it is
    // reopened for the final check.
    conn.close();
    QStringList errors;
    QList<int> reached;
    QMutex mutex;
    auto worker = [&](int n) {
        // Each thread opens its own named connection; n is copied so each lambda keeps its own
        // number.
        return QThread::create([&, n] {
            Connection c(QStringLiteral("upgrader%1").arg(n));
            QString error;
            if (!c.open(env.address(), book, 35, &error)) {
                QMutexLocker lock(&mutex);
                errors << error;
                return;
            }
            // A Conflict error means the other client held the upgrade; attempts 0 to 20 retry, so
            // a worker calls upgrade at most 22 times before reporting the conflict.
            for (int attempt = 0;; ++attempt) {
                try {
                    const int v = AccountBook::upgrade(c, ProgramModules());
                    // Both shared lists are filled under the mutex because the two threads write
                    // to them at once.
                    QMutexLocker lock(&mutex);
                    reached << v;
                    return;
                } catch (const DbError& e) {
                    if (e.kind() != DbError::Kind::Conflict || attempt > 20) {
                        QMutexLocker lock(&mutex);
                        errors << e.message();
                        return;
                    }
                }
            }
        });
    };
    // QThread::create returns threads that have not started; both start before either is waited
    // on, so their upgrades overlap.
    QThread* a = worker(1);
    QThread* b = worker(2);
    a->start();
    b->start();
    a->wait();
    b->wait();
    // The threads are deleted only after wait() has returned for both.
    delete a;
    delete b;
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // Both workers must report the current version, whichever of them did the work.
    QCOMPARE(reached, QList<int>({AccountBook::SchemaVersion, AccountBook::SchemaVersion}));
    QVERIFY(env.open(conn, book));
    // Only one XTUpgrade row for the current version shows that the last step was recorded once,
    // not once per client.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM XTUpgrade WHERE CurrVersion = ?"),
                         {AccountBook::SchemaVersion})
                 .toInt(),
             1);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
