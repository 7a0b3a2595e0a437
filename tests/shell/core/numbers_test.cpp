/*
 * Tests the numeric helpers: angle conversion, normalising and arc tests; measurement text driven
 * by the shared ProjectMeasurement record; entry checking with its numbered result codes and
 * message hook; file error texts; bit and colour helpers; block descriptions; and TypedNumber
 * parsing. The MeasurementSettings fixture copies ProjectMeasurement in SetUp and writes it back
 * in TearDown, so a test that changes the global scale or format leaves the next one with the
 * values it found. Most tests are case tables whose failure messages stream the inputs, so the
 * failing row is named.
 */
#include "shell/core/numbers.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The exact library constant is used beside the 14-decimal literals below, to show that a full
// turn from either gives the same result.
const double pi = std::numbers::pi;

// Restores the shared measurement settings after a test changes them.
class MeasurementSettings : public ::testing::Test
{
protected:
    void SetUp() override { saved = ProjectMeasurement; }
    void TearDown() override { ProjectMeasurement = saved; }
    ProjectMeasurementInfo saved;
};

} // namespace

TEST(Angles, DegreesAndRadiansText)
{
    // A full turn gives 0, not 360. Results are rounded to two decimals: 0.5 rad gives 28.65, and
    // a value that rounds up to 360 also wraps to 0.
    EXPECT_EQ(RadiansToDegrees(2 * 3.14159265358979), 0.0);
    EXPECT_EQ(RadiansToDegrees(2 * pi), 0.0);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(-pi / 4), -45.0);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(pi / 2), 90.0);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(0.5), 28.65);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(2 * pi - 0.00001), 0.0); // 359.9994 shows as 360.00
    EXPECT_DOUBLE_EQ(RadiansToDegrees(2 * pi - 0.0001), 359.99);
    // The result is rounded to eight decimals: 90 degrees gives 1.57079633.
    EXPECT_DOUBLE_EQ(DegreesToRadians(90), 1.57079633);
    EXPECT_DOUBLE_EQ(DegreesToRadians(-45), -0.78539816);
    EXPECT_DOUBLE_EQ(DegreesToRadians(0), 0.0);
}

TEST(Angles, NormalizeRadians)
{
    // The literal and the exact 2π both normalise to 0. With keep false, angles move into the
    // range from 0 up to a full turn, so -1 gives 2π-1. With keep true the sign stays, so -7 gives
    // -(7-2π).
    const double twoPi = 6.28318530717958;
    const struct { double a; bool keep; double result; } cases[] = {
        {twoPi, false, 0},
        {2 * pi, false, 0},
        {-twoPi, false, 0},
        {-3 * twoPi, false, 0},
        {-2 * pi, true, 0},
        {7, false, 7 - twoPi},
        {-1, false, twoPi - 1},
        {-1, true, -1},
        {-7, true, -(7 - twoPi)},
        {1.25, true, 1.25},
        {0, false, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(NormalizeRadians(c.a, c.keep), c.result, 1e-13) << c.a << " keep " << c.keep;
}

TEST(Angles, IsAngleInArc)
{
    // The arc runs from start to end with increasing angle and may wrap past a full turn: 5 to 1
    // holds 0.5 and 6.2 but not 3. The start is always inside. The end is inside the 1-to-2 arc
    // but outside the wrapping 5-to-1 arc.
    const struct { double start; double end; double angle; bool inside; } cases[] = {
        {5, 1, 0.5, true}, {5, 1, 5, true}, {5, 1, 1, false}, {5, 1, 3, false}, {5, 1, 6.2, true},
        {1, 2, 1, true},   {1, 2, 2, true}, {1, 2, 1.5, true}, {1, 2, 0.5, false}, {1, 2, 2.01, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAngleInArc(c.start, c.end, c.angle), c.inside) << c.start << " " << c.end << " " << c.angle;
}

TEST_F(MeasurementSettings, ScaleRatioAndLengthText)
{
    // The ratio is the first part over the second, 1/48, and ApplyScaleRatio multiplies by it: 96
    // × 1/48 = 2.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    EXPECT_DOUBLE_EQ(GetScaleRatioValue(), 1.0 / 48);
    EXPECT_DOUBLE_EQ(ApplyScaleRatio(96), 2.0);

    // With these settings and scale 0, lengths read as feet or inches with fractions: 6.5 gives "6
    // 1/2 Inches". Fraction setting 1 gives two decimals instead, so 6.125 shows 6.13. Scale 1
    // gives millimetres.
    ProjectMeasurement.MeasurementScale = 0;
    ProjectMeasurement.DisplayFormat[0] = 0;
    ProjectMeasurement.DisplayFormat[1] = 4;
    ProjectMeasurement.DisplayFormatFraction = 0;
    ProjectMeasurement.DisplayFormatAccuracy[0] = 16;
    ProjectMeasurement.DisplayFormatAccuracy[1] = 2;
    // 2.5 drawing inches at 1:48 are 120 real inches.
    EXPECT_EQ(FormatInchesAsText(2.5, true), "10 Feet");
    EXPECT_EQ(FormatInchesAsText(6.5, false), "6 1/2 Inches");
    ProjectMeasurement.DisplayFormatFraction = 1;
    EXPECT_EQ(FormatInchesAsText(6.125, false), "6.13 Inches");
    ProjectMeasurement.MeasurementScale = 1;
    EXPECT_EQ(FormatInchesAsText(1, false), "25.4 mm");
    // A negative length gives the same text as its absolute value.
    EXPECT_EQ(FormatInchesAsText(-1, false), "25.4 mm");

    // A zero in either part makes the ratio 0, and a scaled length then gives empty text. The
    // overload taking a record reads that record instead of the global one.
    ProjectMeasurement.ScaleRatio[0] = 0;
    EXPECT_EQ(GetScaleRatioValue(), 0.0);
    EXPECT_EQ(FormatInchesAsText(2.5, true), "");
    ProjectMeasurementInfo other;
    other.ScaleRatio[0] = 1;
    other.ScaleRatio[1] = 0;
    EXPECT_EQ(GetScaleRatioValue(other), 0.0);
}

TEST(Numbers, CountTwentiethsRoundsHalvesToEven)
{
    // Values are counted in twentieths, and a half rounds to the even count: 0.125 is 2.5
    // twentieths and gives 2, while 0.375 is 7.5 and gives 8. The sign is kept.
    EXPECT_EQ(CountTwentieths(0.125f), 2);
    EXPECT_EQ(CountTwentieths(0.375f), 8);
    EXPECT_EQ(CountTwentieths(0.1f), 2);
    EXPECT_EQ(CountTwentieths(-0.125f), -2);
    EXPECT_EQ(CountTwentieths(1.0f), 20);
}

TEST(Numbers, PointsExtents)
{
    // No points gives no value. Otherwise the order is min x, min y, max x, max y, here -3, -1, 4,
    // 5.
    EXPECT_FALSE(GetPointsExtents({}).has_value());
    const auto e = GetPointsExtents({{1, 2}, {-3, 5}, {4, -1}});
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(*e, (std::array<double, 4>{-3, -1, 4, 5}));
}

TEST(EntryPatterns, ParseParts)
{
    // Leading and trailing '?' are counted into Left and Right around Core. A '*' at an end makes
    // that side -1, even after a '?' ("?*x"). A '?' inside the core is kept, and an all-'*'
    // pattern leaves an empty core.
    const struct { const char *pattern; const char *core; int left; int right; } cases[] = {
        {"-", "-", 0, 0},      {"*-", "-", -1, 0},   {"-*", "-", 0, -1},  {"??ab?", "ab", 2, 1},
        {"?*x", "x", -1, 0},   {"***", "", 0, 0},    {"", "", 0, 0},       {"a?b", "a?b", 0, 0},
    };
    for (const auto &c : cases) {
        const EntryPattern p = ParseEntryPattern(QString::fromLatin1(c.pattern));
        EXPECT_EQ(p.Core, QString::fromLatin1(c.core)) << c.pattern;
        EXPECT_EQ(p.Left, c.left) << c.pattern;
        EXPECT_EQ(p.Right, c.right) << c.pattern;
    }
    // The two-argument form returns part 0 (the core), 1 (Left) or 2 (Right) as text.
    EXPECT_EQ(ParseEntryPattern("??ab*", 0), "ab");
    EXPECT_EQ(ParseEntryPattern("??ab*", 1), "2");
    EXPECT_EQ(ParseEntryPattern("??ab*", 2), "-1");
    // The result is the 1-based position of the first character that is neither a digit nor
    // allowed, or 0 when there is none; '-' is not a digit, so "-5" with only '.' allowed gives 1.
    EXPECT_EQ(FindFirstInvalidNumericChar("12a4", ""), 3);
    EXPECT_EQ(FindFirstInvalidNumericChar("1.5", "."), 0);
    EXPECT_EQ(FindFirstInvalidNumericChar("-5", "."), 1);
    EXPECT_EQ(FindFirstInvalidNumericChar("", ""), 0);
}

TEST(EntryPatterns, ValidateEntryCodes)
{
    struct Case
    {
        const char *entry;
        long maxLength;
        const char *allowed;
        const char *patterns;
        bool anyChars;
        bool decimal;
        bool range;
        float max;
        float min;
        int code;
    };
    // Codes as these rows give them: 1 too long, 2 a letter among digits, 3 a point while decimals
    // are off, 4 a second point, 5 above the maximum, 6 below the minimum (the empty entry
    // included), 7 to 11 pattern failures. With anyChars set, the character and point checks give
    // no code.
    const Case cases[] = {
        {"101", 4, "", "", false, false, true, 100, 0, 5},
        {"12345", 4, "", "", false, false, true, 100, 0, 1},
        {"100", 4, "", "", false, false, true, 100, 0, 0},
        {"1.5", 4, ".", "", false, false, true, 100, 0, 3},
        {"-3", 0, "-", "", false, false, true, 100, 0, 6},
        {"1.5", 0, ".", "", false, true, true, 100, 0, 0},
        {"1.5.", 0, ".", "", false, true, false, 0, 0, 4},
        {"1.5.", 0, "", "", true, true, false, 0, 0, 0},   // any characters: points not counted
        {"12a", 0, "", "", false, false, false, 0, 0, 2},
        {"5-2", 0, "-", "*-", false, false, false, 0, 0, 8},
        {"-52", 0, "-", "*-", false, false, false, 0, 0, 0},
        {"-5", 0, "-", "-", false, false, false, 0, 0, 7},
        {"ab-", 0, "", "-*", true, false, false, 0, 0, 0},
        {"a-b", 0, "", "-*", true, false, false, 0, 0, 10},
        {"ab-cd", 0, "", "?\?-", true, false, false, 0, 0, 9},
        {"abc-d", 0, "", "?\?-", true, false, false, 0, 0, 0},
        {"a-bc", 0, "", "-??", true, false, false, 0, 0, 11},
        {"x,y", 0, "", "z,,y", true, false, false, 0, 0, 7},   // empty pattern skipped
        {"-5-", 0, "-", "*-", false, false, false, 0, 0, 8},   // second occurrence
        {"", 0, "", "", false, false, true, 10, 1, 6},
    };
    for (const Case &c : cases) {
        const ValidateEntryResult r = CheckEntry(c.entry, c.maxLength, c.allowed, c.patterns, c.anyChars,
                                                 c.decimal, c.range, c.max, c.min);
        EXPECT_EQ(r.Code, c.code) << c.entry << " / " << c.patterns;
        // Every non-zero code carries a message and success carries none.
        EXPECT_EQ(r.Message.isEmpty(), c.code == 0) << c.entry;
    }
}

TEST(EntryPatterns, MessagesAndHook)
{
    // The arguments are code, length limit, maximum and minimum. Each message uses only what its
    // code needs, and code 0 gives empty text.
    EXPECT_EQ(GetValidateEntryMessage(1, 4, 0, 0), "The entry cannot have more than 4 characters.");
    EXPECT_EQ(GetValidateEntryMessage(5, 0, 100, 0), "The number cannot be greater than 100.");
    EXPECT_EQ(GetValidateEntryMessage(6, 0, 0, 0.5f), "The number cannot be less than 0.5.");
    EXPECT_EQ(GetValidateEntryMessage(9, 0, 0, 0),
              "The entry cannot have a specific number of characters to the left.");
    EXPECT_EQ(GetValidateEntryMessage(0, 0, 0, 0), "");

    QStringList shown;
    // The hook gets message and title. A true second argument shows the failure through it, false
    // only returns the code, success shows nothing, and after the hook is cleared the code still
    // comes back with nothing recorded.
    SetValidateEntryMessageHook([&shown](const QString &message, const QString &title) {
        shown << title + ": " + message;
    });
    EXPECT_EQ(ValidateEntry("101", true, 4, "", "", false, false, true, 100, 0), 5);
    EXPECT_EQ(ValidateEntry("101", false, 4, "", "", false, false, true, 100, 0), 5);
    EXPECT_EQ(ValidateEntry("50", true, 4, "", "", false, false, true, 100, 0), 0);
    SetValidateEntryMessageHook({});
    EXPECT_EQ(ValidateEntry("101", true, 4, "", "", false, false, true, 100, 0), 5);
    EXPECT_EQ(shown, QStringList{"Valid Entry: The number cannot be greater than 100."});
}

TEST(FileErrors, Texts)
{
    // Code 0 gives empty text, and codes without a text of their own, including negatives and
    // values past the table, share the unspecified text. Code 10's leading blank is part of its
    // expected text.
    EXPECT_EQ(GetVDFileErrorText(0), "");
    EXPECT_EQ(GetVDFileErrorText(2), "The file could not be found.");
    EXPECT_EQ(GetVDFileErrorText(10), " There was a hardware error.");
    EXPECT_EQ(GetVDFileErrorText(20), "Cannot create temporary folder");
    EXPECT_EQ(GetVDFileErrorText(26), "The file is locked for writing and cannot be read.");
    for (long code : {7L, 8L, 15L, 19L, 23L, 24L, -1L, 1000L})
        EXPECT_EQ(GetVDFileErrorText(code), "An unspecified error occurred.") << code;
    EXPECT_EQ(GetVDFileErrorText(27), "The file is damaged (a checksum does not match).");
    EXPECT_EQ(GetVDFileErrorText(29), "The file was written by a newer version of the program.");
}

TEST(Helpers, TimeColoursAndLabels)
{
    // The arguments are start, interval and current time in seconds; the interval counts as passed
    // once the difference reaches it exactly.
    EXPECT_TRUE(HasTimeElapsed(100, 5, 105));
    EXPECT_FALSE(HasTimeElapsed(100, 5, 104.5f));
    // Across midnight: 86399 - 86398 + 2 = 3 seconds.
    EXPECT_TRUE(HasTimeElapsed(86398, 3, 2));
    EXPECT_FALSE(HasTimeElapsed(86398, 3.5f, 2));

    long r = 0, g = 0, b = 0;
    // The low byte is red, so 0x123456 gives red 0x56 and blue 0x12.
    SplitRGB(0x123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);

    int x = 1, y = 2;
    SwapValues(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);

    // True only for a first argument of 1 with a second of 4 or 5.
    EXPECT_TRUE(IsPowerOrStructuredCategory(1, 4));
    EXPECT_TRUE(IsPowerOrStructuredCategory(1, 5));
    EXPECT_FALSE(IsPowerOrStructuredCategory(2, 4));
    EXPECT_FALSE(IsPowerOrStructuredCategory(1, 3));

    // The full comma list is accepted, while the two-field "7,1", a list beginning "1,4" and empty
    // text are not.
    EXPECT_TRUE(IsToolsCategoryObject("7,1,0,,,1,1,0,0,0,1,0,,,0,0,0,0,"));
    EXPECT_FALSE(IsToolsCategoryObject("7,1"));
    EXPECT_FALSE(IsToolsCategoryObject("1,4,-13"));
    EXPECT_FALSE(IsToolsCategoryObject(""));

    // Conversion stops at 0 or a negative code, and at most 100 characters come out.
    EXPECT_EQ(CharCodesToString({72, 105, 0, 65}), "Hi");
    EXPECT_EQ(CharCodesToString({65, -1, 66}), "A");
    EXPECT_EQ(CharCodesToString(QVector<long>(150, 66)).size(), 100);
}

TEST(Helpers, ArithmeticAndBits)
{
    EXPECT_TRUE(IsMultipleOf(10, 2.5));
    EXPECT_FALSE(IsMultipleOf(10, 3));
    // A zero divisor never counts as a multiple.
    EXPECT_FALSE(IsMultipleOf(1, 0));

    double xs = 7, ys = 7;
    // Each scale is the target size over the extent's span: 8/4 = 2 across and 8/2 = 4 up.
    GetFitScales({0, 0, 4, 2}, 8, 8, xs, ys);
    EXPECT_EQ(xs, 2);
    EXPECT_EQ(ys, 4);
    xs = ys = 7;
    GetFitScales({1, 1, 1, 3}, 8, 8, xs, ys);
    EXPECT_EQ(xs, 7); // empty extent leaves the scale
    EXPECT_EQ(ys, 4);

    // One bit is set for each side where the first rectangle reaches past the second. All four are
    // set for 0..10 around 1..9; only bits 2 and 8 are set when just the y sides stick out.
    EXPECT_EQ(GetRectOverhangBits(0, 0, 10, 10, 1, 1, 9, 9), 15);
    EXPECT_EQ(GetRectOverhangBits(2, 0, 8, 10, 1, 1, 9, 9), 2 | 8);
    EXPECT_EQ(GetRectOverhangBits(1, 1, 9, 9, 1, 1, 9, 9), 0);

    // Bits are taken from the first position through the second inclusive: bits 2 to 4 of 110100
    // are 101. A reversed range gives 0, and bits 0 to 31 of -1 give -1.
    EXPECT_EQ(GetBitRange(0b110100, 2, 4), 0b101);
    EXPECT_EQ(GetBitRange(-1, 0, 31), -1);
    EXPECT_EQ(GetBitRange(0xF0, 4, 3), 0);

    EXPECT_EQ(PackFlagsAndFields(0, 1, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(PackFlagsAndFields(0, 0, 0, 0, 1, 0, 0, 0), 16); // e is bit 4
    EXPECT_EQ(PackFlagsAndFields(0, 0, 0, 0, 0, 1, 0, 0), 8);  // f is bit 3
    // The first argument lands at bit 13, the last at bit 9 and the seventh at bit 5, above the
    // five flag bits 0 to 4.
    EXPECT_EQ(PackFlagsAndFields(3, 1, 1, 1, 1, 1, 2, 5), (3 << 13) | (5 << 9) | (2 << 5) | 31);

    const struct { long a, b, c, d, code; } cat[] = {
        {0, 1, 4, 0, 1}, {0, 0, 4, 0, 6}, {0, 0, 5, 0, 2}, {0, 0, 9, 0, 1},
        {1, 1, 0, 0, 1}, {1, 0, 1, 2, 255}, {1, 0, 1, 0, 2}, {1, 0, 3, 0, 4}, {1, 0, 5, 1, 3},
        {1, 0, 0, 0, 0}, {2, 1, 1, 1, 0},
    };
    for (const auto &c : cat)
        EXPECT_EQ(GetCategoryCode(c.a, c.b, c.c, c.d), c.code) << c.a << c.b << c.c << c.d;
}

TEST(Numbers, DescribeBlockListsItsItemsBoundsAndLayers)
{
    // Three lines on two layers span x 1..5 and y 2..8. The description gives name, item count,
    // left, bottom, width and height, then each layer with its count, each part ending in a
    // carriage return.
    vd::Document doc;
    vd::Block *block = doc.blocks().add(QStringLiteral("Outlet"));
    const auto line = [&](vd::Pt a, vd::Pt b, const QString &layer) {
        auto l = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line));
        l->setStartPoint(a);
        l->setEndPoint(b);
        l->setLayerName(layer);
        block->add(l);
    };
    line({1, 2}, {5, 2}, QStringLiteral("POWER"));
    line({1, 2}, {1, 8}, QStringLiteral("TEXT"));
    line({5, 2}, {5, 8}, QStringLiteral("POWER"));
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(QStringLiteral("Outlet"));
    doc.add(insert);
    EXPECT_EQ(DescribeBlock(*insert), QStringLiteral("Block: Outlet\rItems: 3\rLeft: 1, Bottom: 2, Width: 4, Height: 6\r"
                                                     "Layers: 2\r  POWER: 2\r  TEXT: 1\r"));
    // An insert naming a block the document lacks gives only the not-found line.
    insert->setBlockName(QStringLiteral("Gone"));
    EXPECT_EQ(DescribeBlock(*insert), QStringLiteral("Block: Gone (not found)\r"));
}

// A typed value box: a number in plain decimals with blanks around it reads; a blank or
// unreadable text is no number and says why, and so is one with more decimals than the box
// takes. Nothing typed is read as another number.
TEST(Numbers, TypedNumberReadsOnlyANumber)
{
    const struct
    {
        const char *text;
        int decimals;
        std::optional<double> value;
        const char *problem;
    } cases[] = {
        {" 45 ", -1, 45.0, ""},
        {"-30.5", -1, -30.5, ""},
        {"0", -1, 0.0, ""},
        {".5", 1, 0.5, ""},
        {"5.", 0, 5.0, ""},
        {"2321.24005", -1, 2321.24005, ""},
        {"", -1, std::nullopt, "No angle is typed."},
        {"   ", -1, std::nullopt, "No angle is typed."},
        {"-", -1, std::nullopt, "\"-\" is not a number."},
        {".", -1, std::nullopt, "\".\" is not a number."},
        {"12x", -1, std::nullopt, "\"12x\" is not a number."},
        {"1e3", -1, std::nullopt, "\"1e3\" is not a number."},
        {"1e999", -1, std::nullopt, "\"1e999\" is not a number."},
        {"12,5", -1, std::nullopt, "\"12,5\" is not a number."},
        {"1,000", -1, std::nullopt, "\"1,000\" is not a number."},
        {"+5", -1, std::nullopt, "\"+5\" is not a number."},
        {"1.2.3", -1, std::nullopt, "\"1.2.3\" is not a number."},
        {"--1", -1, std::nullopt, "\"--1\" is not a number."},
        {"0x10", -1, std::nullopt, "\"0x10\" is not a number."},
        {"inf", -1, std::nullopt, "\"inf\" is not a number."},
        {"1.5", 0, std::nullopt, "\"1.5\" is not a whole number."},
        {"2321.24005", 2, std::nullopt, "\"2321.24005\" has more than 2 decimal places."},
        {"0.25", 1, std::nullopt, "\"0.25\" has more than 1 decimal place."},
        {"2321.24", 2, 2321.24, ""},
        // Zeros ending the decimals add none: the same number, the same answer.
        {"3.0", 0, 3.0, ""},
        {"2.50", 1, 2.5, ""},
        {"15.000", 2, 15.0, ""},
        {"-7.00", 0, -7.0, ""},
        {"10.0", 0, 10.0, ""},
        {"2.050", 1, std::nullopt, "\"2.050\" has more than 1 decimal place."},
    };
    for (const auto &c : cases) {
        QString problem;
        // The second argument fills the "No angle is typed." message. Decimals -1 sets no limit
        // and 0 asks for a whole number. Trailing zeros after the point do not count against the
        // limit.
        EXPECT_EQ(TypedNumber(QString::fromLatin1(c.text), QStringLiteral("angle"), &problem, c.decimals), c.value) << c.text;
        EXPECT_EQ(problem, QString::fromLatin1(c.problem)) << c.text;
    }
}
