/*
 * Qt Test of ColumnSums and OpenPageWithTotals, which add up numeric columns over every row of a
 * statement and return Decimal totals. One hundred thousand abandon bills, each with one detail
 * line, are written once, with values chosen so that binary floating point would give a different
 * total. The cases check exact totals, that a first page comes back with the same totals as a
 * separate ColumnSums call, and that a statement with no rows totals to Decimal() for each column.
 */
#include "common/baselist.h"
#include "common/columnsums.h"
#include "sql/connection.h"
#include "sql/recordset.h"
#include "support/testenv.h"

#include <QtTest>

// Footer totals over a whole statement, exact on both engines.
class TestColumnSums : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void initTestCase()
    {
        // No session is passed; every query goes through env.book().
        env.loginAsAdmin(env.createBook());
        // 100 000 abandon bills: each worth 0.10 and with 1 234 567.891234 written off
        // at no price. Added up as binary floating point, the quantities come to
        // 123 456 789 123.513 instead of .4.
        RecordSet bills({"OrderNo", "CKAmount"});
        for (int i = 0; i < 100000; ++i) {
            const int row = bills.appendRow();
            // Numbers run from L000000 to L099999, zero-padded so that text order matches numeric
            // order; descending order below puts L099999 first.
            bills.setValue(row, "OrderNo", QStringLiteral("L%1").arg(i, 6, 10, QLatin1Char('0')));
            bills.setValue(row, "CKAmount",
                           Decimal::fromString(QStringLiteral("0.10")).toVariant());
        }
        InsertAllRecords(env.book(), QStringLiteral("CKLose"), bills);
        // One detail line per bill, joined to the bill by OrderNo.
        env.book().exec(
            QStringLiteral("INSERT INTO CKLoseDetail (OrderNo, SerialNo, Quantity) SELECT "
                           "OrderNo, 1, 1234567.891234 FROM CKLose"));
        // Every price is NULL, and its total must still be Decimal().
        env.book().exec(QStringLiteral("UPDATE CKLoseDetail SET CKPrice = NULL"));
    }

    void exactTotals()
    {
        // The LIKE argument is bound, so the sums run the statement with its arguments.
        const ModuleStatement statement{
            QStringLiteral("SELECT a.OrderNo, a.CKAmount, d.Quantity, d.CKPrice FROM CKLose a JOIN "
                           "CKLoseDetail d ON d.OrderNo = a.OrderNo WHERE a.OrderNo LIKE ? "
                           "ORDER BY a.OrderNo"),
            {QStringLiteral("L%")}};
        const QList<Decimal> sums = ColumnSums(
            env.book(), statement,
            {QStringLiteral("CKAmount"), QStringLiteral("Quantity"), QStringLiteral("CKPrice")});
        // Each total sits at the position of its column in the list: 100 000 × 0.10 = 10000.00.
        QCOMPARE(sums.value(0), Decimal::fromString(QStringLiteral("10000.00")));
        QCOMPARE(sums.value(1), Decimal::fromString(QStringLiteral("123456789123.4")));
        QCOMPARE(sums.value(2), Decimal());
    }

    // A page and the totals over every row, read by one statement: the page is
    // the statement's first rows with its own columns, the totals the engine's.
    void pageWithTotals()
    {
        const ModuleStatement statement{
            QStringLiteral("SELECT a.OrderNo, a.CKAmount, d.Quantity, d.CKPrice FROM CKLose a JOIN "
                           "CKLoseDetail d ON d.OrderNo = a.OrderNo ORDER BY a.OrderNo DESC"),
            {}};
        const QStringList columns{QStringLiteral("CKAmount"), QStringLiteral("Quantity"),
                                  QStringLiteral("CKPrice")};
        // A page size of 1000 out of 100 000 rows leaves the page incomplete.
        const PageWithTotals read = OpenPageWithTotals(env.book(), statement, columns, 1000);
        QCOMPARE(read.totals, ColumnSums(env.book(), statement, columns));
        QVERIFY(!read.page.complete);
        QCOMPARE(read.page.rows.rowCount(), 1000);
        // The page keeps all four selected columns, not only the summed ones, and CKAmount at
        // index 1 keeps a numeric type.
        QCOMPARE(read.page.rows.fields().size(), 4);
        QCOMPARE(read.page.rows.value(0, "OrderNo").toString(), QStringLiteral("L099999"));
        QVERIFY(IsNumberType(read.page.rows.fieldType(1)));

        // With LIMIT 3 the page is complete, and the totals cover only those rows: 3 × 0.10 =
        // 0.30.
        const ModuleStatement few{statement.sql + QStringLiteral(" LIMIT 3"), {}};
        const PageWithTotals all = OpenPageWithTotals(env.book(), few, columns, 1000);
        QVERIFY(all.page.complete);
        QCOMPARE(all.page.rows.rowCount(), 3);
        QCOMPARE(all.totals.value(0), Decimal::fromString(QStringLiteral("0.30")));
        // A statement with no rows still yields one Decimal() total per requested column.
        const ModuleStatement none{QStringLiteral("SELECT CKAmount FROM CKLose WHERE 1=0"), {}};
        QCOMPARE(OpenPageWithTotals(env.book(), none, {QStringLiteral("CKAmount")}, 10).totals,
                 QList<Decimal>{Decimal()});
    }

    // ColumnSums alone gives the same single Decimal() total for an empty result.
    void noRowsTotalZero()
    {
        const ModuleStatement none{QStringLiteral("SELECT CKAmount FROM CKLose WHERE 1=0"), {}};
        QCOMPARE(ColumnSums(env.book(), none, {QStringLiteral("CKAmount")}),
                 QList<Decimal>{Decimal()});
    }
};

QTEST_GUILESS_MAIN(TestColumnSums)
#include "tst_columnsums.moc"
