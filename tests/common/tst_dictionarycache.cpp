/*
 * Tests the per-connection memory of module SQL statements, grid column dictionaries, key columns,
 * module rows, operator rights and system-operator flags. Each lookup is read, its rows are
 * changed with plain SQL, and reads must keep the remembered value until DictionaryStamp::move and
 * then RefreshModuleDictionary make the connection read the book again. Other slots cover a second
 * Connection on the same book, rights saved through SaveOperatorRights, swapping or reopening
 * connections across two books, and a transaction that is rolled back. initTestCase seeds one
 * statement with two fields, one module and one clerk, and the slots share them in order.
 */
#include "book/dictionarystamp.h"
#include "common/gridcolumns.h"
#include "common/moduledictionary.h"
#include "common/modulesql.h"
#include "common/rights.h"
#include "common/windowrights.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"
#include "users/operators.h"
#include "users/rightsedit.h"

#include <QtTest>
#include <functional>

// Statements, column dictionaries, module rows and rights come from the
// connection's memory once read. Rows changed with plain SQL (which moves no
// stamp) show whether a lookup went to the book again.
namespace
{

const QString Statement = QStringLiteral("SQLCacheTest");
const QString Module = QStringLiteral("frmCacheTest");
const QString Clerk = QStringLiteral("1111000070");
const QString Admin = QStringLiteral("1111000001");

// Goes through GetModuleSql, so the result may come from the connection's memory rather than the
// book.
QString statementOf(Connection& conn)
{
    return GetModuleSql(conn, Statement);
}

// Joins field name and title for each column in the order returned, such as
// ClientNo:No,ClientName:Name for the seeded fields, so both the titles and the order show in one
// string.
QString columnsOf(Connection& conn)
{
    QStringList columns;
    for (const GridColumnSpec& c : ReadGridColumns(conn, Statement))
        columns << c.fieldName + u':' + c.title;
    return columns.join(u',');
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

class TestDictionaryCache : public QObject
{
    Q_OBJECT
    TestEnv env;
    QString book;
    int moduleId = 0;

    // Builds a Session on another connection with the logged-in admin's book and user, so that
    // rights can be saved from a second client.
    Session adminOn(Connection& conn) { return {conn, env.session().book, env.session().user}; }

private Q_SLOTS:
    void initTestCase()
    {
        book = env.createBook();
        env.loginAsAdmin(book);
        Connection& conn = env.book();
        // Seeds one statement with two fields; ClientNo has KeyFlag 1 and ClientName 0, and the
        // key-column lookup below swaps them.
        conn.exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, ?, ?)"),
                  {Statement, Statement, QStringLiteral("SELECT ClientNo FROM JBClient WHERE %s")});
        const QList<QVariantList> fields{{1, "ClientNo", "No", 1}, {2, "ClientName", "Name", 0}};
        for (const QVariantList& f : fields)
            conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName,"
                                     " CClientName, KeyFlag, ClientVisibleFlag)"
                                     " VALUES (?, ?, ?, ?, ?, 1)"),
                      {Statement, f[0], f[1], f[2], f[3]});
        // The module's id is kept because XTOPRight rows refer to the module by ModuleID.
        moduleId = addTestModule(conn, Module);
        addTestOperator(conn, Clerk);
    }

    // Each lookup: its value, the value after a change of its rows, and that change.
    void lookupsComeFromMemoryUntilTheStampMoves()
    {
        Connection& conn = env.book();
        const QString clerk2 = QStringLiteral("1111000071");
        addTestOperator(conn, clerk2);
        // Each entry pairs a reader with the value expected before and after its change, plus the
        // plain SQL that makes the change; the lambdas capture conn and clerk2 by reference.
        const struct {
            const char* what;
            std::function<QString()> read;
            QString before;
            QString after;
            QString change;
        } lookups[] = {
            {"statement", [&] { return statementOf(conn); },
             QStringLiteral("SELECT ClientNo FROM JBClient WHERE %s"),
             QStringLiteral("SELECT ClientName FROM JBClient WHERE %s"),
             QStringLiteral("UPDATE XTSqlData SET DataSql = 'SELECT ClientName FROM JBClient"
                            " WHERE %s' WHERE DataNo = 'SQLCacheTest'")},
            {"column dictionary", [&] { return columnsOf(conn); },
             QStringLiteral("ClientNo:No,ClientName:Name"),
             QStringLiteral("ClientNo:No,ClientName:Client"),
             QStringLiteral("UPDATE XTSqlField SET CClientName = 'Client'"
                            " WHERE DataNo = 'SQLCacheTest' AND SqFieldName = 'ClientName'")},
            {"key column", [&] { return GetModuleKeyField(conn, Statement); },
             QStringLiteral("ClientNo"), QStringLiteral("ClientName"),
             QStringLiteral("UPDATE XTSqlField SET KeyFlag = 1 - KeyFlag"
                            " WHERE DataNo = 'SQLCacheTest'")},
            {"module name", [&] { return GetModuleName(conn, Module); },
             QStringLiteral("frmCacheTest window"), QStringLiteral("Renamed"),
             QStringLiteral("UPDATE XTModule SET ModuleName = 'Renamed'"
                            " WHERE ModuleNo = 'frmCacheTest'")},
            {"registered module",
             [&] { return yesNo(IsRegisteredModule(conn, QStringLiteral("frmCacheLate"))); },
             QStringLiteral("no"), QStringLiteral("yes"),
             QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain)"
                            " VALUES ('frmCacheLate', 'Late', 1)")},
            {"granted right",
             [&] { return yesNo(HasOperatorRight(conn, Clerk, Module, QStringLiteral("bAdd"))); },
             QStringLiteral("no"), QStringLiteral("yes"),
             QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID)"
                            " VALUES ('%1', '02', %2)")
                 .arg(Clerk)
                 .arg(moduleId)},
            {"window rights",
             [&] { return yesNo(ComputeWindowRights(conn, Module, Clerk).viewAllowed); },
             QStringLiteral("no"), QStringLiteral("yes"),
             QStringLiteral("INSERT INTO XTOPRight (UserNo, RightTypeNo, ModuleID)"
                            " VALUES ('%1', '01', %2)")
                 .arg(Clerk)
                 .arg(moduleId)},
            {"system operator", [&] { return yesNo(IsSystemOperator(conn, clerk2)); },
             QStringLiteral("no"), QStringLiteral("yes"),
             QStringLiteral("UPDATE JBUser SET SystemFlag = 1 WHERE UserNo = '%1'").arg(clerk2)},
        };
        // Collects every mismatch instead of failing at the first one, so a single run reports
        // every lookup that went to the book too early or too late.
        QStringList wrong;
        auto expect = [&](const char* what, const char* when, const QString& seen,
                          const QString& wanted) {
            if (seen != wanted)
                wrong << QStringLiteral("%1, %2: %3")
                             .arg(QLatin1String(what), QLatin1String(when), seen);
        };
        for (const auto& lookup : lookups) {
            // Refreshing first starts each lookup from a copy that matches the book, whatever
            // earlier entries changed.
            RefreshModuleDictionary(conn);
            expect(lookup.what, "first read", lookup.read(), lookup.before);
            // The change reaches only the book; nothing tells the remembered copy about it.
            conn.exec(lookup.change);
            expect(lookup.what, "changed behind the copy", lookup.read(), lookup.before);
            // The check at a window opening keeps the copy while the stamp stands.
            RefreshModuleDictionary(conn);
            expect(lookup.what, "checked", lookup.read(), lookup.before);
            // After the stamp moves, the next refresh must drop the copy, so the read gives the
            // after value.
            DictionaryStamp::move(conn);
            RefreshModuleDictionary(conn);
            expect(lookup.what, "checked after the stamp moved", lookup.read(), lookup.after);
        }
        // An empty list means every lookup behaved; otherwise each entry names the lookup, the
        // stage and the value seen.
        QCOMPARE(wrong, QStringList());
    }

    void savedGridLayoutIsSeenHereAtOnceAndElsewhereAtTheNextOpening()
    {
        // A second connection on the same book stands for another client with its own copy.
        Connection other(QStringLiteral("other-client"));
        QVERIFY(env.open(other, book));
        RefreshModuleDictionary(other);
        const QString before = columnsOf(env.book());
        QCOMPARE(columnsOf(other), before);

        // Saving through env.book() updates that connection's own copy at once, and the saved
        // layout puts ClientName first.
        SaveGridColumns(env.book(), Admin, Statement, {{2, 70}, {1, 40}});
        const QString saved = columnsOf(env.book());
        QVERIFY(saved.startsWith(QStringLiteral("ClientName:")));
        QCOMPARE(columnsOf(other), before); // the other client's copy, until it opens a window
        RefreshModuleDictionary(other);
        // The other client picks up the layout at its refresh, so the save must have moved the
        // stamp.
        QCOMPARE(columnsOf(other), saved);
    }

    void rightsEditTakesEffectForTheOperatorAtTheNextCheck()
    {
        Connection& conn = env.book();
        const QString editor = QStringLiteral("1111000072");
        addTestOperator(conn, editor);
        auto mayEdit = [&] {
            return HasOperatorRight(conn, editor, Module, QStringLiteral("bEdit"));
        };
        QVERIFY(!mayEdit());
        QVERIFY(!ComputeWindowRights(conn, Module, editor).viewAllowed);

        // Rights saved through the session are seen at once by HasOperatorRight on the same
        // connection, unlike the plain SQL inserts in the first test.
        SaveOperatorRights(env.session(), editor,
                           {{moduleId, {QStringLiteral("01"), QStringLiteral("03")}}});
        QVERIFY(mayEdit());
        QVERIFY(ComputeWindowRights(conn, Module, editor)
                    .enabledActions.contains(QStringLiteral("bEdit")));
        // Saving a smaller set replaces the earlier one rather than adding to it, so the edit
        // right goes.
        SaveOperatorRights(env.session(), editor, {{moduleId, {QStringLiteral("01")}}});
        QVERIFY(!mayEdit());

        // A deleted operator's rights go with it: a later one given its number has none.
        DeleteOperator(env.session(), editor, QStringLiteral("Operator "));
        // Re-adding the same number must not bring back the deleted operator's rows.
        addTestOperator(conn, editor);
        QVERIFY(!ComputeWindowRights(conn, Module, editor).viewAllowed);
    }

    void anotherClientsRightsEditIsSeenAfterTheRefresh()
    {
        Connection& conn = env.book();
        const QString clerk = QStringLiteral("1111000073");
        addTestOperator(conn, clerk);
        QVERIFY(!HasOperatorRight(conn, clerk, Module, QStringLiteral("bPrint")));

        Connection other(QStringLiteral("other-client"));
        QVERIFY(env.open(other, book));
        Session otherAdmin = adminOn(other);
        SaveOperatorRights(otherAdmin, clerk,
                           {{moduleId, {QStringLiteral("01"), QStringLiteral("05")}}});
        // This connection's copy still holds the clerk's old rights until its own refresh, even
        // though the other client has saved.
        QVERIFY(!HasOperatorRight(conn, clerk, Module, QStringLiteral("bPrint")));
        RefreshModuleDictionary(conn);
        QVERIFY(HasOperatorRight(conn, clerk, Module, QStringLiteral("bPrint")));
    }

    // Both books stand at the same stamp, so only the connection's own drop keeps
    // one book's entries from being served for the other.
    void reopeningOrSwitchingNeverServesTheOldBooksEntries()
    {
        const QString second = env.createBook(QStringLiteral("cachetwo"));
        Connection a(QStringLiteral("on-first"));
        Connection b(QStringLiteral("on-second"));
        QVERIFY(env.open(a, book));
        QVERIFY(env.open(b, second));
        b.exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, ?, ?)"),
               {Statement, Statement, QStringLiteral("SELECT 2 FROM JBClient WHERE %s")});
        for (Connection* c : {&a, &b})
            c->exec(QStringLiteral("UPDATE XTDictionaryStamp SET Stamp = 77"));
        // The two statements differ, since only the second book holds the SELECT 2 row, so any
        // mix-up between the books shows.
        const QString first = statementOf(a);
        const QString other = statementOf(b);
        QVERIFY(first != other);

        // After the swap each connection holds the other's book, and the refreshes must not keep
        // the copy that came with the old book.
        a.swap(b);
        RefreshModuleDictionary(a);
        RefreshModuleDictionary(b);
        QCOMPARE(statementOf(a), other);
        QCOMPARE(statementOf(b), first);

        QVERIFY(env.open(a, book)); // a opens the first book again
        RefreshModuleDictionary(a);
        QCOMPARE(statementOf(a), first);
        // Plain SQL with no stamp move leaves a's copy as it was; only closing and reopening a
        // drops the copy, as the last read shows.
        a.exec(QStringLiteral("UPDATE XTSqlData SET DataSql = 'SELECT 3 FROM JBClient WHERE %s'"
                              " WHERE DataNo = ?"),
               {Statement});
        QCOMPARE(statementOf(a), first);
        a.close();
        QVERIFY(env.open(a, book));
        QCOMPARE(statementOf(a), QStringLiteral("SELECT 3 FROM JBClient WHERE %s"));
    }

    // Rows read after a change inside its transaction are not trusted once it
    // rolls back.
    void aRolledBackChangeIsReadAgainAtTheNextCheck()
    {
        Connection& conn = env.book();
        RefreshModuleDictionary(conn);
        const QString kept = statementOf(conn);
        {
            Transaction t(conn);
            // Marks the dictionary changed inside the transaction before writing, so the read just
            // after goes to the book and sees the uncommitted row.
            ModuleDictionaryChanged(conn);
            conn.exec(QStringLiteral("UPDATE XTSqlData SET DataSql = 'SELECT 4 FROM JBClient"
                                     " WHERE %s' WHERE DataNo = ?"),
                      {Statement});
            QCOMPARE(statementOf(conn), QStringLiteral("SELECT 4 FROM JBClient WHERE %s"));
        }
        // The transaction ended without a commit; this refresh must read again and find the kept
        // statement, not the row that was rolled back.
        RefreshModuleDictionary(conn);
        QCOMPARE(statementOf(conn), kept);
    }
};

QTEST_GUILESS_MAIN(TestDictionaryCache)
#include "tst_dictionarycache.moc"
