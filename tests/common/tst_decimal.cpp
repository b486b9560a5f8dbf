/*
 * Tests the fixed-point Decimal type: strict parsing of text, printing in shortest form or to a
 * set number of places, half-away-from-zero rounding, the four operations, entry from doubles and
 * variants, and the exceptions for division by zero and overflow. Values keep six places after the
 * point, as both over-long input and quotients show.
 */
#include "base/decimal.h"

#include <QtTest>
#include <stdexcept>

class TestDecimal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseAndPrint_data();
    void parseAndPrint();
    void rejectsBadText();
    void roundingIsHalfAwayFromZero_data();
    void roundingIsHalfAwayFromZero();
    void arithmetic();
    void doublesEnterAsTheirShortText();
    void errors();
};

void TestDecimal::parseAndPrint_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shortest");
    QTest::addColumn<QString>("twoPlaces");
    QTest::newRow("integer") << "12" << "12" << "12.00";
    QTest::newRow("fraction") << "0.05" << "0.05" << "0.05";
    QTest::newRow("negative") << "-1010.5" << "-1010.5" << "-1010.50";
    // A leading point parses, and the printed form gets a leading zero; toString without places
    // trims trailing zeros.
    QTest::newRow("leading point") << ".5" << "0.5" << "0.50";
    QTest::newRow("plus sign and blanks") << " +3.250 " << "3.25" << "3.25";
    // The seventh place is 5, so six-place storage rounds up to 1.234568, while two places give
    // 1.23.
    QTest::newRow("beyond six places rounds") << "1.2345675" << "1.234568" << "1.23";
    QTest::newRow("large") << "110000000" << "110000000" << "110000000.00";
}

void TestDecimal::parseAndPrint()
{
    QFETCH(QString, input);
    QFETCH(QString, shortest);
    QFETCH(QString, twoPlaces);
    bool ok = false;
    const Decimal d = Decimal::fromString(input, &ok);
    QVERIFY(ok);
    QCOMPARE(d.toString(), shortest);
    QCOMPARE(d.toString(2), twoPlaces);
}

void TestDecimal::rejectsBadText()
{
    // Each string must clear ok even though it starts true: empty text, letters, two points,
    // exponent form, a bare sign, trailing letters and a twenty-digit value all fail.
    for (const char* bad : {"", "abc", "1.2.3", "1e3", "-", "12a", "99999999999999999999"}) {
        bool ok = true;
        Decimal::fromString(QLatin1String(bad), &ok);
        QVERIFY2(!ok, bad);
    }
}

void TestDecimal::roundingIsHalfAwayFromZero_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    QTest::newRow("half away negative") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half") << "2.3449" << 2 << "2.34";
    QTest::newRow("to integer") << "0.5" << 0 << "1";
    QTest::newRow("negative to integer") << "-0.5" << 0 << "-1";
    // 9.995 rounds up to 10.00, and toString() drops the trailing zeros, giving 10.
    QTest::newRow("carry") << "9.995" << 2 << "10";
}

void TestDecimal::roundingIsHalfAwayFromZero()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromString(value).rounded(places).toString(), expected);
}

void TestDecimal::arithmetic()
{
    const Decimal price = Decimal::fromString(QStringLiteral("0.87"));
    const Decimal tax = Decimal::fromString(QStringLiteral("0.17"));
    // Per line 0.87 * 1.17 = 1.0179 -> 1.02; three rounded lines make 3.06.
    const Decimal line = (price * (Decimal(1) + tax)).rounded(2);
    QCOMPARE(line.toString(2), QStringLiteral("1.02"));
    QCOMPARE((line + line + line).toString(2), QStringLiteral("3.06"));
    // Division keeps six places and rounds the last one, so 2/3 gives 0.666667, and -10/3 mirrors
    // 10/3 by sign.
    QCOMPARE((Decimal(10) / Decimal(3)).toString(), QStringLiteral("3.333333"));
    QCOMPARE((Decimal(-10) / Decimal(3)).toString(), QStringLiteral("-3.333333"));
    QCOMPARE((Decimal(2) / Decimal(3)).toString(), QStringLiteral("0.666667"));
    // Unlike binary doubles, 0.1 + 0.2 comes out as exactly 0.3.
    QCOMPARE((Decimal::fromString(QStringLiteral("0.1")) + Decimal::fromString(QStringLiteral("0.2")))
                 .toString(),
             QStringLiteral("0.3"));
    QVERIFY(Decimal::fromString(QStringLiteral("-0.01")) < Decimal(0));
    QCOMPARE(Decimal::fromString(QStringLiteral("-7.5")).abs().toString(), QStringLiteral("7.5"));
}

void TestDecimal::doublesEnterAsTheirShortText()
{
    QCOMPARE(Decimal::fromDouble(0.285).rounded(2).toString(), QStringLiteral("0.29"));
    // The nearest binary value to 1.005 lies just below it, so rounding that value would give
    // 1.00; 1.01 is expected because the double enters as its short text 1.005.
    QCOMPARE(Decimal::fromDouble(1.005).rounded(2).toString(), QStringLiteral("1.01"));
    QCOMPARE(Decimal::fromVariant(QVariant(12.34)).toString(), QStringLiteral("12.34"));
    QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("12.340000"))).toString(),
             QStringLiteral("12.34"));
    // A null variant becomes zero rather than failing.
    QCOMPARE(Decimal::fromVariant(QVariant()).toString(), QStringLiteral("0"));
}

void TestDecimal::errors()
{
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal(1) / Decimal(0));
    const Decimal huge = Decimal::fromLongLong(9000000000000LL);
    // Doubling 9000000000000, whether by product or by sum, must throw overflow_error instead of
    // giving a wrong value.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, huge * Decimal(2));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, huge + huge);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
