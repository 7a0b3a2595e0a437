#pragma once
#include <QString>

// Companion routines for lengths: parsing typed measurements into inches and writing
// inches in the project's display format. Everything is computed in double.
//
// Parse grammar (CONVERTTEXTSTRINGVALUETOINCHES):
//   - an optional leading "-" or "+" that applies to the whole measurement;
//   - a sum of terms, each a number with an optional unit; terms may be separated by
//     blanks, a comma ("10 M, 500 mm") or a dash after a unit ("10' - 6\"");
//   - numbers: 12, 12.5, .5, 6.25E-02, fractions 1/16, mixed 6 1/2 and 6-1/2;
//   - units in any letter case, singular or plural, with an optional final ".":
//       feet ft, foot, feet, ' (and the typographic ’ ′)
//       inches in, inch, inches, ", '' (and ″ ” )
//       millimetres mm, millimeter(s), millimetre(s)
//       centimetres cm, centimeter(s), centimetre(s)
//       metres m, meter(s), metre(s)
//   - a number without a unit takes the next smaller unit after feet (inches) or metres
//     (millimetres), so "10' 6" is 126 inches; a lone bare number takes the default unit
//     (0 inches, 1 millimetres); any other bare number makes the text invalid.
// An invalid text gives 0, which every caller treats as "not a measurement".
//
// Display formats (GETFORMATEDTEXTFROMINCHES), measurement scale 0 (US), 126 inches:
//    0 "10 Feet 6 Inches"   1 "10 Ft. 6 In."   2 "10 Ft 6 In"   3 "10.5 Feet"
//    4 "10.5 Ft."           5 "10.5 Ft"        6 "10' 6\""      7 "10' - 6\""
//    8 "10.5'"              9 "126 Inches"    10 "126 In."     11 "126 In"
//   12 "126\""             13 "126"
// measurement scale not 0 (metric), 10,500 mm:
//    0 "10 Meters 500 Millimeters"  1 "10 M, 500 mm"  2 "10.5 Meters"  3 "10.5 M"
//    4 "10500 mm"                   5 "10500"         6 "10.5 m"
// Codes outside these ranges format as code 0.
// Accuracy:
//   - fraction flag 0 in a format with partial inches: partial inches are rounded to
//     1/accuracy inch and reduced ("6 1/2"); an accuracy of 1 or less gives whole inches;
//   - fraction flag 1: accuracy is the number of decimals of the last unit shown;
//   - decimal-feet (3, 4, 5, 8) and metric formats are always decimal: with fraction flag 1
//     accuracy is the number of decimals; with fraction flag 0 it is a denominator, and
//     the decimals are those that resolve it (128 -> 3, 16 -> 2, 1 or less -> 0);
//   - metric 6 (ruler labels, metres) counts its decimals from the millimetre: accuracy 0
//     shows whole millimetres ("1.25 m"), so labels a few hundred millimetres apart
//     differ.
// Trailing zeros of decimals are dropped ("10.5", not "10.500"). Counts of exactly one
// and pure fractions take the singular ("1 Foot", "1/2 Inch", "1 Meter"). Parts that are
// 0 are left out ("10 Feet"), and a value that rounds to 0 gives "" (callers show their
// own zero text). The text is that of |inches|: callers add the sign.

constexpr double MillimetersPerInch = 25.4;

// The display formats there are (codes 0 to these) and the finest accuracy the formatter
// resolves: a denominator of 2^20 (fraction flag 0) or 8 decimals (fraction flag 1).
constexpr long MostUsDisplayFormat = 13;
constexpr long MostMetricDisplayFormat = 6;
constexpr long MostAccuracyDenominator = 1L << 20;
constexpr long MostAccuracyDecimals = 8;
// The display formats the Measurement menu offers for a project: US 0 to 12 (13, bare inches,
// serves the symbol lists), metric 0 to 4 (5 and 6 serve the lists and the rulers).
constexpr long MostUsMenuDisplayFormat = 12;
constexpr long MostMetricMenuDisplayFormat = 4;

double INCHESTOMILLIMETERS(double inches);
double MILLIMETERSTOINCHES(double millimeters);

// A typed measurement made ready for parsing: typographic quotes turned into ' and ",
// thousands commas between digits dropped ("1,500" -> "1500"), a blank put between a
// number and a unit word ("5cm" -> "5 cm", "2ft6in" -> "2 ft 6 in") and after a tic mark
// that a digit follows ("10'6\"" -> "10' 6\""), blanks collapsed and the text trimmed.
// Idempotent.
QString SEPARATEMEASUREMENTSINTEXTSTRING(const QString &text);

// Inches of a measurement text, 0 when the text is not a valid measurement. termCount
// receives the number of terms (0 when invalid), unitSystem 0 US, 1 metric, 2 mixed.
// The text is normalised as SEPARATEMEASUREMENTSINTEXTSTRING does first.
double CONVERTTEXTSTRINGVALUETOINCHES(const QString &text, long defaultUnit, long &termCount,
                                      long &unitSystem);
double CONVERTTEXTSTRINGVALUETOINCHES(const QString &text, long defaultUnit = 0);

// Display text of |inches| (see the table above); the last argument is reserved.
QString GETFORMATEDTEXTFROMINCHES(long measurementScale, long displayFormat, long fractionFlag,
                                  double inches, long accuracy, long reserved = 0);
