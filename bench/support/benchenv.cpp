/*
 * Sets up the database the benchmarks run against and gives them small shared helpers.
 * Command-line options and environment variables resolve to a ServerAddress, either a PostgreSQL
 * host or the embedded SQLite ".". BenchEnv then points the process at a temporary home, ensures
 * the catalogue and saves the server settings. createBook makes and registers books that BenchEnv
 * drops again on destruction for PostgreSQL, and TwinBooks makes two such books and logs the
 * administrator into each. BoundStatement prepares SQL once and binds each run's values, turning
 * Decimal and, for SQLite, dates into text; the rest formats timings and rates.
 */
#include "support/benchenv.h"

#include "shell/menutree.h"
#include <algorithm>

#include "book/session.h"

#include "base/decimal.h"
#include "book/accountbook.h"
#include "book/catalog.h"
#include "shell/login.h"
#include "shell/serverconfig.h"
#include "sql/connection.h"
#include "sql/dberror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlError>
#include <QThread>
#include <exception>
#include <stdexcept>

void addServerOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("engine"),
         QStringLiteral("sqlite, or postgres for the server of scripts/with-postgres.sh "
                        "(default: $ORVEK_BENCH_ENGINE)."),
         QStringLiteral("name")});
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("A PostgreSQL server of your own, host[:port]."),
                      QStringLiteral("address")});
    parser.addOption({QStringLiteral("login"), QStringLiteral("The PostgreSQL login for --server."),
                      QStringLiteral("user")});
}

std::optional<ServerAddress> serverFromOptions(const QCommandLineParser& parser)
{
    QString engine = parser.value(QStringLiteral("engine")).toLower();
    // --server takes precedence over --engine and the environment, so --engine postgres with
    // --server is accepted and only the contradictory --engine sqlite is refused.
    if (parser.isSet(QStringLiteral("server"))) {
        if (engine == u"sqlite")
            throw std::runtime_error(
                "--server names a PostgreSQL server; leave out --engine sqlite");
        ServerAddress address;
        address.server = parser.value(QStringLiteral("server"));
        address.login = parser.value(QStringLiteral("login"));
        // The address's own engine() decides the kind, so a --server value that it does not read
        // as PostgreSQL is refused here rather than failing at connect time.
        if (address.engine() != Engine::Postgres)
            throw std::runtime_error("--server needs a host name, for example localhost:5432");
        return address;
    }
    // Precedence is --engine, then the environment variable; with neither set the result is
    // nullopt and the caller chooses its own default.
    if (engine.isEmpty())
        engine = qEnvironmentVariable("ORVEK_BENCH_ENGINE").toLower();
    if (engine.isEmpty())
        return std::nullopt;
    ServerAddress address;
    if (engine == u"sqlite") {
        address.server = QStringLiteral(".");
        return address;
    }
    if (engine != u"postgres")
        throw std::runtime_error("the engine is sqlite or postgres");
    const QString host = qEnvironmentVariable("ORVEK_TEST_PG_HOST");
    if (host.isEmpty())
        throw std::runtime_error("the postgres engine needs a server: run under "
                                 "scripts/with-postgres.sh, or give --server");
    address.server = host + u':' + qEnvironmentVariable("ORVEK_TEST_PG_PORT");
    address.login = qEnvironmentVariable("ORVEK_TEST_PG_USER");
    return address;
}

ServerAddress serverOrEmbedded(const QCommandLineParser& parser)
{
    ServerAddress embedded;
    embedded.server = QStringLiteral(".");
    // For example, no --engine, no --server and no environment variable give the embedded "."
    // address.
    return serverFromOptions(parser).value_or(embedded);
}

QString engineName(Engine engine)
{
    // Any engine other than Sqlite is reported as "postgres".
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

void addValueOption(QCommandLineParser& parser, const char* name, const char* help,
                    const char* valueName, const char* fallback)
{
    parser.addOption({QLatin1String(name), QLatin1String(help), QLatin1String(valueName),
                      QLatin1String(fallback)});
}

int numberOption(const QCommandLineParser& parser, const QString& name, int minimum)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // Text that is not a number fails the toInt check, and so does a value below minimum: "--teams
    // 0" with minimum 1 throws "--teams takes a number of at least 1".
    if (!ok || value < minimum)
        throw std::runtime_error(QStringLiteral("--%1 takes a number of at least %2")
                                     .arg(name)
                                     .arg(minimum)
                                     .toStdString());
    return value;
}

BenchEnv::BenchEnv(const ServerAddress& address) : m_address(address)
{
    if (!m_home.isValid())
        throw std::runtime_error("no temporary folder for the benchmark's home");
    // This is set before the catalogue and configuration calls below, so the process environment
    // already names the temporary folder when they run.
    qputenv("ORVEK_HOME", m_home.path().toLocal8Bit());
    // The process id in the tag keeps book and catalogue names apart when several runs share one
    // PostgreSQL server.
    m_tag = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
    if (m_address.engine() == Engine::Postgres)
        qputenv("ORVEK_CATALOG_DB", ("msdb_" + m_tag).toLatin1());
    Catalog::ensure(m_address);
    QString error;
    if (!ServerConfig::save(m_address, &error))
        throw std::runtime_error(error.toStdString());
}

BenchEnv::~BenchEnv()
{
    if (m_address.engine() != Engine::Postgres)
        return; // the home folder goes with its books
    // Each book's failure is logged and skipped, so the remaining books and the catalogue are
    // still dropped and the destructor does not throw.
    for (const QString& book : m_books) {
        try {
            if (AccountBook::exists(m_address, book))
                AccountBook::drop(m_address, book);
        } catch (const std::exception& e) {
            qWarning("could not drop %s: %s", qPrintable(book), e.what());
        }
    }
    Connection server(QStringLiteral("bench-cleanup"));
    // This connects to the "postgres" database, because PostgreSQL cannot drop the database a
    // connection is currently using.
    if (server.open(m_address, QStringLiteral("postgres"))) {
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + catalogDatabaseName());
        } catch (const DbError& e) {
            qWarning("could not drop the catalogue: %s", qPrintable(e.message()));
        }
    }
}

QString BenchEnv::createBook(const QString& base, AccountBook::BookTemplate bookTemplate)
{
    // On SQLite the name stays as given. A leftover book of the same name is dropped first, so a
    // rerun starts from an empty book.
    const QString name = m_address.engine() == Engine::Postgres ? base + u'_' + m_tag : base;
    if (AccountBook::exists(m_address, name))
        AccountBook::drop(m_address, name);
    AccountBook::create(m_address, name, ProgramModules(), {}, bookTemplate);
    m_books << name;
    Connection catalog(QStringLiteral("bench-catalog"));
    catalog.openOrThrow(m_address, QStringLiteral("MSDB"));
    // The account is registered under the base name as its display name and the possibly tagged
    // name as its database.
    const int accountNo = Catalog::registerAccount(catalog, base, name, {});
    Catalog::setOrgDptNo(catalog, accountNo, QStringLiteral("1111"));
    return name;
}

void loginAsAdministrator(Session& session, const ServerAddress& address, const QString& dbName)
{
    std::optional<Catalog::Account> account;
    {
        // Connection names are process-wide: each thread's login reads the catalogue on its own.
        Connection catalog(
            QStringLiteral("bench-login-%1").arg(quintptr(QThread::currentThreadId())));
        catalog.openOrThrow(address, QStringLiteral("MSDB"));
        account = Catalog::findByDbName(catalog, dbName);
    }
    if (!account)
        throw std::runtime_error("the book " + dbName.toStdString() + " is not in the catalogue");
    session.conn.openOrThrow(address, dbName);
    // The settings are reset before GetAccountSet fills them, so nothing from an earlier login on
    // this session remains.
    session.book = BookSettings();
    Login::GetAccountSet(*account, session.book);
    session.user = SessionUser{QLatin1String(AccountBook::AdminUserNo),
                               QLatin1String(AccountBook::AdminUserCode),
                               QLatin1String(AccountBook::AdminUserName)};
}

BoundStatement::BoundStatement(Connection& conn, const QString& sql)
    : m_engine(conn.engine()), m_sql(sql), m_query(conn.database())
{
    // With high precision, numeric columns come back as strings instead of doubles, so
    // Decimal::fromVariant reads them without rounding.
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_query.prepare(sql))
        throw DbError::fromSqlError(m_query.lastError(), m_engine, sql);
}

QSqlQuery& BoundStatement::run(const QVariantList& values)
{
    const bool sqlite = m_engine == Engine::Sqlite;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        QVariant bound = v;
        // Decimal values are always bound as text. On SQLite only, non-null dates become ISO text
        // and date-times become "yyyy-MM-dd HH:mm:ss", while null values pass through unchanged.
        if (v.userType() == qMetaTypeId<Decimal>())
            bound = v.value<Decimal>().toString();
        else if (sqlite && v.typeId() == QMetaType::QDate && !v.isNull())
            bound = v.toDate().toString(Qt::ISODate);
        else if (sqlite && v.typeId() == QMetaType::QDateTime && !v.isNull())
            bound = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Values bind by position, value i to the i-th "?". Because the prepared query is reused,
        // each run rebinds every placeholder.
        m_query.bindValue(i, bound);
    }
    if (!m_query.exec())
        throw DbError::fromSqlError(m_query.lastError(), m_engine, m_sql);
    // The query is returned so callers can read rows or close it, as in
    // lock.run({goods}).finish().
    return m_query;
}

QStringList FirstColumn(Connection& conn, const QString& sql)
{
    QStringList out;
    SqlRows q = conn.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString seconds(qint64 elapsedNs)
{
    return QString::number(double(elapsedNs) / 1e9, 'f', 2) + QStringLiteral(" s");
}

QString milliseconds(qint64 elapsedNs, int decimals)
{
    return QString::number(double(elapsedNs) / 1e6, 'f', decimals) + QStringLiteral(" ms");
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    // This takes the upper middle: for 4 sorted values it returns index 2, the larger of the two
    // middle ones. An empty list gives 0.
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QString perSecond(qint64 count, qint64 elapsedNs)
{
    // For example, 500 rows in 250 000 000 ns gives "2000.0". A zero or negative time gives "-"
    // instead of dividing.
    return elapsedNs > 0 ? QString::number(double(count) * 1e9 / double(elapsedNs), 'f', 1)
                         : QStringLiteral("-");
}

TwinBooks::TwinBooks(BenchEnv& env, const QString& prefix)
{
    // Both books come from one prefix, e.g. "benchcheck_service" and "benchcheck_floor", and each
    // gets its own administrator session.
    const QString serviceBook = env.createBook(prefix + QStringLiteral("_service"));
    const QString floorBook = env.createBook(prefix + QStringLiteral("_floor"));
    loginAsAdministrator(service, env.address(), serviceBook);
    loginAsAdministrator(floor, env.address(), floorBook);
}
