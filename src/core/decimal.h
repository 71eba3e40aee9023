#pragma once
// Exact decimal arithmetic for money, rates and quantities.
// A value is units / 10^scale with a 128-bit mantissa, so a price times a rate times a
// quantity is exact and is rounded once, half to even, where the business rule says so.
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>

class Decimal {
public:
    Decimal() = default;
    Decimal(int v) : m_units(v) {}            // NOLINT: whole numbers convert implicitly
    Decimal(qint64 v) : m_units(v) {}         // NOLINT
    Decimal(long v) : m_units(v) {}           // NOLINT

    // "12.5", "-0.35", "  3 ", "1e-3"; ok=false for anything else (empty included).
    static Decimal parse(QStringView text, bool* ok = nullptr);
    // The shortest decimal that reads back as the same double: 10.1 -> 10.1, not 10.0999…
    static Decimal fromDouble(double v);
    // A database value: number, text holding a number, or null (0).
    static Decimal fromVariant(const QVariant& v);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const;
    Decimal operator*(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    bool operator!=(const Decimal& o) const { return compare(o) != 0; }
    bool operator<(const Decimal& o) const { return compare(o) < 0; }
    bool operator<=(const Decimal& o) const { return compare(o) <= 0; }
    bool operator>(const Decimal& o) const { return compare(o) > 0; }
    bool operator>=(const Decimal& o) const { return compare(o) >= 0; }

    // Round to a number of decimal places, an exact half going to the even neighbour.
    Decimal roundedHalfEven(int places) const;
    Decimal roundedToCents() const { return roundedHalfEven(2); }
    // Towards zero, to a number of decimal places.
    Decimal truncated(int places) const;
    // Whole part towards zero (points, card rewards).
    qint64 truncatedToInt() const;
    // a / b to a number of places, half to even; b must not be zero.
    Decimal dividedBy(const Decimal& b, int places) const;
    // trunc(a / b) as a whole number; b must not be zero.
    static qint64 divTrunc(const Decimal& a, const Decimal& b);

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int scale() const { return m_scale; }

    double toDouble() const;
    // Fixed notation with exactly `places` decimals (rounded half to even first).
    QString toString(int places) const;
    // Shortest exact notation: "10.1", "3", "-0.005".
    QString toString() const;
    QVariant toVariant() const { return QVariant(toDouble()); }

private:
    using int128 = __int128;
    Decimal(int128 units, int scale) : m_units(units), m_scale(scale) { normalize(); }
    void normalize();
    static int128 pow10(int n);
    static int128 scaleUp(int128 units, int by);
    int128 m_units = 0;
    int m_scale = 0;  // 0..kMaxScale
    static constexpr int kMaxScale = 24;
};

Q_DECLARE_METATYPE(Decimal)
