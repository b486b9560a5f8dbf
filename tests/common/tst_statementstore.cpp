/*
 * Tests the statement store's listing, searching, saving, deleting and column generation on one
 * book logged in as administrator. initTestCase seeds four ZZ statements in XTSqlData, plus two
 * XTSqlField column rows for ZZList whose operator values differ from the designed ones. The tests
 * share that data and run in declaration order. Saving changes ZZList, newAndRenamedStatements
 * renames it to ZZRenamed and adds ZZNew, and deletingTakesTheColumnRows removes ZZNew again, so
 * reordering them breaks later expectations. editOf builds a StatementEdit from what the store
 * lists, in the shape SaveStatements takes.
 */
#include "base/refusal.h"
#include "book/session.h"
#include "book/systemdata.h"
#include "common/modulesql.h"
#include "common/statementstore.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

// The statement number seeded in initTestCase and the default of stored. Unlike ZZ%Off and
// ZZ_Other, it contains no LIKE wildcard character.
const QString List = QStringLiteral("ZZList");

// Reads one column of one XTSqlField row, chosen by statement number and field name. The column
// name is pasted into the SQL text while the two keys are bound, so only literal column names from
// these tests go there.
QVariant stored(Connection& c, const char* column, const QString& field,
                const QString& dataNo = List)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM XTSqlField WHERE DataNo = ? AND SqFieldName = ?")
                        .arg(QLatin1String(column)),
                    {dataNo, field});
}

// Number of column rows stored for a statement. Used to show that a refused save or a delete left
// them as they were.
int fieldRows(Connection& c, const QString& dataNo)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField WHERE DataNo = ?"), {dataNo})
        .toInt();
}

QStringList numbersOf(const QList<StoredStatement>& statements)
{
    QStringList numbers;
    for (const StoredStatement& s : statements)
        numbers << s.dataNo;
    return numbers;
}

// The database's error that a refusal carries.
bool carriesDatabaseError(const Refusal& refusal)
{
    try {
        // Rethrows the nested exception only when the Refusal carries one; otherwise it returns
        // and the function reports false. Only a nested DbError counts; any other nested exception
        // propagates to the caller.
        std::rethrow_if_nested(refusal);
    } catch (const DbError&) {
        return true;
    }
    return false;
}

} // namespace

// The statement editor's store: listing and searching statements, saving a
// statement with its column rows as designed, deleting both, and column rows
// generated from a statement text without running it.
class TestStatementStore : public QObject
{
    Q_OBJECT
    TestEnv env;

    // Finds dataNo among the statements listed for type, using dataNo itself as the search text,
    // and pairs it with its stored column rows. The first member, the number it is stored under,
    // equals dataNo, so a save updates that statement in place. A number not listed under type
    // stops the run through qFatal.
    StatementEdit editOf(const QString& dataNo, const QString& type = QStringLiteral("Report"))
    {
        for (const StoredStatement& st : ListStatements(env.session(), type, dataNo))
            if (st.dataNo == dataNo)
                return {dataNo, st, StatementFields(env.session(), dataNo)};
        qFatal("no statement %s", qPrintable(dataNo));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        Connection& c = env.book();
        // ZZList alone has a real statement, with a %s condition slot and ClientUseFlag 1. ZZSales
        // sits in a group of the book's own. The next insert gives ZZList SerialNo 4 and 9 with a
        // gap, which savingResetsTheOperatorValues expects to come back numbered 1 and 2.
        c.exec(QStringLiteral(
                   "INSERT INTO XTSqlData (DataNo, Name, DataType, ClientUseFlag, DataSql) VALUES "
                   "(?, 'ZZ losses', 'Report', 1, 'SELECT OrderNo, Memo FROM CKLose WHERE %s'), "
                   "('ZZ%Off', 'ZZ 100% off', 'Report', 0, ''), "
                   "('ZZ_Other', 'ZZ other', 'Report', 0, ''), "
                   "('ZZSales', 'ZZ sales', 'ZZ Own group', 0, '')"),
               {List});
        // Operators changed captions, widths and visibility of both columns.
        c.exec(
            QStringLiteral(
                "INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                "ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, "
                "ClientVisibleFlag) VALUES (?, 4, 'OrderNo', 'Bill No.', 100, 1, 1, 0, 1, 'No.', "
                "60, 0), (?, 9, 'Memo', 'Memo', 80, 0, 0, 0, 0, 'Remark', 200, 1)"),
            {List, List});
    }

    // The search covers both number and name. It is trimmed (" list " finds ZZList), ignores case,
    // and treats %, _ and quotes as plain text. An empty search lists the whole group.
    void listingAndSearching_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("the group") << "Report"
                                   << "" << QStringList{"ZZ%Off", "ZZ_Other", List};
        QTest::newRow("by number") << "Report"
                                   << " list " << QStringList{List};
        QTest::newRow("by name") << "Report"
                                 << "losses" << QStringList{List};
        QTest::newRow("percent sign is no wildcard") << "Report"
                                                     << "100%" << QStringList{"ZZ%Off"};
        QTest::newRow("underscore is no wildcard") << "Report"
                                                   << "ZZ_" << QStringList{"ZZ_Other"};
        QTest::newRow("a quote is only text") << "Report"
                                              << "ZZ' OR '1'='1" << QStringList{};
        QTest::newRow("another group") << "ZZ Own group"
                                       << "" << QStringList{"ZZSales"};
    }
    void listingAndSearching()
    {
        QFETCH(QString, type);
        QFETCH(QString, search);
        QFETCH(QStringList, numbers);
        QStringList found = numbersOf(ListStatements(env.session(), type, search));
        // Drops the statements of the book's own seed, so only the ZZ rows seeded here are
        // compared. Sorting both lists makes the listing order irrelevant.
        found.removeIf([](const QString& n) { return !n.startsWith(u"ZZ"); });
        found.sort();
        numbers.sort();
        QCOMPARE(found, numbers);
    }

    void typesOfferedFirstThenTheBooksOwn()
    {
        const QStringList types = StatementTypes(env.session());
        // The four standard groups come first, in this order. The book's own group follows
        // somewhere after them, and Report, which seeded rows also use, is offered only once.
        QCOMPARE(types.mid(0, 4), (QStringList{"Bill", "Basic Data", "Report", "Choose Data"}));
        QVERIFY(types.contains(QStringLiteral("ZZ Own group")));
        QCOMPARE(types.count(QStringLiteral("Report")), 1);
    }

    // The designed values become the operators' again, the rows are numbered
    // from 1 in their order, and the statement is the book's own.
    void savingResetsTheOperatorValues()
    {
        Connection& c = env.book();
        // ZZList's two seeded rows in SerialNo order, OrderNo at 4 and Memo at 9, so fields[1] is
        // Memo.
        StatementEdit edit = editOf(List);
        QCOMPARE(edit.fields.size(), 2);
        edit.statement.name = QStringLiteral("ZZ losses by bill");
        edit.fields[1].caption = QStringLiteral("Note");
        SaveStatements(env.session(), {edit});

        for (const QString& field : {QStringLiteral("OrderNo"), QStringLiteral("Memo")}) {
            // After the save each operator column equals its designed column. For example, Memo's
            // ClientWidth 200 becomes its FieldWidth 80, and its ClientVisibleFlag 1 becomes its
            // VisibleFlag 0.
            QCOMPARE(stored(c, "CClientName", field), stored(c, "SqCFieldName", field));
            QCOMPARE(stored(c, "ClientWidth", field).toInt(),
                     stored(c, "FieldWidth", field).toInt());
            QCOMPARE(stored(c, "ClientVisibleFlag", field).toInt(),
                     stored(c, "VisibleFlag", field).toInt());
        }
        QCOMPARE(stored(c, "CClientName", QStringLiteral("Memo")).toString(),
                 QStringLiteral("Note"));
        QCOMPARE(stored(c, "ClientVisibleFlag", QStringLiteral("Memo")).toInt(), 0);
        // The gapped SerialNo values 4 and 9 become 1 and 2, in list order.
        QCOMPARE(stored(c, "SerialNo", QStringLiteral("OrderNo")).toInt(), 1);
        QCOMPARE(stored(c, "SerialNo", QStringLiteral("Memo")).toInt(), 2);
        QCOMPARE(stored(c, "KeyFlag", QStringLiteral("OrderNo")).toInt(), 1);
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT LocalEdit FROM XTSqlData WHERE DataNo = ?"), {List})
                .toInt(),
            1);
        // The windows read the new rows at once, not the copy kept with the connection.
        QCOMPARE(OpenModuleFields(c, List).at(1).clientCaption, QStringLiteral("Note"));
    }

    // A new statement and a renamed one take their column rows with them; a
    // refused one stores nothing of the whole save.
    void newAndRenamedStatements()
    {
        Connection& c = env.book();
        // The number is given with blanks around it, and the later lookups use ZZNew, so the save
        // trims it. The stored number is empty because the statement is not stored yet. Its column
        // rows come from GenerateStatementFields, not from the store.
        StatementEdit added{
            {},
            {QStringLiteral(" ZZNew "), QStringLiteral("ZZ new"), QStringLiteral("Report"), true,
             QStringLiteral("SELECT 1 AS One")},
            GenerateStatementFields(env.session(), QStringLiteral("SELECT 1 AS One"))};
        StatementEdit renamed = editOf(List);
        // Only the number changes. The stored number stays ZZList, so the save moves the statement
        // and its two column rows to ZZRenamed.
        renamed.statement.dataNo = QStringLiteral("ZZRenamed");

        StatementEdit clash = added;
        clash.statement.dataNo = QStringLiteral("ZZ_Other"); // another statement's number
        StatementEdit gone = editOf(QStringLiteral("ZZ%Off"));
        // A stored number that names no stored statement. The database refuses it, so its error
        // comes nested in the Refusal.
        gone.storedNo = QStringLiteral("ZZGone");
        StatementEdit unnumbered = added;
        // Blanks only, which trimming leaves empty. It is refused before any SQL runs, so no
        // DbError is nested.
        unnumbered.statement.dataNo = QStringLiteral("  ");
        // The database's refusals keep its error; an empty number never gets there.
        const QList<std::pair<StatementEdit, bool>> refused{
            {clash, true}, {gone, true}, {unnumbered, false}};
        // Each bad edit is saved together with renamed, so the refusal must also undo renamed's
        // part: ZZList keeps its 2 rows and ZZRenamed gets none.
        for (const auto& [bad, byDatabase] : refused) {
            try {
                SaveStatements(env.session(), {renamed, bad});
                QFAIL("saved");
            } catch (const Refusal& r) {
                QCOMPARE(r.code(), Refused::StatementSaveFailed);
                // The same fixed user message for all three causes; only the nested error tells
                // them apart.
                QCOMPARE(r.message(), QStringLiteral("保存数据失败！"));
                QCOMPARE(carriesDatabaseError(r), byDatabase);
            }
            QCOMPARE(fieldRows(c, List), 2);
            QCOMPARE(fieldRows(c, QStringLiteral("ZZRenamed")), 0);
        }

        // Now accepted. ZZList is gone from XTSqlData, its two column rows belong to ZZRenamed,
        // and ZZNew's generated row has the caption One, taken from the column name.
        SaveStatements(env.session(), {added, renamed});
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo = ?"), {List}));
        QCOMPARE(fieldRows(c, List), 0);
        QCOMPARE(fieldRows(c, QStringLiteral("ZZRenamed")), 2);
        QCOMPARE(
            stored(c, "SqCFieldName", QStringLiteral("One"), QStringLiteral("ZZNew")).toString(),
            QStringLiteral("One"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT LocalEdit FROM XTSqlData WHERE DataNo = 'ZZNew'"))
                     .toInt(),
                 1);
    }

    void deletingTakesTheColumnRows()
    {
        Connection& c = env.book();
        // The single row generated for SELECT 1 AS One in newAndRenamedStatements.
        QCOMPARE(fieldRows(c, QStringLiteral("ZZNew")), 1);
        DeleteStatement(env.session(), QStringLiteral("ZZNew"));
        QCOMPARE(fieldRows(c, QStringLiteral("ZZNew")), 0);
        QVERIFY(!c.hasRows(QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo = 'ZZNew'")));
        // No statement: nothing goes.
        const int all = c.scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField")).toInt();
        // Comparing the total count over all statements, not ZZNew's count, shows that an empty
        // number removed no column row anywhere.
        DeleteStatement(env.session(), QString());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField")).toInt(), all);
    }

    // A condition slot or a WHERE clause of its own is no obstacle: the text is
    // probed wrapped, never run as typed.
    void generatingColumnRows_data()
    {
        // The expected field names keep the case and aliases written in the select list. One
        // trailing semicolon still counts as a single statement.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("condition slot")
            << "SELECT a.OrderNo, a.Memo AS Remark FROM CKLose a WHERE %s ORDER BY a.OrderNo"
            << QStringList{"OrderNo", "Remark"};
        QTest::newRow("where clause")
            << "SELECT UserCode, UserName FROM JBUser WHERE SystemFlag = 1"
            << QStringList{"UserCode", "UserName"};
        QTest::newRow("document statement")
            << "SELECT OrderNo FROM CKLose;" << QStringList{"OrderNo"};
    }
    void generatingColumnRows()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, fields);
        // Every generated row is numbered from 1 in select-list order, captioned with its own
        // column name, given width 0, and made visible but not read-only, fixed or key.
        const QList<FieldDef> rows = GenerateStatementFields(env.session(), sql);
        QCOMPARE(rows.size(), fields.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].serialNo, i + 1);
            QCOMPARE(rows[i].fieldName, fields[i]);
            QCOMPARE(rows[i].caption, fields[i]);
            QCOMPARE(rows[i].width, 0);
            QVERIFY(rows[i].visible && !rows[i].readOnly && !rows[i].fixed && !rows[i].key);
        }
    }

    void generatingRefusesWhatTheDatabaseRefuses()
    {
        const auto generate = [&](const char* sql) {
            return refusalOf([&] { GenerateStatementFields(env.session(), QLatin1String(sql)); });
        };
        // An unknown column and an incomplete WHERE both give StatementSyntax. A second statement
        // is caught as StatementNotSingle instead, so its DELETE never runs.
        QCOMPARE(generate("SELECT NoSuchColumn FROM CKLose"), Refused::StatementSyntax);
        QCOMPARE(generate("SELECT OrderNo FROM CKLose WHERE"), Refused::StatementSyntax);
        QCOMPARE(generate("SELECT 1; DELETE FROM XTSqlField"), Refused::StatementNotSingle);
        // RefusalText maps a code to the message shown to the user.
        QCOMPARE(RefusalText(Refused::StatementSyntax), QStringLiteral("SQL语句有语法错!"));
    }

    // An edited shipped statement keeps its text and its column rows when the
    // program's statements are merged into the book again.
    void editedShippedStatementsStay()
    {
        Connection& c = env.book();
        // A statement the book already has in the Basic Data group, not one seeded here.
        const QString users = QStringLiteral("SQLUser");
        StatementEdit edit = editOf(users, QStringLiteral("Basic Data"));
        edit.statement.sql = QStringLiteral("SELECT UserNo, UserCode FROM JBUser WHERE %s");
        // Keeps only the first two column rows and recaptions the second, UserCode. After the
        // merge exactly those two rows, with the new caption, must remain.
        edit.fields = edit.fields.mid(0, 2);
        edit.fields[1].caption = QStringLiteral("Operator code");
        SaveStatements(env.session(), {edit});
        // Merges the program's module data into the book again; the edited text and rows must come
        // through it unchanged.
        SystemData::merge(c, ProgramModules());
        QCOMPARE(c.scalar(QStringLiteral("SELECT DataSql FROM XTSqlData WHERE DataNo = ?"), {users})
                     .toString(),
                 edit.statement.sql);
        QCOMPARE(fieldRows(c, users), 2);
        QCOMPARE(stored(c, "SqCFieldName", QStringLiteral("UserCode"), users).toString(),
                 QStringLiteral("Operator code"));
    }

    void onlySystemOperators()
    {
        // A second operator, who is refused every call below.
        addTestOperator(env.book(), QStringLiteral("1111000077"));
        Session& clerk = env.sessionAs(QStringLiteral("1111000077"));
        // Read as the administrator, so only the clerk's save is under test.
        const StatementEdit edit = editOf(QStringLiteral("ZZ_Other"));
        const QList<std::function<void()>> calls{
            [&] { StatementTypes(clerk); },
            [&] { ListStatements(clerk, QStringLiteral("Report")); },
            [&] { StatementFields(clerk, QStringLiteral("ZZ_Other")); },
            [&] { SaveStatements(clerk, {edit}); },
            [&] { DeleteStatement(clerk, QStringLiteral("ZZ_Other")); },
            [&] { GenerateStatementFields(clerk, QStringLiteral("SELECT 1 AS One")); }};
        // Every store call, reading ones included, is refused with the same code.
        for (const auto& call : calls)
            QCOMPARE(refusalOf(call), Refused::OnlySystemAdministrator);
        // The refused DeleteStatement left ZZ_Other in place.
        QVERIFY(env.book().hasRows(
            QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo = 'ZZ_Other'")));
    }
};

QTEST_GUILESS_MAIN(TestStatementStore)
#include "tst_statementstore.moc"
