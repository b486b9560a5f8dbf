/*
 * Checks module statements and field lists kept in XTSqlData, XTSqlField and XTModule.
 * initTestCase writes a statement with one %s slot and two fields in reverse serial order, a
 * statement with no key field, and one with two slots. It also adds two clients, one with a quote
 * in its name. The slots read all of this back through GetModuleSql, OpenModuleFields,
 * GetModuleKeyField and GetModuleName.
 */
#include "common/moduledictionary.h"
#include "common/modulesql.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/transaction.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

class TestModuleSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statementWithBoundCondition();
    void missingStatementIsRefused();
    void statementNeedsExactlyOneSlot();
    void fieldsInSerialOrderAndKey();
    void databaseFailurePropagates();
    void moduleNames();

private:
    void addStatement(const QString& no, const QString& sql);
    void addField(const QString& no, int serial, const QString& name, bool key);

    TestEnv env;
    QString book;
};

// Uses the number as both DataNo and Name.
void TestModuleSql::addStatement(const QString& no, const QString& sql)
{
    env.book().exec(
        QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, ?, ?)"),
        {no, no, sql});
}

// The caption is the name plus " caption" and the width is serial times ten, so the checks can
// tell the fields apart. Every field is visible and shares the same client caption and width.
void TestModuleSql::addField(const QString& no, int serial, const QString& name, bool key)
{
    env.book().exec(
        QStringLiteral(
            "INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth,"
            " VisibleFlag, KeyFlag, CClientName, ClientWidth) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
        {no, serial, name, QString(name + QStringLiteral(" caption")), serial * 10, int(key),
         QStringLiteral("客户"), 80});
}

void TestModuleSql::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
    addStatement(
        QStringLiteral("SQLClientTest"),
        QStringLiteral("SELECT ClientNo, ClientName FROM JBClient WHERE %s ORDER BY ClientNo"));
    // Serial 2 is inserted before serial 1, so the field order must come from SerialNo.
    addField(QStringLiteral("SQLClientTest"), 2, QStringLiteral("ClientName"), false);
    addField(QStringLiteral("SQLClientTest"), 1, QStringLiteral("ClientNo"), true);
    addStatement(QStringLiteral("SQLNoKey"),
                 QStringLiteral("SELECT ClientNo FROM JBClient WHERE %s"));
    addField(QStringLiteral("SQLNoKey"), 1, QStringLiteral("ClientNo"), false);
    addStatement(QStringLiteral("SQLTwoSlots"),
                 QStringLiteral("SELECT 1 FROM JBClient WHERE %s AND %s"));
    for (const char* name : {"O'Brien", "Plain"})
        env.book().exec(
            QStringLiteral(
                "INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)"),
            {QLatin1String(name), QLatin1String(name), QLatin1String(name)});
}

void TestModuleSql::statementWithBoundCondition()
{
    // The condition replaces %s and its two values travel in binds, so O'Brien needs no quoting in
    // the SQL text.
    const ModuleStatement st = GetModuleSql(env.book(), QStringLiteral("SQLClientTest"),
                                            {QStringLiteral("ClientName = ? OR ClientNo = ?"),
                                             {QStringLiteral("O'Brien"), QStringLiteral("Plain")}});
    QVERIFY(!st.sql.contains(QStringLiteral("%s")));
    // The condition is wrapped in brackets, which keeps its Or apart from the rest of the
    // statement.
    QVERIFY(st.sql.contains(QStringLiteral("(ClientName = ? OR ClientNo = ?)")));
    SqlRows q = env.book().exec(st.sql, st.binds);
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, (QStringList{"O'Brien", "Plain"}));
    // An empty condition selects every row.
    const ModuleStatement everything =
        GetModuleSql(env.book(), QStringLiteral("SQLClientTest"), SqlCondition());
    QCOMPARE(env.book().exec(everything.sql, everything.binds).next(), true);
}

void TestModuleSql::missingStatementIsRefused()
{
    const QString missing = QStringLiteral("SQLNothing");
    // The statement is refused whether the condition is defaulted or all(), and the same holds
    // when only the fields are opened.
    QCOMPARE(refusalOf([&] { GetModuleSql(env.book(), missing); }), Refused::NoModuleStatement);
    QCOMPARE(refusalOf([&] { GetModuleSql(env.book(), missing, SqlCondition::all()); }),
             Refused::NoModuleStatement);
    QCOMPARE(refusalOf([&] { OpenModuleFields(env.book(), missing); }), Refused::NoModuleStatement);
}

void TestModuleSql::statementNeedsExactlyOneSlot()
{
    // Two %s slots are an error in the stored statement and throw std::runtime_error rather than a
    // refusal.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        GetModuleSql(env.book(), QStringLiteral("SQLTwoSlots"), SqlCondition::all()));
}

void TestModuleSql::fieldsInSerialOrderAndKey()
{
    const QList<FieldDef> fields = OpenModuleFields(env.book(), QStringLiteral("SQLClientTest"));
    QCOMPARE(fields.size(), 2);
    // ClientNo has serial 1 so it comes first; ClientName has serial 2, which gives width 20.
    QCOMPARE(fields[0].fieldName, QStringLiteral("ClientNo"));
    QVERIFY(fields[0].key);
    QCOMPARE(fields[1].fieldName, QStringLiteral("ClientName"));
    QCOMPARE(fields[1].caption, QStringLiteral("ClientName caption"));
    QCOMPARE(fields[1].width, 20);
    // No read-only column is written, so readOnly reads false.
    QVERIFY(fields[1].visible && !fields[1].key && !fields[1].readOnly);
    QCOMPARE(fields[1].clientCaption, QStringLiteral("客户"));
    QCOMPARE(fields[1].clientWidth, 80);
    QCOMPARE(GetModuleKeyField(env.book(), QStringLiteral("SQLClientTest")),
             QStringLiteral("ClientNo"));
    // A statement whose fields carry no key flag is refused.
    QCOMPARE(refusalOf([&] { GetModuleKeyField(env.book(), QStringLiteral("SQLNoKey")); }),
             Refused::NoModuleKey);
}

void TestModuleSql::databaseFailurePropagates()
{
    ForgetModuleDictionary(env.book()); // so that the lookup reads the book
    // The drop runs inside a transaction so it can be undone.
    Transaction t(env.book());
    env.book().exec(QStringLiteral("DROP TABLE XTSqlField"));
    // With the table gone, the lookup reports the database error itself rather than a refusal or
    // an empty name.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             GetModuleKeyField(env.book(), QStringLiteral("SQLClientTest")));
    t.rollback();
    // Rollback restores XTSqlField, so the same lookup succeeds again.
    QCOMPARE(GetModuleKeyField(env.book(), QStringLiteral("SQLClientTest")),
             QStringLiteral("ClientNo"));
}

void TestModuleSql::moduleNames()
{
    Connection& c = env.book();
    c.exec(QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES (?, ?, 1)"),
           {QStringLiteral("frmQuote'Test"), QStringLiteral("引号 test")});
    // The quoted module number is matched as a value.
    QCOMPARE(GetModuleName(env.book(), QStringLiteral("frmQuote'Test")),
             QStringLiteral("引号 test"));
    // An unknown module gives an empty name, not an error.
    QVERIFY(GetModuleName(env.book(), QStringLiteral("frmUnknown")).isEmpty());
}

QTEST_GUILESS_MAIN(TestModuleSql)
#include "tst_modulesql.moc"
