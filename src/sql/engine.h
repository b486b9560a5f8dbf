#pragma once

#include <QString>

enum class Engine { Sqlite, Postgres };

// Where the account books live. An empty server name, "." or "(local)" means the
// embedded engine in the data folder; anything else is a PostgreSQL host[:port].
struct ServerAddress {
    QString server;
    QString login;
    // Held in memory only; PostgreSQL reads a stored password from the password file.
    QString password;

    Engine engine() const;
    QString host() const;
    int port() const;
};

// Name of the catalogue database holding AccountInfo on PostgreSQL; tests give
// each process its own through ORVEK_CATALOG_DB.
QString catalogDatabaseName();
bool isCatalogName(const QString& database);
// Account-book database names are identifiers: a letter, then letters, digits or
// "_", at most 63 characters. Anything else is refused before it reaches SQL.
bool isValidDatabaseName(const QString& name);
