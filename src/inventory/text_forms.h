#pragma once
#include <QString>
#include <QStringView>

#include <optional>

// Text forms the inventory shares: trimming that removes blanks only (tabs, carriage
// returns and line feeds stay), the general text form of numbers, and the number readers.

QString TrimBlanks(QStringView text);
QString RightTrimBlanks(QStringView text);

// General number form of a Single: up to seven significant digits, no grouping, no
// trailing zeros, the locale's decimal separator ("0", "1.5", "1.234568E+07").
QString SingleGeneralText(float value);
// The same for a double, up to fifteen significant digits.
QString DoubleGeneralText(double value);

// The number at the start of a text: blanks, tabs and line feeds are skipped, reading
// stops at the first character that cannot continue the number ("120/240" gives 120,
// "abc" gives 0). The decimal point is always ".".
double LeadingValue(QStringView text);
// The same, nothing when the text does not start with a number ("abc", "nan"); a number too
// large for a double is infinite.
std::optional<double> LeadingNumber(QStringView text);

// A whole text read as a number (C form first, then the user's locale); nothing when it
// is not a number.
std::optional<double> ParseNumberText(const QString &text);
