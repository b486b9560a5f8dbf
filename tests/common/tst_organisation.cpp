/*
 * Checks that EnsureOrganCode settles an organisation code for the logged-in book and writes it
 * both to the session and to the catalog's AccountInfo row. initTestCase creates one book, logs in
 * as admin, opens a second connection on the catalog and finds the book's account number. init
 * then resets the session and the catalog value before every test, so each case starts from an
 * unknown code. The data-driven test covers an existing code and the two cases where a code has to
 * be created, and the last test shows that a code already in the session is left alone.
 */
#include "book/catalog.h"
#include "common/organisation.h"
#include "sql/connection.h"
#include "support/testenv.h"

#include <QtTest>
#include <memory>

class TestOrganisation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void takesOrCreatesTheCode_data();
    void takesOrCreatesTheCode();
    void keepsACodeAlreadyKnown();

private:
    QString catalogCode();

    // Owned here so that the book, the login and the catalog connection outlive every test
    // function.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Connection> m_catalog;
    int m_accountNo = 0;
};

void TestOrganisation::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    const QString book = m_env->createBook();
    m_env->loginAsAdmin(book);
    // Opened separately from the book so that the catalog table can be read back directly,
    // independently of the session.
    m_catalog = std::make_unique<Connection>(QStringLiteral("catalog"));
    QVERIFY(m_env->open(*m_catalog, QStringLiteral("MSDB")));
    const auto account = Catalog::findByDbName(*m_catalog, book);
    QVERIFY(account);
    m_accountNo = account->accountNo;
}

void TestOrganisation::init()
{
    // Each test starts with no code in the session and "none" in the catalog, so any other catalog
    // value proves that EnsureOrganCode wrote it.
    m_env->session().book.intAccountNo = m_accountNo;
    m_env->session().book.strOrgDptNo.clear();
    Catalog::setOrgDptNo(*m_catalog, m_accountNo, QStringLiteral("none"));
}

// Reads back what EnsureOrganCode stored in the catalog for this account; it is still "none" if
// nothing was written.
QString TestOrganisation::catalogCode()
{
    return m_catalog
        ->scalar(QStringLiteral("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo = ?"),
                 {m_accountNo})
        .toString();
}

void TestOrganisation::takesOrCreatesTheCode_data()
{
    QTest::addColumn<QString>("prepare"); // brings JBOrgan into the case's state
    QTest::addColumn<QString>("expected");
    QTest::newRow("code of the book") << "UPDATE JBOrgan SET OrganCode = '0011'"
                                      << "0011";
    // A missing row and a row whose code is NULL both end with the same created code, "1111".
    QTest::newRow("no organisation") << "DELETE FROM JBOrgan"
                                     << "1111";
    QTest::newRow("organisation without code") << "UPDATE JBOrgan SET OrganCode = NULL"
                                               << "1111";
}

void TestOrganisation::takesOrCreatesTheCode()
{
    QFETCH(QString, prepare);
    QFETCH(QString, expected);
    m_env->book().exec(prepare);

    EnsureOrganCode(m_env->session(), *m_catalog);

    QCOMPARE(m_env->session().book.strOrgDptNo, expected);
    QCOMPARE(catalogCode(), expected);
    // Whatever state the case started from, JBOrgan must end with exactly one row, OrganNo "001",
    // with the expected code and the seeded name, so the no-organisation case must also recreate
    // that row.
    SqlRows q =
        m_env->book().exec(QStringLiteral("SELECT OrganNo, OrganCode, OrganName FROM JBOrgan"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("001"));
    QCOMPARE(q.value(1).toString(), expected);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Orvek"));
    QVERIFY(!q.next());
}

void TestOrganisation::keepsACodeAlreadyKnown()
{
    // JBOrgan holds "0011", but the session already knows "0042": the session keeps "0042" and the
    // catalog stays at the "none" set by init, so nothing is written.
    m_env->book().exec(QStringLiteral("UPDATE JBOrgan SET OrganCode = '0011'"));
    m_env->session().book.strOrgDptNo = QStringLiteral("0042");
    EnsureOrganCode(m_env->session(), *m_catalog);
    QCOMPARE(m_env->session().book.strOrgDptNo, QStringLiteral("0042"));
    QCOMPARE(catalogCode(), QStringLiteral("none"));
}

QTEST_GUILESS_MAIN(TestOrganisation)
#include "tst_organisation.moc"
