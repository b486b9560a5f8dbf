/*
 * Keeps the server name and login in the config file's [SysSet] section, and for PostgreSQL the
 * password in libpq's password file. save writes both ini keys first. It touches the password file
 * only after both succeed, rewriting it whole.
 */
#include "shell/serverconfig.h"

#include "base/inifile.h"
#include "base/paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace
{

// Backslash and colon are the password file's special characters.
QString pgPassEscaped(QString value)
{
    // Backslashes are doubled before colons are escaped, so the added escapes are not doubled
    // again: a:b\c becomes a\:b\\c.
    return value.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}

bool storePgPassword(const ServerAddress& address, QString* error)
{
    // The fields are host:port:database:login:, with the database given as * to match any; db1,
    // 5432 and sa give db1:5432:*:sa:.
    const QString prefix =
        QStringList{pgPassEscaped(address.host()), QString::number(address.port()),
                    QStringLiteral("*"), pgPassEscaped(address.login)}
            .join(u':') +
        u':';
    QStringList lines;
    QFile existing(Paths::pgPassFile());
    if (existing.open(QIODevice::ReadOnly)) {
        // Lines starting with the prefix are dropped so the entry is replaced, not repeated. Blank
        // lines go too, and an unreadable file counts as empty.
        for (const QString& line : QString::fromUtf8(existing.readAll()).split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(prefix))
                lines << line;
    }
    lines << prefix + pgPassEscaped(address.password);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old one in place.
    QSaveFile file(Paths::pgPassFile());
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

ServerAddress ServerConfig::load()
{
    const QString file = Paths::configFile();
    ServerAddress address;
    address.server = ReadIniString(file, QStringLiteral("SysSet"), QStringLiteral("servername"));
    address.login = ReadIniString(file, QStringLiteral("SysSet"), QStringLiteral("adm"));
    return address;
}

bool ServerConfig::save(const ServerAddress& address, QString* error)
{
    const QString file = Paths::configFile();
    if (!WriteIniString(file, QStringLiteral("SysSet"), QStringLiteral("servername"),
                        address.server) ||
        !WriteIniString(file, QStringLiteral("SysSet"), QStringLiteral("adm"), address.login)) {
        if (error)
            *error = QStringLiteral("Cannot write %1").arg(file);
        return false;
    }
    // An empty password leaves any stored entry as it is.
    if (address.engine() == Engine::Postgres && !address.password.isEmpty())
        return storePgPassword(address, error);
    return true;
}
