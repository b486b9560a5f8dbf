/*
 * Data-driven Qt Test of AmountToCapital, which writes a decimal amount in Chinese capital
 * numerals for money. Each row parses its amount with Decimal::fromString, fails if parsing fails,
 * and compares the whole result. The rows cover zeros inside and between groups of four digits (万
 * for ten thousands, 亿 for hundred millions), a leading ten written without 壹, rounding to cents,
 * the sign, and the largest amount used.
 */
#include "base/amountcapital.h"
#include "base/decimal.h"

#include <QtTest>

class TestAmountCapital : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void moneyReading_data();
    void moneyReading();
};

void TestAmountCapital::moneyReading_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    // 元 is the yuan unit, and 整 ends an amount that has no tenths (角) or cents (分).
    QTest::newRow("zero") << "0"
                          << "零元整";
    QTest::newRow("cents only") << "0.05"
                                << "伍分";
    QTest::newRow("tenths only") << "0.5"
                                 << "伍角";
    QTest::newRow("ten") << "10"
                         << "拾元整";
    // A leading ten is written as 拾 alone, not 壹拾.
    QTest::newRow("teen") << "15"
                          << "拾伍元整";
    // Inside a number the one is kept, so 110 reads 壹佰壹拾.
    QTest::newRow("hundred and ten") << "110"
                                     << "壹佰壹拾元整";
    QTest::newRow("zero hundreds") << "1010.5"
                                   << "壹仟零壹拾元伍角";
    // The two zero digits of 1001 are read as a single 零.
    QTest::newRow("several zeros read once") << "1001"
                                             << "壹仟零壹元整";
    QTest::newRow("ten after a zero group") << "10010"
                                            << "壹万零壹拾元整";
    QTest::newRow("ten thousands of ten") << "100000"
                                          << "拾万元整";
    QTest::newRow("ten inside a group") << "210000"
                                        << "贰拾壹万元整";
    // The lower group 1000 starts at its thousands digit, so no 零 is written after 万.
    QTest::newRow("full lower group") << "10001000"
                                      << "壹仟万壹仟元整";
    QTest::newRow("hundred and ten million") << "110000000"
                                             << "壹亿壹仟万元整";
    // The empty ten-thousand group and the leading zeros of the last group together give one 零.
    QTest::newRow("one after a hundred million") << "100000001"
                                                 << "壹亿零壹元整";
    QTest::newRow("thousands after an empty ten-thousand group") << "100001000"
                                                                 << "壹亿零壹仟元整";
    // 100100000 is one 亿 plus ten 万; a ten after a zero keeps its 壹, giving 零壹拾万.
    QTest::newRow("ten ten-thousands after a hundred million") << "100100000"
                                                               << "壹亿零壹拾万元整";
    // Zeros after 伍仟万 add nothing to the reading.
    QTest::newRow("trailing zeros of a group") << "2050000000"
                                               << "贰拾亿伍仟万元整";
    // With no tenths, 零 comes before the cents.
    QTest::newRow("no tenths") << "1000.01"
                               << "壹仟元零壹分";
    // When tenths follow, 整 is not written.
    QTest::newRow("tens and tenths") << "20.3"
                                     << "贰拾元叁角";
    QTest::newRow("tenths and cents") << "1680.32"
                                      << "壹仟陆佰捌拾元叁角贰分";
    QTest::newRow("negative") << "-1010.5"
                              << "负壹仟零壹拾元伍角";
    QTest::newRow("negative cents") << "-0.05"
                                    << "负伍分";
    // 2.345 rounds up to 2.35.
    QTest::newRow("rounded up to a cent") << "2.345"
                                          << "贰元叁角伍分";
    // -0.005 rounds away from zero to -0.01.
    QTest::newRow("negative rounded away from zero") << "-0.005"
                                                     << "负壹分";
    // -0.004 rounds to zero, which is read without 负.
    QTest::newRow("rounds to nothing") << "-0.004"
                                       << "零元整";
    // 9.996 rounds to 10.00, and the carry reaches the yuan digits.
    QTest::newRow("rounding carries into yuan") << "9.996"
                                                << "拾元整";
    QTest::newRow("ten thousand hundred millions") << "1000000000000"
                                                   << "壹万亿元整";
    // The largest amount any row uses, with two decimals.
    QTest::newRow("largest amount") << "9223372036854.77"
                                    << "玖万贰仟贰佰叁拾叁亿柒仟贰佰零叁万陆仟捌佰伍拾肆元柒角柒分";
}

void TestAmountCapital::moneyReading()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // Fails the row if the amount cannot be parsed.
    bool ok = false;
    const Decimal value = Decimal::fromString(amount, &ok);
    QVERIFY(ok);
    QCOMPARE(AmountToCapital(value), expected);
}

QTEST_GUILESS_MAIN(TestAmountCapital)
#include "tst_amountcapital.moc"
