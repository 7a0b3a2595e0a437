/*
 * Tests a decimal number type that parses text, converts to and from float and double by their
 * shortest shown digits, does exact arithmetic and rounds only through explicit calls. Each test
 * builds values through the helper D, which parses literal text, then checks the plain-text form,
 * equality or order. Overflow is a state the value carries and reports through overflowed(), not a
 * refusal.
 */
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Parses a literal the test expects to be valid; a refusal records a non-fatal failure naming the
// text and yields a default-constructed Decimal, so the calling check still runs.
Decimal D(const char16_t *text)
{
    const std::optional<Decimal> d = Decimal::FromText(text);
    EXPECT_TRUE(d.has_value()) << QString::fromUtf16(text).toStdString();
    return d.value_or(Decimal());
}

} // namespace

TEST(Decimal, ReadsTextAsWrittenAndRefusesWhatIsNoNumber)
{
    // The plain text is the normalised form: a leading plus, the sign of zero and trailing zeros
    // are dropped and exponents are written out, so " -0.50 " reads as "-0.5" and "1.5E-2" as
    // "0.015".
    const struct
    {
        const char16_t *text;
        const char *plain; // nullptr: refused
    } cases[] = {
        {u"6.35", "6.35"},   {u" -0.50 ", "-0.5"}, {u"+12", "12"},     {u"1e3", "1000"},   {u"1.5E-2", "0.015"},
        {u".5", "0.5"},      {u"7.", "7"},         {u"0.000", "0"},    {u"-0", "0"},       {u"", nullptr},
        {u"abc", nullptr},   {u"1.2.3", nullptr},  {u"1,5", nullptr},  {u"1e", nullptr},   {u"--1", nullptr},
        {u"6.35%", nullptr}, {u".", nullptr},      {u"1e99999", nullptr},
        {u"0.0000000000000000000000000000001", nullptr}, // more decimals than it keeps
    };
    for (const auto &c : cases) {
        const std::optional<Decimal> d = Decimal::FromText(c.text);
        const std::string what = QString::fromUtf16(c.text).toStdString();
        if (!c.plain) {
            EXPECT_FALSE(d.has_value()) << what;
            continue;
        }
        // Asserting here ends the test before the dereference on the next line if a text expected
        // to parse was refused.
        ASSERT_TRUE(d.has_value()) << what;
        EXPECT_EQ(d->toPlainText(), QString::fromLatin1(c.plain)) << what;
    }
}

TEST(Decimal, AStoredSingleOrDoubleIsTheDecimalItShows)
{
    // The float nearest 6.35 is about 6.3499999046, yet FromSingle gives 6.35, the shortest digits
    // that read back to the same float; FromDouble keeps 0.30000000000000004 because that double
    // is not the one 0.3 reads as.
    EXPECT_EQ(Decimal::FromSingle(6.35f), D(u"6.35"));
    EXPECT_EQ(Decimal::FromSingle(0.1f), D(u"0.1"));
    EXPECT_EQ(Decimal::FromSingle(1234567.0f), 1234567);
    EXPECT_EQ(Decimal::FromDouble(6.35), D(u"6.35"));
    EXPECT_EQ(Decimal::FromDouble(0.1 + 0.2).toPlainText(), "0.30000000000000004");
    EXPECT_EQ(Decimal::FromSingle(1e-40f), 0) << "a fraction too small for its decimals";
    EXPECT_TRUE(Decimal::FromSingle(3e38f).overflowed()) << "too large to hold";
    EXPECT_TRUE(Decimal::FromSingle(std::numeric_limits<float>::quiet_NaN()).overflowed());
    EXPECT_TRUE(Decimal::FromDouble(std::numeric_limits<double>::infinity()).overflowed());
    EXPECT_EQ(D(u"6.35").toSingle(), 6.35f);
    EXPECT_EQ(D(u"6.35").toDouble(), 6.35);
}

// A number that earlier builds kept in a Single and wrote widened to a Double reads as the
// Single's shortest form; any other text reads as written.
TEST(Decimal, ASingleWrittenWidenedReadsAsTheNumberTyped)
{
    const struct
    {
        const char16_t *text, *reads;
    } cases[] = {
        {u"6.349999904632568", u"6.35"}, {u"0.30000001192092896", u"0.3"}, {u"8.25", u"8.25"},
        {u"6.35", u"6.35"},              {u"0.125", u"0.125"},            {u"99.999", u"99.999"},
        {u"-7.25", u"-7.25"},            {u"6.3499999", u"6.3499999"},    {u"0", u"0"},
    };
    // Only the full digits of a widened float snap back: 6.349999904632568 becomes 6.35, while
    // 6.3499999, which is not that text, stays as written.
    for (const auto &c : cases) {
        const std::optional<Decimal> d = Decimal::FromTextOfSingle(c.text);
        ASSERT_TRUE(d.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(*d, D(c.reads)) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_FALSE(Decimal::FromTextOfSingle(u"6,35").has_value());
    EXPECT_EQ(ShortestSingleText(6.35f), "6.35");
    EXPECT_EQ(ShortestSingleText(100000.0f), "100000") << "no exponent";
}

TEST(Decimal, ArithmeticIsExactAndRoundsOnlyWhenAsked)
{
    EXPECT_EQ(D(u"0.1") + D(u"0.2"), D(u"0.3"));
    // 450 times 6.35 is exactly 2857.5, and shiftedRight(2) divides by 100 to give 28.575 with no
    // rounding; only toFixedText, dividedBy and rounded round.
    EXPECT_EQ((D(u"450") * D(u"6.35")).shiftedRight(2).toPlainText(), "28.575");
    EXPECT_EQ(D(u"28.575").toFixedText(2), "28.58");
    EXPECT_EQ(D(u"10") - D(u"10.01"), D(u"-0.01"));
    EXPECT_EQ(Decimal(3) * D(u"-1.5"), D(u"-4.5"));
    EXPECT_EQ(D(u"1.5").shiftedRight(-2), 150);
    // dividedBy takes a decimal count and a half rule: 10/3 to 2 places is 3.33, 2/3 is 0.67, and
    // 1/8 = 0.125 gives 0.12 to even but -1/8 gives -0.13 under the default rule.
    EXPECT_EQ(Decimal(10).dividedBy(3, 2).toPlainText(), "3.33");
    EXPECT_EQ(Decimal(2).dividedBy(3, 2).toPlainText(), "0.67");
    EXPECT_EQ(Decimal(1).dividedBy(8, 2, Decimal::Half::ToEven).toPlainText(), "0.12");
    EXPECT_EQ(Decimal(-1).dividedBy(8, 2).toPlainText(), "-0.13") << "money's rule: half away from zero";
    EXPECT_EQ(D(u"0.5").dividedBy(D(u"0.25"), 0), 2);
    EXPECT_TRUE(Decimal(1).dividedBy(0, 2).overflowed());

    // Halves to the even digit, or away from zero.
    const struct
    {
        const char16_t *value;
        int decimals;
        Decimal::Half half;
        const char *rounded;
    } cases[] = {
        {u"0.0125", 3, Decimal::Half::ToEven, "0.012"},  {u"0.0125", 3, Decimal::Half::AwayFromZero, "0.013"},
        {u"0.0135", 3, Decimal::Half::ToEven, "0.014"},  {u"-0.0125", 3, Decimal::Half::ToEven, "-0.012"},
        {u"-0.0125", 3, Decimal::Half::AwayFromZero, "-0.013"}, {u"0.03333", 3, Decimal::Half::ToEven, "0.033"},
        {u"9.9995", 3, Decimal::Half::AwayFromZero, "10"}, {u"2.5", 0, Decimal::Half::ToEven, "2"},
        {u"3.5", 0, Decimal::Half::ToEven, "4"},          {u"7", 3, Decimal::Half::ToEven, "7"},
        {u"0.12500001", 2, Decimal::Half::ToEven, "0.13"}, {u"-0.004", 2, Decimal::Half::ToEven, "0"},
    };
    // Rounding carries: 9.9995 to 3 places is 10.000, shown as "10"; a negative that rounds to
    // zero shows as "0" with no minus sign.
    for (const auto &c : cases)
        EXPECT_EQ(D(c.value).rounded(c.decimals, c.half).toPlainText(), QString::fromLatin1(c.rounded))
            << c.rounded;
    EXPECT_EQ(D(u"-0.004").toFixedText(2), "0.00");
    EXPECT_EQ(Decimal(5).toFixedText(3), "5.000");
    EXPECT_EQ(D(u"0.05").toFixedText(1), "0.1");
    EXPECT_EQ(D(u"32.625").rounded(2), D(u"32.63")) << "half a cent goes up";
}

TEST(Decimal, OrderAndOverflow)
{
    EXPECT_LT(D(u"-1.5"), D(u"-1.2"));
    EXPECT_LT(D(u"-0.5"), D(u"0.3"));
    EXPECT_GT(D(u"99.9991"), D(u"99.999"));
    EXPECT_EQ(D(u"1.50"), D(u"1.5"));
    EXPECT_NE(D(u"1.05"), D(u"1.5"));

    // 1e30 squared is 1e60, beyond the range held, so the product is overflowed; the state stays
    // through later additions, prints as "overflow" and compares greater than huge.
    const Decimal huge = D(u"1e30");
    const Decimal over = huge * huge;
    EXPECT_TRUE(over.overflowed());
    EXPECT_TRUE((over + 1).overflowed()) << "stays overflowed";
    EXPECT_EQ(over.toPlainText(), "overflow");
    EXPECT_GT(over, huge);
    EXPECT_FALSE((huge + D(u"0.01")).overflowed());
}
