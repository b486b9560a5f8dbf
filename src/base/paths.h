#pragma once

#include <QString>

// Where the program keeps its files. The program folder is read-only, so the
// settings, the embedded account books, backups and temp files live in a home
// folder: $ORVEK_HOME when set (tests), else the user's application-data folder.
namespace Paths {

QString home();
QString configFile();   // ConfigServer.ini
QString autoFile();     // Auto.ini
QString dataFolder();   // embedded catalogue and account books
QString tempFolder();
QString pgPassFile();   // PostgreSQL password file, mode 0600

} // namespace Paths
