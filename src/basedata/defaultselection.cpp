#include "basedata/defaultselection.h"

#include "base/inifile.h"
#include "base/paths.h"
#include "book/session.h"
#include "sql/connection.h"


namespace
{

struct KindInfo {
    const char* table;
    const char* keyField;
    const char* nameField;
    QString BookSettings::*current;
};

KindInfo infoOf(DefaultKind kind)
{
    switch (kind) {
    case DefaultKind::Store:
        return {"JBStore", "StoreNo", "StoreName", &BookSettings::strDefStoreNo};
    case DefaultKind::Client:
        return {"JBClient", "ClientNo", "ClientName", &BookSettings::strDefClientNo};
    case DefaultKind::Supplier:
        break;
    }
    return {"JBSupplier", "SupplierNo", "SupplierName", &BookSettings::strDefSupplierNo};
}

const QString Section = QStringLiteral("Select");

} // namespace

QList<DefaultChoice> DefaultChoices(Connection& conn, DefaultKind kind)
{
    const KindInfo info = infoOf(kind);
    SqlRows q = conn.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE COALESCE(StopFlag, 0) = 0 "
                                           "ORDER BY %2, %1")
                                .arg(QLatin1String(info.keyField), QLatin1String(info.nameField),
                                     QLatin1String(info.table)));
    QList<DefaultChoice> choices;
    while (q.next())
        choices << DefaultChoice{q.value(0).toString(), q.value(1).toString()};
    return choices;
}

QString StoredDefault(DefaultKind kind)
{
    return ReadIniString(Paths::configFile(), Section, QLatin1String(infoOf(kind).keyField));
}

bool SetDefault(Session& s, DefaultKind kind, const QString& key)
{
    const KindInfo info = infoOf(kind);
    if (!WriteIniString(Paths::configFile(), Section, QLatin1String(info.keyField), key))
        return false;
    s.book.*info.current = key;
    return true;
}
