/*
 * Does decimal arithmetic on a 128-bit whole number and a count of decimals. Operations bring both
 * operands to a common scale with scaleUp, work on the whole numbers and build the result through
 * the private constructor, which calls normalize. Rounding goes through divRoundHalfEven, while
 * the truncating methods use plain integer division.
 */
#include "core/decimal.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

Decimal::int128 Decimal::pow10(int n)
{
    int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The result has to fit 128 bits, about 38 digits; nothing here checks that.
Decimal::int128 Decimal::scaleUp(int128 units, int by)
{
    return units * pow10(by);
}

namespace {
using int128 = __int128;

// Divide, rounding the quotient half to even.
int128 divRoundHalfEven(int128 num, int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    int128 q = num / den;
    int128 r = num % den;  // same sign as num
    if (r == 0) return q;
    int128 twice = (r < 0 ? -r : r) * 2;
    // 25/10 leaves exactly half and an even 2, so it stays 2; 35/10 has an odd 3 and becomes 4.
    bool up = twice > den || (twice == den && (q % 2 != 0));
    // The sign comes from num because q may be 0: -7/10 has q = 0 and must become -1.
    if (up) q += (num < 0 ? -1 : 1);
    return q;
}
} // namespace

void Decimal::normalize()
{
    // Drops trailing zeros: 1250 at scale 2 becomes 125 at scale 1, and zero ends at scale 0.
    while (m_scale > 0 && m_units % 10 == 0) {
        m_units /= 10;
        --m_scale;
    }
    if (m_scale > kMaxScale) {
        m_units = divRoundHalfEven(m_units, pow10(m_scale - kMaxScale));
        m_scale = kMaxScale;
        // Rounding can leave new trailing zeros; the scale is now within the limit, so this runs
        // only once more.
        normalize();
    }
}

Decimal Decimal::parse(QStringView text, bool* ok)
{
    auto fail = [&]() { if (ok) *ok = false; return Decimal(); };
    QString s = text.trimmed().toString();
    if (s.isEmpty()) return fail();
    int i = 0;
    bool neg = false;
    if (s[i] == u'+' || s[i] == u'-') { neg = s[i] == u'-'; ++i; }
    int128 units = 0;
    int scale = 0;
    int digits = 0;
    bool dot = false;
    for (; i < s.size(); ++i) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) {
            if (digits >= 30) return fail();
            units = units * 10 + (c.unicode() - '0');
            // Zeros in front of the number do not count towards the 30 digits, but those after the
            // point do.
            if (units != 0 || dot) ++digits;
            if (dot) ++scale;
        } else if (c == u'.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    bool anyDigit = false;
    for (int k = 0; k < i; ++k) if (s[k].isDigit()) { anyDigit = true; break; }
    // Refuses a lone sign or point.
    if (!anyDigit) return fail();
    int exp = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        bool eok = false;
        exp = s.mid(i + 1).toInt(&eok);
        if (!eok || exp > 20 || exp < -20) return fail();
        i = s.size();
    }
    if (i != s.size()) return fail();
    // The exponent only moves the point: 1e-3 gives scale 3, and 12.5e2 gives scale -1, which the
    // next line turns into 1250 at scale 0.
    scale -= exp;
    if (scale < 0) { units = scaleUp(units, -scale); scale = 0; }
    if (ok) *ok = true;
    return Decimal(neg ? -units : units, scale);
}

Decimal Decimal::fromDouble(double v)
{
    // Infinity, NaN and whatever parse refuses become zero.
    if (!std::isfinite(v)) return Decimal();
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    bool ok = false;
    Decimal d = parse(s, &ok);
    return ok ? d : Decimal();
}

// Null, an invalid variant and unreadable text all give zero, so the caller cannot tell them from
// a stored 0.
Decimal Decimal::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Decimal(qint64(v.toLongLong()));
    case QMetaType::QString: {
        bool ok = false;
        Decimal d = parse(v.toString(), &ok);
        return ok ? d : Decimal();
    }
    default:
        return fromDouble(v.toDouble());
    }
}

Decimal Decimal::operator+(const Decimal& o) const
{
    int s = std::max(m_scale, o.m_scale);
    // 1.5 + 0.25 is added as 150 + 25 at scale 2.
    return Decimal(scaleUp(m_units, s - m_scale) + scaleUp(o.m_units, s - o.m_scale), s);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }
Decimal Decimal::operator-() const { return Decimal(-m_units, m_scale); }

Decimal Decimal::operator*(const Decimal& o) const
{
    // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3. The product is rounded only when its
    // scale passes kMaxScale.
    return Decimal(m_units * o.m_units, m_scale + o.m_scale);
}

int Decimal::compare(const Decimal& o) const
{
    int s = std::max(m_scale, o.m_scale);
    int128 a = scaleUp(m_units, s - m_scale), b = scaleUp(o.m_units, s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// 2.345 to two places gives 2.34 and 2.355 gives 2.36. places must not be negative, as the scale
// never is.
Decimal Decimal::roundedHalfEven(int places) const
{
    if (m_scale <= places) return *this;
    return Decimal(divRoundHalfEven(m_units, pow10(m_scale - places)), places);
}

Decimal Decimal::truncated(int places) const
{
    if (m_scale <= places) return *this;
    // Integer division drops the rest towards zero: -1.239 to two places is -1.23.
    return Decimal(m_units / pow10(m_scale - places), places);
}

qint64 Decimal::truncatedToInt() const
{
    return qint64(m_units / pow10(m_scale));
}

Decimal Decimal::dividedBy(const Decimal& b, int places) const
{
    if (b.m_units == 0) throw std::domain_error("division by zero");
    // (a.u / 10^a.s) / (b.u / 10^b.s) = a.u * 10^(b.s + places - a.s) / b.u, in units of 10^-places.
    int shift = b.m_scale + places - m_scale;
    int128 num = m_units, den = b.m_units;
    // 1/8 to two places is 100/8 = 12 and an exact half, so 0.12. With a negative shift the
    // divisor grows instead, so no digits are lost before the single rounding.
    if (shift >= 0) num = scaleUp(num, shift);
    else den = scaleUp(den, -shift);
    return Decimal(divRoundHalfEven(num, den), places);
}

qint64 Decimal::divTrunc(const Decimal& a, const Decimal& b)
{
    if (b.m_units == 0) throw std::domain_error("division by zero");
    // At a common scale the powers of ten cancel out: 7.5 and 2 become 75 and 20, giving 3.
    int s = std::max(a.m_scale, b.m_scale);
    int128 x = scaleUp(a.m_units, s - a.m_scale), y = scaleUp(b.m_units, s - b.m_scale);
    return qint64(x / y);
}

double Decimal::toDouble() const
{
    // Via text, so the nearest double is chosen exactly.
    return std::strtod(toString().toLatin1().constData(), nullptr);
}

QString Decimal::toString(int places) const
{
    Decimal r = roundedHalfEven(places);
    int128 u = r.m_units < 0 ? -r.m_units : r.m_units;
    // Fills up missing decimals: 3.1 with two places becomes 310, shown as 3.10.
    int128 scaled = scaleUp(u, places - r.m_scale);
    QString digits;
    if (scaled == 0) digits = QStringLiteral("0");
    while (scaled > 0) { digits.prepend(QChar(char('0' + int(scaled % 10)))); scaled /= 10; }
    while (digits.size() <= places) digits.prepend(u'0');
    if (places > 0) digits.insert(digits.size() - places, u'.');
    // The sign is taken after rounding, so -0.004 with two places shows 0.00 without a minus.
    if (r.m_units < 0) digits.prepend(u'-');
    return digits;
}

// normalize has removed trailing zeros, so the value's own scale gives the shortest text.
QString Decimal::toString() const { return toString(m_scale); }
