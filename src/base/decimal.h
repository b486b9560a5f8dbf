#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

class QVariant;

// Exact decimal number for money, prices, quantities and rates: a 64-bit integer
// holding the value times 10^6, with 128-bit intermediates for * and /.
// Every operation that must drop digits rounds half away from zero.
class Decimal
{
public:
    static constexpr int Scale = 6;
    static constexpr int64_t One = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_raw(int64_t(v) * One) {}
    static Decimal fromRaw(int64_t raw);
    static Decimal fromLongLong(long long v);
    // Parses "-12.345", "+3", ".5", "1e3" is refused. ok reports success.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    // Binary floating point only enters from outside (SQLite REAL, a spin box);
    // it is rounded to the scale.
    static Decimal fromDouble(double v);
    // Strings, integers, doubles and Decimal values; null or unparsable gives 0.
    static Decimal fromVariant(const QVariant& v, bool* ok = nullptr);

    int64_t raw() const { return m_raw; }
    double toDouble() const;
    // Shortest text without trailing zeros ("12.5", "-3", "0.05").
    QString toString() const;
    // Exactly `places` decimals, rounded half away from zero.
    QString toString(int places) const;
    QVariant toVariant() const;

    Decimal rounded(int places) const;
    Decimal abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }
    // Integer and fraction parts of the absolute value.
    int64_t integerPart() const;

    Decimal operator-() const { return fromRaw(-m_raw); }
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const;
    // Throws std::domain_error on division by zero.
    Decimal operator/(Decimal o) const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }

    friend bool operator==(Decimal a, Decimal b) { return a.m_raw == b.m_raw; }
    friend auto operator<=>(Decimal a, Decimal b) { return a.m_raw <=> b.m_raw; }

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Decimal)
