#include "base/inifile.h"

#include <QSettings>

QString ReadIniString(const QString& file, const QString& section, const QString& key)
{
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(section + u'/' + key).toString();
}

bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(section + u'/' + key, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}
