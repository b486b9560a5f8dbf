/*
 * Checks the per-module condition fields kept in XTFCondition: what a new book holds, the order
 * and date columns that ConditionFields and ConditionDateColumns return, how SystemData::merge
 * rewrites shipped modules, and that AccountBook::upgrade creates them for a version-7 book. All
 * slots share one book made in initTestCase and run in declaration order, so rows one test
 * inserts, such as frmOwnQuery and frmMine, are still there in later ones. verifyShippedDetail is
 * the common yardstick: the same checks must pass on a new book, after a merge and after an
 * upgrade.
 */
#include "book/accountbook.h"
#include "book/schema.h"
#include "book/systemdata.h"
#include "common/conditionfields.h"
#include "shell/menutree.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QtTest>

namespace
{

// Keeps the order in which ConditionFields returned the fields, so comparing the list also checks
// field order.
QStringList captions(const QList<ConditionField>& fields)
{
    QStringList out;
    for (const ConditionField& f : fields)
        out << f.caption;
    return out;
}

// The seven captions of the shipped detail module in serial order; the matching total module has
// the same list without Goods.
const QStringList DetailCaptions{"Bill Date", "Supplier", "Warehouse", "Bill No.",
                                 "Goods",     "Amount",   "Audited"};

} // namespace

// The condition fields of the modules: shipped into new and upgraded books, a
// shipped module's fields replaced by the program's on every merge, read back in
// their order.
class TestConditionFields : public QObject
{
    Q_OBJECT
    TestEnv env;

    Connection& book() { return env.book(); }

    // The shipped purchase-order detail fields as stored in the book.
    void verifyShippedDetail()
    {
        const QList<ConditionField> fields =
            ConditionFields(book(), QStringLiteral("frmQryJHOrderDetail"));
        QCOMPARE(captions(fields), DetailCaptions);
        // Indexes 1 and 6 rely on the caption order checked just above, where they are Supplier
        // and Audited.
        const ConditionField& supplier = fields[1];
        QCOMPARE(supplier.fieldsName, QStringLiteral("SupplierNo"));
        QCOMPARE(supplier.dataType, FilterKind::QuotedKey);
        QCOMPARE(supplier.typeValue, 12);
        QVERIFY(!supplier.demand);
        QCOMPARE(fields[6].dataType, FilterKind::NumberKey);
        QCOMPARE(fields[6].typeValue, 34);
        // The date-column list holds FieldsName values, not captions, and for this module it has a
        // single entry.
        QCOMPARE(ConditionDateColumns(book(), QStringLiteral("frmQryJHOrderDetail")),
                 QStringList{"OrderDate"});
    }

private Q_SLOTS:
    // Creates the shared book once and logs in as administrator; every slot below reaches that
    // same book through book().
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    void newBookHasTheShippedFields()
    {
        verifyShippedDetail();
        // The totals offer no goods; every shipped module is there.
        QCOMPARE(
            captions(ConditionFields(book(), QStringLiteral("frmQryCKJHCheckTotal"))),
            (QStringList{"Bill Date", "Supplier", "Warehouse", "Bill No.", "Amount", "Audited"}));
        QCOMPARE(captions(ConditionFields(book(), QStringLiteral("frmQryCKJHCheckDetail"))),
                 DetailCaptions);
        QCOMPARE(ConditionFields(book(), QStringLiteral("frmQryJHOrderTotal")).size(), 6);
        // An unknown module yields an empty list rather than an error.
        QVERIFY(ConditionFields(book(), QStringLiteral("frmNoSuchModule")).isEmpty());
    }

    // Order by serial, not by insertion; only date fields entered as a range count
    // for the "Time" shortcuts.
    void fieldsInOrderAndDateColumns()
    {
        // Rows go in with serials 4, 1, 2, 3, so the order expected below differs from insertion
        // order.
        book().exec(QStringLiteral(
            "INSERT INTO XTFCondition (ModuleNo, SerialNo, CFieldName, FieldsName, DataType, "
            "TypeValue, DemandFlag) VALUES ('frmOwnQuery', 4, 'Check day', 'CheckDate', 3, 2, 0), "
            "('frmOwnQuery', 1, 'Bill Date', 'a.OrderDate', 3, 2, 1), "
            "('frmOwnQuery', 2, 'Memo', 'Memo', 1, 2, 0), "
            "('frmOwnQuery', 3, 'Day typed', 'DayDate', 3, 1, 0)"));
        const QList<ConditionField> fields = ConditionFields(book(), QStringLiteral("frmOwnQuery"));
        QCOMPARE(captions(fields), (QStringList{"Bill Date", "Memo", "Day typed", "Check day"}));
        QVERIFY(fields[0].demand);
        // Only rows with DataType 3 and TypeValue 2 come back, in serial order: DayDate has
        // DataType 3 but TypeValue 1, and Memo has DataType 1.
        QCOMPARE(ConditionDateColumns(book(), QStringLiteral("frmOwnQuery")),
                 (QStringList{"a.OrderDate", "CheckDate"}));
    }

    // A merge gives a shipped module exactly the shipped fields again and leaves
    // the book's own modules alone.
    void mergeReplacesShippedModules()
    {
        // Damages the shipped module in three ways before merging: it deletes serials above 2,
        // edits serial 2 and adds a stray serial 9, so verifyShippedDetail passes only if the
        // merge undoes all three.
        book().exec(
            QStringLiteral("DELETE FROM XTFCondition WHERE ModuleNo = 'frmQryJHOrderDetail' "
                           "AND SerialNo > 2"));
        book().exec(QStringLiteral("UPDATE XTFCondition SET CFieldName = 'Vendor', TypeValue = 1 "
                                   "WHERE ModuleNo = 'frmQryJHOrderDetail' AND SerialNo = 2"));
        book().exec(QStringLiteral(
            "INSERT INTO XTFCondition (ModuleNo, SerialNo, CFieldName, FieldsName, DataType, "
            "TypeValue, DemandFlag) VALUES ('frmQryJHOrderDetail', 9, 'Stale', 'Stale', 1, 1, 1), "
            "('frmMine', 1, 'Mine', 'Memo', 1, 1, 0)"));
        {
            Transaction t(book());
            // The merge runs inside a committed transaction; frmMine, which the program does not
            // ship, must come through untouched.
            SystemData::merge(book(), ProgramModules());
            t.commit();
        }
        verifyShippedDetail();
        QCOMPARE(captions(ConditionFields(book(), QStringLiteral("frmMine"))), QStringList{"Mine"});
    }

    // A book of version 7 had no condition fields; its upgrade brings them.
    void upgradeFromVersionSeven()
    {
        Connection& conn = book();
        const QList<TableDef> tables = AccountBook::tables();
        {
            Transaction t(conn);
            // Drops every table in the reverse of the listed order, then rebuilds the version-7
            // layout and records version 7 in XTUpgrade, so the upgrade starts from there.
            for (auto it = tables.crbegin(); it != tables.crend(); ++it)
                conn.exec(QStringLiteral("DROP TABLE IF EXISTS ") + it->name);
            createTables(conn, tables, 7);
            conn.exec(
                QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 7)"));
            t.commit();
        }
        // The name is matched without regard to case, so the check does not depend on how the
        // dialect reports table names.
        QVERIFY(!conn.dialect().tableNames(conn).contains(QStringLiteral("xtfcondition"),
                                                          Qt::CaseInsensitive));
        // The upgrade returns the version it reached, which must be the current SchemaVersion; the
        // shipped fields must then match a new book's.
        QCOMPARE(AccountBook::upgrade(conn, ProgramModules()), AccountBook::SchemaVersion);
        verifyShippedDetail();
        QCOMPARE(ConditionFields(conn, QStringLiteral("frmQryJHOrderTotal")).size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestConditionFields)
#include "tst_conditionfields.moc"
