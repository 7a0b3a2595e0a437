/*
 * Numeric helpers for the shell: rounding and angle reduction, typed and displayed lengths through
 * the global ProjectMeasurement, checking of typed entries, file error texts, and bit, colour and
 * time helpers. CheckEntry runs its tests in a fixed order and stops at the first failing code,
 * whose text comes from GetValidateEntryMessage. ValidateEntry shows that text only through the
 * hook set by SetValidateEntryMessageHook. Length reading and formatting hand the work to
 * CONVERTTEXTSTRINGVALUETOINCHES and GETFORMATEDTEXTFROMINCHES, taking scale and display settings
 * from ProjectMeasurement unless an info is passed.
 */
#include "shell/core/numbers.h"
#include "shell/core/save_failure.h"

#include "platform/qvl/geometry.h"
#include "platform/qvl/measure.h"
#include "shell/core/log.h"
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_tables.h"

#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

// The measurement settings read by the overloads that take no ProjectMeasurementInfo.
ProjectMeasurementInfo ProjectMeasurement;

namespace {

ValidateEntryMessageHook &messageHook()
{
    // Empty until SetValidateEntryMessageHook is called; while it is empty, ValidateEntry shows
    // nothing.
    static ValidateEntryMessageHook hook;
    return hook;
}

// Rounds to n decimals, halves away from zero. A value a rounding error below a half
// counts as the half, so 45.005 stored as 45.00499999... still gives 45.01.
double roundDecimals(double x, int n)
{
    const double p = std::pow(10.0, n);
    const double s = std::fabs(x) * p;
    // Past 9e15 a double holds no fraction to round, and infinity or NaN passes through unchanged.
    if (!std::isfinite(s) || s > 9.0e15)
        return x;
    const double f = std::floor(s);
    // Worked: 45.005 with n 2 gives s 4500.4999..., and tol is min(1e-6, 4.5e-9). The fraction
    // lies within tol of 0.5, so r is 4501 and the result is 45.01.
    const double tol = std::min(1e-6, 1e-12 * std::max(1.0, s));
    const double r = f + (s - f >= 0.5 - tol ? 1.0 : 0.0);
    // The magnitude is rounded and copysign restores the sign, so -2.5 with n 0 gives -3.
    return std::copysign(r / p, x);
}

// Rounds to n decimals, halves to the even neighbour (the rounding of the reductions).
double roundEven(double x, int n)
{
    const double p = std::pow(10.0, n);
    const double s = x * p;
    if (!std::isfinite(s) || std::fabs(s) > 4.0e15)
        return x;
    // nearbyint follows the current rounding mode, which by default sends halves to even: with n
    // 0, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(s) / p;
}

// The platform's default text of a number: 100, 0.5.
QString numberText(double v) { return QLocale::c().toString(v, 'g', 7); }

} // namespace

// ---------------------------------------------------------------------------------------
// Angles, scale and lengths

double RadiansToDegrees(double radians)
{
    // The magnitude is rounded to 2 decimals before the sign returns, and any result of 360 or
    // more becomes 0. So 2π gives 0 and -π/2 gives -90.
    double degrees = roundDecimals(std::fabs(radians) * 180.0 / std::numbers::pi, 2);
    if (degrees >= 360.0)
        degrees = 0.0;
    return radians < 0.0 ? -degrees : degrees;
}

double DegreesToRadians(double degrees)
{
    // Eight decimals: 180 gives 3.14159265.
    return roundDecimals(degrees * std::numbers::pi / 180.0, 8);
}

double NormalizeRadians(double angle, bool keepSign)
{
    const double r = roundEven(angle, 14);
    const double m = std::fabs(r);
    // whole is the largest multiple of TwoPi not above m, so d is what is left within one turn.
    const double whole = roundEven(std::floor(m / TwoPi) * TwoPi, 14);
    double d = m - whole;
    // Full-precision multiples of pi land a few 1e-15 beside the reduced turn: they are 0.
    if (d < 1e-12 || d > TwoPi - 1e-12)
        d = 0.0;
    double result = d;
    // Negative angles: with keepSign, -π/2 stays -π/2. Without it, the same angle becomes TwoPi -
    // π/2, that is 3π/2, and an exact turn stays 0.
    if (r < 0.0) {
        if (keepSign)
            result = -d;
        else
            result = d > 0.0 ? TwoPi - d : 0.0;
    }
    return roundEven(result, 14);
}

bool IsAngleInArc(double start, double end, double angle)
{
    // An end below start means the arc passes through 0: start 5.5 and end 0.5 hold 6.0 and 0.2
    // but not 3.0. The end itself counts only in an arc that does not wrap.
    if (end < start)
        return (angle >= start && angle < TwoPi) || angle < end;
    return angle >= start && angle <= end;
}

double GetScaleRatioValue(const ProjectMeasurementInfo &info)
{
    // A zero in either part gives 0 instead of a division by zero; FormatInchesAsText takes 0 as
    // no usable scale.
    if (info.ScaleRatio[0] == 0 || info.ScaleRatio[1] == 0)
        return 0.0;
    return double(info.ScaleRatio[0]) / double(info.ScaleRatio[1]);
}

double TypedLengthToInches(const QString &text, long &termCount, long &unitSystem)
{
    // The second argument is 1 when the project's MeasurementScale is nonzero and 0 otherwise;
    // termCount and unitSystem are passed on to that call.
    const long bareUnit = ProjectMeasurement.MeasurementScale != 0 ? 1 : 0;
    return CONVERTTEXTSTRINGVALUETOINCHES(text, bareUnit, termCount, unitSystem);
}

double TypedLengthToInches(const QString &text)
{
    long terms = 0, system = 0;
    return TypedLengthToInches(text, terms, system);
}

double GetScaleRatioValue() { return GetScaleRatioValue(ProjectMeasurement); }

double ApplyScaleRatio(double value) { return value * GetScaleRatioValue(); }

QString FormatInchesAsText(double inches, bool applyScale, const ProjectMeasurementInfo &info)
{
    double v = inches;
    if (applyScale) {
        const double ratio = GetScaleRatioValue(info);
        // With no usable ratio the text is empty. With ScaleRatio {1, 48}, an applied 0.5 inch
        // becomes 24 before formatting.
        if (ratio == 0.0)
            return QString();
        v /= ratio;
    }
    const long scale = info.MeasurementScale;
    // Index 0 of DisplayFormat serves a MeasurementScale of 0 and index 1 any other.
    // DisplayFormatAccuracy is picked the same way by DisplayFormatFraction.
    const long format = info.DisplayFormat[scale == 0 ? 0 : 1];
    const long fraction = info.DisplayFormatFraction;
    const long accuracy = info.DisplayFormatAccuracy[fraction == 0 ? 0 : 1];
    return GETFORMATEDTEXTFROMINCHES(scale, format, fraction, v, accuracy, 0);
}

QString FormatInchesAsText(double inches, bool applyScale)
{
    return FormatInchesAsText(inches, applyScale, ProjectMeasurement);
}

long CountTwentieths(float value)
{
    // Worked: 1.0 gives 20, and 0.3f gives about 6.0000002, which rounds to 6. Infinity, NaN and
    // quotients beyond long's range give 0.
    const double q = double(value) / 0.05;
    if (!std::isfinite(q) || std::fabs(q) > double(std::numeric_limits<long>::max()))
        return 0;
    return long(std::nearbyint(q));
}

std::optional<std::array<double, 4>> GetPointsExtents(const QVector<QPointF> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    // Returned as {min x, min y, max x, max y}; starting from the first point makes a single point
    // a zero-size box at that point.
    std::array<double, 4> e{points.first().x(), points.first().y(), points.first().x(),
                            points.first().y()};
    for (const QPointF &p : points) {
        e[0] = std::min(e[0], p.x());
        e[1] = std::min(e[1], p.y());
        e[2] = std::max(e[2], p.x());
        e[3] = std::max(e[3], p.y());
    }
    return e;
}

// ---------------------------------------------------------------------------------------
// Entry checking

EntryPattern ParseEntryPattern(const QString &pattern)
{
    // Wildcards are stripped only from the two ends. A "?" or "*" inside Core stays, and
    // checkPatterns searches for it as a literal character.
    auto isWild = [](QChar c) { return c == QLatin1Char('?') || c == QLatin1Char('*'); };
    int left = 0;
    while (left < pattern.size() && isWild(pattern.at(left)))
        ++left;
    EntryPattern p;
    if (left == pattern.size())
        return p; // only wildcards, or empty
    int right = pattern.size();
    while (right > left && isWild(pattern.at(right - 1)))
        --right;
    auto rule = [](const QString &run) {
        if (run.isEmpty())
            return 0;
        if (run.contains(QLatin1Char('*')))
            return -1;
        return int(run.size());
    };
    p.Core = pattern.mid(left, right - left);
    p.Left = rule(pattern.left(left));
    p.Right = rule(pattern.mid(right));
    return p;
}

QString ParseEntryPattern(const QString &pattern, int part)
{
    const EntryPattern p = ParseEntryPattern(pattern);
    switch (part) {
    case 0: return p.Core;
    // Parts 1 and 2 come back as decimal text such as "-1"; a part other than 0, 1 or 2 gives "".
    case 1: return QString::number(p.Left);
    case 2: return QString::number(p.Right);
    default: return QString();
    }
}

int FindFirstInvalidNumericChar(const QString &text, const QString &allowed)
{
    // Returns the 1-based position of the first character that is neither an ASCII digit nor in
    // allowed, or 0 when all pass: "12a" with allowed "" gives 3.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && !allowed.contains(c, Qt::CaseSensitive))
            return i + 1;
    }
    return 0;
}

QString GetValidateEntryMessage(int code, long maxLength, float maximum, float minimum)
{
    // The codes are those CheckEntry returns; 0 and unknown codes give "".
    switch (code) {
    case 1:
        return QStringLiteral("The entry cannot have more than ") + QString::number(maxLength)
            + QStringLiteral(" characters.");
    case 2: return QStringLiteral("The entry can only contain numeric characters.");
    case 3: return QStringLiteral("The entry cannot contain a decimal point.");
    case 4: return QStringLiteral("Only one decimal point is allowed.");
    case 5:
        return QStringLiteral("The number cannot be greater than ") + numberText(maximum)
            + QStringLiteral(".");
    case 6:
        return QStringLiteral("The number cannot be less than ") + numberText(minimum)
            + QStringLiteral(".");
    case 7: return QStringLiteral("The entry cannot contain this character.");
    case 8: return QStringLiteral("The entry cannot have any characters to the left.");
    case 9: return QStringLiteral("The entry cannot have a specific number of characters to the left.");
    case 10: return QStringLiteral("The entry cannot have any characters to the right.");
    case 11: return QStringLiteral("The entry cannot have a specific number of characters to the right.");
    default: return QString();
    }
}

namespace {

int checkPatterns(const QString &entry, const QString &patternList)
{
    if (patternList.isEmpty())
        return 0;
    // Pieces are not trimmed, so "AB, CD" searches for " CD" with its blank. Patterns are tried in
    // list order. Each occurrence of a Core is tested in turn, and the search resumes after the
    // end of the last match.
    const QStringList patterns = patternList.split(QLatin1Char(','));
    for (const QString &text : patterns) {
        const EntryPattern p = ParseEntryPattern(text);
        // A pattern of wildcards alone names no text to look for.
        if (p.Core.isEmpty())
            continue;
        int from = 0;
        while (true) {
            const int at = entry.indexOf(p.Core, from, Qt::CaseSensitive);
            if (at < 0)
                break;
            const int after = int(entry.size()) - (at + int(p.Core.size()));
            if (p.Left == 0 && p.Right == 0)
                return 7;
            if (p.Left == -1 && at != 0)
                return 8;
            if (p.Left > 0 && at == p.Left)
                return 9;
            if (p.Right == -1 && after > 0)
                return 10;
            if (p.Right > 0 && after == p.Right)
                return 11;
            from = at + int(p.Core.size());
        }
    }
    return 0;
}

} // namespace

ValidateEntryResult CheckEntry(const QString &entry, long maxLength, const QString &allowedChars,
                               const QString &patternList, bool anyCharacters,
                               bool decimalPointAllowed, bool checkRange, float maximum,
                               float minimum)
{
    int code = 0;
    // A maxLength of 0 or less sets no limit.
    if (maxLength > 0 && entry.size() > maxLength)
        code = 1;
    if (code == 0)
        code = checkPatterns(entry, patternList);
    // When anyCharacters is false only digits and allowedChars pass. A decimal point or minus sign
    // must therefore be listed in allowedChars, or the entry fails here with 2 before the point
    // checks.
    if (code == 0 && !anyCharacters && FindFirstInvalidNumericChar(entry, allowedChars) > 0)
        code = 2;
    if (code == 0) {
        const auto points = entry.count(QLatin1Char('.'));
        // With anyCharacters true, several points pass when points are allowed, but any point
        // still gives 3 when they are not.
        if (decimalPointAllowed && !anyCharacters && points > 1)
            code = 4;
        else if (!decimalPointAllowed && points > 0)
            code = 3;
    }
    if (code == 0 && checkRange) {
        // The range test reads only the leading number, so "12abc" is compared as 12 and text with
        // no number as 0.
        const float value = float(LeadingNumber(entry));
        if (value > maximum)
            code = 5;
        else if (value < minimum)
            code = 6;
    }
    // Only the first failing test's code is reported, so an entry both too long and holding a bad
    // character returns 1.
    return {code, GetValidateEntryMessage(code, maxLength, maximum, minimum)};
}

void SetValidateEntryMessageHook(ValidateEntryMessageHook hook) { messageHook() = std::move(hook); }

int ValidateEntry(const QString &entry, bool showMessage, long maxLength, const QString &allowedChars,
                  const QString &patternList, bool anyCharacters, bool decimalPointAllowed,
                  bool checkRange, float maximum, float minimum)
{
    const ValidateEntryResult r = CheckEntry(entry, maxLength, allowedChars, patternList,
                                             anyCharacters, decimalPointAllowed, checkRange,
                                             maximum, minimum);
    // The message goes to the hook, titled "Valid Entry", only for a failing code with showMessage
    // set and a hook present. The code is returned either way.
    if (r.Code != 0 && showMessage && messageHook())
        messageHook()(r.Message, QStringLiteral("Valid Entry"));
    return r.Code;
}

// ---------------------------------------------------------------------------------------
// File error texts

QString GetVDFileErrorText(long code)
{
    // 0 gives "", and any code without a case gives the unspecified-error text.
    switch (code) {
    case 0: return QString();
    case 2: return QStringLiteral("The file could not be found.");
    case 3: return QStringLiteral("All or part of the path is invalid.");
    case 4: return QStringLiteral("The permitted number of open files was exceeded.");
    case 5: return QStringLiteral("The file could not be accessed.");
    case 6: return QStringLiteral("Invalid file handle.");
    case 9: return QStringLiteral("There was an error trying to set the file pointer.");
    case 10: return QStringLiteral(" There was a hardware error.");
    case 11: return QStringLiteral("The file is locked.");
    case 12: return QStringLiteral("The file is already locked.");
    case 13: return QStringLiteral("The disk is full.");
    case 14: return QStringLiteral("The end of file was reached.");
    case 16: return QStringLiteral("Memory allocation error.");
    case 17: return QStringLiteral("General automation error.");
    case 18: return QStringLiteral("Unsupported file type.");
    case 20: return QStringLiteral("Cannot create temporary folder");
    case 21: return QStringLiteral("Cannot initialize functionality for the specific file format.");
    case 22: return QStringLiteral("Cannot create file.");
    case 25: return QStringLiteral("The file is locked for reading and cannot be written to.");
    case 26: return QStringLiteral("The file is locked for writing and cannot be read.");
    case VDFileErrorChecksum: return QStringLiteral("The file is damaged (a checksum does not match).");
    case VDFileErrorBadContent: return QStringLiteral("The file is damaged (its content is not valid).");
    case VDFileErrorNewerVersion: return QStringLiteral("The file was written by a newer version of the program.");
    default: return QStringLiteral("An unspecified error occurred.");
    }
}

QString SaveFailureText(long code, const QString &folder, const QString &reason)
{
    // trimmed() drops the leading blank of code 10's text. The layout is the error text, a blank
    // line, then the Folder and Reason lines, all CRLF-separated; code 0 leaves the first line
    // empty.
    return GetVDFileErrorText(code).trimmed() + QStringLiteral("\r\n\r\nFolder: ") + folder
           + QStringLiteral("\r\nReason: ") + reason;
}

// ---------------------------------------------------------------------------------------
// Other helpers

float SecondsSinceMidnight()
{
    // As a float, values near the day's end (about 86,400) step by about 0.0078 seconds.
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

bool HasTimeElapsed(float start, float seconds, float now)
{
    // A now below start is taken as past midnight: start 86390 and now 5 give 86399 - 86390 + 5 =
    // 14 seconds. A span of a day or more cannot be told from a shorter one.
    const float elapsed = now >= start ? now - start : 86399.0f - start + now;
    return elapsed >= seconds;
}

bool HasTimeElapsed(float start, float seconds)
{
    return HasTimeElapsed(start, seconds, SecondsSinceMidnight());
}

void SplitRGB(long colour, long &red, long &green, long &blue)
{
    const std::int64_t c = colour;
    // The low byte is red, the next green and the third blue, and higher bits are ignored:
    // 0x00FF8040 gives red 64, green 128 and blue 255.
    red = long(c & 255);
    green = long((c >> 8) & 255);
    blue = long((c >> 16) & 255);
}

bool IsPowerOrStructuredCategory(long category, long subCategory)
{
    return category == 1 && (subCategory == 4 || subCategory == 5);
}

bool IsToolsCategoryObject(const QString &label)
{
    const QStringList fields = label.split(QLatin1Char(','));
    // A label needs at least three comma-separated fields and a first field whose leading number
    // is 7: "7,a,b" and "7x,a,b" pass, "7,a" does not.
    if (fields.size() < 3)
        return false;
    return LeadingNumber(fields.first()) == 7.0;
}

QString CharCodesToString(const QVector<long> &codes)
{
    QString text;
    // At most 100 codes are read, and the first code that is 0, negative or above 0xFFFF ends the
    // text: {72, 105, 0, 65} gives "Hi". Each code becomes one UTF-16 unit.
    for (int i = 0; i < codes.size() && i < 100; ++i) {
        const long code = codes.at(i);
        if (code <= 0 || code > 0xFFFF)
            break;
        text.append(QChar(char16_t(code)));
    }
    return text;
}

bool IsMultipleOf(double a, double b)
{
    if (b == 0.0)
        return false;
    const double q = a / b;
    // Only a fractional part just above a whole quotient counts. 6 and 2 give true, and -6 and 4
    // (quotient -1.5) give false. 0.3 and 0.1 give a quotient of 2.9999999999999996 and so false.
    return q - std::floor(q) < 0.0001;
}

void GetFitScales(const std::array<double, 4> &extents, double width, double height,
                  double &xScale, double &yScale)
{
    const double w = extents[2] - extents[0];
    const double h = extents[3] - extents[1];
    // Extents are {min x, min y, max x, max y}. A zero width or height leaves that scale as the
    // caller set it. Width 10 over x extents 0 to 4 gives xScale 2.5.
    if (w != 0.0)
        xScale = width / w;
    if (h != 0.0)
        yScale = height / h;
}

long GetRectOverhangBits(double aMinX, double aMinY, double aMaxX, double aMaxY, double bMinX,
                         double bMinY, double bMaxX, double bMaxY)
{
    long bits = 0;
    // Each bit marks a side where a reaches past b: 1 lower min x, 2 lower min y, 4 higher max x,
    // 8 higher max y. Coinciding edges do not count, so a inside b gives 0.
    if (aMinX < bMinX)
        bits |= 1;
    if (aMinY < bMinY)
        bits |= 2;
    if (aMaxX > bMaxX)
        bits |= 4;
    if (aMaxY > bMaxY)
        bits |= 8;
    return bits;
}

long GetBitRange(long value, long first, long last)
{
    // Bits first to last are inclusive. The clamps keep the shift below 32: a first above 31
    // leaves last below it, and the result is 0. Worked: 0xF0 with first 4 and last 7 gives 15.
    first = std::max(first, 0L);
    last = std::min(last, 31L);
    if (last < first)
        return 0;
    const std::uint32_t v = std::uint32_t(value) >> first;
    const long count = last - first + 1;
    // A 32-bit count takes the all-ones mask directly, since shifting 1u by 32 is undefined. The
    // result is read back as signed, so first 0 and last 31 return value unchanged.
    const std::uint32_t mask = count >= 32 ? 0xFFFFFFFFu : ((1u << count) - 1u);
    return long(std::int32_t(v & mask));
}

long PackFlagsAndFields(long a, long b, long c, long d, long e, long f, long g, long h)
{
    std::uint32_t v = 0;
    // Bit order: b in bit 0, c in 1, d in 2, f in 3 and e in 4; g from bit 5, h from bit 9 and a
    // from bit 13. The fields are not masked, so a g of 16 or more reaches into h's bits. Worked:
    // a 1, b 1 and g 2 give 1 + 64 + 8192 = 8257.
    if (b != 0)
        v |= 1u;
    if (c != 0)
        v |= 2u;
    if (d != 0)
        v |= 4u;
    if (f != 0)
        v |= 8u;
    if (e != 0)
        v |= 16u;
    v |= std::uint32_t(g) << 5;
    v |= std::uint32_t(h) << 9;
    v |= std::uint32_t(a) << 13;
    return long(std::int32_t(v));
}

long GetCategoryCode(long a, long b, long c, long d)
{
    // The tests run in order, so a nonzero b gives 1 before c or d is read. For an a of 1, a d of
    // 2 or more gives 255 before c is read. Any other a gives 0.
    if (a == 0) {
        if (b != 0)
            return 1;
        if (c == 4)
            return 6;
        if (c == 5)
            return 2;
        return 1;
    }
    if (a == 1) {
        if (b != 0)
            return 1;
        if (d >= 2)
            return 255;
        if (c == 1)
            return 2;
        if (c == 2 || c == 3)
            return 4;
        if (c == 4 || c == 5)
            return 3;
        return 0;
    }
    return 0;
}

QString DescribeBlock(const vd::InsertEnt &insert)
{
    const QChar cr(u'\r');
    const vd::Block *block = insert.blockRef();
    // A missing block yields only the "(not found)" line. Every line ends with a lone carriage
    // return.
    if (!block)
        return QStringLiteral("Block: ") + insert.blockName() + QStringLiteral(" (not found)") + cr;
    const auto number = [](double v) { return QString::number(v, 'g', 10); };
    const vd::Box box = block->bbox();
    QString text = QStringLiteral("Block: ") + block->name() + cr;
    text += QStringLiteral("Items: ") + QString::number(block->count()) + cr;
    // An empty bounding box reports Left and Bottom as 0; numbers carry up to 10 significant
    // digits.
    text += QStringLiteral("Left: ") + number(box.isEmpty() ? 0 : box.xmin) + QStringLiteral(", Bottom: ")
            + number(box.isEmpty() ? 0 : box.ymin) + QStringLiteral(", Width: ") + number(box.width())
            + QStringLiteral(", Height: ") + number(box.height()) + cr;
    // Layers in the order their first item comes.
    QStringList layers;
    QVector<int> counts;
    for (const vd::EntityPtr &e : block->entities()) {
        // QStringList::indexOf compares case-sensitively, so layer names that differ only in case
        // are counted apart; counts stays parallel to layers.
        const int i = int(layers.indexOf(e->layerName()));
        if (i < 0) {
            layers << e->layerName();
            counts << 1;
        } else {
            ++counts[i];
        }
    }
    text += QStringLiteral("Layers: ") + QString::number(layers.size()) + cr;
    for (int i = 0; i < layers.size(); ++i)
        text += QStringLiteral("  ") + layers[i] + QStringLiteral(": ") + QString::number(counts[i]) + cr;
    return text;
}

std::optional<double> TypedNumber(const QString &text, const QString &noun, QString *problem, int decimalPlaces)
{
    const QString typed = text.trimmed();
    const auto refuse = [&](const QString &why) -> std::optional<double> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Text that is blank after trimming is refused. Whenever problem is not null, it receives each
    // refusal's text.
    if (typed.isEmpty())
        return refuse(QStringLiteral("No %1 is typed.").arg(noun));
    const QString notANumber = QStringLiteral("\"%1\" is not a number.").arg(typed);
    // Only one leading minus, ASCII digits and a single point are accepted, so "+5", "1e3" and
    // "1,5" are refused. A lone "-" or "." has no digit and is refused as well.
    qsizetype i = typed.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype digits = 0, decimals = 0;
    bool point = false;
    for (; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++(point ? decimals : digits);
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return refuse(notANumber);
        }
    }
    if (digits + decimals == 0)
        return refuse(notANumber);
    bool ok = false;
    const double value = typed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refuse(notANumber);
    // Zeros after the last other decimal add no decimal place: "3.0" is the whole number 3.
    for (qsizetype end = typed.size() - 1; decimals > 0 && typed.at(end) == QLatin1Char('0'); --end)
        --decimals;
    // A decimalPlaces below 0 sets no limit. Worked: with 2, "2.345" is refused as having more
    // than 2 decimal places, while "2.3400" counts 2 and passes.
    if (decimalPlaces >= 0 && decimals > decimalPlaces) {
        if (decimalPlaces == 0)
            return refuse(QStringLiteral("\"%1\" is not a whole number.").arg(typed));
        return refuse(QStringLiteral("\"%1\" has more than %2.")
                          .arg(typed, decimalPlaces == 1 ? QStringLiteral("1 decimal place")
                                                         : QStringLiteral("%1 decimal places").arg(decimalPlaces)));
    }
    return value;
}
