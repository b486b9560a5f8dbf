/*
 * Reads the server text of a ServerAddress to pick the engine and to split host from port, and
 * checks and names the catalogue database.
 */
#include "sql/engine.h"

#include <QRegularExpression>

Engine ServerAddress::engine() const
{
    const QString s = server.trimmed();
    if (s.isEmpty() || s == u"." || s.compare(u"(local)", Qt::CaseInsensitive) == 0)
        return Engine::Sqlite;
    return Engine::Postgres;
}

QString ServerAddress::host() const
{
    const QString s = server.trimmed();
    const qsizetype colon = s.lastIndexOf(u':');
    // Only a colon past the first character splits: "db:6543" gives host "db", while ":6543" is
    // returned whole.
    return colon > 0 ? s.left(colon) : s;
}

int ServerAddress::port() const
{
    const QString s = server.trimmed();
    const qsizetype colon = s.lastIndexOf(u':');
    bool ok = false;
    const int p = colon > 0 ? s.mid(colon + 1).toInt(&ok) : 0;
    // A missing, non-numeric or non-positive port falls back to 5432, so "db" and "db:x" both give
    // 5432.
    return ok && p > 0 ? p : 5432;
}

QString catalogDatabaseName()
{
    const QString fromEnv = qEnvironmentVariable("ORVEK_CATALOG_DB");
    // An unset or invalid variable falls back to "msdb"; a valid one is lowered.
    return isValidDatabaseName(fromEnv) ? fromEnv.toLower() : QStringLiteral("msdb");
}

bool isCatalogName(const QString& database)
{
    // An empty name counts as the catalogue, and so does "msdb" even when the variable names
    // another database.
    return database.isEmpty() || database.compare(u"msdb", Qt::CaseInsensitive) == 0 ||
           database.compare(catalogDatabaseName(), Qt::CaseInsensitive) == 0;
}

bool isValidDatabaseName(const QString& name)
{
    // Anchored to the whole text: "$" alone would also let a trailing newline through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]{0,62}")));
    return pattern.match(name).hasMatch();
}
