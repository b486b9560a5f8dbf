/*
 * Reports the host name, or a fixed placeholder when it is empty, and the operating system's
 * readable name, both from QSysInfo.
 */
#include "base/environment.h"

#include <QSysInfo>

QString GetLocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Unknow computer") : name;
}

QString GetOsVersionName()
{
    return QSysInfo::prettyProductName();
}
