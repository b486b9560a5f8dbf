#include "basedata/organ.h"
#include "basedata/partners.h"
#include "ui/framework/context.h"
#include "book/catalog.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "support/testenv.h"

#include <QtTest>

// The company information and its organisation code.
class TestOrgan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void codeRules_data();
    void codeRules();
    void savingChangesCatalogueAndContext();
    void codeFixedOnceDataExist();

private:
    OrganInfo organ(const QString& code) const;
    QString catalogued();

    TestEnv env;
    QString book;
    Connection catalog{QStringLiteral("catalog")};
};

void TestOrgan::initTestCase()
{
    book = env.createBook();
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
}

void TestOrgan::init()
{
    env.loginAsAdmin(book);
    ctx().intAccountNo = Catalog::findByDbName(catalog, book)->accountNo;
    mainConnection().exec(QStringLiteral("DELETE FROM JBClient"));
}

OrganInfo TestOrgan::organ(const QString& code) const
{
    OrganInfo info;
    info.organNo = QStringLiteral("001");
    info.organCode = code;
    info.organName = QStringLiteral("Harbour Office Supplies");
    info.telephone = QStringLiteral("020 7946 0000");
    return info;
}

QString TestOrgan::catalogued()
{
    return catalog
        .scalar(QStringLiteral("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo = ?"),
                {ctx().intAccountNo})
        .toString();
}

void TestOrgan::codeRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("1999") << "1999" << QString();
    QTest::newRow("1000") << "1000" << QString();
    QTest::newRow("2000") << "2000"
                          << "The Organ Id can not be greater than 1999!";
    QTest::newRow("9999") << "9999"
                          << "The Organ Id can not be greater than 1999!";
    QTest::newRow("0999") << "0999"
                          << "机构标志第一位数不能为0 ！";
    QTest::newRow("3 digits") << "199"
                              << "机构标志应为4位数！";
    QTest::newRow("5 digits") << "19999"
                              << "机构标志应为4位数！";
    QTest::newRow("not digits") << "1a23"
                                << "The Organ ID must be made of digits!";
    QTest::newRow("empty") << ""
                           << "The COrgan ID can not be empty!";
}

void TestOrgan::codeRules()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QCOMPARE(CheckOrgan(organ(code)).message, message);
    if (!message.isEmpty())
        QCOMPARE(SaveOrgan(mainConnection(), catalog, organ(code)).message, message);
}

void TestOrgan::savingChangesCatalogueAndContext()
{
    OrganInfo missing = organ(QStringLiteral("1234"));
    missing.organName.clear();
    QCOMPARE(CheckOrgan(missing).message,
             QStringLiteral("The Name of the company can not be empty!"));
    missing.organNo.clear();
    QCOMPARE(CheckOrgan(missing).field, QStringLiteral("OrganNo"));

    const OrganSaveResult saved =
        SaveOrgan(mainConnection(), catalog, organ(QStringLiteral("1234")));
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(ctx().strOrgDptNo, QStringLiteral("1234"));
    QCOMPARE(catalogued(), QStringLiteral("1234"));
    const std::optional<OrganInfo> stored = LoadOrgan(mainConnection());
    QVERIFY(stored);
    QCOMPARE(stored->organCode, QStringLiteral("1234"));
    QCOMPARE(stored->telephone, QStringLiteral("020 7946 0000"));
    QCOMPARE(mainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM JBOrgan")).toInt(), 1);

    // New keys carry the new code.
    const SaveResult client = SaveMasterRecord(
        mainConnection(), ClientTable(), {}, {{QStringLiteral("ClientName"), QStringLiteral("A")}});
    QCOMPARE(client.key, QStringLiteral("1234000001"));
}

void TestOrgan::codeFixedOnceDataExist()
{
    QVERIFY(SaveOrgan(mainConnection(), catalog, organ(QStringLiteral("1500"))).ok);
    QVERIFY(!BaseDataInUse(mainConnection()));
    QVERIFY(SaveMasterRecord(mainConnection(), ClientTable(), {},
                             {{QStringLiteral("ClientName"), QStringLiteral("A")}})
                .ok);
    QVERIFY(BaseDataInUse(mainConnection()));

    const OrganSaveResult refused =
        SaveOrgan(mainConnection(), catalog, organ(QStringLiteral("1600")));
    QVERIFY(!refused.ok);
    QCOMPARE(refused.field, QStringLiteral("OrganCode"));
    QCOMPARE(ctx().strOrgDptNo, QStringLiteral("1500"));
    QCOMPARE(catalogued(), QStringLiteral("1500"));

    // The other details may still change.
    OrganInfo renamed = organ(QStringLiteral("1500"));
    renamed.organName = QStringLiteral("Harbour Office Supplies Ltd");
    QVERIFY(SaveOrgan(mainConnection(), catalog, renamed).ok);
    QCOMPARE(LoadOrgan(mainConnection())->organName, renamed.organName);
}

QTEST_GUILESS_MAIN(TestOrgan)
#include "tst_organ.moc"
