#pragma once
#include <QString>
#include <QStringView>

#include <optional>

// An exact decimal number for money and rates: a whole number of units of 10^-scale, so
// 6.35 is 635 units at scale 2 and 6.35 % of 450.00 is exactly 28.575. Sums, differences
// and products are exact; rounding happens only where rounded() is called.
//
// Values come from text ("6.35", "-1,5" is no number), from whole numbers, or from a stored
// Single or Double taken as the shortest decimal that reads back as it (a price typed as
// 0.1 and kept as a Single is 0.1, not 0.100000001490116). A result too large to hold
// (about 10^38 units) is "overflowed": every operation on it stays overflowed, and its
// text says so.
//
// Money has one rounding rule wherever it is shown: half a cent goes up, away from zero,
// as sales tax is reckoned ($32.625 is $32.63, -$0.005 is -$0.01).
class Decimal
{
public:
    // Halves in rounded(): away from zero (money's rule), or to the even digit.
    enum class Half { AwayFromZero, ToEven };

    constexpr Decimal() = default;
    constexpr Decimal(long long whole) : m_units(whole) {}
    constexpr Decimal(int whole) : m_units(whole) {}
    constexpr Decimal(long whole) : m_units(whole) {}
    // No silent conversion from binary fractions: say which reading is meant.
    Decimal(float) = delete;
    Decimal(double) = delete;

    // A plain decimal text: optional sign, digits with an optional "." and an optional
    // exponent ("1e3"), blanks around it allowed. Nothing for anything else, or a value
    // too large or with more than MaxScale decimals.
    static std::optional<Decimal> FromText(QStringView text);
    // The shortest decimal that reads back as the same Single or Double; NaN and infinity
    // give an overflowed value.
    static Decimal FromSingle(float value);
    static Decimal FromDouble(double value);
    // A number text that may be a Single widened to a Double ("6.349999904632568", as earlier
    // builds wrote a typed 6.35 kept in a Single): a text whose number is exactly a Single and
    // longer than that Single's shortest form reads as that form (6.35); any other text as
    // FromText.
    static std::optional<Decimal> FromTextOfSingle(QStringView text);

    static constexpr int MaxScale = 30;

    bool overflowed() const { return m_overflow; }
    bool isZero() const { return !m_overflow && m_units == 0; }
    bool isNegative() const { return !m_overflow && m_units < 0; }
    // Digits after the point of the shortest form.
    int scale() const { return m_scale; }

    // Rounded to a number of decimals (0 or more).
    Decimal rounded(int decimals, Half half = Half::AwayFromZero) const;
    // The value divided by 10^places (a percentage by 100: places 2).
    Decimal shiftedRight(int places) const;
    // The quotient rounded to a number of decimals; overflowed for a divisor of 0.
    Decimal dividedBy(const Decimal &divisor, int decimals, Half half = Half::AwayFromZero) const;

    // Shortest plain form: "8.25", "-0.5", "450", "0"; "overflow" when overflowed.
    QString toPlainText() const;
    // Rounded (halves away from zero) and written with exactly that many decimals: "28.58".
    QString toFixedText(int decimals) const;
    // The nearest Single or Double (for storing in the files' binary fields).
    float toSingle() const;
    double toDouble() const;

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &b) { return *this = *this + b; }
    Decimal &operator-=(const Decimal &b) { return *this = *this - b; }
    Decimal &operator*=(const Decimal &b) { return *this = *this * b; }

    // Overflowed values equal each other and sort above every other value.
    friend int Compare(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b) { return Compare(a, b) == 0; }
    friend bool operator!=(const Decimal &a, const Decimal &b) { return Compare(a, b) != 0; }
    friend bool operator<(const Decimal &a, const Decimal &b) { return Compare(a, b) < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) { return Compare(a, b) > 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) { return Compare(a, b) <= 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) { return Compare(a, b) >= 0; }

private:
    using Units = __int128;
    static Decimal Make(Units units, int scale);
    static Decimal Overflow();

    Units m_units = 0;
    int m_scale = 0; // 0 .. MaxScale; no trailing zero digit in m_units when above 0
    bool m_overflow = false;
};

// A Single in the shortest plain text that reads back as it ("6.35", "100000", "nan"): what a
// file written as text keeps of it, without widening it to a Double (6.349999904632568).
QString ShortestSingleText(float value);
