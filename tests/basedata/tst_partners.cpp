#include "shell/clearing.h"
#include "basedata/partners.h"
#include "ui/framework/context.h"
#include "base/decimal.h"
#include "common/modulesql.h"
#include "book/accountbook.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "common/baselist.h"
#include "support/operatorfixture.h"
#include "support/testenv.h"

#include <QtTest>
#include <thread>

// Saving and deleting clients, suppliers and the other partner records.
class TestPartners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void newRecordsGetKeyAndCode();
    void requiredFieldsInOrder();
    void duplicateCodeIsRefused();
    void keysFromTwoConnectionsDoNotCollide();
    void openingBalanceMovesRunningByDifference_data();
    void openingBalanceMovesRunningByDifference();
    void deleteRefusedWhileUsed();
    void inOutTypesAreNumberedOn();
    void servicesCheckTheOperatorsRights();
    void clearingResetsBalancesToOpening();
    void statementsTakeTheLookupConditions();

private:
    QString addClient(const QString& name, const char* opening = "0");
    Decimal amount(const QString& sql, const QString& key);
    // The refusal of deleting the record through its list window; empty when deleted.
    static QString deleteRecord(const MasterTable& table, const QString& key);

    TestEnv env;
    QString book;
};

void TestPartners::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
    QCOMPARE(ctx().strOrgDptNo.size(), 4);
}

void TestPartners::init()
{
    Connection& c = mainConnection();
    for (const char* table : {"CKXSCheck", "JBClient", "JBSupplier", "JBStore", "JBEmployee",
                              "JBAccountDetail", "JBAccountObj", "JBSTInOutType"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

QString TestPartners::addClient(const QString& name, const char* opening)
{
    const SaveResult r = SaveMasterRecord(
        mainConnection(), ClientTable(), {},
        {{QStringLiteral("ClientName"), name},
         {QStringLiteral("PreAmount"), Decimal::fromString(QLatin1String(opening)).toVariant()}});
    if (!r.ok)
        qWarning() << r.message;
    return r.key;
}

Decimal TestPartners::amount(const QString& sql, const QString& key)
{
    return Decimal::fromVariant(mainConnection().scalar(sql, {key}));
}

QString TestPartners::deleteRecord(const MasterTable& table, const QString& key)
{
    try {
        DeleteBaseRecord(mainConnection(), {table.table, table.keyField, key, table.rightsModule},
                         table.table);
    } catch (const BaseDataRefusal& refusal) {
        return refusal.message();
    }
    return {};
}

void TestPartners::newRecordsGetKeyAndCode()
{
    const QString org = ctx().strOrgDptNo;
    const QString first = addClient(QStringLiteral("Northgate"), "100");
    const QString second = addClient(QStringLiteral("Riverside"));
    QCOMPARE(first, org + QStringLiteral("000001"));
    QCOMPARE(second, org + QStringLiteral("000002"));
    Connection& c = mainConnection();
    QCOMPARE(c.scalar(QStringLiteral("SELECT ClientCode FROM JBClient WHERE ClientNo = ?"), {first})
                 .toString(),
             QStringLiteral("0001"));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT ClientCode FROM JBClient WHERE ClientNo = ?"), {second})
            .toString(),
        QStringLiteral("0002"));
    // The receivable starts at the opening amount; the client is shared with its maker.
    QCOMPARE(amount(QStringLiteral("SELECT NeedRecive FROM JBClient WHERE ClientNo = ?"), first),
             Decimal(100));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT OperatorRight FROM JBClient WHERE ClientNo = ?"), {first})
            .toString(),
        QStringLiteral("P%1P").arg(ctx().strUserNo));

    // A new employee is a seller unless told otherwise; stores take 3-digit codes.
    const SaveResult employee =
        SaveMasterRecord(c, EmployeeTable(), {},
                         {{QStringLiteral("EmployeeName"), QStringLiteral("Laura")},
                          {QStringLiteral("DepartmentNo"), QString()},
                          {QStringLiteral("StopFlag"), QVariant()},
                          {QStringLiteral("QTEmployeeFlag"), 0},
                          {QStringLiteral("ShopNo"), QStringLiteral("S1")}});
    QVERIFY2(employee.ok, qPrintable(employee.message));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT CountermanFlag || '/' || StopFlag || '/' || "
                                "COALESCE(DepartmentNo, 'null') || '/' || COALESCE(ShopNo, 'null') "
                                "FROM JBEmployee"))
            .toString(),
        QStringLiteral("1/0/null/null"));
    const SaveResult store = SaveMasterRecord(
        c, StoreTable(), {}, {{QStringLiteral("StoreName"), QStringLiteral("Main")}});
    QVERIFY2(store.ok, qPrintable(store.message));
    QCOMPARE(c.scalar(QStringLiteral("SELECT StoreCode FROM JBStore")).toString(),
             QStringLiteral("001"));
}

void TestPartners::requiredFieldsInOrder()
{
    struct Case {
        const MasterTable& table;
        ColumnValues values;
        QString message;
    };
    const QList<Case> cases{
        {ClientTable(), {}, QStringLiteral("The name of client can not be empty")},
        {SupplierTable(),
         {{QStringLiteral("SupplierName"), QStringLiteral("  ")}},
         QStringLiteral("The name of supplier can not be empty")},
        {StoreTable(), {}, QStringLiteral("The name can not be  is empty!")},
        {ExpenseTable(),
         {{QStringLiteral("ExpenseCode"), QStringLiteral("01")},
          {QStringLiteral("ExpenseName"), QStringLiteral("Rent")}},
         QStringLiteral("The type can not be empty!")},
        {SettlementAccountTable(),
         {{QStringLiteral("AccSubjectCode"), QStringLiteral("01")}},
         QStringLiteral("The name of account can not be empty!")},
        {ClientLevelTable(), {}, QStringLiteral("The level code can not be empty!")},
        {EmployeeTable(),
         {{QStringLiteral("EmployeeName"), QStringLiteral("Guide")},
          {QStringLiteral("QTEmployeeFlag"), 1}},
         QStringLiteral("The shop of Shopping guide can not be empty")},
    };
    for (const Case& c : cases) {
        const SaveResult r = SaveMasterRecord(mainConnection(), c.table, {}, c.values);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, c.message);
    }
    // Codes are filled on adding only: an edit that empties the code is refused.
    const QString key = addClient(QStringLiteral("Kessler"));
    const SaveResult edit = SaveMasterRecord(mainConnection(), ClientTable(), key,
                                             {{QStringLiteral("ClientName"), QStringLiteral("K")},
                                              {QStringLiteral("ClientCode"), QString()}});
    QCOMPARE(edit.message, QStringLiteral("The code of client can not be empty"));
}

void TestPartners::duplicateCodeIsRefused()
{
    Connection& c = mainConnection();
    const ColumnValues values{{QStringLiteral("SupplierCode"), QStringLiteral("P-1")},
                              {QStringLiteral("SupplierName"), QStringLiteral("Paperworks")}};
    QVERIFY(SaveMasterRecord(c, SupplierTable(), {}, values).ok);
    const SaveResult again = SaveMasterRecord(c, SupplierTable(), {}, values);
    QVERIFY(!again.ok);
    QCOMPARE(again.message, QStringLiteral("saving data has failed. The same code exists!"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBSupplier")).toInt(), 1);
}

void TestPartners::keysFromTwoConnectionsDoNotCollide()
{
    constexpr int perConnection = 8;
    QStringList keys[2];
    QStringList failures[2];
    auto addMany = [&](int side) {
        Connection conn{QStringLiteral("adder%1").arg(side)};
        if (!env.open(conn, book)) {
            failures[side] << QStringLiteral("cannot connect");
            return;
        }
        for (int i = 0; i < perConnection; ++i) {
            const SaveResult r = SaveMasterRecord(
                conn, ClientTable(), {},
                {{QStringLiteral("ClientName"), QStringLiteral("client %1-%2").arg(side).arg(i)}});
            if (r.ok)
                keys[side] << r.key;
            else
                failures[side] << r.message;
        }
    };
    std::thread first(addMany, 0);
    std::thread second(addMany, 1);
    first.join();
    second.join();
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(),
             qPrintable((failures[0] + failures[1]).join(u'\n')));
    const QStringList all = keys[0] + keys[1];
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * perConnection);
    QCOMPARE(mainConnection()
                 .scalar(QStringLiteral("SELECT COUNT(DISTINCT ClientCode) FROM JBClient"))
                 .toInt(),
             2 * perConnection);
}

void TestPartners::openingBalanceMovesRunningByDifference_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("client") << QStringLiteral("JBClient");
    QTest::newRow("supplier") << QStringLiteral("JBSupplier");
    QTest::newRow("settlement account") << QStringLiteral("JBAccountDetail");
}

void TestPartners::openingBalanceMovesRunningByDifference()
{
    QFETCH(QString, table);
    Connection& c = mainConnection();
    const MasterTable& target = table == ClientTable().table     ? ClientTable()
                                : table == SupplierTable().table ? SupplierTable()
                                                                 : SettlementAccountTable();
    const QString codeAndName = target.codeField.chopped(4) + QStringLiteral("Name");
    ColumnValues copy{{target.codeField, QStringLiteral("M1")},
                      {codeAndName, QStringLiteral("Mend")},
                      {target.openingField, Decimal(100).toVariant()},
                      {target.runningField, Decimal(100).toVariant()}};
    if (table == SettlementAccountTable().table) {
        c.exec(QStringLiteral("INSERT INTO JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, "
                              "AutoCode) VALUES ('T1', '1', 'Cash', '0', 'T1')"));
        copy.append({QStringLiteral("TypeNo"), QStringLiteral("T1")});
    } else {
        copy.append({QStringLiteral("TelePhone"), QStringLiteral("111")});
    }
    const SaveResult added = SaveMasterRecord(c, target, {}, copy);
    QVERIFY2(added.ok, qPrintable(added.message));
    const QString running = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(target.runningField, table, target.keyField);

    // Another workstation audits a document while the dialog holds its copy.
    Connection other{QStringLiteral("auditor")};
    QVERIFY(env.open(other, book));
    other.exec(QStringLiteral("UPDATE %1 SET %2 = %2 + 30 WHERE %3 = ?")
                   .arg(table, target.runningField, target.keyField),
               {added.key});

    // Saving the stale copy with only another field changed keeps the audit.
    copy[1].second = QStringLiteral("Mended name");
    QVERIFY(SaveMasterRecord(c, target, added.key, copy).ok);
    QCOMPARE(amount(running, added.key), Decimal(130));

    // 100 -> 150 raises the balance by 50, whatever the copy says it was.
    copy[2].second = Decimal(150).toVariant();
    QVERIFY(SaveMasterRecord(c, target, added.key, copy).ok);
    QCOMPARE(amount(running, added.key), Decimal(180));
    QCOMPARE(amount(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(target.openingField, table, target.keyField),
                    added.key),
             Decimal(150));
}

void TestPartners::deleteRefusedWhileUsed()
{
    Connection& c = mainConnection();
    const QString used = addClient(QStringLiteral("Used"));
    const QString unused = addClient(QStringLiteral("Unused"));
    c.exec(QStringLiteral("INSERT INTO CKXSCheck (OrderNo, ClientNo) VALUES ('XS1', ?)"), {used});

    QCOMPARE(deleteRecord(ClientTable(), used),
             QStringLiteral("The data has set up the business relation, it can not be deleted."));
    QCOMPARE(deleteRecord(ClientTable(), unused), QString());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBClient")).toInt(), 1);

    // Base records refer to each other too: a store keeper stays while he keeps a store.
    const SaveResult keeper = SaveMasterRecord(
        c, EmployeeTable(), {}, {{QStringLiteral("EmployeeName"), QStringLiteral("Jonas")}});
    QVERIFY(SaveMasterRecord(c, StoreTable(), {},
                             {{QStringLiteral("StoreName"), QStringLiteral("Main")},
                              {QStringLiteral("EmployeeNo"), keeper.key}})
                .ok);
    QVERIFY(!deleteRecord(EmployeeTable(), keeper.key).isEmpty());
}

// An operator who may view and add suppliers, and nothing else.
void TestPartners::servicesCheckTheOperatorsRights()
{
    Connection& c = mainConnection();
    addTestOperator(c, QStringLiteral("1111000050"));
    grantRights(c, QStringLiteral("1111000050"), moduleIdOf(c, SupplierTable().rightsModule),
                {QStringLiteral("01"), QStringLiteral("02")});
    ctx().strUserNo = QStringLiteral("1111000050");
    const SaveResult added = SaveMasterRecord(
        c, SupplierTable(), {}, {{QStringLiteral("SupplierName"), QStringLiteral("Allowed")}});
    QVERIFY2(added.ok, qPrintable(added.message));

    const QString refused = QStringLiteral("You are not authorized to use this function!");
    const ColumnValues renamed{{QStringLiteral("SupplierName"), QStringLiteral("Renamed")},
                               {QStringLiteral("SupplierCode"), QStringLiteral("S1")}};
    QCOMPARE(SaveMasterRecord(c, SupplierTable(), added.key, renamed).message, refused);
    QCOMPARE(deleteRecord(SupplierTable(), added.key), refused);
    QCOMPARE(SaveMasterRecord(c, ClientTable(), {},
                              {{QStringLiteral("ClientName"), QStringLiteral("Not mine")}})
                 .message,
             refused);
    QCOMPARE(SaveInOutType(c, 0, QStringLiteral("Samples"), 1).message, refused);
    QCOMPARE(c.scalar(QStringLiteral("SELECT SupplierName FROM JBSupplier")).toString(),
             QStringLiteral("Allowed"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBClient")).toInt(), 0);

    ctx().strUserNo = QLatin1String(AccountBook::AdminUserNo);
    QVERIFY(SaveMasterRecord(c, SupplierTable(), added.key, renamed).ok);
    QCOMPARE(deleteRecord(SupplierTable(), added.key), QString());
}

void TestPartners::inOutTypesAreNumberedOn()
{
    Connection& c = mainConnection();
    c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag, SysFlag) "
                          "VALUES (7, 'Stocktaking gain', 0, 1)"));
    const SaveResult added = SaveInOutType(c, 0, QStringLiteral(" Samples out "), 1);
    QVERIFY2(added.ok, qPrintable(added.message));
    QCOMPARE(added.key, QStringLiteral("8"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT Name || '/' || SysFlag FROM JBSTInOutType WHERE "
                                     "STInOutTypeNo = 8"))
                 .toString(),
             QStringLiteral("Samples out/0"));
    QCOMPARE(SaveInOutType(c, 0, QString(), 0).message,
             QStringLiteral("The name can not be empty!"));
    QCOMPARE(SaveInOutType(c, 0, QStringLiteral("x"), -1).message,
             QStringLiteral("Please choose In-and-Out Warehouse Type !"));
    QCOMPARE(SaveInOutType(c, 0, QStringLiteral("Samples out"), 1).message,
             QStringLiteral("saving data has failed. The same code exists!"));
}

void TestPartners::clearingResetsBalancesToOpening()
{
    Connection& c = mainConnection();
    const QString client = addClient(QStringLiteral("Cleared"), "75");
    c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = 500, SaleAmount = 900, SaleCount = 4"));
    Connection catalog{QStringLiteral("catalog")};
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    const Clearing::Result r = Clearing::ClearAccountBook(c, catalog, {true, true});
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(amount(QStringLiteral("SELECT NeedRecive FROM JBClient WHERE ClientNo = ?"), client),
             Decimal(75));
    QCOMPARE(
        amount(QStringLiteral("SELECT SaleAmount + SaleCount FROM JBClient WHERE ClientNo = ?"),
               client),
        Decimal(0));
}

// The lookups and the category trees put these conditions into the statements.
void TestPartners::statementsTakeTheLookupConditions()
{
    Connection& c = mainConnection();
    c.exec(QStringLiteral("DELETE FROM JBClientType"));
    c.exec(QStringLiteral("INSERT INTO JBClientType (TypeNo, TypeCode, TypeName, ParentNo, "
                          "AutoCode) VALUES ('11110001', '001', 'Schools', '0', '11110001')"));
    QVERIFY(SaveMasterRecord(c, ClientTable(), {},
                             {{QStringLiteral("ClientName"), QStringLiteral("Riverside")},
                              {QStringLiteral("TypeNo"), QStringLiteral("11110001")}})
                .ok);
    QVERIFY(SaveMasterRecord(c, SupplierTable(), {},
                             {{QStringLiteral("SupplierName"), QStringLiteral("Paperworks")}})
                .ok);
    QVERIFY(SaveMasterRecord(c, EmployeeTable(), {},
                             {{QStringLiteral("EmployeeName"), QStringLiteral("Laura")}})
                .ok);
    QVERIFY(SaveMasterRecord(c, StoreTable(), {},
                             {{QStringLiteral("StoreName"), QStringLiteral("Main")}})
                .ok);
    const QList<std::pair<QString, SqlCondition>> lookups{
        {QStringLiteral("SQLSelectClient"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLClient"),
         {QStringLiteral("(AutoCode LIKE ?)"), {QStringLiteral("11110001%")}}},
        {QStringLiteral("SQLSelectSupplier"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLSelectStore"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLSelectEmployee"),
         {QStringLiteral("(StopFlag=0 And CountermanFlag=1)"), {}}},
    };
    for (const auto& [dataNo, condition] : lookups) {
        const ModuleStatement statement = GetModuleSql(dataNo, condition);
        QVERIFY2(c.exec(statement.sql, statement.binds).next(), qPrintable(dataNo));
    }
}

QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
