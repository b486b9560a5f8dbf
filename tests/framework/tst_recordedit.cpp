/*
 * Tests the generic record calls InsertRecord, UpdateRecord and LoadRecord on a TestItem table
 * created once per run, with target naming the table and its key column. Inserts get their key
 * from a generator, and nextKey supplies one that counts K1, K2 and so on across the whole run.
 * The tests check that DownLogNo is set by the calls themselves and that only the named columns
 * are written. They also check that every failure leaves both the row count and the transaction
 * depth as they were.
 */
#include "common/recordedit.h"
#include "sql/connection.h"
#include "sql/dberror.h"
#include "support/testenv.h"

#include <QtTest>

class TestRecordEdit : public QObject
{
    Q_OBJECT
    TestEnv env;
    const RecordTarget target{QStringLiteral("TestItem"), QStringLiteral("ItemNo")};
    // Never reset, so keys stay unique across tests that share the table.
    int keys = 0;

    std::function<QString(Connection&)> nextKey()
    {
        // The connection argument is ignored; the counter is incremented before use, so the first
        // key is K1.
        return [this](Connection&) { return QStringLiteral("K%1").arg(++keys); };
    }
    QVariantList row(const QString& key)
    {
        SqlRows q = env.book().exec(
            QStringLiteral("SELECT ItemName, Note, DownLogNo FROM TestItem WHERE ItemNo = ?"),
            {key});
        // Returns an empty list, which equals no expected row, when the key is absent.
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        env.loginAsAdmin(env.createBook());
        env.book().exec(QStringLiteral("CREATE TABLE TestItem (ItemNo VARCHAR(20) PRIMARY KEY,"
                                       " ItemName VARCHAR(50), Note VARCHAR(50),"
                                       " DownLogNo INTEGER)"));
    }

    void insertAndUpdateCountDownLogNo()
    {
        Connection& conn = env.book();
        const QString a =
            InsertRecord(conn, target, {{"ItemName", "A"}, {"Note", "keep"}}, nextKey());
        const QString b = InsertRecord(conn, target, {{"ItemName", "B"}}, nextKey());
        QCOMPARE(row(a), (QVariantList{"A", "keep", 1}));
        // b was given no Note, which reads back empty; DownLogNo counts 1 and then 2 across the
        // two inserts.
        QCOMPARE(row(b), (QVariantList{"B", "", 2}));

        // Only the given columns change; a key or DownLogNo among them is not written.
        UpdateRecord(conn, target, a,
                     {{"ItemName", "A2"}, {"ItemNo", "hijack"}, {"DownLogNo", 99}});
        // The update sets DownLogNo to 3, after b's 2, so the number rises across the table; the
        // 99 passed in is ignored, and so is the new key.
        QCOMPARE(row(a), (QVariantList{"A2", "keep", 3}));

        // LoadRecord gets a base SELECT that already ends in a WHERE clause, plus the key column
        // and the value that identifies a.
        const std::optional<QSqlRecord> loaded = LoadRecord(
            conn, QStringLiteral("SELECT * FROM TestItem WHERE 1=1"), QStringLiteral("ItemNo"), a);
        QVERIFY(loaded);
        QCOMPARE(loaded->value(QStringLiteral("ItemName")).toString(), QStringLiteral("A2"));
    }

    void failuresWriteNothing()
    {
        Connection& conn = env.book();
        const int before = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TestItem")).toInt();
        // An unknown column and a column name carrying SQL text are both rejected as invalid
        // arguments, and the count check below shows nothing was written.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 InsertRecord(conn, target, {{"NoSuchColumn", 1}}, nextKey()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 InsertRecord(conn, target, {{"ItemName; DROP", 1}}, nextKey()));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            InsertRecord(conn, target, {{"ItemName", "x"}}, [](Connection&) { return QString(); }));
        try {
            UpdateRecord(conn, target, QStringLiteral("missing"), {{"ItemName", "x"}});
            QFAIL("an update of a missing record succeeded");
        } catch (const DbError& e) {
            // Updating a key that does not exist is reported as a changed state, not as success.
            QCOMPARE(e.kind(), DbError::Kind::StateChanged);
        }
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TestItem")).toInt(), before);
        // None of the failures leaves a transaction open.
        QCOMPARE(conn.transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordEdit)
#include "tst_recordedit.moc"
