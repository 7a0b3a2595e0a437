// Smart block calculations: the order in which calculated boxes are computed, the values
// of each kind, the number format and the lookups by id and field.
#include "libraries/model/smart_block_calc.h"

#include "libraries/model/smart_block_fixtures.h"

#include <gtest/gtest.h>

namespace {

using sbfix::AddBox;
using sbfix::BoxFields;
using sbfix::BoxText;

// Each test builds smart blocks in one drawing. Entry adds a text box with an id and a text, and
// Calc adds a calculated box with its kind, its comma-separated source ids, its decimals and a
// currency flag.
class SmartBlockCalcTest : public ::testing::Test
{
protected:
    vd::Document doc;

    vd::EntityPtr Entry(long id, const QString &text) { return AddBox(doc, {id, text}); }
    vd::EntityPtr Calc(long id, long kind, const QString &sources, long decimals = 0, long currency = 0)
    {
        BoxFields f;
        f.Id = id;
        f.CalcKind = kind;
        f.Sources = sources;
        f.Decimals = decimals;
        f.Currency = currency;
        return AddBox(doc, f);
    }
    // Builds the calculation list into SmartBlockCalculations, which tests also inspect, and then
    // recalculates the drawing from it; the build must come first.
    QString Recalculated(const vd::EntityPtr &box)
    {
        BuildSmartBlockCalculations(doc);
        RecalculateSmartBlock(doc);
        return BoxText(box);
    }
};

TEST_F(SmartBlockCalcTest, SumStripsDollarsAndCommasAndSkipsBlanks)
{
    // 1,234 + $5 + blank = 1,239: the comma and the dollar sign are stripped, and the empty box
    // adds nothing.
    Entry(1, QStringLiteral("1,234"));
    Entry(2, QStringLiteral("$5"));
    Entry(3, QString());
    const vd::EntityPtr plain = Calc(10, SmartBlockCalcSum, QStringLiteral("1,2,3"));
    // Currency 1 puts a dollar sign in front, and decimals 2 gives two places, as the other two
    // boxes show.
    const vd::EntityPtr dollars = Calc(11, SmartBlockCalcSum, QStringLiteral("1,2,3"), 0, 1);
    const vd::EntityPtr cents = Calc(12, SmartBlockCalcSum, QStringLiteral("1,2,3"), 2);
    EXPECT_EQ(Recalculated(plain), QStringLiteral("1,239"));
    EXPECT_EQ(BoxText(dollars), QStringLiteral("$1,239"));
    EXPECT_EQ(BoxText(cents), QStringLiteral("1,239.00"));
}

TEST_F(SmartBlockCalcTest, TwoSourceKinds)
{
    struct Case
    {
        long kind;
        const char *a, *b;
        long decimals;
        const char *expected;
    };
    // 0.1 × 3 printing exactly 0.30 shows that the digits are kept as written. A zero or negative
    // divisor, or any blank source, leaves the box empty.
    const Case cases[] = {
        {SmartBlockCalcProduct, "12", "3.5", 1, "42.0"},
        {SmartBlockCalcDifference, "10", "25", 0, "-15"},
        {SmartBlockCalcQuotient, "2479", "2", 2, "1,239.50"},
        {SmartBlockCalcQuotient, "10", "3", 2, "3.33"},
        {SmartBlockCalcQuotient, "1", "8", 2, "0.13"}, // 0.125: the half goes away from zero
        {SmartBlockCalcProduct, "0.1", "3", 2, "0.30"},
        {SmartBlockCalcQuotient, "10", "0", 0, ""},
        {SmartBlockCalcQuotient, "10", "-2", 0, ""},
        {SmartBlockCalcProduct, "10", "", 0, ""},
        {SmartBlockCalcDifference, "", "4", 0, ""},
    };
    for (const Case &c : cases) {
        // The drawing is cleared for each case so that ids 1 to 3 name only this case's boxes.
        doc.clear();
        Entry(1, QString::fromLatin1(c.a));
        Entry(2, QString::fromLatin1(c.b));
        const vd::EntityPtr box = Calc(3, c.kind, QStringLiteral("1,2"), c.decimals);
        EXPECT_EQ(Recalculated(box), QString::fromLatin1(c.expected)) << c.kind << " " << c.a << " " << c.b;
    }
}

TEST_F(SmartBlockCalcTest, PercentageReadsOneSourceAndThePercentage)
{
    Entry(7, QStringLiteral("200"));
    // A percentage's sources are one box id and then a rate written out: 6.5% of 200 = 13.
    const vd::EntityPtr box = Calc(8, SmartBlockCalcPercentage, QStringLiteral("7,6.5"));
    EXPECT_EQ(Recalculated(box), QStringLiteral("13"));
    ASSERT_EQ(SmartBlockCalculations.size(), 2u);
    // In the built list, id 7 has become that box's handle while the rate is kept as text.
    EXPECT_EQ(SmartBlockCalculations[1].Sources, FindSmartBlockTextBoxHandle(doc, 7) + QStringLiteral(",6.5"));

    // A rate no binary fraction holds is reckoned as written: a tax that meets a half cent
    // rounds up, as the format pattern rounds halves.
    const struct
    {
        const char *amount, *rate, *tax;
    } cases[] = {
        {"$450.00", "6.35", "$28.58"}, // 28.575
        {"$450.00", "8.25", "$37.13"}, // 37.125
        {"$0.10", "7.5", "$0.01"},     // 0.0075
        {"$10.05", "6.35", "$0.64"},   // 0.638175
    };
    // The amounts are read with their dollar signs stripped, and currency 1 with 2 decimals adds
    // the sign back.
    for (const auto &c : cases) {
        doc.clear();
        Entry(7, QString::fromLatin1(c.amount));
        const vd::EntityPtr tax = Calc(8, SmartBlockCalcPercentage, QStringLiteral("7,") + QLatin1String(c.rate), 2, 1);
        EXPECT_EQ(Recalculated(tax), QString::fromLatin1(c.tax)) << c.rate << " % of " << c.amount;
    }
}

TEST_F(SmartBlockCalcTest, AllBlankSourcesGiveAnEmptyTextForEveryKind)
{
    Entry(1, QString());
    Entry(2, QStringLiteral("   "));
    // Runs every kind from sum to minimum. A percentage needs a rate as its second source, and the
    // other kinds read two boxes, one empty and one holding only spaces, both of which count as
    // blank.
    for (long kind = SmartBlockCalcSum; kind <= SmartBlockCalcMinimum; ++kind) {
        const QString sources = kind == SmartBlockCalcPercentage ? QStringLiteral("1,10") : QStringLiteral("1,2");
        const vd::EntityPtr box = Calc(100 + kind, kind, sources);
        EXPECT_EQ(Recalculated(box), QString()) << kind;
    }
}

TEST_F(SmartBlockCalcTest, MaximumAndMinimumIgnoreBlankBoxes)
{
    // If the blank box counted as 0, the minimum would come out as 0 instead of 3.
    Entry(1, QString());
    Entry(2, QStringLiteral("5"));
    Entry(3, QStringLiteral("3"));
    const vd::EntityPtr high = Calc(10, SmartBlockCalcMaximum, QStringLiteral("1,2,3"));
    const vd::EntityPtr low = Calc(11, SmartBlockCalcMinimum, QStringLiteral("1,2,3"));
    EXPECT_EQ(Recalculated(high), QStringLiteral("5"));
    EXPECT_EQ(BoxText(low), QStringLiteral("3"));
}

TEST_F(SmartBlockCalcTest, OverflowAboveTheLimitOnly)
{
    // 9,999,999 + 1 = 10,000,000 is over the limit and shows -Overflow-. 9,999,999 itself prints,
    // and so does -20,000,000, so only values above the limit overflow.
    Entry(1, QStringLiteral("9999999"));
    Entry(2, QStringLiteral("1"));
    Entry(3, QStringLiteral("-20000000"));
    const vd::EntityPtr over = Calc(10, SmartBlockCalcSum, QStringLiteral("1,2"));
    const vd::EntityPtr atLimit = Calc(11, SmartBlockCalcSum, QStringLiteral("1"));
    const vd::EntityPtr negative = Calc(12, SmartBlockCalcSum, QStringLiteral("3"));
    EXPECT_EQ(Recalculated(over), QStringLiteral("-Overflow-"));
    EXPECT_EQ(BoxText(atLimit), QStringLiteral("9,999,999"));
    EXPECT_EQ(BoxText(negative), QStringLiteral("-20,000,000"));
}

TEST_F(SmartBlockCalcTest, CalculatedBoxesFollowTheBoxesTheyRead)
{
    // Drawing order: total (reads subtotal and tax), tax (reads subtotal), subtotal.
    const vd::EntityPtr total = Calc(30, SmartBlockCalcSum, QStringLiteral("20,25"), 2, 1);
    // Subtotal 100 + 50 = 150, tax 10% of 150 = 15, total 150 + 15 = 165 with a dollar sign. The
    // boxes are drawn in reverse order, yet all come out right.
    const vd::EntityPtr tax = Calc(25, SmartBlockCalcPercentage, QStringLiteral("20,10"), 2);
    const vd::EntityPtr subtotal = Calc(20, SmartBlockCalcSum, QStringLiteral("1,2"), 2);
    Entry(1, QStringLiteral("100"));
    Entry(2, QStringLiteral("50"));
    EXPECT_EQ(Recalculated(total), QStringLiteral("$165.00"));
    EXPECT_EQ(BoxText(tax), QStringLiteral("15.00"));
    EXPECT_EQ(BoxText(subtotal), QStringLiteral("150.00"));
    // After the list's first entry, each calculated box follows the boxes it reads: subtotal, then
    // tax, then total.
    ASSERT_EQ(SmartBlockCalculations.size(), 4u);
    EXPECT_EQ(SmartBlockCalculations[1].Target, subtotal->handle());
    EXPECT_EQ(SmartBlockCalculations[2].Target, tax->handle());
    EXPECT_EQ(SmartBlockCalculations[3].Target, total->handle());
}

TEST_F(SmartBlockCalcTest, CircularSourcesEndTheOrderingAndStayUncalculated)
{
    Entry(1, QStringLiteral("4"));
    // Box 10 reads 11, 11 reads 10, and 12 reads itself. None of them is computed, while 13 sums
    // box 1 twice: 4 + 4 = 8.
    const vd::EntityPtr a = Calc(10, SmartBlockCalcSum, QStringLiteral("1,11"));
    const vd::EntityPtr b = Calc(11, SmartBlockCalcSum, QStringLiteral("10"));
    const vd::EntityPtr self = Calc(12, SmartBlockCalcSum, QStringLiteral("12"));
    const vd::EntityPtr fine = Calc(13, SmartBlockCalcSum, QStringLiteral("1,1"));
    EXPECT_EQ(Recalculated(fine), QStringLiteral("8"));
    // Only two entries are built; the circular boxes are left out of the list.
    ASSERT_EQ(SmartBlockCalculations.size(), 2u);
    EXPECT_EQ(BoxText(a), QString());
    EXPECT_EQ(BoxText(b), QString());
    EXPECT_EQ(BoxText(self), QString());
}

TEST_F(SmartBlockCalcTest, MissingSourceBoxReadsAsBlank)
{
    Entry(1, QStringLiteral("6"));
    // Id 99 names no box, so it reads as blank: the product gives an empty text, while the sum
    // skips it and gives 6.
    const vd::EntityPtr box = Calc(10, SmartBlockCalcProduct, QStringLiteral("1,99"));
    const vd::EntityPtr sum = Calc(11, SmartBlockCalcSum, QStringLiteral("99,1"));
    EXPECT_EQ(Recalculated(box), QString());
    EXPECT_EQ(BoxText(sum), QStringLiteral("6"));
}

TEST_F(SmartBlockCalcTest, RecalculationSkipsTheExceptedBoxAndLaysBoxesOut)
{
    Entry(1, QStringLiteral("2"));
    const vd::EntityPtr kept = Calc(10, SmartBlockCalcSum, QStringLiteral("1"));
    const vd::EntityPtr done = Calc(11, SmartBlockCalcSum, QStringLiteral("1"));
    BuildSmartBlockCalculations(doc);
    // The handle passed here marks a box that recalculation leaves untouched, while the other box
    // still gets 2.
    RecalculateSmartBlock(doc, kept->handle());
    EXPECT_EQ(BoxText(kept), QString());
    EXPECT_EQ(BoxText(done), QStringLiteral("2"));
    // The text entity's own string is written as well.
    EXPECT_EQ(vd::entityCast<vd::TextEnt>(done)->textString(), QStringLiteral("2"));
}

TEST(SmartBlockFormat, PatternWithGroupingDecimalsAndCurrency)
{
    struct Case
    {
        const char16_t *value;
        long decimals;
        bool currency;
        const char *expected;
    };
    // Halves round away from zero: 1239.5 gives 1,240, 1.005 gives 1.01, and -0.125 gives -0.13.
    // Values that round to zero print 0 with no sign, and the currency sign comes before the
    // minus.
    const Case cases[] = {
        {u"1239.5", 2, false, "1,239.50"}, {u"1239.5", 0, false, "1,240"}, {u"0.4", 0, false, "0"},
        {u"0.05", 1, false, "0.1"},        {u"1.005", 2, false, "1.01"},  {u"-1234567.891", 1, true, "$-1,234,567.9"},
        {u"-0.2", 0, false, "0"},          {u"999", 0, true, "$999"},     {u"1000", 3, false, "1,000.000"},
        {u"-0.125", 2, false, "-0.13"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatSmartBlockValue(*Decimal::FromText(c.value), c.decimals, c.currency), QString::fromLatin1(c.expected))
            << c.expected;
}

TEST_F(SmartBlockCalcTest, LookupsByIdAndLargestField)
{
    const vd::EntityPtr first = Entry(4, QStringLiteral("a"));
    Entry(4, QStringLiteral("b"));
    // Two boxes share id 4, and the lookup returns the first one added.
    SetTextBoxUrlField(first, SmartBlockTabOrderField, QStringLiteral("3"));
    const vd::EntityPtr other = Entry(9, QString());
    SetTextBoxUrlField(other, SmartBlockTabOrderField, QStringLiteral("7"));
    EXPECT_EQ(FindSmartBlockTextBoxHandle(doc, 4), first->handle());
    EXPECT_EQ(FindSmartBlockTextBoxHandle(doc, 5), QString());
    // The largest tab-order field among VDTEXT entities is 7; a type with no such entities gives
    // 0.
    EXPECT_EQ(GetMaxTextBoxField(doc, SmartBlockTabOrderField, QStringLiteral("VDTEXT")), 7);
    EXPECT_EQ(GetMaxTextBoxField(doc, SmartBlockTabOrderField, QStringLiteral("VDLINE")), 0);
}

} // namespace
