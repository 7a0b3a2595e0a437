/*
 * Parses typed or program-written length text into inches, and formats inches back into US or
 * metric text. Parsing goes through SEPARATEMEASUREMENTSINTEXTSTRING, which normalises quotes and
 * blanks, drops thousands commas and puts blanks between numbers and words. tokenize then splits
 * the result into numbers, unit marks and punctuation, and Parser sums the terms, each converted
 * to inches. Formatting rounds the magnitude to a whole count of a fraction or of decimals of the
 * unit shown, splits that count into feet and inches or metres and millimetres, and attaches
 * singular or plural labels. Any parsing failure yields 0 with a term count of 0.
 */
#include "platform/qvl/measure.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// ---------------------------------------------------------------------------------------
// Normalising

QChar normaliseChar(QChar c)
{
    // Typographic quotes and primes become the plain ' and " that tokenize reads as feet and inch
    // marks. Non-breaking spaces, tabs and line breaks become plain blanks, which tokenize skips.
    switch (c.unicode()) {
    case 0x2018: case 0x2019: case 0x2032: case 0x00B4: case 0x0091: case 0x0092:
        return QLatin1Char('\'');
    case 0x201C: case 0x201D: case 0x2033: case 0x0093: case 0x0094:
        return QLatin1Char('"');
    case 0x00A0: case '\t': case '\r': case '\n':
        return QLatin1Char(' ');
    default:
        return c;
    }
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A comma between digits that groups thousands: one digit or more before it, exactly
// three after it. "1,5" keeps its comma, so a decimal comma never turns into a larger
// number silently; the parser then refuses the text.
bool isThousandsComma(const QString &s, int i)
{
    // A comma at the start or after a non-digit is kept, and tokenize turns it into a term
    // separator.
    if (i == 0 || !isAsciiDigit(s.at(i - 1)))
        return false;
    for (int k = 1; k <= 3; ++k) {
        if (i + k >= s.size() || !isAsciiDigit(s.at(i + k)))
            return false;
    }
    // A fourth digit means the comma does not group thousands: "1,2345" keeps it. "12,500" loses
    // it and reads as 12500.
    return i + 4 >= s.size() || !isAsciiDigit(s.at(i + 4));
}

// Length of an exponent ("e-02", "E3") at i, 0 when there is none. Number texts that
// programs write ("3.937008E-02 Inches") parse like the ones users type.
int exponentLength(const QString &s, int i)
{
    // Needs e or E, an optional sign and at least one digit: "E-02" has length 4, while "e" or
    // "e-" alone give 0, leaving the letter to be read as a word.
    if (i >= s.size() || (s.at(i) != QLatin1Char('e') && s.at(i) != QLatin1Char('E')))
        return 0;
    int j = i + 1;
    if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
        ++j;
    if (j >= s.size() || !isAsciiDigit(s.at(j)))
        return 0;
    while (j < s.size() && isAsciiDigit(s.at(j)))
        ++j;
    return j - i;
}

// ---------------------------------------------------------------------------------------
// Tokens

enum class Unit { None, Feet, Inch, Millimeter, Centimeter, Meter };

// Factor from one unit to inches, based on MillimetersPerInch for the metric units. Parser
// multiplies each term by this factor before adding it to the total.
double inchesPerUnit(Unit u)
{
    switch (u) {
    case Unit::Feet: return 12.0;
    case Unit::Inch: return 1.0;
    case Unit::Millimeter: return 1.0 / MillimetersPerInch;
    case Unit::Centimeter: return 10.0 / MillimetersPerInch;
    case Unit::Meter: return 1000.0 / MillimetersPerInch;
    case Unit::None: break;
    }
    return 0.0;
}

bool isMetric(Unit u) { return u == Unit::Millimeter || u == Unit::Centimeter || u == Unit::Meter; }

// Matching is exact after lower-casing and dropping one trailing dot, so "Ft." and "IN" are found
// but "fts" is not. None makes tokenize refuse the whole text.
Unit unitFromWord(QString word)
{
    word = word.toLower();
    if (word.endsWith(QLatin1Char('.')))
        word.chop(1);
    static const struct { const char *word; Unit unit; } words[] = {
        {"ft", Unit::Feet}, {"foot", Unit::Feet}, {"feet", Unit::Feet},
        {"in", Unit::Inch}, {"inch", Unit::Inch}, {"inches", Unit::Inch},
        {"mm", Unit::Millimeter}, {"millimeter", Unit::Millimeter}, {"millimeters", Unit::Millimeter},
        {"millimetre", Unit::Millimeter}, {"millimetres", Unit::Millimeter},
        {"cm", Unit::Centimeter}, {"centimeter", Unit::Centimeter}, {"centimeters", Unit::Centimeter},
        {"centimetre", Unit::Centimeter}, {"centimetres", Unit::Centimeter},
        {"m", Unit::Meter}, {"meter", Unit::Meter}, {"meters", Unit::Meter},
        {"metre", Unit::Meter}, {"metres", Unit::Meter},
    };
    for (const auto &w : words) {
        if (word == QLatin1String(w.word))
            return w.unit;
    }
    return Unit::None;
}

// integer is also false for a number with an exponent. Only integer numbers may form the parts of
// a fraction in Parser::fraction.
struct Token
{
    enum Kind { Number, Slash, Dash, Plus, Comma, UnitMark } kind;
    double value = 0.0;      // Number
    bool integer = false;    // Number without a decimal point
    Unit unit = Unit::None;  // UnitMark
};

// Splits a normalised text into tokens; false when it holds anything else.
bool tokenize(const QString &s, QVector<Token> &tokens)
{
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(' ')) {
            ++i;
        } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(s.at(i + 1)))) {
            int j = i;
            while (j < n && isAsciiDigit(s.at(j)))
                ++j;
            bool integer = true;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                integer = false;
                ++j;
                while (j < n && isAsciiDigit(s.at(j)))
                    ++j;
            }
            // The exponent is taken into the same token, so "3.937008E-02" becomes one number and
            // not a number followed by a word.
            if (const int e = exponentLength(s, j); e > 0) {
                integer = false;
                j += e;
            }
            bool ok = false;
            const double v = s.mid(i, j - i).toDouble(&ok);
            // Text QString cannot convert, or an overflowing value such as "1e999", rejects the
            // whole text rather than giving a partial result.
            if (!ok || !std::isfinite(v))
                return false;
            Token t{Token::Number};
            t.value = v;
            t.integer = integer;
            tokens.append(t);
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < n && s.at(j).isLetter())
                ++j;
            if (j < n && s.at(j) == QLatin1Char('.'))
                ++j;
            const Unit u = unitFromWord(s.mid(i, j - i));
            if (u == Unit::None)
                return false;
            Token t{Token::UnitMark};
            t.unit = u;
            tokens.append(t);
            i = j;
        } else if (c == QLatin1Char('\'')) {
            Token t{Token::UnitMark};
            if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                t.unit = Unit::Inch;
                i += 2;
            } else {
                t.unit = Unit::Feet;
                ++i;
            }
            tokens.append(t);
        } else if (c == QLatin1Char('"')) {
            Token t{Token::UnitMark};
            t.unit = Unit::Inch;
            tokens.append(t);
            ++i;
        } else if (c == QLatin1Char('/')) {
            tokens.append(Token{Token::Slash});
            ++i;
        } else if (c == QLatin1Char('-')) {
            tokens.append(Token{Token::Dash});
            ++i;
        } else if (c == QLatin1Char('+')) {
            tokens.append(Token{Token::Plus});
            ++i;
        } else if (c == QLatin1Char(',')) {
            tokens.append(Token{Token::Comma});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

class Parser
{
public:
    // Keeps a reference to the token vector, so the vector must outlive the parser.
    explicit Parser(const QVector<Token> &t) : tokens(t) {}

    // A leading sign applies to the sum of all terms. Each term is a number, plain or fractional,
    // followed by a unit mark; a comma or dash between terms is skipped once. Example
    // "5'-6-1/2\"": 5 feet gives 60, the dash is skipped, "6-1/2" becomes 6.5 inches, and the
    // total is 66.5.
    bool parse(Unit defaultUnit, double &inches, long &terms, long &system)
    {
        double sign = 1.0;
        if (is(Token::Dash)) {
            sign = -1.0;
            ++pos;
        } else if (is(Token::Plus)) {
            ++pos;
        }
        double total = 0.0;
        bool us = false;
        bool metric = false;
        Unit last = Unit::None;
        bool lastExplicit = false;
        terms = 0;
        while (pos < tokens.size()) {
            if (terms > 0) {
                if (is(Token::Comma) || (is(Token::Dash) && lastExplicit))
                    ++pos;
            }
            double value = 0.0;
            if (!number(value))
                return false;
            Unit unit = Unit::None;
            if (is(Token::UnitMark)) {
                unit = tokens.at(pos).unit;
                ++pos;
                lastExplicit = true;
            } else {
                // A bare number is only the last term: the inches after feet, the
                // millimetres after metres, or the whole text in the default unit.
                if (pos != tokens.size())
                    return false;
                // Traces: "5' 6" gives 60 + 6 = 66 inches; "2 m 30" gives 2 metres and 30
                // millimetres; "7" alone uses the default unit.
                if (last == Unit::Feet)
                    unit = Unit::Inch;
                else if (last == Unit::Meter)
                    unit = Unit::Millimeter;
                else if (terms == 0)
                    unit = defaultUnit;
                else
                    return false;
                lastExplicit = false;
            }
            total += value * inchesPerUnit(unit);
            (isMetric(unit) ? metric : us) = true;
            last = unit;
            ++terms;
        }
        // An empty text, or one holding only a sign, has no term and fails, so the caller returns
        // 0 with a term count of 0.
        if (terms == 0 || !std::isfinite(total))
            return false;
        inches = sign * total;
        // 0 when every term is in US units, 1 when every term is metric, 2 when they are mixed.
        system = us && metric ? 2 : (metric ? 1 : 0);
        return true;
    }

private:
    bool is(Token::Kind k, int offset = 0) const
    {
        return pos + offset < tokens.size() && tokens.at(pos + offset).kind == k;
    }

    // Both parts must be integer tokens and the denominator non-zero, so "1.5/2" and "3/0" are
    // refused. The whole part is added to the quotient.
    bool fraction(int at, double whole, double &value) const
    {
        // tokens at, at+1, at+2: integer "/" integer
        const Token &a = tokens.at(at);
        const Token &b = tokens.at(at + 2);
        if (!a.integer || !b.integer || b.value == 0.0)
            return false;
        value = whole + a.value / b.value;
        return true;
    }

    // Accepts "a/b", "a b/c", "a-b/c" or a plain number. It advances pos past every token it uses,
    // so the caller next sees the unit mark or the separator.
    bool number(double &value)
    {
        if (!is(Token::Number))
            return false;
        const Token &a = tokens.at(pos);
        // a/b
        if (is(Token::Slash, 1) && is(Token::Number, 2)) {
            if (!fraction(pos, 0.0, value))
                return false;
            pos += 3;
            return true;
        }
        // A slash with no number after it, as in "3/", makes the text fail.
        if (is(Token::Slash, 1))
            return false;
        // a b/c and a-b/c
        const int gap = is(Token::Number, 1) ? 1 : (is(Token::Dash, 1) && is(Token::Number, 2) ? 2 : 0);
        if (gap > 0 && is(Token::Slash, gap + 1) && is(Token::Number, gap + 2)) {
            // The whole part of a mixed number must be an integer: "2.5 1/2" is refused.
            if (!a.integer || !fraction(pos + gap, a.value, value))
                return false;
            pos += gap + 3;
            return true;
        }
        value = a.value;
        ++pos;
        return true;
    }

    const QVector<Token> &tokens;
    int pos = 0;
};

// ---------------------------------------------------------------------------------------
// Formatting

// Largest scaled value kept in exact integer arithmetic.
constexpr double MaxExact = 9.0e15;

// Rounds a non-negative scaled value half up. Values a rounding error below a half
// (2.675 * 100 = 267.49999999999997) count as the half the user typed.
std::int64_t roundHalfUp(double s)
{
    const double f = std::floor(s);
    // The tolerance grows with the value but stays at most 1e-6. Trace 267.49999999999997: tol is
    // 2.675e-10, and the fractional part 0.49999999999997 reaches 0.5 - tol, so the result is 268.
    // Callers pass only non-negative values.
    const double tol = std::min(1e-6, 1e-12 * std::max(1.0, s));
    return static_cast<std::int64_t>(f) + (s - f >= 0.5 - tol ? 1 : 0);
}

std::int64_t pow10(int d)
{
    // 10^d by repeated multiplication; 1 when d is 0 or less.
    std::int64_t p = 1;
    while (d-- > 0)
        p *= 10;
    return p;
}

// Decimals of a decimal format: fraction flag 1 gives them directly, fraction flag 0
// carries a denominator and gets the decimals that resolve it.
int decimalsFor(long fractionFlag, long accuracy)
{
    // A non-zero flag takes accuracy as a decimal count clamped to [0, MostAccuracyDecimals].
    if (fractionFlag != 0)
        return int(std::clamp(accuracy, 0L, MostAccuracyDecimals));
    int d = 0;
    // Smallest d whose 10^d reaches the denominator: 16 gives 2 (1 and 10 stay below 16), 8 gives
    // 1, and 1 or less gives 0.
    for (std::int64_t p = 1; p < accuracy && d < MostAccuracyDecimals; p *= 10)
        ++d;
    return d;
}

// Rounds value * 10^d, lowering d while the product would leave exact integers.
std::int64_t roundToDecimals(double value, int &d)
{
    // Below 9e15 every integer is exact in a double, since 2^53 is about 9.007e15. Example: 5e13
    // with d = 3 gives 5e16, so d drops to 2 and the product is 5e15. d is a reference, so the
    // caller formats with the reduced count.
    while (d > 0 && value * double(pow10(d)) > MaxExact)
        --d;
    return roundHalfUp(value * double(pow10(d)));
}

// n / 10^d without trailing zeros.
QString decimalText(std::int64_t n, int d)
{
    // Expects n to be non-negative. Trace n = 1005, d = 3: whole 1, remainder 5 padded to "005",
    // giving "1.005". For n = 12500, d = 3 the remainder "500" loses its zeros, giving "12.5".
    const std::int64_t p = pow10(d);
    QString text = QString::number(n / p);
    std::int64_t frac = n % p;
    if (frac != 0) {
        QString digits = QString::number(frac).rightJustified(d, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

struct Label
{
    QString singular;
    QString plural;
    bool attached = false; // tic marks follow the number without a blank
};

QString withLabel(const QString &number, const Label &label, bool singular)
{
    // An empty word leaves the bare number. An attached label, a tic mark, follows the number
    // without a blank.
    const QString &word = singular ? label.singular : label.plural;
    if (word.isEmpty())
        return number;
    return label.attached ? number + word : number + QLatin1Char(' ') + word;
}

// Inches held as a count of 1/resolution inch.
struct InchCount
{
    // units / resolution is the rounded inch value. With fraction set, resolution is the
    // denominator, so 104 units at 16 is 6.5 inches.
    std::int64_t units = 0;
    std::int64_t resolution = 1;
    bool fraction = true; // false: resolution is 10^decimals
    int decimals = 0;
};

InchCount roundInches(double inches, long fractionFlag, long accuracy)
{
    InchCount c;
    if (fractionFlag == 0) {
        c.fraction = true;
        // Any denominator up to MostAccuracyDenominator is used as is, so 10 gives tenths written
        // as fractions. An accuracy of 1 or less gives whole inches.
        c.resolution = accuracy > 1 ? std::min<long>(accuracy, MostAccuracyDenominator) : 1;
        // When the scaled value would leave exact integers, the count falls back to whole inches
        // in a single step.
        while (c.resolution > 1 && inches * double(c.resolution) > MaxExact)
            c.resolution = 1;
        // Trace: 6.53 inches at 16 gives 104.48, which rounds to 104 sixteenths.
        c.units = roundHalfUp(inches * double(c.resolution));
    } else {
        c.fraction = false;
        c.decimals = int(std::clamp(accuracy, 0L, MostAccuracyDecimals));
        c.units = roundToDecimals(inches, c.decimals);
        c.resolution = pow10(c.decimals);
    }
    return c;
}

// The inch part (units of 1/resolution) as "6", "6 1/2", "1/2" or "6.25"; singular for
// exactly one and for a pure fraction.
QString inchPartText(std::int64_t units, const InchCount &c, bool &singular)
{
    if (!c.fraction) {
        singular = units == c.resolution;
        return decimalText(units, c.decimals);
    }
    // Trace 104 at 16: whole 6, remainder 8, gcd 8, giving "6 1/2", plural. For 9 at 16 the result
    // is "9/16", singular because the whole part is 0.
    const std::int64_t whole = units / c.resolution;
    std::int64_t num = units % c.resolution;
    std::int64_t den = c.resolution;
    if (num == 0) {
        singular = whole == 1;
        return QString::number(whole);
    }
    const std::int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    const QString frac = QString::number(num) + QLatin1Char('/') + QString::number(den);
    singular = whole == 0;
    return whole == 0 ? frac : QString::number(whole) + QLatin1Char(' ') + frac;
}

QString feetAndInches(double inches, long fractionFlag, long accuracy, const Label &feet,
                      const Label &inch, const QString &separator)
{
    // Rounding once, before the split, carries overflowing inches into feet. At 1/16, 11.999
    // inches gives 191.984, which rounds to 192, one foot exactly, rather than 11 16/16. A value
    // rounding to zero gives an empty string.
    const InchCount c = roundInches(inches, fractionFlag, accuracy);
    const std::int64_t perFoot = 12 * c.resolution;
    const std::int64_t ft = c.units / perFoot;
    const std::int64_t rest = c.units % perFoot;
    QStringList parts;
    if (ft > 0)
        parts << withLabel(QString::number(ft), feet, ft == 1);
    if (rest > 0) {
        bool singular = false;
        const QString text = inchPartText(rest, c, singular);
        parts << withLabel(text, inch, singular);
    }
    return parts.join(separator);
}

QString inchesOnly(double inches, long fractionFlag, long accuracy, const Label &inch)
{
    const InchCount c = roundInches(inches, fractionFlag, accuracy);
    // A value rounding to zero gives an empty string rather than "0".
    if (c.units == 0)
        return QString();
    bool singular = false;
    const QString text = inchPartText(c.units, c, singular);
    return withLabel(text, inch, singular);
}

// value (in some unit) with d decimals and a label.
QString decimalValue(double value, int d, const Label &label)
{
    const std::int64_t n = roundToDecimals(value, d);
    if (n == 0)
        return QString();
    // Singular only when the rounded value is exactly one unit: n equals 10^d.
    return withLabel(decimalText(n, d), label, n == pow10(d));
}

QString metersAndMillimeters(double mm, int d, const Label &meters, const Label &millimeters,
                             const QString &separator)
{
    // n counts 10^-d millimetres. Trace 2030.5 mm with d = 1: n is 20305, the metre count 10000
    // gives 2 metres with 305 left, which prints as 30.5 millimetres.
    const std::int64_t n = roundToDecimals(mm, d);
    const std::int64_t perMeter = 1000 * pow10(d);
    const std::int64_t m = n / perMeter;
    const std::int64_t rest = n % perMeter;
    QStringList parts;
    if (m > 0)
        parts << withLabel(QString::number(m), meters, m == 1);
    if (rest > 0)
        parts << withLabel(decimalText(rest, d), millimeters, rest == pow10(d));
    return parts.join(separator);
}

QString formatUs(long code, long fractionFlag, double inches, long accuracy)
{
    static const Label feetWord{QStringLiteral("Foot"), QStringLiteral("Feet")};
    static const Label inchWord{QStringLiteral("Inch"), QStringLiteral("Inches")};
    static const Label ftDot{QStringLiteral("Ft."), QStringLiteral("Ft.")};
    static const Label inDot{QStringLiteral("In."), QStringLiteral("In.")};
    static const Label ft{QStringLiteral("Ft"), QStringLiteral("Ft")};
    static const Label in{QStringLiteral("In"), QStringLiteral("In")};
    static const Label feetTic{QStringLiteral("'"), QStringLiteral("'"), true};
    static const Label inchTic{QStringLiteral("\""), QStringLiteral("\""), true};
    static const Label bare{};
    const QString blank = QStringLiteral(" ");

    // d is used only by the decimal-feet codes. With a denominator it gives enough decimals to
    // show that fraction's step.
    const int d = decimalsFor(fractionFlag, accuracy);
    switch (code) {
    case 1: return feetAndInches(inches, fractionFlag, accuracy, ftDot, inDot, blank);
    case 2: return feetAndInches(inches, fractionFlag, accuracy, ft, in, blank);
    // Trace 18 inches with flag 1 and accuracy 2: 1.5 feet, n = 150 differs from 100, so "1.5
    // Feet".
    case 3: return decimalValue(inches / 12.0, d, feetWord);
    case 4: return decimalValue(inches / 12.0, d, ftDot);
    case 5: return decimalValue(inches / 12.0, d, ft);
    case 6: return feetAndInches(inches, fractionFlag, accuracy, feetTic, inchTic, blank);
    case 7: return feetAndInches(inches, fractionFlag, accuracy, feetTic, inchTic, QStringLiteral(" - "));
    case 8: return decimalValue(inches / 12.0, d, feetTic);
    case 9: return inchesOnly(inches, fractionFlag, accuracy, inchWord);
    case 10: return inchesOnly(inches, fractionFlag, accuracy, inDot);
    case 11: return inchesOnly(inches, fractionFlag, accuracy, in);
    case 12: return inchesOnly(inches, fractionFlag, accuracy, inchTic);
    case 13: return inchesOnly(inches, fractionFlag, accuracy, bare);
    // Code 0 and any unlisted code give feet and inches with full words.
    default: return feetAndInches(inches, fractionFlag, accuracy, feetWord, inchWord, blank);
    }
}

QString formatMetric(long code, long fractionFlag, double inches, long accuracy)
{
    static const Label metersWord{QStringLiteral("Meter"), QStringLiteral("Meters")};
    static const Label millimetersWord{QStringLiteral("Millimeter"), QStringLiteral("Millimeters")};
    static const Label bigM{QStringLiteral("M"), QStringLiteral("M")};
    static const Label smallM{QStringLiteral("m"), QStringLiteral("m")};
    static const Label mm{QStringLiteral("mm"), QStringLiteral("mm")};
    static const Label bare{};

    // Every metric format starts from millimetres, and the metre formats divide by 1000.
    const double millimeters = INCHESTOMILLIMETERS(inches);
    const int d = decimalsFor(fractionFlag, accuracy);
    switch (code) {
    case 1: return metersAndMillimeters(millimeters, d, bigM, mm, QStringLiteral(", "));
    case 2: return decimalValue(millimeters / 1000.0, d, metersWord);
    case 3: return decimalValue(millimeters / 1000.0, d, bigM);
    case 4: return decimalValue(millimeters, d, mm);
    case 5: return decimalValue(millimeters, d, bare);
    // Three more decimals keep the millimetre step when shown in metres, capped at 8: d = 1 gives
    // 4 decimals of a metre, 0.1 mm.
    case 6: return decimalValue(millimeters / 1000.0, std::min(3 + d, 8), smallM);
    default: return metersAndMillimeters(millimeters, d, metersWord, millimetersWord, QStringLiteral(" "));
    }
}

} // namespace

double INCHESTOMILLIMETERS(double inches) { return inches * MillimetersPerInch; }

double MILLIMETERSTOINCHES(double millimeters) { return millimeters / MillimetersPerInch; }

QString SEPARATEMEASUREMENTSINTEXTSTRING(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // Normalising first lets curly quotes and tabs follow the same rules below as their plain
    // forms.
    for (QChar c : text)
        s.append(normaliseChar(c));

    QString out;
    out.reserve(s.size() + 8);
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // "1,250 mm" becomes "1250 mm". A comma that does not group thousands stays and separates
        // terms.
        if (c == QLatin1Char(',') && isThousandsComma(s, i))
            continue;
        // An exponent stays joined to its number.
        if (!out.isEmpty() && isAsciiDigit(out.back())) {
            if (const int e = exponentLength(s, i); e > 0) {
                out.append(s.mid(i, e));
                i += e - 1;
                continue;
            }
        }
        if (!out.isEmpty()) {
            const QChar prev = out.back();
            // A dot ending a word, as in "ft.", counts as the word, so "ft.6" gets a blank before
            // the 6.
            const bool prevWordDot = prev == QLatin1Char('.') && out.size() >= 2 && out.at(out.size() - 2).isLetter();
            // Blanks go between a digit and a letter ("5ft" becomes "5 ft"), between a letter and
            // a digit, and after a tic mark before a digit or dot ("5'6\"" becomes "5' 6\""), so
            // each token stands apart.
            const bool blank = (isAsciiDigit(prev) && c.isLetter())
                || ((prev.isLetter() || prevWordDot) && isAsciiDigit(c))
                || ((prev == QLatin1Char('\'') || prev == QLatin1Char('"'))
                    && (isAsciiDigit(c) || c == QLatin1Char('.')));
            if (blank)
                out.append(QLatin1Char(' '));
        }
        out.append(c);
    }
    // Trims the ends and collapses runs of blanks into one.
    return out.simplified();
}

double CONVERTTEXTSTRINGVALUETOINCHES(const QString &text, long defaultUnit, long &termCount,
                                      long &unitSystem)
{
    // Outputs are reset first, so a failure reports 0 terms. Callers can tell a failed parse from
    // "0", which counts as 1 term.
    termCount = 0;
    unitSystem = 0;
    QVector<Token> tokens;
    if (!tokenize(SEPARATEMEASUREMENTSINTEXTSTRING(text), tokens))
        return 0.0;
    double inches = 0.0;
    long terms = 0;
    long system = 0;
    Parser parser(tokens);
    // defaultUnit 1 means millimetres; any other value means inches.
    if (!parser.parse(defaultUnit == 1 ? Unit::Millimeter : Unit::Inch, inches, terms, system))
        return 0.0;
    termCount = terms;
    unitSystem = system;
    return inches;
}

double CONVERTTEXTSTRINGVALUETOINCHES(const QString &text, long defaultUnit)
{
    long terms = 0;
    long system = 0;
    return CONVERTTEXTSTRINGVALUETOINCHES(text, defaultUnit, terms, system);
}

QString GETFORMATEDTEXTFROMINCHES(long measurementScale, long displayFormat, long fractionFlag,
                                  double inches, long accuracy, long reserved)
{
    Q_UNUSED(reserved);
    // The sign is dropped, so a negative length formats as its magnitude.
    const double v = std::fabs(inches);
    // Beyond about 16 million miles nothing meaningful remains to show.
    if (!std::isfinite(v) || v > 1.0e12)
        return QString();
    // Scale 0 gives US formats; any other value gives metric.
    if (measurementScale == 0)
        return formatUs(displayFormat, fractionFlag, v, accuracy);
    return formatMetric(displayFormat, fractionFlag, v, accuracy);
}
