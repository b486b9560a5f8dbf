#include "printing/defaulttemplates.h"
#include "printing/templatestore.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QtTest>

class TestTemplateStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void defaultTemplateOncePerModule();
    void loadRefusesMissingAndForeignRows();

private:
    TestEnv m_env;
};

void TestTemplateStore::initTestCase()
{
    m_env.loginAsAdmin(m_env.createBook());
}

void TestTemplateStore::defaultTemplateOncePerModule()
{
    Connection& conn = m_env.book();
    const ReportTemplate tpl = DefaultListTemplate(
        QStringLiteral("Goods"), {{QStringLiteral("GoodsCode"), QStringLiteral("Code"), 80}});
    const QString module = QStringLiteral("frmStoreTest");
    QVERIFY(EnsureDefaultTemplate(conn, module, QStringLiteral("Default"), tpl));
    QVERIFY(!EnsureDefaultTemplate(conn, module, QStringLiteral("Default"), tpl));
    const QList<StoredTemplate> stored = ListTemplates(conn, module);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].reportName, QStringLiteral("Default"));
    QVERIFY(stored[0].isDefault);
    QVERIFY(LoadTemplate(conn, stored[0].reportNo) == tpl);

    // The menu's order is the numbers' (kept as text), whatever quotes the module holds.
    const QString quoted = QStringLiteral("frmQuote'Test");
    for (const char* no : {"10", "9", "11"})
        conn.exec(QStringLiteral(
                      "INSERT INTO XTReport (ReportNo, ModuleNo, ReportName) VALUES (?, ?, ?)"),
                  {QLatin1String(no), quoted, QString(u'R' + QLatin1String(no))});
    QStringList menu;
    for (const StoredTemplate& r : ListTemplates(conn, quoted))
        menu << r.reportNo + u'=' + r.reportName;
    QCOMPARE(menu, (QStringList{"9=R9", "10=R10", "11=R11"}));

    // Numbers follow the greatest, whatever module holds it.
    const QString next =
        InsertTemplate(conn, QStringLiteral("frmOther"), QStringLiteral("Mine"), tpl);
    QCOMPARE(next, QStringLiteral("12"));
    QVERIFY(!ListTemplates(conn, QStringLiteral("frmOther"))[0].isDefault);
    // A failed outer transaction leaves no default behind.
    {
        Transaction t(conn);
        QVERIFY(EnsureDefaultTemplate(conn, QStringLiteral("frmRolledBack"),
                                      QStringLiteral("Default"), tpl));
    }
    QVERIFY(ListTemplates(conn, QStringLiteral("frmRolledBack")).isEmpty());
}

void TestTemplateStore::loadRefusesMissingAndForeignRows()
{
    Connection& conn = m_env.book();
    QVERIFY_THROWS_EXCEPTION(TemplateFormatError, LoadTemplate(conn, QStringLiteral("999999")));
    conn.exec(QStringLiteral("INSERT INTO XTReport (ReportNo, ModuleNo, ReportName, Report) "
                             "VALUES ('777', 'frmOld', 'Old', ?)"),
              {QByteArray("\x17\x00\x01binary", 9)});
    try {
        LoadTemplate(conn, QStringLiteral("777"));
        QFAIL("a foreign template was read");
    } catch (const TemplateFormatError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("another report program")),
                 e.what());
    }
}

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
