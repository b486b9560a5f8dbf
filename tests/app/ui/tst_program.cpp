#include "shell/defaultbook.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QProcess>
#include <QtTest>

// Starts the real program offscreen: it must come up, make its catalogue and
// default account book, and wait at the account dialog without failing.
class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsAndWaitsAtTheAccountDialog();
};

void TestProgram::startsAndWaitsAtTheAccountDialog()
{
    TestEnv env;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVEK_BINARY), {});
    QVERIFY(program.waitForStarted());

    Connection catalog(QStringLiteral("cat"));
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    bool made = false;
    for (int i = 0; i < 200 && !made && program.state() == QProcess::Running; ++i) {
        QTest::qWait(100);
        made = Catalog::findByDbName(catalog, DefaultBook::dbName()).has_value();
    }
    QVERIFY2(made, program.readAll().constData());
    QTest::qWait(300);
    QCOMPARE(program.state(), QProcess::Running); // the account dialog is waiting
    program.kill();
    program.waitForFinished();
    QVERIFY(AccountBook::exists(env.address(), DefaultBook::dbName()));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
