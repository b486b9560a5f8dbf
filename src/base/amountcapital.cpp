#include "base/amountcapital.h"

#include "base/decimal.h"

#include <QStringList>
#include <cstdint>
#include <utility>

namespace
{

const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QStringList PlaceUnits{QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                             QStringLiteral("仟")};
const QString Zero = QStringLiteral("零");

constexpr uint64_t PlaceValue[] = {1, 10, 100, 1000};
constexpr uint64_t TenThousand = 10000;
constexpr uint64_t HundredMillion = 100000000;

// A group below 10000. Leading zeros are not read; zeros inside or after a digit
// are read as one 零 when a non-zero digit follows. The first digit of the whole
// amount reads a leading ten as 拾 alone (10 -> 拾); elsewhere it is 壹拾.
QString readGroup(uint64_t group, bool leading)
{
    QString text;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        const int digit = int(group / PlaceValue[place] % 10);
        if (digit == 0) {
            pendingZero = !text.isEmpty();
            continue;
        }
        if (pendingZero)
            text += Zero;
        pendingZero = false;
        const bool bareTen = leading && text.isEmpty() && place == 1 && digit == 1;
        text += (bareTen ? QString() : QString(Digits[digit])) + PlaceUnits[place];
    }
    return text;
}

// A whole number above zero, read in groups of 亿 and 万. A lower part whose first
// place is empty starts with 零 (壹万零壹拾, 壹亿零壹).
QString readWhole(uint64_t n, bool leading)
{
    for (const auto& [unit, name] : {std::pair{HundredMillion, QStringLiteral("亿")},
                                     std::pair{TenThousand, QStringLiteral("万")}}) {
        if (n < unit)
            continue;
        const uint64_t low = n % unit;
        QString text = readWhole(n / unit, leading) + name;
        if (low > 0)
            text += (low < unit / 10 ? Zero : QString()) + readWhole(low, false);
        return text;
    }
    return readGroup(n, leading);
}

} // namespace

QString AmountToCapital(const Decimal& amount)
{
    const int64_t raw = amount.rounded(2).raw();
    const bool negative = raw < 0;
    // Unsigned, so that the most negative value has an absolute value too.
    const uint64_t magnitude = negative ? 0 - uint64_t(raw) : uint64_t(raw);
    const uint64_t whole = magnitude / uint64_t(Decimal::One);
    const int cents = int(magnitude % uint64_t(Decimal::One) / (uint64_t(Decimal::One) / 100));
    const int tenths = cents / 10;
    const int hundredths = cents % 10;

    QString text = negative ? QStringLiteral("负") : QString();
    if (whole > 0)
        text += readWhole(whole, true) + QStringLiteral("元");
    if (cents == 0)
        return text + (whole > 0 ? QString() : Zero + QStringLiteral("元")) + QStringLiteral("整");
    if (tenths != 0)
        text += Digits[tenths] + QStringLiteral("角");
    else if (whole > 0)
        text += Zero;
    if (hundredths != 0)
        text += Digits[hundredths] + QStringLiteral("分");
    return text;
}
