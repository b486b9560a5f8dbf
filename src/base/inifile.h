#pragma once

#include <QString>

// One key of an ini file; a missing key reads as empty.
QString ReadIniString(const QString& file, const QString& section, const QString& key);
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value);
