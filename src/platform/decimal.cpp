/*
 * Implements Decimal as a signed 128-bit count of units of 10^-scale, checking every
 * multiplication and addition that could leave that range and turning it into an overflowed value.
 * Make builds the results of parsing, rounding, shifting, division and the arithmetic operators:
 * it strips trailing zero digits so the stored scale is the shortest, and rounds anything past
 * MaxScale. FromText applies the exponent before Make; binary fractions take std::to_chars's
 * shortest text back through FromText. Compare splits whole and fractional parts so it never
 * rescales a full value.
 */
#include "platform/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using Units = __int128;

// 10^n for n from 0 to 38 (the largest power an __int128 holds).
Units Power10(int n)
{
    // Callers keep n at 38 or below, either by checking first or by passing a difference of
    // scales, which is at most MaxScale.
    Units p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Built in unsigned so that shifting into the top bit is well defined; the value is 2^127 - 1.
constexpr Units UnitsMax = Units((static_cast<unsigned __int128>(1) << 127) - 1);

// a * b into out; false when it does not fit. Checked by hand: clang's overflow builtin for
// 128-bit products needs a runtime routine that libgcc lacks.
bool MultiplyChecked(Units a, Units b, Units &out)
{
    if (a == 0 || b == 0) {
        out = 0;
        return true;
    }
    const Units ma = a < 0 ? -a : a, mb = b < 0 ? -b : b; // |UnitsMin| never arises
    // ma * mb fits exactly when ma <= floor(UnitsMax / mb), which tests the product without
    // computing it.
    if (ma > UnitsMax / mb)
        return false;
    out = a * b;
    return true;
}

bool AddChecked(Units a, Units b, Units &out)
{
    // Sums are kept within [-UnitsMax, UnitsMax] by rearranging the bounds so a + b is never
    // formed out of range; the lowest __int128 is never produced, which keeps the negations
    // elsewhere valid.
    if ((b > 0 && a > UnitsMax - b) || (b < 0 && a < -UnitsMax - b))
        return false;
    out = a + b;
    return true;
}

// Prepends the least significant digit each turn; the do loop makes zero give "0".
std::string Digits(Units v) // v >= 0
{
    std::string s;
    do {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

} // namespace

Decimal Decimal::Overflow()
{
    Decimal d;
    d.m_overflow = true;
    return d;
}

Decimal Decimal::Make(Units units, int scale)
{
    // Removes trailing zero digits while there are decimals: 15000 at scale 4 becomes 15 at scale
    // 1 (1.5), and zero units always end at scale 0.
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    // A product of two scales can reach 60; the raw value goes to rounded(), whose own Make call
    // uses MaxScale, so this branch is not entered again.
    if (scale > MaxScale) {
        // Only a product of two long fractions gets here: keep MaxScale decimals.
        Decimal d;
        d.m_units = units;
        d.m_scale = scale;
        return d.rounded(MaxScale);
    }
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::FromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    Units units = 0;
    int scale = 0, digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first point is taken; a second one fails the digit test, ends the loop and is
        // refused by the end-of-text check.
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        // Leading zeros count as digits but add nothing: "6.35" gives 635 units at scale 2.
        if (!MultiplyChecked(units, 10, units) || !AddChecked(units, Units(c.unicode() - u'0'), units))
            return std::nullopt;
        if (point)
            ++scale;
    }
    // A lone sign or point, or empty text, has no digits and is refused.
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            expNegative = t[i++] == u'-';
        int expDigits = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (t[i].unicode() - u'0');
            ++expDigits;
            // The cap keeps the long from overflowing on a long run of exponent digits.
            if (exponent > 1000)
                return std::nullopt;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left over, such as the comma of "1,5", makes the text no number.
    if (i != t.size())
        return std::nullopt;
    // For "1.5e3", scale 1 less exponent 3 is -2, so the 15 units are multiplied by 100, giving
    // 1500 at scale 0.
    long newScale = long(scale) - exponent;
    if (newScale < 0) {
        if (newScale < -38 || !MultiplyChecked(units, Power10(int(-newScale)), units))
            return std::nullopt;
        newScale = 0;
    }
    // Trailing zeros of the text ("1.500") do not count against the limit.
    while (newScale > 0 && units % 10 == 0) {
        units /= 10;
        --newScale;
    }
    // A text with more than MaxScale significant decimals after stripping, such as 31 of them, is
    // refused.
    if (newScale > MaxScale)
        return std::nullopt;
    return Make(negative ? -units : units, int(newScale));
}

namespace {

// Without a format, std::to_chars writes the shortest text that reads back as the same value,
// possibly with an exponent, which FromText accepts.
template <typename Binary> QString ShortestText(Binary value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

// A binary fraction's shortest decimal form, as std::to_chars writes it ("6.35", "1e-40").
template <typename Binary>
std::optional<Decimal> ShortestForm(Binary value)
{
    const std::optional<Decimal> d = Decimal::FromText(ShortestText(value));
    // A failure for a magnitude of at least 1 means the value is too large; it stays empty and the
    // caller makes it overflowed.
    if (d || std::fabs(double(value)) >= 1)
        return d;
    // A fraction with more decimals than a Decimal keeps: as near as MaxScale decimals get.
    return Decimal::FromText(QString::number(double(value), 'f', Decimal::MaxScale));
}

} // namespace

Decimal Decimal::FromSingle(float value)
{
    // NaN and infinity skip parsing and become overflowed.
    const std::optional<Decimal> d = std::isfinite(value) ? ShortestForm(value) : std::nullopt;
    return d ? *d : Overflow();
}

Decimal Decimal::FromDouble(double value)
{
    const std::optional<Decimal> d = std::isfinite(value) ? ShortestForm(value) : std::nullopt;
    return d ? *d : Overflow();
}

std::optional<Decimal> Decimal::FromTextOfSingle(QStringView text)
{
    const std::optional<Decimal> written = FromText(text);
    if (!written || written->isZero())
        return written;
    const double wide = written->toDouble();
    const float single = float(wide);
    // A text that is not exactly a Single, such as "0.1" (whose Double differs from the Single
    // 0.1f), is kept as written.
    if (!std::isfinite(single) || double(single) != wide)
        return written;
    const Decimal shortest = FromSingle(single);
    // "6.349999904632568" reads back as exactly the Double of the Single 6.35f, whose shortest
    // form is 6.35 at scale 2 instead of scale 15.
    return shortest.scale() < written->scale() ? shortest : *written;
}

Decimal Decimal::rounded(int decimals, Half half) const
{
    if (m_overflow || decimals < 0 || m_scale <= decimals)
        return *this;
    const int drop = m_scale - decimals;
    // The magnitude stays below about 1.7 * 10^38, less than half of 10^39, so dropping more than
    // 38 digits always rounds to zero.
    if (drop > 38)
        return Decimal();
    const Units divisor = Power10(drop);
    const Units magnitude = m_units < 0 ? -m_units : m_units;
    // Rounding works on the magnitude and then reattaches the sign: 32.625 to 2 decimals is 32625
    // over divisor 10, kept 3262, rest 5, other 5, a tie that becomes 3263 away from zero and
    // stays 3262 to even; -0.005 becomes -0.01.
    Units kept = magnitude / divisor;
    const Units rest = magnitude % divisor;
    const Units other = divisor - rest; // what rounding up adds; compared without doubling
    if (rest > other || (rest == other && (half == Half::AwayFromZero || kept % 2 == 1)))
        ++kept;
    return Make(m_units < 0 ? -kept : kept, decimals);
}

Decimal Decimal::shiftedRight(int places) const
{
    if (m_overflow || m_units == 0)
        return *this;
    // Negative places multiply the units. Positive places only raise the scale: 6.35 shifted by 2
    // becomes 635 at scale 4, or 0.0635, and Make rounds if that passes MaxScale.
    if (places < 0) {
        Units u = 0;
        if (-places > 38 || !MultiplyChecked(m_units, Power10(-places), u))
            return Overflow();
        return Make(u, m_scale);
    }
    return Make(m_units, m_scale + places);
}

Decimal Decimal::dividedBy(const Decimal &divisor, int decimals, Half half) const
{
    if (m_overflow || divisor.m_overflow || divisor.m_units == 0 || decimals < 0 || decimals > MaxScale)
        return Overflow();
    // this / divisor = (a / 10^sa) / (b / 10^sb); at `decimals` places that is
    // a * 10^(decimals + sb - sa) / b, the power going to whichever side keeps it whole.
    const int e = decimals + divisor.m_scale - m_scale;
    Units n = m_units < 0 ? -m_units : m_units, d = divisor.m_units < 0 ? -divisor.m_units : divisor.m_units;
    if ((e > 0 && (e > 38 || !MultiplyChecked(n, Power10(e), n))) || (e < 0 && (-e > 38 || !MultiplyChecked(d, Power10(-e), d))))
        return Overflow();
    // 1 / 3 at 2 decimals has e = 2, so 100 / 3 gives q 33, rest 1, other 2, which is 0.33. 1.234
    // / 1 at 0 decimals has e = -3, so the divisor becomes 1000 and the result is 1.
    Units q = n / d;
    const Units rest = n % d, other = d - rest;
    if (rest > other || (rest == other && (half == Half::AwayFromZero || q % 2 == 1)))
        ++q;
    // The quotient is negative exactly when the signs of the operands differ.
    return Make((m_units < 0) != (divisor.m_units < 0) ? -q : q, decimals);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.m_overflow || b.m_overflow)
        return Decimal::Overflow();
    // Both operands are raised to the longer scale: 1.5 + 0.25 is 150 + 25 = 175 at scale 2.
    const int scale = std::max(a.m_scale, b.m_scale);
    Units x = 0, y = 0, sum = 0;
    if (!MultiplyChecked(a.m_units, Power10(scale - a.m_scale), x) ||
        !MultiplyChecked(b.m_units, Power10(scale - b.m_scale), y) || !AddChecked(x, y, sum))
        return Decimal::Overflow();
    return Decimal::Make(sum, scale);
}

Decimal Decimal::operator-() const
{
    if (m_overflow)
        return *this;
    Decimal d = *this;
    d.m_units = -m_units;
    return d;
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    // Negating a value that is not overflowed cannot overflow, because its units stay within
    // [-UnitsMax, UnitsMax].
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (a.m_overflow || b.m_overflow)
        return Decimal::Overflow();
    Units product = 0;
    if (!MultiplyChecked(a.m_units, b.m_units, product))
        return Decimal::Overflow();
    // Scales add: 0.0635 (635, scale 4) times 450 gives 285750 at scale 4, which Make reduces to
    // 28.575.
    return Decimal::Make(product, a.m_scale + b.m_scale);
}

int Compare(const Decimal &a, const Decimal &b)
{
    // Gives 1 when only a is overflowed, -1 when only b is, and 0 when both are.
    if (a.m_overflow || b.m_overflow)
        return int(a.m_overflow) - int(b.m_overflow);
    // Whole parts first, then the fractions at the longer scale: nothing can overflow.
    const Units pa = Power10(a.m_scale), pb = Power10(b.m_scale);
    const Units wa = a.m_units / pa, wb = b.m_units / pb; // truncated toward zero
    if (wa != wb)
        return wa < wb ? -1 : 1;
    const int scale = std::max(a.m_scale, b.m_scale);
    // Remainders keep the sign of their value: -1.5 against -1.2 has whole parts -1 and -1, then
    // fractions -5 and -2, so the result is -1. Fractions stay below 10^30, so no overflow occurs.
    const Units fa = (a.m_units % pa) * Power10(scale - a.m_scale), fb = (b.m_units % pb) * Power10(scale - b.m_scale);
    return fa == fb ? 0 : fa < fb ? -1 : 1;
}

QString Decimal::toPlainText() const
{
    if (m_overflow)
        return QStringLiteral("overflow");
    const Units magnitude = m_units < 0 ? -m_units : m_units;
    std::string digits = Digits(magnitude);
    if (m_scale > 0) {
        // Pads so that at least one digit precedes the point: 5 units at scale 2 becomes "005",
        // then "0.05".
        if (int(digits.size()) <= m_scale)
            digits.insert(0, size_t(m_scale + 1 - int(digits.size())), '0');
        digits.insert(digits.size() - size_t(m_scale), 1, '.');
    }
    return QString::fromLatin1((m_units < 0 ? "-" : "") + digits);
}

QString Decimal::toFixedText(int decimals) const
{
    if (m_overflow)
        return toPlainText();
    const Decimal r = rounded(decimals);
    QString text = r.toPlainText();
    if (decimals > 0) {
        if (r.m_scale == 0)
            text += QLatin1Char('.');
        // Make strips trailing zeros, so they are added back: 450 to 2 decimals gives "450", then
        // "." and "00".
        text += QString(decimals - r.m_scale, QLatin1Char('0'));
    }
    return text;
}

float Decimal::toSingle() const
{
    if (m_overflow)
        return HUGE_VALF;
    // std::from_chars on the exact decimal text gives the correctly rounded nearest value.
    const std::string text = toPlainText().toStdString();
    float f = 0;
    std::from_chars(text.data(), text.data() + text.size(), f);
    return f;
}

double Decimal::toDouble() const
{
    if (m_overflow)
        return HUGE_VAL;
    const std::string text = toPlainText().toStdString();
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

QString ShortestSingleText(float value)
{
    // Without an exponent, the form the number boxes and older readers take (100000, not 1e+05).
    char buffer[64];
    // The fixed format still writes the shortest digits that read back as the value.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}
