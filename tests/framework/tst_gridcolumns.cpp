/*
 * Tests reading and saving a grid's column layout through one module's field dictionary rows in
 * XTSqlField. Before every test, init deletes and reinserts the module's four rows, so each save
 * starts from the layout described below. stored() reads back the name, serial number and width of
 * each row in serial order, which lets a whole saved layout be compared as one list.
 * SaveGridColumns takes (tag, width) pairs in grid order, where the tag is a column's SerialNo.
 */
#include "common/gridcolumns.h"
#include "sql/connection.h"
#include "support/operatorfixture.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QtTest>

// Dictionary "SQLGridTest": four columns A (1, width 50), B (2, 60), C (3, 0 = not
// set), D (4, 80, hidden).
class TestGridColumns : public QObject
{
    Q_OBJECT
    TestEnv env;
    // DataNo of the dictionary rows every test works on.
    const QString module = QStringLiteral("SQLGridTest");
    // The user the saves run as; onlyASystemUserMaySave compares it with a plain operator, who is
    // refused.
    const QString admin = QStringLiteral("1111000001");

    // SqFieldName:SerialNo:ClientWidth in SerialNo order.
    QStringList stored()
    {
        SqlRows q = env.book().exec(
            QStringLiteral("SELECT SqFieldName, SerialNo, ClientWidth FROM XTSqlField"
                           " WHERE DataNo = ? ORDER BY SerialNo"),
            {module});
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt());
        return out;
    }

private Q_SLOTS:
    void initTestCase() { env.loginAsAdmin(env.createBook()); }

    void init()
    {
        Connection& conn = env.book();
        conn.exec(QStringLiteral("DELETE FROM XTSqlField WHERE DataNo = ?"), {module});
        // Each row holds SerialNo, field name, caption, width, read flag and visible flag; the
        // caption fills both SqCFieldName and CClientName.
        const QList<QVariantList> rows{{1, "A", "Alpha", 50, 1, 1},
                                       {2, "B", "Beta", 60, 0, 1},
                                       {3, "C", "Gamma", 0, 0, 1},
                                       {4, "D", "Delta", 80, 0, 0}};
        for (const QVariantList& r : rows)
            conn.exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName,"
                                     " SqCFieldName, CClientName, ClientWidth, ReadFlag,"
                                     " ClientVisibleFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {module, r[0], r[1], r[2], r[2], r[3], r[4], r[5]});
    }

    void readsTheDictionaryInOrder()
    {
        const QList<GridColumnSpec> specs = ReadGridColumns(env.book(), module);
        QCOMPARE(specs.size(), 4);
        QCOMPARE(specs[0].fieldName, QStringLiteral("A"));
        QCOMPARE(specs[0].title, QStringLiteral("Alpha"));
        QCOMPARE(specs[0].width, 50);
        // ReadFlag 1 makes the column read only.
        QVERIFY(specs[0].readOnly);
        // A stored width of 0 reads back as 90.
        QCOMPARE(specs[2].width, 90); // not set
        QVERIFY(specs[2].visible);
        QVERIFY(!specs[3].visible);
        QCOMPARE(specs[3].serialNo, 4);
    }

    void movingAColumnStoresTheNewOrderAndWidths()
    {
        // C moved to the front and widened; D hidden (width kept).
        SaveGridColumns(env.book(), admin, module, {{3, 120}, {1, 55}, {2, 60}, {4, 0}});
        QCOMPARE(stored(), (QStringList{"C:1:120", "A:2:55", "B:3:60", "D:4:80"}));
    }

    void columnsMissingFromTheGridKeepTheirRows()
    {
        // B is not in the grid; a column without a tag and an unknown tag are skipped.
        SaveGridColumns(env.book(), admin, module, {{4, 70}, {0, 30}, {1, 40}, {99, 10}});
        QCOMPARE(stored(), (QStringList{"D:1:70", "A:2:40", "B:3:60", "C:4:0"}));
        // A caption set before survives: rows are updated, not refilled.
        QCOMPARE(env.book()
                     .scalar(QStringLiteral("SELECT CClientName FROM XTSqlField WHERE DataNo = ?"
                                            " AND SqFieldName = 'B'"),
                             {module})
                     .toString(),
                 QStringLiteral("Beta"));
    }

    void onlyASystemUserMaySave()
    {
        addTestOperator(env.book(), QStringLiteral("op_grid"));
        QCOMPARE(
            refusalOf([&] {
                // A refused save changes nothing, so the layout stays as init wrote it.
                SaveGridColumns(env.book(), QStringLiteral("op_grid"), module, {{2, 10}, {1, 10}});
            }),
            Refused::OnlySystemAdministrator);
        QCOMPARE(stored(), (QStringList{"A:1:50", "B:2:60", "C:3:0", "D:4:80"}));
    }

    void missingDictionary()
    {
        QCOMPARE(
            refusalOf([&] {
                // A module with no dictionary rows is refused rather than saving nothing.
                SaveGridColumns(env.book(), admin, QStringLiteral("SQLNoSuchThing"), {{1, 10}});
            }),
            Refused::NoFieldDictionary);
    }
};

QTEST_GUILESS_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
