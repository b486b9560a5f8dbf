/*
 * Reads and writes the three PDA server keys of the given ini file's section, keeping the values
 * as raw strings for listen to validate.
 */
#include "mobile/pdaserversettings.h"

#include "base/inifile.h"

namespace
{
const QString Section = QStringLiteral("SysSet");
}

PdaServerSettings ReadPdaServerSettings(const QString& iniFile)
{
    return {ReadIniString(iniFile, Section, QStringLiteral("IP")),
            ReadIniString(iniFile, Section, QStringLiteral("Port")),
            ReadIniString(iniFile, Section, QStringLiteral("AllowedPeers"))};
}

bool WritePdaServerSettings(const QString& iniFile, const PdaServerSettings& settings)
{
    // The writes short-circuit: after the first failure, the remaining keys are not written.
    return WriteIniString(iniFile, Section, QStringLiteral("IP"), settings.ip) &&
           WriteIniString(iniFile, Section, QStringLiteral("Port"), settings.port) &&
           WriteIniString(iniFile, Section, QStringLiteral("AllowedPeers"), settings.allowedPeers);
}
