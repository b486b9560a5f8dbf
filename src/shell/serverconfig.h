#pragma once

#include "sql/engine.h"

// The server settings of ConfigServer.ini. The password is never written there:
// on PostgreSQL it goes to the password file (mode 0600) that libpq reads, and the
// embedded engine needs none.
namespace ServerConfig
{

ServerAddress load();
// Writes [SysSet] servername and adm, and the password into the password file.
// Returns false with the reason when a file cannot be written.
bool save(const ServerAddress& address, QString* error = nullptr);

} // namespace ServerConfig
