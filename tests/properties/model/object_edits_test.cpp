// Edits of the object sections on the working selection: insert scale with its base scale,
// rotation to target angles, scale reference fields, dimension display texts, validation.
#include "properties/model/object_edits.h"
#include "summary_fixture.h"

#include "shell/core/numbers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace summary;

namespace {
// Doc() is one document shared by every test, so SetUp empties it and all its selection sets
// before each test.
class ObjectEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Doc().clear();
        Doc().sets().clearAll();
    }
    // Reads field n of an entity's comma-delimited label as text.
    QString Field(const vd::EntityPtr &e, int n) { return GetDelimitedField(e->label(), n, QStringLiteral(",")); }
};

TEST_F(ObjectEditsTest, InsertScaleTakesItsBaseScaleFromTheInsertWhenFieldEighteenIsEmpty)
{
    auto insert = Insert(Label(1, 4, 5, 0, 0, 0, 0, QStringLiteral("100,0,0,Name,Names,0,,,0")), 2.0);
    auto line = Line(Label(0, 0, -1));
    // Field 18 of this label is empty, so the base comes from the insert's own scale, 2.0; 50 % of
    // it gives 1.0, and field 18 then holds "2". Only the insert counts as edited.
    EXPECT_EQ(SetSelectionInsertScale(Doc(), 50, QStringLiteral("0")), 1);
    EXPECT_DOUBLE_EQ(insert->xScale(), 1.0);
    EXPECT_DOUBLE_EQ(insert->yScale(), 1.0);
    EXPECT_EQ(Field(insert, 10), QStringLiteral("50"));
    EXPECT_EQ(Field(insert, 18), QStringLiteral("2"));
    // The base stays: 150 % is of the base, not of the current scale.
    SetSelectionInsertScale(Doc(), 150, QStringLiteral("0"));
    // 150 % of the stored base 2 is 3, not 150 % of the current 1.0.
    EXPECT_DOUBLE_EQ(insert->xScale(), 3.0);
    // The line is not moved or scaled by an insert scale edit.
    EXPECT_EQ(line->startPoint().x, 0);
}

TEST_F(ObjectEditsTest, RotateToAngleStoresTheNormalisedTarget)
{
    auto r = Rect(Label(0, 0, -3, 0, 0, 0, 0.5));
    const double target = -std::numbers::pi / 2; // -90 degrees
    EXPECT_EQ(RotateSelectionToAngle(Doc(), {target}, 0, 0, QStringLiteral("0")), 0);
    // -90 degrees is stored normalised as 270 degrees in radians in field 9.
    EXPECT_NEAR(Field(r, 9).toDouble(), DegreesToRadians(270), 1e-7);
    // The entity's own rotation ends as the target minus the 0.5 carried in its label.
    EXPECT_NEAR(r->rotation(), target - 0.5, 1e-9);
    // With a set name that does not exist, the call returns -1.
    EXPECT_EQ(RotateSelectionToAngle(Doc(), {0}, 0, 0, QStringLiteral("missing")), -1);
}

TEST_F(ObjectEditsTest, ScaleReferenceGoesToFieldFifteenForSmartBlocksAndGraphicObjects)
{
    auto line = Line(Label(0, 0, -1));
    auto smart = Insert(Label(0, 0, 10101));
    auto graphic = Insert(Label(0, 0, 10201));
    // All three entities count as edited: the line's value goes to field 12, while both inserts
    // take it in field 15 and leave field 12 alone.
    EXPECT_EQ(SetSelectionScaleReference(Doc(), 1, QStringLiteral("0")), 3);
    EXPECT_EQ(Field(line, 12), QStringLiteral("1"));
    EXPECT_EQ(Field(smart, 15), QStringLiteral("1"));
    EXPECT_EQ(Field(graphic, 15), QStringLiteral("1"));
    EXPECT_NE(Field(smart, 12), QStringLiteral("1"));
}

TEST_F(ObjectEditsTest, DimensionShowsItsOwnTextOrABlank)
{
    auto dim = std::make_shared<vd::DimensionEnt>();
    dim->setDimType(1);
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({0.5, 0});
    Select(dim, Label(0, 0, -10));
    const QString abc = QStringLiteral("ABC");
    // Mode 1 with a text stores it as the displayed text and records the mode and text in fields 1
    // and 2 of the url.
    EXPECT_EQ(SetSelectionDimensionDisplay(Doc(), 1, &abc, 1.0 / 48.0, QStringLiteral("0")), 1);
    EXPECT_EQ(dim->dimText(), abc);
    EXPECT_EQ(GetDelimitedField(dim->url(), 1, DataStringDelimiter()), QStringLiteral("1"));
    EXPECT_EQ(GetDelimitedField(dim->url(), 2, DataStringDelimiter()), abc);
    const QString empty;
    SetSelectionDimensionDisplay(Doc(), 1, &empty, 1.0 / 48.0, QStringLiteral("0"));
    // An empty text is shown as one space rather than left empty.
    EXPECT_EQ(dim->dimText(), QStringLiteral(" "));
    // The measurement is the drawing length divided by the decimal ratio: 0.5 at 1:48 is 24".
    SetSelectionDimensionDisplay(Doc(), 0, nullptr, 1.0 / 48.0, QStringLiteral("0"));
    EXPECT_EQ(dim->dimText(), FormatInchesAsText(24, false));
}

TEST(ObjectEditValidation, TypedValues)
{
    // A rotation must lie strictly between -360 and 360 degrees.
    struct Case { double angle; bool ok; } angles[] = {{360, false}, {359.99, true}, {-359.99, true}, {-360, false}, {0, true}};
    for (const auto &c : angles)
        EXPECT_EQ(ValidRotationEntry(c.angle), c.ok) << c.angle;
    // A bulge must be a whole number from 0 to 100 or empty; trailing zeros after the point are
    // accepted, other fractions and negatives are not.
    struct Bulge { const char *text; bool ok; } bulges[] = {{"25", true}, {"101", false}, {"2.5", false}, {"-5", false},
                                                             {"", true}, {"100", true},
                                                             {"25.0", true}, {"100.00", true}, {"2.50", false}};
    for (const auto &b : bulges)
        EXPECT_EQ(ValidBulgeEntry(QString::fromLatin1(b.text)), b.ok) << b.text;
    // Halves round to the even neighbour: 22.5 gives 22 and 23.5 gives 24.
    EXPECT_EQ(RoundHalfEven(22.5), 22);
    EXPECT_EQ(RoundHalfEven(22.6), 23);
    EXPECT_EQ(RoundHalfEven(23.5), 24);
}
} // namespace
