/*
 * Checks how document numbers, table keys and numeric codes are handed out from the JBBill
 * counters and from the keys already in a table. initTestCase creates one book and logs in to it.
 * init runs before every slot and data row: it sets the session to organisation 1111, length 4 and
 * numbering type 1, clears every JBBill counter, and empties JBGoods and JBStore, so each case
 * starts from the first number. insertKeys, setCounter and today prepare the keys, counters and
 * server date that the slots compare against.
 */
#include "common/numbering.h"
#include "sql/connection.h"
#include "sql/transaction.h"
#include "support/refusals.h"
#include "support/testenv.h"

#include <QMutex>
#include <QThread>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace
{

const QString Bill = QStringLiteral("XSOrder"); // seeded with the prefix "XD"

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void sequentialNumbers_data();
    void sequentialNumbers();
    void datedNumbers_data();
    void datedNumbers();
    void missingBillTypeIsReported();
    void numberIsGivenBackWithTheCallersRollback();
    void concurrentClientsNeverShareANumber_data();
    void concurrentClientsNeverShareANumber();
    void tableSerialNo_data();
    void tableSerialNo();
    void tableSerialNoRefusals();
    void nextNumericCode_data();
    void nextNumericCode();
    void maxIntInTable();

private:
    // Table and field go into the statement text, so only fixed names from the tests pass through
    // here; each key is bound.
    void insertKeys(const QString& table, const QString& field, const QStringList& keys)
    {
        for (const QString& key : keys)
            env.book().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, field),
                            {key});
    }
    // Sets the three counter columns of the XSOrder row only.
    void setCounter(const QVariant& orderNo, const QVariant& billLine, const QVariant& billDate)
    {
        env.book().exec(QStringLiteral("UPDATE JBBill SET OrderNo = ?, BillLine = ?, "
                                       "BillDate = ? WHERE BillName = ?"),
                        {orderNo, billLine, billDate, Bill});
    }
    // Dated numbers use the server's date, so expectations are built from it rather than from the
    // local clock.
    QDate today() { return env.book().serverTime().date(); }

    TestEnv env;
    QString m_book;
};

void TestNumbering::initTestCase()
{
    m_book = env.createBook();
    env.loginAsAdmin(m_book);
}

void TestNumbering::init()
{
    env.session().book.strOrgDptNo = QStringLiteral("1111");
    env.session().book.intOrderNoLength = 4;
    env.session().book.intGetBillType = 1;
    // Clears the counters of every bill, not only XSOrder, which maxIntInTable relies on to start
    // at zero.
    env.book().exec(QStringLiteral("UPDATE JBBill SET OrderNo = NULL, BillLine = NULL, "
                                   "BillDate = NULL"));
    env.book().exec(QStringLiteral("DELETE FROM JBGoods"));
    env.book().exec(QStringLiteral("DELETE FROM JBStore"));
}

void TestNumbering::sequentialNumbers_data()
{
    QTest::addColumn<QString>("org");
    QTest::addColumn<int>("length");
    QTest::addColumn<QVariant>("orderNo");
    QTest::addColumn<QString>("expected");
    // The number is the organisation code, then XD, then the counter plus one padded to the
    // length: 41 gives 0042, and null or zero gives 0001.
    QTest::newRow("never used") << "1111" << 4 << QVariant() << "1111XD0001";
    QTest::newRow("zero") << "1111" << 4 << QVariant(0) << "1111XD0001";
    QTest::newRow("padded") << "1111" << 4 << QVariant(41) << "1111XD0042";
    // 9999 plus one needs five digits and is not cut to four.
    QTest::newRow("outgrows the length") << "1111" << 4 << QVariant(9999) << "1111XD10000";
    // The code keeps its leading zeros, and 7 becomes 000008 at length 6.
    QTest::newRow("code with leading zero") << "0011" << 6 << QVariant(7) << "0011XD000008";
}

void TestNumbering::sequentialNumbers()
{
    QFETCH(QString, org);
    QFETCH(int, length);
    QFETCH(QVariant, orderNo);
    QFETCH(QString, expected);
    env.session().book.strOrgDptNo = org;
    env.session().book.intOrderNoLength = length;
    setCounter(orderNo, QVariant(), QVariant());

    QCOMPARE(NewOrderNo(env.session(), Bill, false), expected);
    QCOMPARE(NewOrderNo(env.session(), Bill, false), expected); // a preview takes nothing
    // Committing returns the previewed number and stores its serial.
    QCOMPARE(NewOrderNo(env.session(), Bill, true), expected);
    // The serial follows the organisation code and XD: for 1111XD0042, mid(6) gives 42, which must
    // now be in JBBill.OrderNo.
    const qint64 serial = expected.mid(org.size() + 2).toLongLong();
    QCOMPARE(env.book()
                 .scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = ?"), {Bill})
                 .toLongLong(),
             serial);
    // The next commit continues from the stored serial, padded to the same length.
    QCOMPARE(NewOrderNo(env.session(), Bill, true),
             org + u"XD" + QString::number(serial + 1).rightJustified(length, u'0'));
}

void TestNumbering::datedNumbers_data()
{
    QTest::addColumn<QVariant>("billDateOffset"); // days from today, null = never used
    QTest::addColumn<QVariant>("billLine");
    QTest::addColumn<int>("numberDateOffset");
    QTest::addColumn<QString>("serial");
    QTest::newRow("never used") << QVariant() << QVariant() << 0 << "0001";
    // With type 0 the number is XD, the date as yyyyMMdd, a dash and the serial for that day; a
    // counter dated three days ago starts again at 0001.
    QTest::newRow("first of a new day") << QVariant(-3) << QVariant(7) << 0 << "0001";
    QTest::newRow("same day") << QVariant(0) << QVariant(7) << 0 << "0008";
    // A counter dated two days ahead keeps that date and continues from 3 to 0004.
    QTest::newRow("dated in the future") << QVariant(2) << QVariant(3) << 2 << "0004";
    // Past 9999 the serial grows to 10000 while the date stays.
    QTest::newRow("beyond 9999 keeps the date") << QVariant(0) << QVariant(9999) << 0 << "10000";
}

void TestNumbering::datedNumbers()
{
    QFETCH(QVariant, billDateOffset);
    QFETCH(QVariant, billLine);
    QFETCH(int, numberDateOffset);
    QFETCH(QString, serial);
    // Type 0 selects dated numbering; init sets 1 again for the other cases.
    env.session().book.intGetBillType = 0;
    const QDate day = today();
    setCounter(QVariant(), billLine,
               billDateOffset.isNull() ? QVariant()
                                       : QVariant(day.addDays(billDateOffset.toInt())));
    const QDate numberDate = day.addDays(numberDateOffset);
    // The organisation code is not part of a dated number.
    const QString expected =
        u"XD" + numberDate.toString(QStringLiteral("yyyyMMdd")) + u'-' + serial;

    QCOMPARE(NewOrderNo(env.session(), Bill, false), expected);
    QCOMPARE(NewOrderNo(env.session(), Bill, true), expected);
    SqlRows q = env.book().exec(
        QStringLiteral("SELECT BillLine, BillDate FROM JBBill WHERE BillName = ?"), {Bill});
    QVERIFY(q.next());
    // The commit stores the serial in BillLine and the number's date in BillDate.
    QCOMPARE(q.value(0).toLongLong(), serial.toLongLong());
    QCOMPARE(toDate(q.value(1)), numberDate);
}

void TestNumbering::missingBillTypeIsReported()
{
    // Both preview and commit refuse an unknown bill type.
    for (bool commit : {false, true})
        QCOMPARE(
            refusalOf([&] { NewOrderNo(env.session(), QStringLiteral("NoSuchBill"), commit); }),
            Refused::BillTypeMissing);
    // No transaction is left open after the refusal.
    QCOMPARE(env.book().transactionDepth(), 0);
}

void TestNumbering::numberIsGivenBackWithTheCallersRollback()
{
    {
        // NewOrderNo works inside the caller's transaction, so both numbers are taken there.
        Transaction save(env.book());
        QCOMPARE(NewOrderNo(env.session(), Bill, true), QStringLiteral("1111XD0001"));
        QCOMPARE(NewOrderNo(env.session(), Bill, true), QStringLiteral("1111XD0002"));
        // the save fails: its numbers were never used
    }
    // Leaving the scope without a commit rolls back, so the counter update is undone and 0001 is
    // handed out again.
    QCOMPARE(NewOrderNo(env.session(), Bill, true), QStringLiteral("1111XD0001"));
}

using TakeNumber = std::function<QString(Session&)>;

void TestNumbering::concurrentClientsNeverShareANumber_data()
{
    QTest::addColumn<TakeNumber>("take");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("document numbers")
        << TakeNumber([](Session& s) { return NewOrderNo(s, Bill, true); }) << "1111XD0001"
        << "1111XD0100";
    QTest::newRow("table keys") << TakeNumber([](Session& s) {
        const QString key =
            NewTableSerialNo(s, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6);
        // NewTableSerialNo derives the next key from the keys already in the table, so each key is
        // inserted before the transaction commits. Without the insert, later calls would get the
        // same key.
        s.conn.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode) VALUES (?, ?)"),
                    {key, key});
        return key;
    }) << "1111000001"
                                << "1111000100";
}

// Two clients, each on its own connection, take 50 numbers each, every one in
// the transaction that would save the document.
void TestNumbering::concurrentClientsNeverShareANumber()
{
    QFETCH(TakeNumber, take);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QMutex mutex;
    QStringList numbers;
    QStringList errors;
    // Each thread opens its own named connection to the same book and builds a session with the
    // shared book settings and user.
    auto client = [&](int id) {
        Connection conn(QStringLiteral("client-%1").arg(id));
        if (!env.open(conn, m_book)) {
            const QMutexLocker lock(&mutex);
            errors << QStringLiteral("client %1 did not connect").arg(id);
            return;
        }
        Session session(conn, env.session().book, env.session().user);
        // Each number is taken and committed in its own transaction, as a save would do. Any
        // exception, including a failed commit, is recorded rather than retried.
        for (int i = 0; i < 50; ++i) {
            try {
                Transaction save(conn);
                const QString number = take(session);
                save.commit();
                // The mutex guards the shared lists, and a number is added only after its commit
                // succeeds.
                const QMutexLocker lock(&mutex);
                numbers << number;
            } catch (const std::exception& e) {
                const QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        }
    };
    std::unique_ptr<QThread> a(QThread::create(client, 1));
    std::unique_ptr<QThread> b(QThread::create(client, 2));
    a->start();
    b->start();
    // Waits up to two minutes for each client.
    QVERIFY(a->wait(120000));
    QVERIFY(b->wait(120000));

    // No client may fail, so concurrent takers must wait for each other rather than raise errors.
    QCOMPARE(errors, QStringList());
    numbers.sort();
    QCOMPARE(numbers.size(), 100);
    // Checks for 100 numbers with no duplicates. All have the same width, so sorted text order is
    // numeric order, and first and last bound the run 0001 to 0100.
    QCOMPARE(numbers.removeDuplicates(), 0);
    QCOMPARE(numbers.first(), first);
    QCOMPARE(numbers.last(), last);
}

void TestNumbering::tableSerialNo_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("org");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // Only keys made of the organisation code followed by exactly width digits form the series;
    // the next key is the highest plus one, padded.
    QTest::newRow("first of the series") << QStringList() << "0011" << 6 << "0011000001";
    QTest::newRow("narrow") << QStringList() << "1111" << 3 << "1111001";
    // 0011000041 is the highest member of the series. The 0012 and 9911 keys belong to other
    // organisations, the letters and the dash are not digits, and 00110000999 has seven digits, so
    // the result is 0011000042.
    QTest::newRow("other keys are not of the series")
        << QStringList{"0011000041", "0011000007",  "0012000099", "0011ABCDEF",
                       "0011-00050", "00110000999", "9911000500"}
        << "0011" << 6 << "0011000042";
}

void TestNumbering::tableSerialNo()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, org);
    QFETCH(int, width);
    QFETCH(QString, expected);
    insertKeys(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), existing);
    env.session().book.strOrgDptNo = org;
    QCOMPARE(NewTableSerialNo(env.session(), QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"),
                              width),
             expected);
}

void TestNumbering::tableSerialNoRefusals()
{
    // Width 7 is refused before any key is read.
    QCOMPARE(refusalOf([&] {
                 NewTableSerialNo(env.session(), QStringLiteral("JBGoods"),
                                  QStringLiteral("GoodsNo"), 7);
             }),
             Refused::KeyWidthTooLarge);

    // A full series must not run into the next organisation's keys.
    env.session().book.strOrgDptNo = QStringLiteral("0011");
    // With width 3, 0011999 is the last key of the series; the next one would need four digits, so
    // the call throws std::overflow_error.
    insertKeys(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), {QStringLiteral("0011999")});
    QVERIFY_THROWS_EXCEPTION(
        std::overflow_error,
        NewTableSerialNo(env.session(), QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 3));

    // Table and field names are checked before use, and names that carry SQL throw
    // std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             NewTableSerialNo(env.session(),
                                              QStringLiteral("JBGoods; DELETE FROM JBUser"),
                                              QStringLiteral("GoodsNo"), 6));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        MaxIntInTable(env.book(), QStringLiteral("JBBill"), QStringLiteral("1 OR 1=1")));
}

void TestNumbering::nextNumericCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // With no codes, the first is 1 padded to three digits.
    QTest::newRow("none") << QStringList() << "001";
    // Only all-digit codes of exactly three characters count: 007 and 099 give 99, so the next is
    // 100. The codes 12, abc, 0x9, 1000 and " 99" are ignored.
    QTest::newRow("digits of that length only")
        << QStringList{"007", "099", "12", "abc", "0x9", "1000", " 99"} << "100";
}

void TestNumbering::nextNumericCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    insertKeys(QStringLiteral("JBStore"), QStringLiteral("StoreNo"), existing);
    QCOMPARE(NextNumericCode(env.book(), QStringLiteral("StoreNo"), QStringLiteral("JBStore"), 3),
             expected);
    // Taken codes are never given again, not even after the last one.
    insertKeys(QStringLiteral("JBStore"), QStringLiteral("StoreNo"), {QStringLiteral("999")});
    // 999 fills all three digits, so no next code exists and std::overflow_error is thrown.
    QVERIFY_THROWS_EXCEPTION(
        std::overflow_error,
        NextNumericCode(env.book(), QStringLiteral("StoreNo"), QStringLiteral("JBStore"), 3));
}

void TestNumbering::maxIntInTable()
{
    // init cleared every OrderNo, so the maximum of an all-null column is 0.
    QCOMPARE(MaxIntInTable(env.book(), QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 0);
    env.book().exec(QStringLiteral("UPDATE JBBill SET OrderNo = 17 WHERE BillName = 'JHPay'"));
    env.book().exec(QStringLiteral("UPDATE JBBill SET OrderNo = 5 WHERE BillName = ?"), {Bill});
    // The maximum is taken over every row of the table, so the 17 of JHPay wins over the 5 of
    // XSOrder.
    QCOMPARE(MaxIntInTable(env.book(), QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 17);
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
