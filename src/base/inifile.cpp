#include "base/inifile.h"

#include <QSettings>

QString ReadIniString(const QString& file, const QString& section, const QString& key)
{
    QSettings ini(file, QSettings::IniFormat);
    const QVariant value = ini.value(section + u'/' + key);
    // An unquoted value with commas in it, as written by hand, reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(section + u'/' + key, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}
