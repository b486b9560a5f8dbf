/*
 * Tests the shared services on partner and related base tables. SaveMasterRecord adds a record
 * when given an empty key and edits otherwise, and writes only the column and value pairs passed.
 * The tests also cover deletion through DeleteBaseRecord, SaveInOutType, account-book clearing and
 * the lookup statements built by GetModuleSql. Each table is described by a MasterTable that an
 * accessor returns, giving its table, key, code, opening and running fields and rights module.
 * init empties every table the tests touch, so numbering and row counts start afresh, and results
 * are read back with direct SQL on the book connection.
 */
#include "base/decimal.h"
#include "basedata/partners.h"
#include "book/accountbook.h"
#include "common/baselist.h"
#include "common/modulesql.h"
#include "shell/clearing.h"
#include "sql/connection.h"
#include "support/failfast.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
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
    void editChecksOnlyTheGivenColumns();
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
    // Adds a client with a name and an opening PreAmount parsed from decimal text (default "0"),
    // and returns the key the service assigned.
    QString addClient(const QString& name, const char* opening = "0");
    // Runs a query that has one parameter, the key, and reads its single value as a Decimal.
    Decimal amount(const QString& sql, const QString& key);
    // The refusal of deleting the record through its list window; empty when deleted.
    Refused::Code deleteRecord(const MasterTable& table, const QString& key);

    TestEnv env;
    QString book;
};

void TestPartners::initTestCase()
{
    book = env.createBook();
    env.loginAsAdmin(book);
    // New keys are built from the organisation code, so the book must start with a four-character
    // one.
    QCOMPARE(env.session().book.strOrgDptNo.size(), 4);
}

void TestPartners::init()
{
    Connection& c = env.book();
    // Emptying these tables before every test makes the first client of a test get sequence 000001
    // and code 0001, and keeps row counts exact.
    for (const char* table : {"CKXSCheck", "JBClient", "JBSupplier", "JBStore", "JBEmployee",
                              "JBAccountDetail", "JBAccountObj", "JBSTInOutType"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

QString TestPartners::addClient(const QString& name, const char* opening)
{
    return Required(SaveMasterRecord(env.session(), ClientTable(), {},
                                     {{QStringLiteral("ClientName"), name},
                                      {QStringLiteral("PreAmount"),
                                       Decimal::fromString(QLatin1String(opening)).toVariant()}}))
        .key;
}

Decimal TestPartners::amount(const QString& sql, const QString& key)
{
    return Decimal::fromVariant(env.book().scalar(sql, {key}));
}

// Builds the delete request from the table description (table, key field, key, rights module) and
// passes the table name again as the second argument.
Refused::Code TestPartners::deleteRecord(const MasterTable& table, const QString& key)
{
    return refusalOf([&] {
        DeleteBaseRecord(env.session(), {table.table, table.keyField, key, table.rightsModule},
                         table.table);
    });
}

void TestPartners::newRecordsGetKeyAndCode()
{
    const QString org = env.session().book.strOrgDptNo;
    // Opening amount 100 for the first client only; the keys follow as org+000001 and org+000002,
    // with client codes 0001 and 0002.
    const QString first = addClient(QStringLiteral("Northgate"), "100");
    const QString second = addClient(QStringLiteral("Riverside"));
    QCOMPARE(first, org + QStringLiteral("000001"));
    QCOMPARE(second, org + QStringLiteral("000002"));
    Connection& c = env.book();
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
    // The creating operator's number is stored wrapped as P<number>P.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT OperatorRight FROM JBClient WHERE ClientNo = ?"), {first})
            .toString(),
        QStringLiteral("P%1P").arg(env.session().user.strUserNo));

    // A new employee is a seller unless told otherwise; stores take 3-digit codes.
    const SaveResult employee =
        SaveMasterRecord(env.session(), EmployeeTable(), {},
                         {{QStringLiteral("EmployeeName"), QStringLiteral("Laura")},
                          {QStringLiteral("DepartmentNo"), QString()},
                          {QStringLiteral("StopFlag"), QVariant()},
                          {QStringLiteral("QTEmployeeFlag"), 0},
                          {QStringLiteral("ShopNo"), QStringLiteral("S1")}});
    // Passed QTEmployeeFlag 0, an empty DepartmentNo, a null StopFlag and ShopNo S1. Stored:
    // CountermanFlag 1, StopFlag 0, and NULL for both DepartmentNo and ShopNo, so the shop given
    // to a non-guide is not kept.
    QVERIFY2(employee.ok, qPrintable(employee.message));
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT CountermanFlag || '/' || StopFlag || '/' || "
                                "COALESCE(DepartmentNo, 'null') || '/' || COALESCE(ShopNo, 'null') "
                                "FROM JBEmployee"))
            .toString(),
        QStringLiteral("1/0/null/null"));
    const SaveResult store = SaveMasterRecord(
        env.session(), StoreTable(), {}, {{QStringLiteral("StoreName"), QStringLiteral("Main")}});
    QVERIFY2(store.ok, qPrintable(store.message));
    // Store codes get three digits where client codes get four.
    QCOMPARE(c.scalar(QStringLiteral("SELECT StoreCode FROM JBStore")).toString(),
             QStringLiteral("001"));
}

void TestPartners::requiredFieldsInOrder()
{
    struct Case {
        // A reference to whatever the accessor returns, so each case checks the table description
        // the service itself uses.
        const MasterTable& table;
        ColumnValues values;
        QString message;
    };
    // Each case blanks or leaves out a required field, and the exact message shows which check
    // fires. A supplier name of spaces counts as empty, and an expense with code and name is still
    // refused for its missing type.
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
        const SaveResult r = SaveMasterRecord(env.session(), c.table, {}, c.values);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, c.message);
    }
    // Codes are filled on adding only: an edit that empties the code is refused.
    const QString key = addClient(QStringLiteral("Kessler"));
    // Codes are generated only on adding, so an edit that passes an empty ClientCode is refused
    // rather than given a new code.
    const SaveResult edit = SaveMasterRecord(env.session(), ClientTable(), key,
                                             {{QStringLiteral("ClientName"), QStringLiteral("K")},
                                              {QStringLiteral("ClientCode"), QString()}});
    QCOMPARE(edit.message, QStringLiteral("The code of client can not be empty"));
}

void TestPartners::editChecksOnlyTheGivenColumns()
{
    Connection& c = env.book();
    const QString client = addClient(QStringLiteral("Kessler"));
    // Only PreAmount is passed, so the name check is skipped and the stored name Kessler stays.
    const SaveResult opening =
        SaveMasterRecord(env.session(), ClientTable(), client,
                         {{QStringLiteral("PreAmount"), Decimal(40).toVariant()}});
    QVERIFY2(opening.ok, qPrintable(opening.message));
    QCOMPARE(amount(QStringLiteral("SELECT PreAmount FROM JBClient WHERE ClientNo = ?"), client),
             Decimal(40));
    QCOMPARE(c.scalar(QStringLiteral("SELECT ClientName FROM JBClient")).toString(),
             QStringLiteral("Kessler"));

    // A flag's fields are checked against what the record holds after the edit.
    const SaveResult guide =
        SaveMasterRecord(env.session(), EmployeeTable(), {},
                         {{QStringLiteral("EmployeeName"), QStringLiteral("Guide")},
                          {QStringLiteral("QTEmployeeFlag"), 0}});
    // Added as a non-guide with no shop, which is what the first edit below runs into.
    QVERIFY2(guide.ok, qPrintable(guide.message));
    const QString shopMissing = QStringLiteral("The shop of Shopping guide can not be empty");
    struct Edit {
        ColumnValues values;
        QString message; // empty: saved
    };
    // Setting the flag alone is refused because the stored row still has no shop. Flag, shop and
    // ShopTemNo together save. A rename alone then passes because the row now has a shop. A blank
    // ShopNo counts as empty, and an empty name is refused.
    const QList<Edit> edits{
        {{{QStringLiteral("QTEmployeeFlag"), 1}}, shopMissing},
        {{{QStringLiteral("QTEmployeeFlag"), 1},
          {QStringLiteral("ShopNo"), QStringLiteral("S1")},
          {QStringLiteral("ShopTemNo"), QStringLiteral("T1")}},
         {}},
        {{{QStringLiteral("EmployeeName"), QStringLiteral("Guide Two")}}, {}},
        {{{QStringLiteral("ShopNo"), QStringLiteral(" ")}}, shopMissing},
        {{{QStringLiteral("EmployeeName"), QString()}},
         QStringLiteral("The name of employee can not be empty!")},
    };
    for (const Edit& edit : edits) {
        const SaveResult r =
            SaveMasterRecord(env.session(), EmployeeTable(), guide.key, edit.values);
        QCOMPARE(r.message, edit.message);
        QCOMPARE(r.ok, edit.message.isEmpty());
    }
    // Only the two successful edits reached the row.
    QCOMPARE(c.scalar(QStringLiteral("SELECT EmployeeName || '/' || ShopNo || '/' || "
                                     "QTEmployeeFlag FROM JBEmployee"))
                 .toString(),
             QStringLiteral("Guide Two/S1/1"));
}

void TestPartners::duplicateCodeIsRefused()
{
    Connection& c = env.book();
    const ColumnValues values{{QStringLiteral("SupplierCode"), QStringLiteral("P-1")},
                              {QStringLiteral("SupplierName"), QStringLiteral("Paperworks")}};
    QVERIFY(SaveMasterRecord(env.session(), SupplierTable(), {}, values).ok);
    // The same SupplierCode again is refused, and no second row is written.
    const SaveResult again = SaveMasterRecord(env.session(), SupplierTable(), {}, values);
    QVERIFY(!again.ok);
    QCOMPARE(again.message, QStringLiteral("saving data has failed. The same code exists!"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBSupplier")).toInt(), 1);
}

void TestPartners::keysFromTwoConnectionsDoNotCollide()
{
    // Two threads each add 8 clients through their own connection; all 16 keys and all 16 client
    // codes must differ.
    constexpr int perConnection = 8;
    QStringList keys[2];
    QStringList failures[2];
    // Each thread writes only to its own index in keys and failures, and the main thread reads
    // them after both joins.
    auto addMany = [&](int side) {
        Connection conn{QStringLiteral("adder%1").arg(side)};
        if (!env.open(conn, book)) {
            failures[side] << QStringLiteral("cannot connect");
            return;
        }
        // A session on this thread's connection that shares the main session's book context and
        // operator.
        Session session(conn, env.session().book, env.session().user);
        for (int i = 0; i < perConnection; ++i) {
            const SaveResult r = SaveMasterRecord(
                session, ClientTable(), {},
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
    QCOMPARE(env.book()
                 .scalar(QStringLiteral("SELECT COUNT(DISTINCT ClientCode) FROM JBClient"))
                 .toInt(),
             2 * perConnection);
}

// The three tables that keep an opening balance next to a running one.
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
    Connection& c = env.book();
    // Any name other than the client or supplier table selects the settlement-account description.
    const MasterTable& target = table == ClientTable().table     ? ClientTable()
                                : table == SupplierTable().table ? SupplierTable()
                                                                 : SettlementAccountTable();
    // Drops the last four characters of the code field and adds Name, e.g. ClientCode becomes
    // ClientName.
    const QString codeAndName = target.codeField.chopped(4) + QStringLiteral("Name");
    // The order matters: later edits replace the name at index 1 and the opening at index 2, and
    // the running value at index 3 is never changed.
    ColumnValues copy{{target.codeField, QStringLiteral("M1")},
                      {codeAndName, QStringLiteral("Mend")},
                      {target.openingField, Decimal(100).toVariant()},
                      {target.runningField, Decimal(100).toVariant()}};
    if (table == SettlementAccountTable().table) {
        // A settlement account refers to an account type, so a type row is inserted and its TypeNo
        // added to the copy.
        c.exec(QStringLiteral("INSERT INTO JBAccountObj (TypeNo, TypeCode, TypeName, ParentNo, "
                              "AutoCode) VALUES ('T1', '1', 'Cash', '0', 'T1')"));
        copy.append({QStringLiteral("TypeNo"), QStringLiteral("T1")});
    } else {
        copy.append({QStringLiteral("TelePhone"), QStringLiteral("111")});
    }
    const SaveResult added = SaveMasterRecord(env.session(), target, {}, copy);
    QVERIFY2(added.ok, qPrintable(added.message));
    const QString running = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(target.runningField, table, target.keyField);

    // Another workstation audits a document while the dialog holds its copy.
    Connection other{QStringLiteral("auditor")};
    QVERIFY(env.open(other, book));
    // The other connection raises the stored running balance to 130 while the copy still says 100.
    other.exec(QStringLiteral("UPDATE %1 SET %2 = %2 + 30 WHERE %3 = ?")
                   .arg(table, target.runningField, target.keyField),
               {added.key});

    // Saving the stale copy with only another field changed keeps the audit.
    copy[1].second = QStringLiteral("Mended name");
    // The opening is unchanged at 100, so the running balance keeps the other connection's 130
    // rather than taking the copy's 100.
    QVERIFY(SaveMasterRecord(env.session(), target, added.key, copy).ok);
    QCOMPARE(amount(running, added.key), Decimal(130));

    // 100 -> 150 raises the balance by 50, whatever the copy says it was.
    copy[2].second = Decimal(150).toVariant();
    QVERIFY(SaveMasterRecord(env.session(), target, added.key, copy).ok);
    // 130 + (150 − 100) = 180, and the opening itself is stored as 150.
    QCOMPARE(amount(running, added.key), Decimal(180));
    QCOMPARE(amount(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(target.openingField, table, target.keyField),
                    added.key),
             Decimal(150));
}

void TestPartners::deleteRefusedWhileUsed()
{
    Connection& c = env.book();
    const QString used = addClient(QStringLiteral("Used"));
    const QString unused = addClient(QStringLiteral("Unused"));
    // A sales document row refers to the first client, which blocks its deletion; the unused
    // client is deleted, leaving one row.
    c.exec(QStringLiteral("INSERT INTO CKXSCheck (OrderNo, ClientNo) VALUES ('XS1', ?)"), {used});

    QCOMPARE(deleteRecord(ClientTable(), used), Refused::InUseNoDelete);
    QCOMPARE(deleteRecord(ClientTable(), unused), Refused::None);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBClient")).toInt(), 1);

    // Base records refer to each other too: a store keeper stays while he keeps a store.
    const SaveResult keeper =
        SaveMasterRecord(env.session(), EmployeeTable(), {},
                         {{QStringLiteral("EmployeeName"), QStringLiteral("Jonas")}});
    QVERIFY(SaveMasterRecord(env.session(), StoreTable(), {},
                             {{QStringLiteral("StoreName"), QStringLiteral("Main")},
                              {QStringLiteral("EmployeeNo"), keeper.key}})
                .ok);
    // The store names the employee as its keeper, so deleting him is refused; only some refusal is
    // required, not a particular code.
    QVERIFY(deleteRecord(EmployeeTable(), keeper.key) != Refused::None);
}

// An operator who may view and add suppliers, and nothing else.
void TestPartners::servicesCheckTheOperatorsRights()
{
    Connection& c = env.book();
    addTestOperator(c, QStringLiteral("1111000050"));
    // Rights 01 and 02 on the supplier module only; the session's operator is then switched to
    // this new operator.
    grantRights(c, QStringLiteral("1111000050"), moduleIdOf(c, SupplierTable().rightsModule),
                {QStringLiteral("01"), QStringLiteral("02")});
    env.session().user.strUserNo = QStringLiteral("1111000050");
    const SaveResult added =
        SaveMasterRecord(env.session(), SupplierTable(), {},
                         {{QStringLiteral("SupplierName"), QStringLiteral("Allowed")}});
    QVERIFY2(added.ok, qPrintable(added.message));

    const Refused::Code refused = Refused::NotAuthorized;
    const ColumnValues renamed{{QStringLiteral("SupplierName"), QStringLiteral("Renamed")},
                               {QStringLiteral("SupplierCode"), QStringLiteral("S1")}};
    // Editing and deleting a supplier, adding a client and adding an in-out type are each refused
    // with NotAuthorized, and nothing changes in the tables.
    QCOMPARE(SaveMasterRecord(env.session(), SupplierTable(), added.key, renamed).refusal, refused);
    QCOMPARE(deleteRecord(SupplierTable(), added.key), refused);
    QCOMPARE(SaveMasterRecord(env.session(), ClientTable(), {},
                              {{QStringLiteral("ClientName"), QStringLiteral("Not mine")}})
                 .refusal,
             refused);
    QCOMPARE(SaveInOutType(env.session(), 0, QStringLiteral("Samples"), 1).refusal, refused);
    QCOMPARE(c.scalar(QStringLiteral("SELECT SupplierName FROM JBSupplier")).toString(),
             QStringLiteral("Allowed"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JBClient")).toInt(), 0);

    // The session is shared by the later tests and init does not log in again, so the
    // administrator is restored here before the final checks.
    env.session().user.strUserNo = QLatin1String(AccountBook::AdminUserNo);
    QVERIFY(SaveMasterRecord(env.session(), SupplierTable(), added.key, renamed).ok);
    QCOMPARE(deleteRecord(SupplierTable(), added.key), Refused::None);
}

void TestPartners::inOutTypesAreNumberedOn()
{
    Connection& c = env.book();
    // An existing type numbered 7 makes the next added type 8.
    c.exec(QStringLiteral("INSERT INTO JBSTInOutType (STInOutTypeNo, Name, InOutFlag, SysFlag) "
                          "VALUES (7, 'Stocktaking gain', 0, 1)"));
    const SaveResult added = SaveInOutType(env.session(), 0, QStringLiteral(" Samples out "), 1);
    QVERIFY2(added.ok, qPrintable(added.message));
    QCOMPARE(added.key, QStringLiteral("8"));
    // The name is stored trimmed, and the added type gets SysFlag 0.
    QCOMPARE(c.scalar(QStringLiteral("SELECT Name || '/' || SysFlag FROM JBSTInOutType WHERE "
                                     "STInOutTypeNo = 8"))
                 .toString(),
             QStringLiteral("Samples out/0"));
    // An empty name, a flag of −1, and a repeated name are each refused with their own message.
    QCOMPARE(SaveInOutType(env.session(), 0, QString(), 0).message,
             QStringLiteral("The name can not be empty!"));
    QCOMPARE(SaveInOutType(env.session(), 0, QStringLiteral("x"), -1).message,
             QStringLiteral("Please choose In-and-Out Warehouse Type !"));
    QCOMPARE(SaveInOutType(env.session(), 0, QStringLiteral("Samples out"), 1).message,
             QStringLiteral("saving data has failed. The same code exists!"));
}

void TestPartners::clearingResetsBalancesToOpening()
{
    Connection& c = env.book();
    // Opening 75; the update then moves the running receivable and the sales totals away from it.
    const QString client = addClient(QStringLiteral("Cleared"), "75");
    c.exec(QStringLiteral("UPDATE JBClient SET NeedRecive = 500, SaleAmount = 900, SaleCount = 4"));
    Connection catalog{QStringLiteral("catalog")};
    QVERIFY(env.open(catalog, QStringLiteral("MSDB")));
    // Clearing needs the catalogue connection besides the session; afterwards the receivable is
    // back at the opening 75, and SaleAmount plus SaleCount comes to 0.
    const Clearing::Result r = Clearing::ClearAccountBook(env.session(), catalog, {true, true});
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
    Connection& c = env.book();
    // One client type whose AutoCode the client lookup's LIKE condition below matches.
    c.exec(QStringLiteral("DELETE FROM JBClientType"));
    c.exec(QStringLiteral("INSERT INTO JBClientType (TypeNo, TypeCode, TypeName, ParentNo, "
                          "AutoCode) VALUES ('11110001', '001', 'Schools', '0', '11110001')"));
    QVERIFY(SaveMasterRecord(env.session(), ClientTable(), {},
                             {{QStringLiteral("ClientName"), QStringLiteral("Riverside")},
                              {QStringLiteral("TypeNo"), QStringLiteral("11110001")}})
                .ok);
    QVERIFY(SaveMasterRecord(env.session(), SupplierTable(), {},
                             {{QStringLiteral("SupplierName"), QStringLiteral("Paperworks")}})
                .ok);
    QVERIFY(SaveMasterRecord(env.session(), EmployeeTable(), {},
                             {{QStringLiteral("EmployeeName"), QStringLiteral("Laura")}})
                .ok);
    QVERIFY(SaveMasterRecord(env.session(), StoreTable(), {},
                             {{QStringLiteral("StoreName"), QStringLiteral("Main")}})
                .ok);
    // Each entry is a statement number and a condition, given as text plus its bound values.
    const QList<std::pair<QString, SqlCondition>> lookups{
        {QStringLiteral("SQLSelectClient"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLClient"),
         {QStringLiteral("(AutoCode LIKE ?)"), {QStringLiteral("11110001%")}}},
        {QStringLiteral("SQLSelectSupplier"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLSelectStore"), {QStringLiteral("(a.StopFlag=0)"), {}}},
        {QStringLiteral("SQLSelectEmployee"),
         {QStringLiteral("(StopFlag=0 And CountermanFlag=1)"), {}}},
    };
    // Each built statement must return at least one row for the records saved above; the employee
    // matches CountermanFlag=1 because new employees become sellers by default.
    for (const auto& [dataNo, condition] : lookups) {
        const ModuleStatement statement = GetModuleSql(env.book(), dataNo, condition);
        QVERIFY2(c.exec(statement.sql, statement.binds).next(), qPrintable(dataNo));
    }
}

// The class is declared in this .cpp with Q_OBJECT, so the generated moc file is included after
// the test main.
QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
