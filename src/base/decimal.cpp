/*
 * Implements Decimal's parsing, conversion, rounding and arithmetic on the raw value scaled by
 * 10^6. Sums, products and quotients are worked out in 128 bits. Each result goes through checked,
 * which throws std::overflow_error when it does not fit in 64 bits. divRound does the single
 * rounding step for *, /, rounded and toString(places). Text parsing keeps six decimals and rounds
 * on the seventh.
 */
#include "base/decimal.h"

#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace {

using i128 = __int128;

// Each arithmetic result passes through here, so an overflow throws instead of wrapping.
int64_t checked(i128 v)
{
    if (v > INT64_MAX || v < INT64_MIN)
        throw std::overflow_error("decimal overflow");
    return int64_t(v);
}

// a / b rounded half away from zero.
i128 divRound(i128 a, i128 b)
{
    // Rounding the magnitudes and then restoring the sign makes halves go away from zero. For 7/2
    // the quotient 3 has remainder 1, and 1*2 >= 2 gives 4. For -7/2 the result is -4.
    const bool negative = (a < 0) != (b < 0);
    const i128 ua = a < 0 ? -a : a;
    const i128 ub = b < 0 ? -b : b;
    i128 q = ua / ub;
    if ((ua % ub) * 2 >= ub)
        ++q;
    return negative ? -q : q;
}

// Any n of 0 or below gives 1.
int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::fromRaw(int64_t raw)
{
    Decimal d;
    d.m_raw = raw;
    return d;
}

Decimal Decimal::fromLongLong(long long v)
{
    return fromRaw(checked(i128(v) * One));
}

// Reads an optional sign, digits and at most one point. Digits beyond the sixth decimal only
// decide the rounding. Empty, sign-only or malformed text gives 0, with *ok false.
Decimal Decimal::fromString(const QString& input, bool* ok)
{
    const QString text = input.trimmed();
    if (ok)
        *ok = false;
    if (text.isEmpty())
        return {};
    int pos = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        pos = 1;
    }
    i128 integer = 0;
    i128 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool seenPoint = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // Refuses everything except ASCII 0-9 after the sign, including a second point, spaces,
        // exponents and non-ASCII digits.
        if (!c.isDigit() || c.unicode() > '9')
            return {};
        seenDigit = true;
        const int digit = c.unicode() - '0';
        if (!seenPoint) {
            integer = integer * 10 + digit;
            // Checking after each digit keeps the 128-bit accumulator from ever overflowing.
            if (integer > INT64_MAX)
                return {};
        } else if (fractionDigits < Scale) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == Scale) {
            // "0.1234565" keeps 123456, and its seventh digit 5 sets roundUp. Digits after the
            // seventh are ignored.
            roundUp = digit >= 5; // the first dropped digit decides
            ++fractionDigits;
        }
    }
    if (!seenDigit)
        return {};
    const int kept = std::min(fractionDigits, Scale);
    // For "1.5", integer 1 and fraction 5 with kept 1 give 1*10^6 + 5*10^5 = 1500000. The round-up
    // adds one raw unit.
    i128 raw = integer * One + fraction * pow10(Scale - kept) + (roundUp ? 1 : 0);
    if (raw > INT64_MAX)
        return {};
    if (ok)
        *ok = true;
    // The sign is applied last, so the largest magnitude is INT64_MAX. "-0" gives 0.
    return fromRaw(int64_t(negative ? -raw : raw));
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw std::domain_error("not a finite number");
    // Eight decimals of printf rounding first: 0.285 (really 0.28499999...) reads
    // "0.28500000" and then rounds like the text a user typed.
    bool ok = false;
    // Scale + 2 gives eight decimals of text, which fromString then rounds on the seventh digit.
    const Decimal d = fromString(QString::number(v, 'f', Scale + 2), &ok);
    if (!ok)
        throw std::overflow_error("decimal overflow");
    return d;
}

Decimal Decimal::fromVariant(const QVariant& v, bool* ok)
{
    if (ok)
        *ok = true;
    // Null and invalid variants give 0 with *ok left true.
    if (v.isNull() || !v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return fromLongLong(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        // Any other type is read through its text, and *ok then reports whether that text parsed.
        return fromString(v.toString(), ok);
    }
}

double Decimal::toDouble() const
{
    return double(m_raw) / double(One);
}

int64_t Decimal::integerPart() const
{
    // Truncates toward zero on the magnitude, so -2.7 gives 2.
    return (m_raw < 0 ? -m_raw : m_raw) / One;
}

QString Decimal::toString(int places) const
{
    places = std::clamp(places, 0, Scale);
    const int64_t r = rounded(places).m_raw;
    // Takes the magnitude without negating r directly, which would overflow at INT64_MIN.
    const uint64_t absRaw = r < 0 ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    QString text = QString::number(absRaw / One);
    if (places > 0) {
        // For raw 12345678 with places 2, rounded(2) gives 12350000. That yields 12 and
        // 350000/10^4 = 35, so the text is "12.35".
        const uint64_t frac = (absRaw % One) / pow10(Scale - places);
        text += u'.' + QString::number(frac).rightJustified(places, u'0');
    }
    return r < 0 ? u'-' + text : text;
}

QString Decimal::toString() const
{
    // Trailing zeros and a bare point are stripped only when a point exists, so "100" keeps its
    // zeros.
    QString text = toString(Scale);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QVariant Decimal::toVariant() const
{
    return QVariant::fromValue(*this);
}

Decimal Decimal::rounded(int places) const
{
    // Six places or more return the value unchanged. Negative places act as 0, that is, whole
    // units.
    if (places >= Scale)
        return *this;
    const int64_t unit = pow10(Scale - std::max(places, 0));
    return fromRaw(checked(divRound(m_raw, unit) * unit));
}

Decimal Decimal::operator+(Decimal o) const
{
    return fromRaw(checked(i128(m_raw) + o.m_raw));
}

Decimal Decimal::operator-(Decimal o) const
{
    return fromRaw(checked(i128(m_raw) - o.m_raw));
}

Decimal Decimal::operator*(Decimal o) const
{
    // The product of two raws carries 12 decimals, so it is divided by One. For 1.5*2.5,
    // 1500000*2500000 = 3.75e12, divided by 10^6 gives 3750000.
    return fromRaw(checked(divRound(i128(m_raw) * o.m_raw, One)));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("division by zero");
    // The dividend is scaled by One first, so that 1/3 gives 10^12 / 3*10^6 = 333333, which is
    // 0.333333.
    return fromRaw(checked(divRound(i128(m_raw) * One, o.m_raw)));
}
