#include "common/modulesql.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

// Every statement stored in a new account book runs on this engine and returns
// the columns its column rows name.
class TestStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyStoredStatementRuns();

private:
    TestEnv env;
};

void TestStatements::initTestCase()
{
    env.loginAsAdmin(env.createBook());
}

void TestStatements::everyStoredStatementRuns()
{
    Connection& c = env.book();
    static const QRegularExpression namedParameter(QStringLiteral("[^:]:[A-Za-z]"));
    SqlRows statements =
        c.exec(QStringLiteral("SELECT DataNo, DataSql FROM XTSqlData ORDER BY DataNo"));
    int checked = 0;
    while (statements.next()) {
        const QString dataNo = statements.value(0).toString();
        const QString sql = statements.value(1).toString();
        // Statements with named parameters have no slot; the query statements'
        // test runs them with their windows' parameters.
        if (sql.contains(namedParameter))
            continue;
        // List statements take their condition in one slot; document statements
        // get theirs appended.
        QVERIFY2(sql.count(QStringLiteral("%s")) <= 1, qPrintable(dataNo));
        const ModuleStatement filled =
            sql.contains(QStringLiteral("%s"))
                ? GetModuleSql(env.book(), dataNo, SqlCondition::all())
                : ModuleStatement{sql + QStringLiteral(" WHERE 1=2"), {}};
        SqlRows result = c.exec(filled.sql, filled.binds);
        const QSqlRecord record = result.record();
        int keys = 0;
        for (const FieldDef& field : OpenModuleFields(env.book(), dataNo)) {
            QVERIFY2(record.indexOf(field.fieldName) >= 0,
                     qPrintable(dataNo + u'.' + field.fieldName));
            keys += field.key ? 1 : 0;
        }
        QVERIFY2(keys <= 1, qPrintable(dataNo));
        ++checked;
    }
    QVERIFY(checked > 0);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
