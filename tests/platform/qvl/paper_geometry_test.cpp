/*
 * Tests the paper table, rectangle and angle helpers, and the line-type and hatch-pattern tables.
 * Paper entries are global state indexed 0 to 40, with 40 the custom size, and are read by index,
 * name or size; the fixture rebuilds the table around each paper test because some tests write
 * into it. The pattern tests check the shape of every stored dash list and that the hexagon hatch
 * closes into cells.
 */
#include "platform/qvl/geometry.h"
#include "platform/qvl/paper.h"
#include "platform/qvl/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// InitializePaperInfoTable runs before and after each test, so custom values and the entry written
// at index 30 never reach another test.
class PaperTable : public ::testing::Test
{
protected:
    void SetUp() override { InitializePaperInfoTable(); }
    void TearDown() override { InitializePaperInfoTable(); }
};

TEST_F(PaperTable, EntriesAndOrientation)
{
    // Returns the highest index, 40, not a count; 27 to 39 are unnamed and 40 is Custom.
    EXPECT_EQ(GETUBPAPERINFOARRAY(), 40);
    EXPECT_EQ(GETPAPERINFONAME(0), "Letter");
    EXPECT_EQ(GETPAPERINFONAME(16), "A4");
    EXPECT_EQ(GETPAPERINFONAME(26), "B6");
    EXPECT_EQ(GETPAPERINFONAME(27), "");
    EXPECT_EQ(GETPAPERINFONAME(39), "");
    EXPECT_EQ(GETPAPERINFONAME(40), "Custom");
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(0, 1), 8.5);
    EXPECT_DOUBLE_EQ(GETPAPERINFOHEIGHT(0, 1), 11);
    // Orientation 2 swaps width and height, so Letter reads as 11 by 8.5.
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(0, 2), 11);
    EXPECT_DOUBLE_EQ(GETPAPERINFOHEIGHT(0, 2), 8.5);
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(2, 1), 11);   // Ledger
    EXPECT_DOUBLE_EQ(GETPAPERINFOHEIGHT(2, 1), 17);
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(11, 0), 46.81); // any orientation but 2 is portrait
    for (long i : {0L, 13L, 26L, 40L}) {
        EXPECT_DOUBLE_EQ(GETPAPERINFOTOPMARGIN(i), 0.5);
        EXPECT_DOUBLE_EQ(GETPAPERINFOBOTTOMMARGIN(i), 0.5);
        EXPECT_DOUBLE_EQ(GETPAPERINFOLEFTMARGIN(i), 0.5);
        EXPECT_DOUBLE_EQ(GETPAPERINFORIGHTMARGIN(i), 0.5);
    }
    // Indexes outside the table (a printer's own paper codes) read as unused.
    EXPECT_EQ(GETPAPERINFONAME(-1), "");
    // Indexes outside 0 to 40 give an empty name or zero size instead of failing.
    EXPECT_EQ(GETPAPERINFOWIDTH(41, 1), 0.0);
    EXPECT_EQ(GETPAPERINFOHEIGHT(256, 2), 0.0);
}

TEST_F(PaperTable, CustomEntryKeepsWhatIsSet)
{
    SETPAPERINFOWIDTH(10);
    SETPAPERINFOHEIGHT(20);
    SETPAPERINFOTOPMARGIN(0.25);
    SETPAPERINFOBOTTOMMARGIN(0.3);
    SETPAPERINFOLEFTMARGIN(0.75);
    SETPAPERINFORIGHTMARGIN(1);
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(40, 1), 10);
    // Orientation 2 swaps the custom entry as well, so its height reads as the width of 10.
    EXPECT_DOUBLE_EQ(GETPAPERINFOHEIGHT(40, 2), 10);
    EXPECT_DOUBLE_EQ(GETPAPERINFOTOPMARGIN(40), 0.25);
    EXPECT_DOUBLE_EQ(GETPAPERINFOBOTTOMMARGIN(40), 0.3);
    EXPECT_DOUBLE_EQ(GETPAPERINFOLEFTMARGIN(40), 0.75);
    EXPECT_DOUBLE_EQ(GETPAPERINFORIGHTMARGIN(40), 1);
    // The standard entries are untouched, and the custom size is never matched.
    EXPECT_DOUBLE_EQ(GETPAPERINFOWIDTH(0, 1), 8.5);
    // Size lookup skips index 40, so a size that matches only the custom entry returns -1.
    EXPECT_EQ(GETPAPERINDEXFROMPAPERSIZE(0, 10, 20), -1);

    // Entry 30 takes a new name that the case-insensitive name lookup then finds; 41 is outside
    // the table and refused.
    EXPECT_TRUE(SETPAPERINFOITEM(30, {"Poster", 24, 36, 1, 1, 1, 1}));
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("poster"), 30);
    EXPECT_FALSE(SETPAPERINFOITEM(41, {"Nowhere", 1, 1, 0, 0, 0, 0}));
}

TEST_F(PaperTable, IndexFromName)
{
    // Name lookup trims blanks and ignores case; an empty or blank name matches nothing.
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("Letter"), 0);
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("  a4 "), 16);
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("CUSTOM"), 40);
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("Tabloid"), -1);
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME(""), -1);
    EXPECT_EQ(GETPAPERINDEXFROMPAPERNAME("   "), -1);
}

TEST_F(PaperTable, IndexFromSize)
{
    // unit 0 matches in inches within 0.01 and unit 1 in millimetres within 0.5; orientation comes
    // back 1 when the size matches upright and 2 when it matches turned. 8.52 is 0.02 inch off
    // Letter and fails, while 216 by 279 mm is within 0.5 mm of Letter's 215.9 by 279.4.
    const struct { long unit; double w; double h; long index; long orientation; } cases[] = {
        {0, 8.5, 11, 0, 1},
        {0, 11, 8.5, 0, 2},
        {0, 8.51, 11, 0, 1},       // within 0.01 inch
        {0, 8.52, 11, -1, 1},
        {0, 9, 12, -1, 1},
        {0, 17, 11, 2, 2},         // Ledger turned
        {1, 210, 297, 16, 1},      // A4 in millimetres, within 0.5 mm
        {1, 297, 210, 16, 2},
        {1, 216, 279, 0, 1},       // Letter rounded to whole millimetres
        {1, 215.9, 355.6, 1, 1},   // Legal
        {1, 100, 100, -1, 1},
        {0, 8.5, 14, 1, 1},
    };
    for (const auto &c : cases) {
        long orientation = 0;
        EXPECT_EQ(GETPAPERINDEXFROMPAPERSIZE(c.unit, c.w, c.h, orientation), c.index) << c.w << " x " << c.h;
        if (c.index >= 0) {
            EXPECT_EQ(orientation, c.orientation) << c.w << " x " << c.h;
        }
    }
}

TEST(Geometry, RotateRadiansValue)
{
    const double pi = std::numbers::pi;
    // The sum of angle and offset wraps into [0, 2π): 3π/2 + π/2 lands on 0, -π/2 becomes 3π/2,
    // and 7 becomes 7 - 2π ≈ 0.717; NaN gives 0.
    const struct { double a; double off; double result; } cases[] = {
        {0, pi / 2, pi / 2},
        {3 * pi / 2, pi / 2, 0},          // lands on a full turn: 0, not 2 pi
        {pi, 3 * pi / 2, pi / 2},
        {-pi / 2, 0, 3 * pi / 2},
        {7, 0, 7 - TwoPi},
        {-TwoPi, 0, 0},
        {4 * TwoPi + 1, 0, 1},
        {TwoPi, 0, 0},
    };
    for (const auto &c : cases) {
        const double r = ROTATERADIANSVALUE(c.a, c.off);
        EXPECT_NEAR(r, c.result, 1e-12) << c.a << " + " << c.off;
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, TwoPi);
    }
    EXPECT_EQ(ROTATERADIANSVALUE(NAN, 0), 0.0);
}

TEST(Geometry, LowerLeftJustifiedAndPointInRect)
{
    double x1 = 5, y1 = -1, x2 = 2, y2 = 3;
    // Swaps coordinates so the first corner is the lower left: (5, -1) and (2, 3) become (2, -1)
    // and (5, 3).
    SETRECTLOWERLEFTJUSTIFIED(x1, y1, x2, y2);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(y1, -1);
    EXPECT_EQ(x2, 5);
    EXPECT_EQ(y2, 3);

    const double page[4] = {0, -11, 8.5, 0};
    // Points on the edges count as inside, and corners given in either order, as in turned,
    // describe the same rectangle.
    EXPECT_TRUE(ISPOINTINRECTDOUBLE(1, -1, page, 0));
    EXPECT_TRUE(ISPOINTINRECTDOUBLE(8.5, -11, page, 0)); // edges count
    EXPECT_TRUE(ISPOINTINRECTDOUBLE(0, 0, page, 0));
    EXPECT_FALSE(ISPOINTINRECTDOUBLE(8.51, -5, page, 0));
    EXPECT_FALSE(ISPOINTINRECTDOUBLE(4, 0.001, page, 0));
    const std::array<double, 4> turned{8.5, 0, 0, -11};
    EXPECT_TRUE(ISPOINTINRECTDOUBLE(4, -5, turned));
}

TEST(LineTypes, NamedTypesInPointsAndScreenPatterns)
{
    // Hidden and Dashed2 share one pattern; 18 points is a quarter inch.
    ASSERT_NE(FindLineTypeDefinition(103), nullptr);
    EXPECT_EQ(FindLineTypeDefinition(103)->Dashes, FindLineTypeDefinition(112)->Dashes);
    // Named dashes are stored in points, at 72 to the inch: 18 and 9 points give 0.25 and 0.125
    // inches.
    EXPECT_EQ(GetLineTypeDashesInInches(103), (QVector<double>{0.25, 0.125}));
    EXPECT_EQ(FindLineTypeDefinition(121)->Dashes.size(), 6);
    for (long id = LineTypeId::FirstNamed; id <= LineTypeId::LastNamed; ++id) {
        const LineTypeDefinition *t = FindLineTypeDefinition(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_FALSE(t->PixelUnits);
        EXPECT_EQ(t->Dashes.size() % 2, 0) << id;
        for (double d : t->Dashes)
            EXPECT_GT(d, 0.0) << id;
    }
    ASSERT_NE(FindLineTypeDefinition(LineTypeId::Dot), nullptr);
    EXPECT_TRUE(FindLineTypeDefinition(LineTypeId::Dot)->PixelUnits);
    // Dash gives no inch lengths, and Solid and unknown ids have no definition at all.
    EXPECT_TRUE(GetLineTypeDashesInInches(LineTypeId::Dash).isEmpty());
    EXPECT_EQ(FindLineTypeDefinition(LineTypeId::Solid), nullptr);
    EXPECT_EQ(FindLineTypeDefinition(99), nullptr);
    EXPECT_TRUE(IsInvisibleLineType(5));
    EXPECT_FALSE(IsInvisibleLineType(0));
}

TEST(HatchPatterns, LookupAndShape)
{
    // An empty name and "solid" with any spacing are the solid fill, which has no pattern
    // definition; lookup trims, ignores case and returns the stored upper-case name.
    EXPECT_TRUE(IsSolidHatchPattern(""));
    EXPECT_TRUE(IsSolidHatchPattern(" solid "));
    EXPECT_FALSE(IsSolidHatchPattern("ANSI31"));
    EXPECT_EQ(FindHatchPatternDefinition("Solid"), nullptr);
    EXPECT_EQ(FindHatchPatternDefinition("NOPE"), nullptr);
    ASSERT_NE(FindHatchPatternDefinition(" ansi31 "), nullptr);
    EXPECT_EQ(FindHatchPatternDefinition("ansi31")->Name, "ANSI31");
    EXPECT_EQ(HatchPatternDefinitionNames().size(), 53);
    for (const QString &name : HatchPatternDefinitionNames()) {
        const HatchPatternDefinition *p = FindHatchPatternDefinition(name);
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->Families.isEmpty()) << name.toStdString();
        for (const HatchLineFamily &f : p->Families) {
            EXPECT_GT(std::fabs(f.Spacing), 0.0) << name.toStdString();
            double drawn = 0;
            double total = 0;
            // Positive lengths are drawn and negative ones are gaps, so drawn below total means
            // the list holds at least one gap.
            for (double d : f.Dashes) {
                drawn += std::max(d, 0.0);
                total += std::fabs(d);
            }
            // A dash list must repeat: some length, not all drawn.
            if (!f.Dashes.isEmpty()) {
                EXPECT_GT(total, 0.0) << name.toStdString();
                EXPECT_LT(drawn, total) << name.toStdString();
            }
        }
    }
}

// The hexagon families meet: every corner of a drawn edge is shared by three edges.
TEST(HatchPatterns, HexEdgesCloseIntoHexagons)
{
    const HatchPatternDefinition *hex = FindHatchPatternDefinition("HEX");
    ASSERT_NE(hex, nullptr);
    QVector<QPair<double, double>> ends;
    for (const HatchLineFamily &f : hex->Families) {
        // Each family is a set of parallel lines at Angle: line k starts at the origin moved k
        // times by Shift along the line and Spacing across it, and along a line the pattern
        // repeats every |Dashes[0]| + |Dashes[1]|, each dash running from t to t + Dashes[0]. Both
        // ends of every dash are recorded.
        const double a = f.Angle * std::numbers::pi / 180.0;
        const double ux = std::cos(a), uy = std::sin(a), nx = -uy, ny = ux;
        const double period = std::fabs(f.Dashes[0]) + std::fabs(f.Dashes[1]);
        for (int k = -6; k <= 6; ++k) {
            const double bx = f.OriginX + k * (f.Shift * ux + f.Spacing * nx);
            const double by = f.OriginY + k * (f.Shift * uy + f.Spacing * ny);
            for (int j = -6; j <= 6; ++j) {
                const double t = j * period;
                ends.append({bx + t * ux, by + t * uy});
                ends.append({bx + (t + f.Dashes[0]) * ux, by + (t + f.Dashes[0]) * uy});
            }
        }
    }
    // Look at corners near the middle, away from the edge of the generated patch.
    const double unit = std::fabs(hex->Families[0].Dashes[0]);
    int checked = 0;
    for (const auto &e : ends) {
        // Only corners within three edge lengths of the origin are counted, well inside the 13 by
        // 13 patch, where every neighbouring edge was generated.
        if (std::hypot(e.first, e.second) > 3 * unit)
            continue;
        int meeting = 0;
        for (const auto &o : ends) {
            // Ends count as one point within 1e-9, and the loop also meets the end itself, so a
            // count of 3 means three edges end there.
            if (std::hypot(o.first - e.first, o.second - e.second) < 1e-9)
                ++meeting;
        }
        EXPECT_EQ(meeting, 3) << e.first << ", " << e.second;
        ++checked;
    }
    // Requiring more than six corners keeps the test from passing with too few corners looked at.
    EXPECT_GT(checked, 6);
}
