#pragma once

#include <QString>

struct ServerAddress;

// The account book made at start-up when the server has none of this program.
namespace DefaultBook
{

// "Zudem9"; a test run sharing one server gives each process its own through
// ORVEK_DEFAULT_DB.
QString dbName();
QString accountName(); // "Orvek(Default)"
// The first password of a new book's administrator: ConfigServer.ini [Setup]
// AdminInitialPassword, empty unless the installer put one there.
QString adminInitialPassword();

// Creates and registers the default book when no book of this program exists and
// neither its database name nor its account name is taken. Returns false on
// failure, with *error "Created the Default Account has failed! Reason:" + the reason.
bool CreateDemoAccount(const ServerAddress& address, QString* error = nullptr);

} // namespace DefaultBook
