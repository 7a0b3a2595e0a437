#pragma once
#include <QPointF>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <optional>
#include <utility>

// Small computations shared by many windows: angles, the project's scale ratio and
// length texts, extents, typed-entry checks, file error texts and bit helpers.

// ---------------------------------------------------------------------------------------
// Measurement settings of the open project

// The measurement part of the project information record. The project document owns the
// record; it copies these fields here whenever it reads the record or changes them, so
// the routines below (and the rest of the shell) can format lengths without knowing the
// document.
struct ProjectMeasurementInfo
{
    long MeasurementScale = 0;                 // 0 US standard, otherwise metric
    long DisplayFormat[2] = {0, 0};            // US format, metric format
    long DisplayFormatFraction = 0;            // 0 fractions, otherwise decimals
    long DisplayFormatAccuracy[2] = {128, 3};  // indexed by the fraction flag
    long ScaleRatio[2] = {1, 1};               // a : b, drawing inches to real inches
};

extern ProjectMeasurementInfo ProjectMeasurement;

// ---------------------------------------------------------------------------------------
// Angles, scale and lengths

// |radians| as degrees rounded to 2 decimals, 360 or more read as 0, with the sign put
// back: 2 pi -> 0, -pi/4 -> -45.
double RadiansToDegrees(double radians);
// Degrees as radians rounded to 8 decimals: 90 -> 1.57079633.
double DegreesToRadians(double degrees);
// The angle reduced into [0, 2 pi) with 2 pi = 6.28318530717958; a negative angle with
// keepSign gives the negative remainder instead.
double NormalizeRadians(double angle, bool keepSign);
// Whether angle lies on the arc from start to end (radians, counter-clockwise); an arc
// through 0 excludes its end.
bool IsAngleInArc(double start, double end, double angle);

// a / b of the project's scale ratio; 0 when a or b is 0.
double GetScaleRatioValue();
double GetScaleRatioValue(const ProjectMeasurementInfo &info);
double ApplyScaleRatio(double value);

// The display text of a length in the project's format (the text of |inches|; callers
// add a sign). With applyScale the length is first divided by the scale ratio; a ratio of
// 0 (a project without measurement settings) gives "".
QString FormatInchesAsText(double inches, bool applyScale);
QString FormatInchesAsText(double inches, bool applyScale, const ProjectMeasurementInfo &info);

// Inches of a length the user typed; a bare number is in the project's measurement
// system: millimetres in a metric project, inches otherwise. 0 when the text is no
// measurement; termCount and unitSystem as CONVERTTEXTSTRINGVALUETOINCHES gives them.
double TypedLengthToInches(const QString &text, long &termCount, long &unitSystem);
double TypedLengthToInches(const QString &text);

// value / 0.05 rounded to the nearest whole number, halves to the even neighbour.
long CountTwentieths(float value);

// (min x, min y, max x, max y) of a point list; none for an empty list.
std::optional<std::array<double, 4>> GetPointsExtents(const QVector<QPointF> &points);

// ---------------------------------------------------------------------------------------
// Entry checking

// A pattern of ValidateEntry: a core text with optional runs of "?" and "*" on each
// side. A rule is 0 without a run, -1 when the run holds a "*", else the number of "?".
struct EntryPattern
{
    QString Core;
    int Left = 0;
    int Right = 0;
};
EntryPattern ParseEntryPattern(const QString &pattern);
// Part 0 the core, 1 the left rule, 2 the right rule (as text).
QString ParseEntryPattern(const QString &pattern, int part);

// Position (from 1) of the first character that is neither an ASCII digit nor one of
// the allowed characters; 0 when all are valid.
int FindFirstInvalidNumericChar(const QString &text, const QString &allowed);

struct ValidateEntryResult
{
    int Code = 0;     // 0 valid, else 1 to 11
    QString Message;  // the message of the code, "" when valid
};

// The check itself, without showing anything.
ValidateEntryResult CheckEntry(const QString &entry, long maxLength, const QString &allowedChars,
                               const QString &patternList, bool anyCharacters,
                               bool decimalPointAllowed, bool checkRange, float maximum,
                               float minimum);
QString GetValidateEntryMessage(int code, long maxLength, float maximum, float minimum);

// Shows a ValidateEntry message: (message, title). The window layer installs one that
// opens the program's message box with the information icon and the OK button.
using ValidateEntryMessageHook = std::function<void(const QString &message, const QString &title)>;
void SetValidateEntryMessageHook(ValidateEntryMessageHook hook);

// The check; with showMessage a failing entry's message is shown (title "Valid Entry")
// through the hook before the code is returned.
int ValidateEntry(const QString &entry, bool showMessage, long maxLength, const QString &allowedChars,
                  const QString &patternList, bool anyCharacters, bool decimalPointAllowed,
                  bool checkRange, float maximum, float minimum);

// The number typed into a value box (blanks around it allowed), in plain decimals: a minus
// sign, digits and one point; "1e3" and "12,5" are no numbers, as no box shows its numbers so.
// A blank or unreadable text is no number, so nothing is set from it; `problem` then gets the
// first sentence of the message: "No angle is typed." for the noun "angle", or "\"-\" is not
// a number.". With decimalPlaces 0 or more a number with more decimals is refused as well
// ("\"1.5\" is not a whole number.", "\"2.345\" has more than 2 decimal places."): the box
// takes what was typed or nothing, never a rounded number. Zeros ending the decimals count for
// none: "3.0" is a whole number and "15.000" has no decimals.
std::optional<double> TypedNumber(const QString &text, const QString &noun, QString *problem = nullptr,
                                  int decimalPlaces = -1);

// ---------------------------------------------------------------------------------------
// File error texts of the drawing documents

// Our own codes for damaged and newer files, beside the drawing control's codes (the
// drawing engine reports them: FileError in platform/vd/vd_core.h).
constexpr long VDFileErrorChecksum = 27;
constexpr long VDFileErrorBadContent = 28;
constexpr long VDFileErrorNewerVersion = 29;

QString GetVDFileErrorText(long code);

// ---------------------------------------------------------------------------------------
// Other helpers

// Seconds since midnight, as the timing routines count them.
float SecondsSinceMidnight();
// True when at least `seconds` have passed since start (seconds since midnight); across
// midnight the elapsed time is 86399 - start + now.
bool HasTimeElapsed(float start, float seconds);
bool HasTimeElapsed(float start, float seconds, float now);

void SplitRGB(long colour, long &red, long &green, long &blue);

template <typename T>
void SwapValues(T &a, T &b)
{
    std::swap(a, b);
}

bool IsPowerOrStructuredCategory(long category, long subCategory);
// True when an entity label has three fields or more and field 1 is 7 (the rulers).
bool IsToolsCategoryObject(const QString &label);
// The characters of the codes from index 0, at most 100, up to the first code of 0 or
// less.
QString CharCodesToString(const QVector<long> &codes);

// a / b minus its floor is below 0.0001; false when b is 0.
bool IsMultipleOf(double a, double b);
// x scale = width / extent width, y scale = height / extent height; a scale whose
// extent is empty is left as it was.
void GetFitScales(const std::array<double, 4> &extents, double width, double height,
                  double &xScale, double &yScale);
// Bit 0: A's min x below B's, 1: A's min y below B's, 2: A's max x above B's, 3: A's
// max y above B's.
long GetRectOverhangBits(double aMinX, double aMinY, double aMaxX, double aMaxY, double bMinX,
                         double bMinY, double bMaxX, double bMaxY);
// Bits first..last of value, moved down to bit 0.
long GetBitRange(long value, long first, long last);
long PackFlagsAndFields(long a, long b, long c, long d, long e, long f, long g, long h);
long GetCategoryCode(long a, long b, long c, long d);

namespace vd {
class InsertEnt;
}
// The block an insert refers to, one carriage-return-ended line each: name, item count,
// bounds (left, bottom, width, height), the layers its items are on with their counts.
QString DescribeBlock(const vd::InsertEnt &insert);
