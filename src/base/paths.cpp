/*
 * Builds the program's file locations under one home folder, taken from ORVEK_HOME or the
 * application-data location. The folders, though not the files, are created on demand each time
 * they are asked for.
 */
#include "base/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString ensured(const QString& path)
{
    // mkpath's result is ignored. The path is returned whether or not the folder could be created.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString Paths::home()
{
    const QString fromEnv = qEnvironmentVariable("ORVEK_HOME");
    // An empty variable counts as unset. A set value is cleaned first, so a trailing slash or ".."
    // is normalised.
    if (!fromEnv.isEmpty())
        return ensured(QDir::cleanPath(fromEnv));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

QString Paths::configFile()
{
    return home() + QStringLiteral("/ConfigServer.ini");
}

QString Paths::autoFile()
{
    return home() + QStringLiteral("/Auto.ini");
}

QString Paths::dataFolder()
{
    // Builds on home(), which creates the home folder first, then creates Data inside it.
    return ensured(home() + QStringLiteral("/Data"));
}

QString Paths::tempFolder()
{
    return ensured(home() + QStringLiteral("/Temp"));
}

QString Paths::pgPassFile()
{
    return home() + QStringLiteral("/pgpass");
}
