/*
 * Tests the organisation record. CheckOrgan validates the four-digit organisation code and the
 * other fields. SaveOrgan writes JBOrgan and also puts the code into the session's book context
 * and into the catalogue's AccountInfo row for this book. The fixture opens a second connection to
 * the catalogue database once, and before each test logs in again and sets the session's account
 * number from the catalogue, so both places can be read back. The tests also check that a refused
 * save changes neither place and that the code is locked once base data exist.
 */
#include "basedata/organ.h"
#include "basedata/partners.h"
#include "book/catalog.h"
#include "sql/connection.h"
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
    void anOverlongFieldIsRefused();
    void codeFixedOnceDataExist();

private:
    // Builds a record that is complete apart from the code under test, so any refusal comes from
    // the code alone.
    OrganInfo organ(const QString& code) const;
    QString catalogued();

    TestEnv env;
    QString book;
    // A separate named connection to the catalogue, opened once in initTestCase and kept for every
    // test.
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
    // The book must already be listed in the catalogue, since the lookup result is dereferenced;
    // the account number ties the session to the row catalogued() reads.
    env.session().book.intAccountNo = Catalog::findByDbName(catalog, book)->accountNo;
    // With no clients, BaseDataInUse starts false and the next client key ends in 000001.
    env.book().exec(QStringLiteral("DELETE FROM JBClient"));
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

// The OrgDptNo that the catalogue holds for the session's account, which is where SaveOrgan
// records the code.
QString TestOrgan::catalogued()
{
    return catalog
        .scalar(QStringLiteral("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo = ?"),
                {env.session().book.intAccountNo})
        .toString();
}

// An empty message means the code is valid: 1000 and 1999 pass, 2000 and 9999 are over the limit,
// and a leading zero, a wrong length, non-digits and an empty code each have their own exact text.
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
    // A refused code must give SaveOrgan the same message as CheckOrgan; valid codes are not saved
    // here, so later tests do not depend on them.
    if (!message.isEmpty())
        QCOMPARE(SaveOrgan(env.session(), catalog, organ(code)).message, message);
}

void TestOrgan::savingChangesCatalogueAndContext()
{
    OrganInfo missing = organ(QStringLiteral("1234"));
    missing.organName.clear();
    QCOMPARE(CheckOrgan(missing).message,
             QStringLiteral("The Name of the company can not be empty!"));
    missing.organNo.clear();
    // With both number and name empty, the field reported is OrganNo, so the number is checked
    // before the name.
    QCOMPARE(CheckOrgan(missing).field, QStringLiteral("OrganNo"));

    const OrganSaveResult saved = SaveOrgan(env.session(), catalog, organ(QStringLiteral("1234")));
    QVERIFY2(saved.ok, qPrintable(saved.message));
    // A successful save updates the logged-in session's context too, not only the tables.
    QCOMPARE(env.session().book.strOrgDptNo, QStringLiteral("1234"));
    QCOMPARE(catalogued(), QStringLiteral("1234"));
    const std::optional<OrganInfo> stored = LoadOrgan(env.book());
    QVERIFY(stored);
    QCOMPARE(stored->organCode, QStringLiteral("1234"));
    QCOMPARE(stored->telephone, QStringLiteral("020 7946 0000"));
    // Saving keeps a single JBOrgan row.
    QCOMPARE(env.book().scalar(QStringLiteral("SELECT COUNT(*) FROM JBOrgan")).toInt(), 1);

    // New keys carry the new code.
    const SaveResult client = SaveMasterRecord(
        env.session(), ClientTable(), {}, {{QStringLiteral("ClientName"), QStringLiteral("A")}});
    // The new client's key is the organisation code just saved followed by a six-digit sequence,
    // the first since init cleared JBClient.
    QCOMPARE(client.key, QStringLiteral("1234000001"));
}

void TestOrgan::anOverlongFieldIsRefused()
{
    // A stored code of 1234 first, so the refused save below can be shown to leave it.
    QVERIFY(SaveOrgan(env.session(), catalog, organ(QStringLiteral("1234"))).ok);
    OrganInfo info = organ(QStringLiteral("1300"));
    // 201 characters, one over the 200 that the message allows for Memo.
    info.memo = QString(201, u'm');
    const OrganSaveResult refused = SaveOrgan(env.session(), catalog, info);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QStringLiteral("Saving has failed: The text for Memo is too long "
                                             "(at most 200 characters)."));
    // The new code 1300 came with the overlong memo, and it was kept neither in the book nor in
    // the catalogue.
    QCOMPARE(LoadOrgan(env.book())->organCode, QStringLiteral("1234"));
    QCOMPARE(catalogued(), QStringLiteral("1234"));
}

void TestOrgan::codeFixedOnceDataExist()
{
    QVERIFY(SaveOrgan(env.session(), catalog, organ(QStringLiteral("1500"))).ok);
    // Only the organisation record exists so far, which does not count as base data in use.
    QVERIFY(!BaseDataInUse(env.book()));
    QVERIFY(SaveMasterRecord(env.session(), ClientTable(), {},
                             {{QStringLiteral("ClientName"), QStringLiteral("A")}})
                .ok);
    QVERIFY(BaseDataInUse(env.book()));

    const OrganSaveResult refused =
        SaveOrgan(env.session(), catalog, organ(QStringLiteral("1600")));
    QVERIFY(!refused.ok);
    // Once a client exists, changing the code is refused on OrganCode, and the session and
    // catalogue keep 1500.
    QCOMPARE(refused.field, QStringLiteral("OrganCode"));
    QCOMPARE(env.session().book.strOrgDptNo, QStringLiteral("1500"));
    QCOMPARE(catalogued(), QStringLiteral("1500"));

    // The other details may still change.
    OrganInfo renamed = organ(QStringLiteral("1500"));
    renamed.organName = QStringLiteral("Harbour Office Supplies Ltd");
    // Keeping the code 1500 while changing the name is still allowed.
    QVERIFY(SaveOrgan(env.session(), catalog, renamed).ok);
    QCOMPARE(LoadOrgan(env.book())->organName, renamed.organName);
}

QTEST_GUILESS_MAIN(TestOrgan)
#include "tst_organ.moc"
