#include "sql/connection.h"

#include "base/decimal.h"
#include "base/paths.h"
#include "sql/dberror.h"
#include "sql/dialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace
{

// Numbers the driver registrations, so two Connection objects never share one,
// whatever names their owners give them (and swap() exchanges registrations).
std::atomic<quint64> connectionsMade{0};

QString sqliteFile(const QString& database)
{
    const QString base = isCatalogName(database) ? QStringLiteral("msdb") : database.toLower();
    return Paths::dataFolder() + u'/' + base + QStringLiteral(".sqlite");
}

// The books and the catalogue hold the operators' password hashes, so their files
// (and SQLite's -wal and -shm beside them, which take the main file's mode) are
// the owner's only, whatever the umask. A missing catalogue is created so before
// SQLite makes it; files an older version left open to others are closed up.
void keepToOwner(const QString& file)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFile::exists(file)) {
        QFile create(file);
        create.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
        return; // when it failed, SQLite reports why the file does not open
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& path :
         QStringList{file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (QFile::exists(path) && (QFile::permissions(path) & others) &&
            !QFile::setPermissions(path, ownerOnly))
            qWarning("cannot make %s private to its owner", qPrintable(path));
}

void throwIfFailed(bool ok, const QSqlQuery& q, Engine engine, const QString& sql)
{
    if (!ok)
        throw DbError::fromSqlError(q.lastError(), engine, sql);
}

// Refuses a text that neither engine stores as given: PostgreSQL has no NUL in
// text, and a lone UTF-16 surrogate has no UTF-8 form (SQLite would swallow the
// character after it, PostgreSQL write "?" for it).
void checkStorable(const QString& text, const QString& sql)
{
    const char* what = nullptr;
    for (qsizetype i = 0; i < text.size() && !what; ++i) {
        const QChar c = text[i];
        if (c.isNull())
            what = QT_TRANSLATE_NOOP("Connection",
                                     "The text contains a character that can't be stored (NUL).");
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            what = QT_TRANSLATE_NOOP("Connection", "The text contains a character that can't be "
                                                   "stored (a lone UTF-16 surrogate).");
    }
    if (what)
        throw DbError(DbError::Kind::InvalidValue, QCoreApplication::translate("Connection", what),
                      sql);
}

} // namespace

Connection::Connection(const QString& connectionName)
    : m_connectionName(connectionName + u'#' + QString::number(++connectionsMade))
{
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

bool Connection::open(const ServerAddress& address, const QString& database, int timeoutSeconds,
                      QString* error)
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_address = address;
    m_database = isCatalogName(database) ? QStringLiteral("MSDB") : database;
    m_transactionDepth = 0;

    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    if (!isCatalogName(database) && !isValidDatabaseName(database))
        return fail(QStringLiteral("Invalid database name: %1").arg(database));

    QSqlDatabase db;
    if (address.engine() == Engine::Sqlite) {
        const QString file = sqliteFile(database);
        if (!isCatalogName(database) && !QFile::exists(file))
            return fail(QStringLiteral("The account book %1 does not exist.").arg(database));
        keepToOwner(file);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeoutSeconds * 1000));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(address.host());
        db.setPort(address.port());
        db.setUserName(address.login);
        db.setPassword(address.password);
        db.setDatabaseName(isCatalogName(database) ? catalogDatabaseName() : database.toLower());
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(timeoutSeconds));
        if (address.password.isEmpty() && QFile::exists(Paths::pgPassFile()))
            qputenv("PGPASSFILE", Paths::pgPassFile().toLocal8Bit());
    }
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        return fail(db.lastError().text());
    try {
        if (address.engine() == Engine::Sqlite) {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            // Each commit reaches the disk before it returns: a saved or audited
            // document survives a power cut (NORMAL may lose the last commits).
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
            // What a savepoint must be able to undo, and temporary tables, stay in
            // memory: nothing of it is needed after a crash.
            exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        } else {
            exec(QStringLiteral("SET client_min_messages TO WARNING"));
            // Kept statements are planned for the values and the table sizes of each
            // run: a plan kept from when a table was small (a new book, just after an
            // import) would go on scanning it whole as it grows. Planning costs tens of
            // microseconds; keeping the statement still saves two round trips.
            exec(QStringLiteral("SET plan_cache_mode TO force_custom_plan"));
        }
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return true;
}

void Connection::openOrThrow(const ServerAddress& address, const QString& database,
                             int timeoutSeconds)
{
    QString error;
    if (!open(address, database, timeoutSeconds, &error))
        throw std::runtime_error(error.toStdString());
}

void Connection::close()
{
    forgetCached(); // its statements are released while the driver is still open
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    m_transactionDepth = 0;
}

void Connection::forgetCached()
{
    m_derived.clear();
    forgetStatements();
}

void Connection::forgetStatements()
{
    // A statement being read stays with its SqlRows and is dropped after it.
    m_prepared.clear();
    m_preparedCount = 0;
}

int Connection::preparedStatementCount() const
{
    return m_preparedCount;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

void Connection::swap(Connection& other)
{
    std::swap(m_connectionName, other.m_connectionName);
    std::swap(m_address, other.m_address);
    std::swap(m_database, other.m_database);
    std::swap(m_transactionDepth, other.m_transactionDepth);
    std::swap(m_transactionTime, other.m_transactionTime);
    std::swap(m_derived, other.m_derived);
    std::swap(m_prepared, other.m_prepared);
    std::swap(m_preparedCount, other.m_preparedCount);
}

const Dialect& Connection::dialect() const
{
    return Dialect::of(engine());
}

bool Connection::isCatalog() const
{
    return isCatalogName(m_database);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QVariant Connection::bindable(const QVariant& value, const QString& sql) const
{
    if (value.typeId() == QMetaType::QString)
        checkStorable(value.toString(), sql);
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.isNull() ? QVariant(QMetaType::fromType<int>())
                              : QVariant(int(value.toBool()));
    case QMetaType::QDateTime:
        if (engine() == Engine::Sqlite && !value.isNull())
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::QDate:
        if (engine() == Engine::Sqlite && !value.isNull())
            return value.toDate().toString(Qt::ISODate);
        break;
    default:
        break;
    }
    return value;
}

std::shared_ptr<PreparedStatement> Connection::newStatement() const
{
    auto statement = std::make_shared<PreparedStatement>();
    statement->query = QSqlQuery(database());
    // The PostgreSQL driver streams a forward-only result and drops what is left
    // of it when the connection runs another statement; taking the whole result
    // lets a caller run statements while it reads. SQLite steps each statement
    // on its own.
    statement->query.setForwardOnly(engine() == Engine::Sqlite);
    statement->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    statement->inUse = true;
    return statement;
}

std::shared_ptr<PreparedStatement> Connection::preparedFor(const QString& sql)
{
    QList<std::shared_ptr<PreparedStatement>>& kept = m_prepared[sql];
    for (const std::shared_ptr<PreparedStatement>& statement : kept)
        if (!statement->inUse) {
            statement->inUse = true;
            return statement;
        }
    std::shared_ptr<PreparedStatement> statement = newStatement();
    throwIfFailed(statement->query.prepare(sql), statement->query, engine(), sql);
    // Statements are few and small; the bound keeps a program that builds SQL
    // of many shapes from holding server resources without end.
    constexpr int MaxPrepared = 1000;
    if (m_preparedCount >= MaxPrepared)
        forgetStatements();
    m_prepared[sql] << statement;
    ++m_preparedCount;
    return statement;
}

SqlRows Connection::exec(const QString& sql, const QVariantList& binds)
{
    ++m_statementsRun;
    if (binds.isEmpty()) {
        std::shared_ptr<PreparedStatement> statement = newStatement();
        throwIfFailed(statement->query.exec(sql), statement->query, engine(), sql);
        return SqlRows(std::move(statement));
    }
    QVariantList values;
    values.reserve(binds.size());
    for (const QVariant& v : binds)
        values << bindable(v, sql);
    SqlRows rows(preparedFor(sql));
    QSqlQuery& q = rows.query();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        // A statement that failed is not trusted again (e.g. its plan no longer
        // fits the table); the next run prepares it anew.
        const DbError error = DbError::fromSqlError(q.lastError(), engine(), sql);
        auto kept = m_prepared.find(sql);
        if (kept != m_prepared.end()) {
            m_preparedCount -= int(kept->size());
            m_prepared.erase(kept);
        }
        throw error;
    }
    return rows;
}

int Connection::execAffected(const QString& sql, const QVariantList& binds)
{
    return exec(sql, binds).numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds)
{
    SqlRows q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

bool Connection::hasRows(const QString& sql, const QVariantList& binds)
{
    return exec(sql, binds).next();
}

QDateTime Connection::serverTime()
{
    if (m_transactionDepth > 0 && m_transactionTime)
        return *m_transactionTime;
    QDateTime now;
    if (engine() == Engine::Postgres) {
        now = toDateTime(scalar(QStringLiteral("SELECT LOCALTIMESTAMP(0)")));
    } else {
        now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    }
    if (m_transactionDepth > 0)
        m_transactionTime = now;
    return now;
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

QDate toDate(const QVariant& value)
{
    return toDateTime(value).date();
}
