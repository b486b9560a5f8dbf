/*
 * Tests the in-memory RecordSet helpers and the insertion of a RecordSet into a database table
 * through the connection "tst" opened on a fresh book. The first test runs a chain of row routines
 * on one RecordSet, so each step depends on the rows left by the previous one. The insert tests
 * check which columns are bound, that a table name is validated, and that a failing row leaves no
 * rows behind.
 */
#include "sql/connection.h"
#include "sql/dberror.h"
#include "sql/recordset.h"
#include "support/testenv.h"

#include <QtTest>

class TestRecordSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rowRoutines();
    void insertAllRecordsBindsSharedColumnsOnly();
    void insertAllRecordsIsAllOrNothing();

private:
    TestEnv env;
    Connection conn{QStringLiteral("tst")};
};

void TestRecordSet::initTestCase()
{
    QVERIFY(env.open(conn, env.createBook()));
}

void TestRecordSet::rowRoutines()
{
    RecordSet rs(
        {QStringLiteral("GoodsNo"), QStringLiteral("SerialNo"), QStringLiteral("SelectFlag")});
    // Padding brings the empty set up to 4 rows, all of them null.
    PadDataSetRows(rs, 4);
    QCOMPARE(rs.rowCount(), 4);
    // Field names resolve case-insensitively, so "goodsno" sets the GoodsNo column.
    rs.setValue(0, QStringLiteral("goodsno"), QStringLiteral("G1"));
    rs.setValue(0, QStringLiteral("SerialNo"), 7);
    rs.setValue(2, QStringLiteral("GoodsNo"), QStringLiteral("G1"));
    rs.setValue(2, QStringLiteral("SerialNo"), 3);
    rs.setValue(3, QStringLiteral("GoodsNo"), QString());
    // G1 is in rows 0 and 2, so the value is duplicated.
    QVERIFY(HasDuplicateValue(rs, QStringLiteral("GoodsNo"), QStringLiteral("G1")));
    QCOMPARE(MaxIntInDataSet(rs, QStringLiteral("SerialNo")), 7);
    // Rows 1 and 3 have a null or empty GoodsNo and are removed; old rows 0 (SerialNo 7) and 2
    // (SerialNo 3) become rows 0 and 1.
    DeleteEmptyRows(rs, QStringLiteral("GoodsNo"));
    QCOMPARE(rs.rowCount(), 2);
    // A true flag is stored as 1.
    SetFlagOnAllRows(rs, true, QStringLiteral("SelectFlag"));
    QCOMPARE(rs.value(1, QStringLiteral("SelectFlag")).toInt(), 1);
    // Only the new row 1 (SerialNo 3) is below 5, so it is the only visible row.
    SetDataSetFilter(rs, [](const RecordSet& r, int row) {
        return r.value(row, QStringLiteral("SerialNo")).toInt() < 5;
    });
    QCOMPARE(rs.visibleRows(), QList<int>{1});

    RecordSet other({QStringLiteral("GOODSNO"), QStringLiteral("Memo")});
    other.appendRow();
    // Values are copied by matching column names case-insensitively (GoodsNo into GOODSNO); Memo
    // has no counterpart and stays null.
    CopyFieldValues(rs, 0, other, 0);
    QCOMPARE(other.value(0, QStringLiteral("GoodsNo")).toString(), QStringLiteral("G1"));
    QVERIFY(other.value(0, QStringLiteral("Memo")).isNull());
    // valueAt returns null for a row or column out of range, including -1, while setValue with an
    // unknown name throws.
    QCOMPARE(other.valueAt(0, 0).toString(), QStringLiteral("G1"));
    QVERIFY(other.valueAt(0, 2).isNull());
    QVERIFY(other.valueAt(1, 0).isNull());
    QVERIFY(other.valueAt(0, -1).isNull());
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, other.setValue(0, QStringLiteral("Nope"), 1));
    ClearDataSet(rs);
    QCOMPARE(rs.rowCount(), 0);
    // On an empty set the maximum is 0.
    QCOMPARE(MaxIntInDataSet(rs, QStringLiteral("SerialNo")), 0);
}

void TestRecordSet::insertAllRecordsBindsSharedColumnsOnly()
{
    // NotAColumn does not exist in JBStore, so only the three shared columns are bound and the
    // extra value is ignored.
    RecordSet rs({QStringLiteral("StoreNo"), QStringLiteral("StoreName"),
                  QStringLiteral("NotAColumn"), QStringLiteral("StoreCode")});
    for (const char* name : {"North's", "南库"}) {
        const int row = rs.appendRow();
        rs.setValue(row, QStringLiteral("StoreNo"), QStringLiteral("S%1").arg(row));
        rs.setValue(row, QStringLiteral("StoreCode"), QStringLiteral("c%1").arg(row));
        rs.setValue(row, QStringLiteral("StoreName"), QString::fromUtf8(name));
        rs.setValue(row, QStringLiteral("NotAColumn"), 1);
    }
    const InsertStatement statement = BuildInsertSql(conn, QStringLiteral("JBStore"), rs);
    QCOMPARE(statement.columns.size(), 3);
    InsertAllRecords(conn, QStringLiteral("JBStore"), rs);
    // The row index forms the key, so "S1" is the second row, holding the non-ASCII name.
    QCOMPARE(conn.scalar(QStringLiteral("SELECT StoreName FROM JBStore WHERE StoreNo = 'S1'"))
                 .toString(),
             QStringLiteral("南库"));
    // A table name carrying extra SQL is rejected before any statement is built.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             BuildInsertSql(conn, QStringLiteral("JBStore; DROP TABLE x"), rs));
}

void TestRecordSet::insertAllRecordsIsAllOrNothing()
{
    RecordSet rs({QStringLiteral("StoreNo"), QStringLiteral("StoreCode")});
    // The repeated T1 makes the third insert fail; afterwards neither T1 nor T2 exists, so the
    // earlier rows were undone as well.
    for (const char* no : {"T1", "T2", "T1"}) {
        const int row = rs.appendRow();
        rs.setValue(row, QStringLiteral("StoreNo"), QLatin1String(no));
        rs.setValue(row, QStringLiteral("StoreCode"), QStringLiteral("t%1").arg(row));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, InsertAllRecords(conn, QStringLiteral("JBStore"), rs));
    QVERIFY(!conn.hasRows(QStringLiteral("SELECT 1 FROM JBStore WHERE StoreNo IN ('T1', 'T2')")));
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
