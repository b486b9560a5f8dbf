#include "common/modulesql.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QtTest>

class TestModuleSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statementWithBoundCondition();
    void missingStatementIsReported();
    void statementNeedsExactlyOneSlot();
    void fieldsInSerialOrderAndKey();
    void databaseFailureIsReported();
    void namesAndTemplates();

private:
    void addStatement(const QString& no, const QString& sql);
    void addField(const QString& no, int serial, const QString& name, bool key);

    TestEnv env;
    QString book;
};

void TestModuleSql::addStatement(const QString& no, const QString& sql)
{
    mainConnection().exec(
        QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES (?, ?, ?)"),
        {no, no, sql});
}

void TestModuleSql::addField(const QString& no, int serial, const QString& name, bool key)
{
    mainConnection().exec(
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
    addField(QStringLiteral("SQLClientTest"), 2, QStringLiteral("ClientName"), false);
    addField(QStringLiteral("SQLClientTest"), 1, QStringLiteral("ClientNo"), true);
    addStatement(QStringLiteral("SQLNoKey"),
                 QStringLiteral("SELECT ClientNo FROM JBClient WHERE %s"));
    addField(QStringLiteral("SQLNoKey"), 1, QStringLiteral("ClientNo"), false);
    addStatement(QStringLiteral("SQLTwoSlots"),
                 QStringLiteral("SELECT 1 FROM JBClient WHERE %s AND %s"));
    for (const char* name : {"O'Brien", "Plain"})
        mainConnection().exec(
            QStringLiteral(
                "INSERT INTO JBClient (ClientNo, ClientCode, ClientName) VALUES (?, ?, ?)"),
            {QLatin1String(name), QLatin1String(name), QLatin1String(name)});
}

void TestModuleSql::statementWithBoundCondition()
{
    MessageRecorder messages;
    const ModuleStatement st = GetModuleSql(QStringLiteral("SQLClientTest"),
                                            {QStringLiteral("ClientName = ? OR ClientNo = ?"),
                                             {QStringLiteral("O'Brien"), QStringLiteral("Plain")}});
    QVERIFY(!st.sql.contains(QStringLiteral("%s")));
    QVERIFY(st.sql.contains(QStringLiteral("(ClientName = ? OR ClientNo = ?)")));
    QSqlQuery q = mainConnection().exec(st.sql, st.binds);
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, (QStringList{"O'Brien", "Plain"}));
    // An empty condition selects every row.
    const ModuleStatement everything =
        GetModuleSql(QStringLiteral("SQLClientTest"), SqlCondition());
    QCOMPARE(mainConnection().exec(everything.sql, everything.binds).next(), true);
    QVERIFY(messages.boxes.isEmpty());
}

void TestModuleSql::missingStatementIsReported()
{
    MessageRecorder messages;
    QVERIFY(GetModuleSql(QStringLiteral("SQLNothing")).isEmpty());
    QVERIFY(GetModuleSql(QStringLiteral("SQLNothing"), SqlCondition::all()).isEmpty());
    QVERIFY(OpenModuleFields(QStringLiteral("SQLNothing")).isEmpty());
    const QString text = QStringLiteral("Cannot find the SQl sentense of this module!");
    QCOMPARE(messages.texts(), (QStringList{text, text, text}));
    QCOMPARE(messages.boxes.first().kind, Messages::Kind::Error);
}

void TestModuleSql::statementNeedsExactlyOneSlot()
{
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             GetModuleSql(QStringLiteral("SQLTwoSlots"), SqlCondition::all()));
}

void TestModuleSql::fieldsInSerialOrderAndKey()
{
    MessageRecorder messages;
    const QList<FieldDef> fields = OpenModuleFields(QStringLiteral("SQLClientTest"));
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0].fieldName, QStringLiteral("ClientNo"));
    QVERIFY(fields[0].key);
    QCOMPARE(fields[1].fieldName, QStringLiteral("ClientName"));
    QCOMPARE(fields[1].caption, QStringLiteral("ClientName caption"));
    QCOMPARE(fields[1].width, 20);
    QVERIFY(fields[1].visible && !fields[1].key && !fields[1].readOnly);
    QCOMPARE(fields[1].clientCaption, QStringLiteral("客户"));
    QCOMPARE(fields[1].clientWidth, 80);
    QCOMPARE(GetModuleKeyField(QStringLiteral("SQLClientTest")), QStringLiteral("ClientNo"));
    QVERIFY(messages.boxes.isEmpty());
    QVERIFY(GetModuleKeyField(QStringLiteral("SQLNoKey")).isEmpty());
    QCOMPARE(messages.texts(), QStringList{"The SQl sentense of this module did not set key!"});
}

void TestModuleSql::databaseFailureIsReported()
{
    MessageRecorder messages;
    Transaction t(mainConnection());
    mainConnection().exec(QStringLiteral("DROP TABLE XTSqlField"));
    QVERIFY(GetModuleKeyField(QStringLiteral("SQLClientTest")).isEmpty());
    QCOMPARE(messages.texts(), QStringList{"Failed while saving-getting the database!"});
    t.rollback();
    QCOMPARE(GetModuleKeyField(QStringLiteral("SQLClientTest")), QStringLiteral("ClientNo"));
}

void TestModuleSql::namesAndTemplates()
{
    Connection& c = mainConnection();
    c.exec(QStringLiteral("INSERT INTO XTModule (ModuleNo, ModuleName, IsMain) VALUES (?, ?, 1)"),
           {QStringLiteral("frmQuote'Test"), QStringLiteral("引号 test")});
    QCOMPARE(GetModuleName(QStringLiteral("frmQuote'Test")), QStringLiteral("引号 test"));
    QVERIFY(GetModuleName(QStringLiteral("frmUnknown")).isEmpty());
    for (const char* no : {"10", "9", "11"})
        c.exec(QStringLiteral(
                   "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName) VALUES (?, ?, ?)"),
               {QLatin1String(no), QStringLiteral("frmQuote'Test"),
                QString(u'R' + QLatin1String(no))});
    c.exec(QStringLiteral(
        "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName) VALUES ('1', 'frmOther', 'x')"));
    QStringList menu;
    for (const ReportTemplateRef& r : ReportTemplates(QStringLiteral("frmQuote'Test")))
        menu << r.reportNo + u'=' + r.reportName;
    QCOMPARE(menu, (QStringList{"9=R9", "10=R10", "11=R11"}));
}

QTEST_GUILESS_MAIN(TestModuleSql)
#include "tst_modulesql.moc"
