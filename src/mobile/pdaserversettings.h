#pragma once

#include <QString>

// Where the PDA print service listens and whom it serves, as kept in the section
// "SysSet" of ConfigServer.ini: keys "IP", "Port" and "AllowedPeers" (addresses
// and subnets, comma separated; empty admits the loopback addresses only).
struct PdaServerSettings {
    QString ip;
    QString port;
    QString allowedPeers;

    bool isSet() const { return !ip.trimmed().isEmpty() && !port.trimmed().isEmpty(); }
};

PdaServerSettings ReadPdaServerSettings(const QString& iniFile);
// False when the file could not be written.
bool WritePdaServerSettings(const QString& iniFile, const PdaServerSettings& settings);
