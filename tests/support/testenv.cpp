/*
 * Builds a throwaway environment for one test program. The constructor points the program's home
 * at a temporary folder, tags database names with a per-process tag, and prepares the catalogue
 * and the settings file. createBook and loginAsAdmin then make and open books through the same
 * address. m_books collects every database to drop; the destructor closes the connections it knows
 * of and, on the server engine, drops each listed book and the catalogue.
 */
#include "support/testenv.h"

#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/menutree.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QtTest>
#include <stdexcept>

TestEnv::TestEnv()
{
    qputenv("ORVEK_HOME", m_home.path().toLocal8Bit());
    // The process id joined with a random number below 100000, e.g. "4312_815", so two test
    // programs on one server pick different database names.
    m_tag = QStringLiteral("%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->bounded(100000));
    const QByteArray engine = qgetenv("ORVEK_TEST_ENGINE");
    if (engine == "postgres") {
        const QString host = qEnvironmentVariable("ORVEK_TEST_PG_HOST");
        if (host.isEmpty())
            qFatal("ORVEK_TEST_ENGINE=postgres needs a server: run the tests through "
                   "scripts/with-postgres.sh (make test)");
        m_address.server = host + u':' + qEnvironmentVariable("ORVEK_TEST_PG_PORT");
        m_address.login = qEnvironmentVariable("ORVEK_TEST_PG_USER");
        qputenv("ORVEK_CATALOG_DB", ("msdb_" + m_tag).toLatin1());
        qputenv("ORVEK_DEFAULT_DB", ("zudem9_" + m_tag).toLatin1());
        // Listed without knowing whether a test creates it; the destructor skips names
        // AccountBook::exists does not find.
        m_books << QStringLiteral("zudem9_") + m_tag; // in case a test makes the default book
    } else {
        m_address.server = QStringLiteral(".");
    }
    Catalog::ensure(m_address);
    if (!ServerConfig::save(m_address))
        qFatal("cannot write the settings file");
}

TestEnv::~TestEnv()
{
    // Closed first, since a database server will not drop a database that still has open sessions.
    m_connection.close();
    if (m_loggedIn)
        m_loggedIn->conn.close();
    if (!isPostgres())
        return;
    for (const QString& book : m_books) {
        if (!AccountBook::exists(m_address, book))
            continue;
        try {
            AccountBook::drop(m_address, book);
        } catch (const std::exception& e) {
            qWarning("could not drop %s: %s", qPrintable(book), e.what());
        }
    }
    Connection server(QStringLiteral("testenv-cleanup"));
    if (server.open(m_address, QStringLiteral("postgres")))
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + catalogDatabaseName());
}

QString TestEnv::uniqueDbName(const QString& base)
{
    return isPostgres() ? base + u'_' + m_tag : base;
}

QString TestEnv::createBook(const QString& base, const QString& adminPassword)
{
    const QString name = uniqueDbName(base);
    AccountBook::create(m_address, name, ProgramModules(), adminPassword);
    m_books << name;
    Connection catalog(QStringLiteral("testenv-catalog"));
    if (!catalog.open(m_address, QStringLiteral("MSDB")))
        throw std::runtime_error("catalogue does not open");
    // The catalogue entry keeps the untagged base name, while the database itself uses the tagged
    // one.
    Catalog::registerAccount(catalog, base, name, {});
    return name;
}

Session& TestEnv::sessionAs(const QString& userNo)
{
    SqlRows q = m_connection.exec(
        QStringLiteral("SELECT UserCode, UserName FROM JBUser WHERE UserNo = ?"), {userNo});
    if (!q.next())
        throw std::runtime_error("no operator " + userNo.toStdString());
    // A deque keeps earlier sessions at their addresses when more are added, so the references
    // handed out stay valid.
    return m_otherSessions.emplace_back(
        m_connection, m_session.book,
        SessionUser{userNo, q.value(0).toString(), q.value(1).toString()});
}

bool TestEnv::open(Connection& conn, const QString& dbName)
{
    QString error;
    const bool ok = conn.open(m_address, dbName, 35, &error);
    if (!ok)
        qWarning("open %s failed: %s", qPrintable(dbName), qPrintable(error));
    return ok;
}

Session& TestEnv::loginAsAdmin(const QString& dbName, Session* into)
{
    Session& s = into ? *into : m_session;
    if (!open(s.conn, dbName))
        throw std::runtime_error("account book does not open");
    s.book = BookSettings();
    s.book.strDBName = dbName;
    s.book.strOrgDptNo = QStringLiteral("1111");
    s.user = SessionUser{QLatin1String(AccountBook::AdminUserNo),
                         QLatin1String(AccountBook::AdminUserCode),
                         QLatin1String(AccountBook::AdminUserName)};
    // Remembered so that the destructor also closes a session passed in by a window test.
    m_loggedIn = &s;
    return s;
}
