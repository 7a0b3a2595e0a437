/*
 * Tests the conversion between lengths in inches and text. GETFORMATEDTEXTFROMINCHES writes a
 * value in a US or metric style chosen by a numeric format code, a fraction-or-decimal setting and
 * an accuracy; CONVERTTEXTSTRINGVALUETOINCHES reads text back, reporting how many number-and-unit
 * terms it found and in which system; SEPARATEMEASUREMENTSINTEXTSTRING normalises spacing and
 * marks. The round-trip test ties them together: formatted text, once separated, must parse back
 * to within half the last step shown.
 */
#include "platform/qvl/measure.h"

#include <QVector>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Values for the scale argument (US or metric) and for the fraction argument (fractions or
// decimals); these names are local to this namespace.
constexpr long US = 0;
constexpr long Metric = 1;
constexpr long Fraction = 0;
constexpr long Decimal = 1;

// 10,500 mm in inches.
const double TenPointFiveMeters = 10500.0 / 25.4;

// One formatting case: accuracy is a denominator such as 128 when fractions are chosen and a count
// of decimals when decimals are chosen, and text is the exact expected output, empty when nothing
// is shown.
struct FormatCase
{
    long scale;
    long format;
    long fraction;
    double inches;
    long accuracy;
    const char *text;
};

// Builds a failure message from every input, as the case tables carry no label of their own.
std::string describe(const FormatCase &c)
{
    return "scale " + std::to_string(c.scale) + " format " + std::to_string(c.format) + " fraction "
        + std::to_string(c.fraction) + " accuracy " + std::to_string(c.accuracy) + " inches "
        + std::to_string(c.inches);
}

} // namespace

// Every example the Options menu names, with the project's start accuracy (128, 3) in
// both fraction settings.
TEST(MeasureFormat, MenuExamples)
{
    const FormatCase cases[] = {
        {US, 0, Fraction, 126, 128, "10 Feet 6 Inches"},
        {US, 1, Fraction, 126, 128, "10 Ft. 6 In."},
        {US, 2, Fraction, 126, 128, "10 Ft 6 In"},
        {US, 3, Fraction, 126, 128, "10.5 Feet"},
        {US, 4, Fraction, 126, 128, "10.5 Ft."},
        {US, 5, Fraction, 126, 128, "10.5 Ft"},
        {US, 6, Fraction, 126, 128, "10' 6\""},
        {US, 7, Fraction, 126, 128, "10' - 6\""},
        {US, 8, Fraction, 126, 128, "10.5'"},
        {US, 9, Fraction, 126, 128, "126 Inches"},
        {US, 10, Fraction, 126, 128, "126 In."},
        {US, 11, Fraction, 126, 128, "126 In"},
        {US, 12, Fraction, 126, 128, "126\""},
        {US, 13, Fraction, 126, 128, "126"},
        {US, 0, Decimal, 126, 3, "10 Feet 6 Inches"},
        {US, 1, Decimal, 126, 3, "10 Ft. 6 In."},
        {US, 2, Decimal, 126, 3, "10 Ft 6 In"},
        {US, 3, Decimal, 126, 3, "10.5 Feet"},
        {US, 4, Decimal, 126, 3, "10.5 Ft."},
        {US, 5, Decimal, 126, 3, "10.5 Ft"},
        {US, 6, Decimal, 126, 3, "10' 6\""},
        {US, 7, Decimal, 126, 3, "10' - 6\""},
        {US, 8, Decimal, 126, 3, "10.5'"},
        {US, 9, Decimal, 126, 3, "126 Inches"},
        {US, 10, Decimal, 126, 3, "126 In."},
        {US, 11, Decimal, 126, 3, "126 In"},
        {US, 12, Decimal, 126, 3, "126\""},
        {US, 13, Decimal, 126, 3, "126"},
        {Metric, 0, Fraction, TenPointFiveMeters, 128, "10 Meters 500 Millimeters"},
        {Metric, 1, Fraction, TenPointFiveMeters, 128, "10 M, 500 mm"},
        {Metric, 2, Fraction, TenPointFiveMeters, 128, "10.5 Meters"},
        {Metric, 3, Fraction, TenPointFiveMeters, 128, "10.5 M"},
        {Metric, 4, Fraction, TenPointFiveMeters, 128, "10500 mm"},
        {Metric, 5, Fraction, TenPointFiveMeters, 128, "10500"},
        {Metric, 6, Fraction, TenPointFiveMeters, 128, "10.5 m"},
        {Metric, 0, Decimal, TenPointFiveMeters, 3, "10 Meters 500 Millimeters"},
        {Metric, 1, Decimal, TenPointFiveMeters, 3, "10 M, 500 mm"},
        {Metric, 2, Decimal, TenPointFiveMeters, 3, "10.5 Meters"},
        {Metric, 3, Decimal, TenPointFiveMeters, 3, "10.5 M"},
        {Metric, 4, Decimal, TenPointFiveMeters, 3, "10500 mm"},
        {Metric, 5, Decimal, TenPointFiveMeters, 3, "10500"},
        {Metric, 6, Decimal, TenPointFiveMeters, 3, "10.5 m"},
    };
    for (const FormatCase &c : cases) {
        EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(c.scale, c.format, c.fraction, c.inches, c.accuracy, 0),
                  QString::fromUtf8(c.text))
            << describe(c);
    }
}

TEST(MeasureFormat, FractionsRoundingAndParts)
{
    // Worked cases: 126.5 inches is 10 feet and 6.5 inches, written 6 1/2 once 64/128 is reduced;
    // 3.5 at accuracy 10 is 5/10 and so 1/2. A remainder under half a step is dropped, 0.03 × 16 =
    // 0.48 giving nothing, while 11.999 at 16 rounds to 12 inches and carries into "1 Foot".
    // Decimal feet take their decimals from the denominator: 121 inches is 10.0833 feet, three
    // decimals for 128, two for 16. In metric, 24 inches is 609.6 mm and shows as 610 at accuracy
    // 0.
    const FormatCase cases[] = {
        // Partial inches to 1/accuracy, reduced.
        {US, 0, Fraction, 126.5, 128, "10 Feet 6 1/2 Inches"},
        {US, 0, Fraction, 126.0625, 16, "10 Feet 6 1/16 Inches"},
        {US, 6, Fraction, 126.375, 128, "10' 6 3/8\""},
        {US, 7, Fraction, 120.75, 128, "10' - 3/4\""},
        {US, 9, Fraction, 0.0625, 16, "1/16 Inch"},
        {US, 9, Fraction, 0.5, 128, "1/2 Inch"},
        {US, 12, Fraction, 2.25, 4, "2 1/4\""},
        {US, 9, Fraction, 3.3, 10, "3 3/10 Inches"},
        {US, 9, Fraction, 3.5, 10, "3 1/2 Inches"},
        {US, 0, Fraction, 0.25025, 128, "1/4 Inch"},
        // Nearest 1/16: 0.03 is below half a sixteenth, 0.03125 is exactly half (up).
        {US, 9, Fraction, 0.03, 16, ""},
        {US, 9, Fraction, 0.03125, 16, "1/16 Inch"},
        {US, 9, Fraction, 6.96875, 16, "7 Inches"},
        // Carry into the next foot.
        {US, 0, Fraction, 11.999, 16, "1 Foot"},
        {US, 0, Fraction, 143.99, 16, "12 Feet"},
        {US, 6, Decimal, 143.9996, 3, "12'"},
        // Accuracy of 1 or less: whole inches.
        {US, 0, Fraction, 126.4, 1, "10 Feet 6 Inches"},
        {US, 0, Fraction, 126.5, 0, "10 Feet 7 Inches"},
        {US, 9, Fraction, 24, 0, "24 Inches"},
        // Singulars and zero parts.
        {US, 0, Fraction, 12, 128, "1 Foot"},
        {US, 0, Fraction, 13, 128, "1 Foot 1 Inch"},
        {US, 0, Fraction, 120, 128, "10 Feet"},
        {US, 0, Fraction, 6, 128, "6 Inches"},
        {US, 0, Fraction, 1, 128, "1 Inch"},
        {US, 6, Fraction, 120, 128, "10'"},
        {US, 7, Fraction, 120, 128, "10'"},
        {US, 7, Fraction, 6, 128, "6\""},
        {US, 3, Fraction, 12, 128, "1 Foot"},
        {US, 3, Fraction, 6, 128, "0.5 Feet"},
        // Decimal partial inches: accuracy decimals, trailing zeros dropped, halves up.
        {US, 0, Decimal, 126.25, 3, "10 Feet 6.25 Inches"},
        {US, 9, Decimal, 2.675, 2, "2.68 Inches"},
        {US, 9, Decimal, 2.6749, 2, "2.67 Inches"},
        {US, 11, Decimal, 1.5, 2, "1.5 In"},
        {US, 9, Decimal, 126.0004, 3, "126 Inches"},
        {US, 9, Decimal, 0.0004, 3, ""},
        {US, 9, Decimal, 0.5, 0, "1 Inch"},
        // Decimal feet ignore the fraction setting: 128 as a denominator needs 3 decimals.
        {US, 3, Fraction, 121, 128, "10.083 Feet"},
        {US, 8, Decimal, 121, 1, "10.1'"},
        {US, 5, Fraction, 121, 16, "10.08 Ft"},
        // Metric accuracy counts decimals of the last unit shown.
        {Metric, 4, Decimal, 1, 3, "25.4 mm"},
        {Metric, 4, Decimal, 1, 0, "25 mm"},
        {Metric, 0, Decimal, 1000 / 25.4, 3, "1 Meter"},
        {Metric, 0, Decimal, 1 / 25.4, 3, "1 Millimeter"},
        {Metric, 0, Decimal, 1001 / 25.4, 3, "1 Meter 1 Millimeter"},
        {Metric, 2, Decimal, 1000 / 25.4, 3, "1 Meter"},
        {Metric, 1, Fraction, 24, 0, "610 mm"},
        {Metric, 1, Decimal, 1500.25 / 25.4, 2, "1 M, 500.25 mm"},
        {Metric, 0, Decimal, 999.9996 / 25.4, 3, "1 Meter"},
        {Metric, 4, Decimal, 0.5 / 25.4, 0, "1 mm"},
        {Metric, 4, Decimal, 0.4 / 25.4, 0, ""},
        // Ruler labels in metres resolve millimetres at accuracy 0.
        {Metric, 6, Fraction, 300 / 25.4, 0, "0.3 m"},
        {Metric, 6, Fraction, 1250 / 25.4, 0, "1.25 m"},
        // A code outside the range formats as code 0.
        {US, 99, Fraction, 126, 128, "10 Feet 6 Inches"},
        {Metric, -1, Decimal, TenPointFiveMeters, 3, "10 Meters 500 Millimeters"},
        // Nothing to show.
        {US, 0, Fraction, 0, 128, ""},
        {Metric, 1, Decimal, 0, 3, ""},
    };
    for (const FormatCase &c : cases) {
        EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(c.scale, c.format, c.fraction, c.inches, c.accuracy, 0),
                  QString::fromUtf8(c.text))
            << describe(c);
    }
}

TEST(MeasureFormat, NegativeValuesGiveTheTextOfTheMagnitude)
{
    // The sign is dropped: -126.5 gives the same text as 126.5, and -0.001 rounds to nothing at
    // 1/16 so yields empty text.
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 0, Fraction, -126.5, 128, 0), "10 Feet 6 1/2 Inches");
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(Metric, 4, Decimal, -1, 1, 0), "25.4 mm");
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 0, Fraction, -0.001, 16, 0), "");
}

TEST(MeasureFormat, AbsurdInputGivesNoText)
{
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 0, Fraction, std::nan(""), 128, 0), "");
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 9, Decimal, INFINITY, 3, 0), "");
    // NaN, infinity and 1e30 inches give empty text; 1e9 + 0.5 is exact in a double, and at
    // denominator 2^20 its half inch reduces to 1/2.
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 9, Fraction, 1e30, 128, 0), "");
    // Large but finite values stay exact.
    EXPECT_EQ(GETFORMATEDTEXTFROMINCHES(US, 9, Fraction, 1e9 + 0.5, 1 << 20, 0), "1000000000 1/2 Inches");
}

// Expected parse result: terms counts number-and-unit groups ("2' 3\"" has two), and system is 0
// for US units, 1 for metric and 2 where both appear, as in "1 ft 25.4 mm".
struct ParseCase
{
    const char *text;
    double inches;
    long terms;
    long system;
};

TEST(MeasureParse, AcceptedTexts)
{
    // A bare number after a larger unit takes the next unit down, so "10' 6" is 126 inches and "10
    // Meters 500" adds 500 mm; a fraction joins its whole part, so "6 1/2" and "6-1/2" are one
    // term; a comma between groups of three digits is a thousands separator.
    const ParseCase cases[] = {
        {"12 Inches", 12, 1, 0},
        {"31 Centimeters", 310 / 25.4, 1, 1},
        {"1/16 Inch", 0.0625, 1, 0},
        {".1 Millimeter", 0.1 / 25.4, 1, 1},
        {"25 Millimeters", 25 / 25.4, 1, 1},
        {"1 mm", 1 / 25.4, 1, 1},
        {"1 m", 1000 / 25.4, 1, 1},
        {"0.0625 Inches", 0.0625, 1, 0},
        {"2 Feet 3 Inches", 27, 2, 0},
        {"2' 3\"", 27, 2, 0},
        {"27.25 Inches", 27.25, 1, 0},
        {"450 millimeters", 450 / 25.4, 1, 1},
        {"5 Centimeters", 50 / 25.4, 1, 1},
        {"1 cm", 10 / 25.4, 1, 1},
        {"10' - 6\"", 126, 2, 0},
        {"10'-6\"", 126, 2, 0},
        {"10' 6", 126, 2, 0},
        {"10' 6 1/2", 126.5, 2, 0},
        {"6 1/2 Inches", 6.5, 1, 0},
        {"6-1/2 in", 6.5, 1, 0},
        {"1 1/2'", 18, 1, 0},
        {"126''", 126, 1, 0},
        {"10' 6''", 126, 2, 0},
        {"10.5 Ft.", 126, 1, 0},
        {"10 FT. 6 IN.", 126, 2, 0},
        {"1 Foot", 12, 1, 0},
        {"3 metres", 3000 / 25.4, 1, 1},
        {"2 millimetres", 2 / 25.4, 1, 1},
        {"10 M, 500 mm", 10500 / 25.4, 2, 1},
        {"10 Meters 500", 10500 / 25.4, 2, 1},
        {"1 m 10 cm", 1100 / 25.4, 2, 1},
        {"1 ft 25.4 mm", 13, 2, 2},
        {"126", 126, 1, 0},
        {"  42   inches ", 42, 1, 0},
        {"5cm", 50 / 25.4, 1, 1},
        {"2ft6in", 30, 2, 0},
        {"1,500 mm", 1500 / 25.4, 1, 1},
        {"-2' 3\"", -27, 2, 0},
        {"-1/2 Inch", -0.5, 1, 0},
        {"+3 in", 3, 1, 0},
        {"0", 0, 1, 0},
        // Number texts as programs write them.
        {"6.25E-02 Inches", 0.0625, 1, 0},
        {"1e3 mm", 1000 / 25.4, 1, 1},
        // Typographic marks.
        {"10\u2019 6\u2033", 126, 2, 0},
        {"10\u2032 6\u201d", 126, 2, 0},
    };
    for (const ParseCase &c : cases) {
        // Seeded with -1 so the checks show that the parser wrote both outputs.
        long terms = -1;
        long system = -1;
        const double v = CONVERTTEXTSTRINGVALUETOINCHES(QString::fromUtf8(c.text), 0, terms, system);
        EXPECT_NEAR(v, c.inches, 1e-9) << c.text;
        EXPECT_EQ(terms, c.terms) << c.text;
        EXPECT_EQ(system, c.system) << c.text;
    }
}

TEST(MeasureParse, RefusedTextsGiveZero)
{
    // Refused texts include unknown units, division by zero, two bare numbers, a bare number after
    // inches, trailing words and a comma that separates no group of three digits ("1,5 m").
    const char *texts[] = {
        "", "   ", "abc", "12 furlongs", "1/0 Inch", "5 -", "- 5 -", "--5", "1.5/2 in", "2 3",
        "12 Inches 6", "6 Inches 1/2", "1.2.3 mm", "10 M 500 mm extra", "1,5 m", "5 / in", "in",
        "1e mm", "10 x 12", "'", "1/ in",
    };
    for (const char *t : texts) {
        long terms = -1;
        long system = -1;
        // A refused text returns 0 and sets terms and system to 0; the text "0" also returns 0 but
        // with one term, so terms is what tells the two apart.
        EXPECT_EQ(CONVERTTEXTSTRINGVALUETOINCHES(QString::fromUtf8(t), 0, terms, system), 0.0) << t;
        EXPECT_EQ(terms, 0) << t;
        EXPECT_EQ(system, 0) << t;
    }
}

TEST(MeasureParse, BareNumberTakesTheDefaultUnit)
{
    long terms = 0;
    long system = 0;
    // The second argument is the unit for a bare number: with 1 the text 254 reads as millimetres,
    // 254 / 25.4 = 10 inches, and system reports 1; a written unit overrides it, "3 in" giving 3
    // with default 1.
    EXPECT_DOUBLE_EQ(CONVERTTEXTSTRINGVALUETOINCHES("254", 1, terms, system), 10.0);
    EXPECT_EQ(system, 1);
    EXPECT_DOUBLE_EQ(CONVERTTEXTSTRINGVALUETOINCHES("254", 0, terms, system), 254.0);
    EXPECT_EQ(system, 0);
    EXPECT_DOUBLE_EQ(CONVERTTEXTSTRINGVALUETOINCHES("3 in", 1), 3.0);
}

TEST(MeasureSeparate, NormalisesAndIsIdempotent)
{
    // Separation puts one space between a number and its unit, trims and collapses blanks
    // including tabs and no-break spaces, turns typographic marks into ' and ", and drops commas
    // only between groups of three digits.
    const struct { const char *in; const char *out; } cases[] = {
        {"5cm", "5 cm"},
        {"  2ft   6in ", "2 ft 6 in"},
        {"10'6\"", "10' 6\""},
        {"10\u2019 6\u2033", "10' 6\""},
        {"1,500 mm", "1500 mm"},
        {"1,500,000mm", "1500000 mm"},
        {"1,5 m", "1,5 m"},
        {"10 M, 500 mm", "10 M, 500 mm"},
        {".5in", ".5 in"},
        {"10.5Ft.", "10.5 Ft."},
        {"1/16 Inch", "1/16 Inch"},
        {"6-1/2\"", "6-1/2\""},
        {"In.6", "In. 6"},
        {"1e3mm", "1e3 mm"},
        {"6.25E-02Inches", "6.25E-02 Inches"},
        {"\t12\u00a0Inches", "12 Inches"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString once = SEPARATEMEASUREMENTSINTEXTSTRING(QString::fromUtf8(c.in));
        EXPECT_EQ(once, QString::fromUtf8(c.out)) << c.in;
        // Running it again on its own output must change nothing.
        EXPECT_EQ(SEPARATEMEASUREMENTSINTEXTSTRING(once), once) << c.in;
    }
}

// Whatever the formatter writes, the parser reads back within the accuracy.
TEST(MeasureRoundTrip, ParseOfFormatIsTheValue)
{
    const double values[] = {0.0625, 0.5, 1, 6.5, 11.99, 12, 13.25, 126, 126.375, 127.9, 480.125, 1234.5678};
    // unit is the default unit passed to the parser, and tolerance is half the last step the
    // format shows.
    struct Setting { long scale; long format; long fraction; long accuracy; double tolerance; long unit; };
    QVector<Setting> settings;
    for (long f = 0; f <= 13; ++f) {
        const long unit = 0;
        // Half of 1/128 inch for fractions and half of 0.001 inch for three decimals; the small
        // addend absorbs floating error at exact halves.
        settings.append({US, f, Fraction, 128, 1.0 / 256 + 1e-9, unit});
        settings.append({US, f, Decimal, 3, 0.0005 + 1e-9, unit});
    }
    // Decimal feet hold 3 decimals of a foot.
    for (Setting &s : settings) {
        // Codes 3, 4, 5 and 8 write decimal feet, so their half step is 0.0005 feet, which is
        // 0.006 inches.
        if (s.format == 3 || s.format == 4 || s.format == 5 || s.format == 8)
            s.tolerance = 0.0005 * 12 + 1e-9;
    }
    for (long f = 0; f <= 6; ++f) {
        // Bare millimetres (5) need the millimetre default unit.
        const long unit = f == 5 ? 1 : 0;
        double tol = 0.0005 / 25.4 + 1e-9;           // 3 decimals of a millimetre
        if (f == 2 || f == 3)
            tol = 0.0005 * 1000 / 25.4 + 1e-9;       // 3 decimals of a metre
        if (f == 6)
            tol = 0.0000005 * 1000 / 25.4 + 1e-9;    // metres to the micrometre
        settings.append({Metric, f, Decimal, 3, tol, unit});
    }
    for (const Setting &s : settings) {
        for (double v : values) {
            const QString text = GETFORMATEDTEXTFROMINCHES(s.scale, s.format, s.fraction, v, s.accuracy, 0);
            ASSERT_FALSE(text.isEmpty()) << s.format << " " << v;
            // Parses the separated text with the setting's default unit, so the bare millimetres
            // of code 5 read as millimetres.
            const double back = CONVERTTEXTSTRINGVALUETOINCHES(SEPARATEMEASUREMENTSINTEXTSTRING(text), s.unit);
            EXPECT_NEAR(back, v, s.tolerance) << text.toStdString();
        }
    }
}

TEST(MeasureUnits, MillimetreConversions)
{
    // One inch is 25.4 mm exactly, and the sign carries through both ways.
    EXPECT_DOUBLE_EQ(INCHESTOMILLIMETERS(1), 25.4);
    EXPECT_DOUBLE_EQ(INCHESTOMILLIMETERS(-2), -50.8);
    EXPECT_DOUBLE_EQ(MILLIMETERSTOINCHES(25.4), 1.0);
    EXPECT_DOUBLE_EQ(MILLIMETERSTOINCHES(0), 0.0);
}
