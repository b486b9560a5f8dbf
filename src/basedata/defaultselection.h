#pragma once

#include <QList>
#include <QString>

class Connection;
struct Session;

// The warehouse, client and supplier that new documents start with, kept in
// ConfigServer.ini [Select] and in the session's settings.
enum class DefaultKind { Store, Client, Supplier };

struct DefaultChoice {
    QString key;
    QString name;
};

// The records in use (not stopped) that may be chosen, by name.
QList<DefaultChoice> DefaultChoices(Connection& conn, DefaultKind kind);
// The key stored in the ini file; empty when none.
QString StoredDefault(DefaultKind kind);
// Stores the key (empty for none) in the ini file and the session; false when
// the ini file could not be written (the session is then left as it was).
bool SetDefault(Session& s, DefaultKind kind, const QString& key);
