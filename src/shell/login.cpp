/*
 * Checks a book's operators against its JBUser table, and fills session settings from a catalogue
 * row. Both password checks read the operator through findUser and compare with Password::verify.
 * They differ in whether the name is trimmed and in when a stopped account is refused.
 * GetAccountSet is separate: it maps lowercase catalogue columns, plus three defaults from the
 * config file's [Select] section, onto BookSettings.
 */
#include "shell/login.h"

#include "base/inifile.h"
#include "base/password.h"
#include "base/paths.h"
#include "book/catalog.h"
#include "book/session.h"
#include "sql/connection.h"

#include <QSqlRecord>

namespace
{

// Collects the first column of each row, in the order the query returns them.
QStringList names(Connection& book, const QString& sql)
{
    QStringList out;
    SqlRows q = book.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// found stays false, and the other fields keep their defaults, when no row matches the name.
struct UserRow {
    bool found = false;
    SessionUser op;
    QString passwordHash;
    bool systemUser = false;
    bool stopped = false;
};

UserRow findUser(Connection& book, const QString& name)
{
    UserRow row;
    SqlRows q = book.exec(QStringLiteral("SELECT UserNo, UserCode, UserName, Password, "
                                           "COALESCE(SystemFlag, 0), COALESCE(StopFlag, 0) "
                                           "FROM JBUser WHERE UserName = ?"),
                            {name});
    // Only the first row is read. The query has no ORDER BY, so when several operators share a
    // name, the one checked is whichever row the database returns first.
    if (!q.next())
        return row;
    row.found = true;
    row.op = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    row.passwordHash = q.value(3).toString();
    row.systemUser = q.value(4).toInt() == 1;
    // Only 1 counts as set; COALESCE in the query turns a null flag into 0.
    row.stopped = q.value(5).toInt() == 1;
    return row;
}

} // namespace

QStringList Login::operatorNames(Connection& book)
{
    return names(book, QStringLiteral("SELECT UserName FROM JBUser ORDER BY UserNo"));
}

QStringList Login::administratorNames(Connection& book)
{
    return names(
        book, QStringLiteral("SELECT UserName FROM JBUser WHERE SystemFlag = 1 ORDER BY UserNo"));
}

Login::Result Login::CheckOPerator(Connection& book, const QString& name, const QString& password)
{
    // Spaces around the typed name are dropped here, but not in checkAdministrator.
    const UserRow row = findUser(book, name.trimmed());
    // A stopped operator gets the same message as an unknown name, and the password is not checked
    // for either.
    if (!row.found || row.stopped)
        return {false, QStringLiteral("The User Name imported is wrong!")};
    if (!Password::verify(password, row.passwordHash))
        return {false, QStringLiteral("The password imported is wrong!")};
    return {true, {}, row.op};
}

Login::Result Login::checkAdministrator(Connection& book, const QString& name,
                                        const QString& password)
{
    const UserRow row = findUser(book, name);
    if (!row.found || !row.systemUser)
        return {false, QStringLiteral("Olny administrator can do it!")};
    if (!Password::verify(password, row.passwordHash))
        return {false, QStringLiteral("The password imported is wrong!")};
    // Unlike CheckOPerator, the stopped flag is tested only after the password matches, so this
    // message appears only after a correct password.
    if (row.stopped)
        return {false, QStringLiteral("该用户帐号已停止！请与系统管理员联系")};
    return {true, {}, row.op};
}

void Login::GetAccountSet(const Catalog::Account& account, BookSettings& c)
{
    const QVariantMap& r = account.row;
    // A column absent from the row gives an invalid QVariant whose toInt is 0, so a missing flag
    // reads false and a missing number reads 0.
    auto flag = [&](const char* column) { return r.value(QLatin1String(column)).toInt() == 1; };
    auto number = [&](const char* column) { return r.value(QLatin1String(column)).toInt(); };
    c.intAccountNo = account.accountNo;
    c.strAccountName = account.accountName;
    c.strDBName = account.dbName;
    c.strDataPath = Paths::dataFolder();
    c.intStorageCountType = number("storagecounttype");
    c.intGetBillType = number("getbilltype");
    c.intOrderNoLength = number("ordernolength");
    c.blnMinusStorage = flag("minusstorage");
    c.blnUnderCostSale = flag("undercostsale");
    c.blnDayAlarm = flag("dayalarm");
    c.blnBirthAlarm = flag("birthalarm");
    c.intAlarmBeforeDay = number("alarmbeforeday");
    c.intSGetPriceType = number("sgetpricetype");
    c.intBuyPriceType = number("buypricetype");
    c.strOrgDptNo = r.value(QStringLiteral("orgdptno")).toString();
    c.blnPrintPreview = flag("printprivew");
    c.blnUseOA = flag("useoa");
    // The default store, client and supplier come from this installation's config file, not from
    // the book or its catalogue row.
    const QString ini = Paths::configFile();
    c.strDefStoreNo = ReadIniString(ini, QStringLiteral("Select"), QStringLiteral("StoreNo"));
    c.strDefClientNo = ReadIniString(ini, QStringLiteral("Select"), QStringLiteral("ClientNo"));
    c.strDefSupplierNo = ReadIniString(ini, QStringLiteral("Select"), QStringLiteral("SupplierNo"));
}
