#include "ui/framework/context.h"
#include "common/numbering.h"
#include "sql/connection.h"
#include "ui/framework/tdmfm.h"
#include "sql/transaction.h"
#include "support/testenv.h"

#include <QMutex>
#include <QThread>
#include <QtTest>
#include <functional>
#include <memory>
#include <stdexcept>

namespace
{

const QString Bill = QStringLiteral("XSOrder"); // seeded with the prefix "XD"

void insertKeys(const QString& table, const QString& field, const QStringList& keys)
{
    for (const QString& key : keys)
        mainConnection().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, field),
                              {key});
}

void setCounter(const QVariant& orderNo, const QVariant& billLine, const QVariant& billDate)
{
    mainConnection().exec(QStringLiteral("UPDATE JBBill SET OrderNo = ?, BillLine = ?, "
                                         "BillDate = ? WHERE BillName = ?"),
                          {orderNo, billLine, billDate, Bill});
}

QDate today()
{
    return mainConnection().serverTime().date();
}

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
    std::unique_ptr<TestEnv> m_env;
    QString m_book;
};

void TestNumbering::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_book = m_env->createBook();
    m_env->loginAsAdmin(m_book);
}

void TestNumbering::init()
{
    ctx().strOrgDptNo = QStringLiteral("1111");
    ctx().intOrderNoLength = 4;
    ctx().intGetBillType = 1;
    mainConnection().exec(QStringLiteral("UPDATE JBBill SET OrderNo = NULL, BillLine = NULL, "
                                         "BillDate = NULL"));
    mainConnection().exec(QStringLiteral("DELETE FROM JBGoods"));
    mainConnection().exec(QStringLiteral("DELETE FROM JBStore"));
}

void TestNumbering::sequentialNumbers_data()
{
    QTest::addColumn<QString>("org");
    QTest::addColumn<int>("length");
    QTest::addColumn<QVariant>("orderNo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("never used") << "1111" << 4 << QVariant() << "1111XD0001";
    QTest::newRow("zero") << "1111" << 4 << QVariant(0) << "1111XD0001";
    QTest::newRow("padded") << "1111" << 4 << QVariant(41) << "1111XD0042";
    QTest::newRow("outgrows the length") << "1111" << 4 << QVariant(9999) << "1111XD10000";
    QTest::newRow("code with leading zero") << "0011" << 6 << QVariant(7) << "0011XD000008";
}

void TestNumbering::sequentialNumbers()
{
    QFETCH(QString, org);
    QFETCH(int, length);
    QFETCH(QVariant, orderNo);
    QFETCH(QString, expected);
    ctx().strOrgDptNo = org;
    ctx().intOrderNoLength = length;
    setCounter(orderNo, QVariant(), QVariant());

    QCOMPARE(NewOrderNo(Bill, false), expected);
    QCOMPARE(NewOrderNo(Bill, false), expected); // a preview takes nothing
    QCOMPARE(NewOrderNo(Bill, true), expected);
    const qint64 serial = expected.mid(org.size() + 2).toLongLong();
    QCOMPARE(mainConnection()
                 .scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = ?"), {Bill})
                 .toLongLong(),
             serial);
    QCOMPARE(NewOrderNo(Bill, true),
             org + u"XD" + QString::number(serial + 1).rightJustified(length, u'0'));
}

void TestNumbering::datedNumbers_data()
{
    QTest::addColumn<QVariant>("billDateOffset"); // days from today, null = never used
    QTest::addColumn<QVariant>("billLine");
    QTest::addColumn<int>("numberDateOffset");
    QTest::addColumn<QString>("serial");
    QTest::newRow("never used") << QVariant() << QVariant() << 0 << "0001";
    QTest::newRow("first of a new day") << QVariant(-3) << QVariant(7) << 0 << "0001";
    QTest::newRow("same day") << QVariant(0) << QVariant(7) << 0 << "0008";
    QTest::newRow("dated in the future") << QVariant(2) << QVariant(3) << 2 << "0004";
    QTest::newRow("beyond 9999 keeps the date") << QVariant(0) << QVariant(9999) << 0 << "10000";
}

void TestNumbering::datedNumbers()
{
    QFETCH(QVariant, billDateOffset);
    QFETCH(QVariant, billLine);
    QFETCH(int, numberDateOffset);
    QFETCH(QString, serial);
    ctx().intGetBillType = 0;
    const QDate day = today();
    setCounter(QVariant(), billLine,
               billDateOffset.isNull() ? QVariant()
                                       : QVariant(day.addDays(billDateOffset.toInt())));
    const QDate numberDate = day.addDays(numberDateOffset);
    const QString expected =
        u"XD" + numberDate.toString(QStringLiteral("yyyyMMdd")) + u'-' + serial;

    QCOMPARE(NewOrderNo(Bill, false), expected);
    QCOMPARE(NewOrderNo(Bill, true), expected);
    QSqlQuery q = mainConnection().exec(
        QStringLiteral("SELECT BillLine, BillDate FROM JBBill WHERE BillName = ?"), {Bill});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), serial.toLongLong());
    QCOMPARE(toDate(q.value(1)), numberDate);
}

void TestNumbering::missingBillTypeIsReported()
{
    MessageRecorder messages;
    QCOMPARE(NewOrderNo(QStringLiteral("NoSuchBill"), false), QString());
    QCOMPARE(NewOrderNo(QStringLiteral("NoSuchBill"), true), QString());
    QCOMPARE(messages.texts(), QStringList(2, QStringLiteral("Can not find the bill type!")));
    QCOMPARE(mainConnection().transactionDepth(), 0);
}

void TestNumbering::numberIsGivenBackWithTheCallersRollback()
{
    {
        Transaction save(mainConnection());
        QCOMPARE(NewOrderNo(Bill, true), QStringLiteral("1111XD0001"));
        QCOMPARE(NewOrderNo(Bill, true), QStringLiteral("1111XD0002"));
        // the save fails: its numbers were never used
    }
    QCOMPARE(NewOrderNo(Bill, true), QStringLiteral("1111XD0001"));
}

using TakeNumber = std::function<QString(Connection&)>;

void TestNumbering::concurrentClientsNeverShareANumber_data()
{
    QTest::addColumn<TakeNumber>("take");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("document numbers")
        << TakeNumber([](Connection& c) { return NewOrderNo(c, Bill, true); }) << "1111XD0001"
        << "1111XD0100";
    QTest::newRow("table keys") << TakeNumber([](Connection& c) {
        const QString key =
            NewTableSerialNo(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6);
        c.exec(QStringLiteral("INSERT INTO JBGoods (GoodsNo, GoodsCode) VALUES (?, ?)"),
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
    auto client = [&](int id) {
        Connection conn(QStringLiteral("client-%1").arg(id));
        if (!m_env->open(conn, m_book)) {
            const QMutexLocker lock(&mutex);
            errors << QStringLiteral("client %1 did not connect").arg(id);
            return;
        }
        for (int i = 0; i < 50; ++i) {
            try {
                Transaction save(conn);
                const QString number = take(conn);
                save.commit();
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
    QVERIFY(a->wait(120000));
    QVERIFY(b->wait(120000));

    QCOMPARE(errors, QStringList());
    numbers.sort();
    QCOMPARE(numbers.size(), 100);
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
    QTest::newRow("first of the series") << QStringList() << "0011" << 6 << "0011000001";
    QTest::newRow("narrow") << QStringList() << "1111" << 3 << "1111001";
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
    ctx().strOrgDptNo = org;
    QCOMPARE(NewTableSerialNo(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), width),
             expected);
}

void TestNumbering::tableSerialNoRefusals()
{
    MessageRecorder messages;
    QCOMPARE(NewTableSerialNo(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 7), QString());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("表序号超过6位")});

    // A full series must not run into the next organisation's keys.
    ctx().strOrgDptNo = QStringLiteral("0011");
    insertKeys(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), {QStringLiteral("0011999")});
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, NewTableSerialNo(QStringLiteral("JBGoods"),
                                                                   QStringLiteral("GoodsNo"), 3));

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             NewTableSerialNo(QStringLiteral("JBGoods; DELETE FROM JBUser"),
                                              QStringLiteral("GoodsNo"), 6));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             MaxIntInTable(QStringLiteral("JBBill"), QStringLiteral("1 OR 1=1")));
}

void TestNumbering::nextNumericCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << "001";
    QTest::newRow("digits of that length only")
        << QStringList{"007", "099", "12", "abc", "0x9", "1000", " 99"} << "100";
}

void TestNumbering::nextNumericCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    insertKeys(QStringLiteral("JBStore"), QStringLiteral("StoreNo"), existing);
    QCOMPARE(NextNumericCode(QStringLiteral("StoreNo"), QStringLiteral("JBStore"), 3), expected);
    // Taken codes are never given again, not even after the last one.
    insertKeys(QStringLiteral("JBStore"), QStringLiteral("StoreNo"), {QStringLiteral("999")});
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, NextNumericCode(QStringLiteral("StoreNo"),
                                                                  QStringLiteral("JBStore"), 3));
}

void TestNumbering::maxIntInTable()
{
    QCOMPARE(MaxIntInTable(QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 0);
    mainConnection().exec(
        QStringLiteral("UPDATE JBBill SET OrderNo = 17 WHERE BillName = 'JHPay'"));
    mainConnection().exec(QStringLiteral("UPDATE JBBill SET OrderNo = 5 WHERE BillName = ?"),
                          {Bill});
    QCOMPARE(MaxIntInTable(QStringLiteral("JBBill"), QStringLiteral("OrderNo")), 17);
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
