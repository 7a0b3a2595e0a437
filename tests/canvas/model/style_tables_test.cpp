#include "canvas/model/style_tables.h"
#include "platform/qvl/patterns.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(StyleTables, PenStyles)
{
    InitPenStyleTable();
    ASSERT_EQ(PenStyleTable.size(), PenStyleRowCount + 1);
    EXPECT_EQ(PenStyleTable[1].Name, "Solid");
    EXPECT_EQ(PenStyleTable[1].StyleId, 0);
    EXPECT_EQ(PenStyleTable[6].Name, "Dashed2");
    EXPECT_EQ(PenStyleTable[25].Name, "PhantomX2");
    EXPECT_EQ(FindPenStyleIndex(100), 14);
    EXPECT_EQ(FindPenStyleIndex(0), 1);
    EXPECT_EQ(FindPenStyleIndex(99), 0);
    EXPECT_EQ(FindPenStyleIndex(123), 25);
    // Every row but Solid draws with a defined dash pattern.
    for (int row = 2; row <= PenStyleRowCount; ++row) {
        const LineTypeDefinition *t = FindLineTypeDefinition(PenStyleTable[row].StyleId);
        ASSERT_NE(t, nullptr) << row;
        EXPECT_EQ(t->Name, PenStyleTable[row].Name) << row;
    }
}

TEST(StyleTables, HatchPatternRows)
{
    InitHatchPatternTable();
    ASSERT_EQ(HatchPatternTable.size(), HatchPatternLastRow + 1);
    EXPECT_EQ(HatchPatternTable[0].DisplayName, "None");
    EXPECT_EQ(HatchPatternTable[0].SampleSlider, 10);
    EXPECT_EQ(HatchPatternTable[1].PatternName, "Solid");
    EXPECT_EQ(HatchPatternTable[20].PatternName, "BOX");
    EXPECT_EQ(HatchPatternTable[37].PatternName, "HOUND");
    EXPECT_EQ(HatchPatternTable[53].PatternName, "ANGLE");
    EXPECT_EQ(HatchPatternTable[53].DisplayName, "Angle");
    EXPECT_EQ(HatchPatternTable[54].PatternName, "AR-HBONE");
    for (int row = 2; row <= HatchPatternLastRow; ++row) {
        if (row != 53) {
            EXPECT_EQ(HatchPatternTable[row].DisplayName, HatchPatternTable[row].PatternName);
        }
    }

    EXPECT_EQ(FindHatchPatternIndex(" ansi31 "), 2);
    EXPECT_EQ(FindHatchPatternIndex("SOLID"), 1);
    EXPECT_EQ(FindHatchPatternIndex(""), 0);
    EXPECT_EQ(FindHatchPatternIndex("   "), 0);
    EXPECT_EQ(FindHatchPatternIndex("BASKETWEAVE"), -1);
}

TEST(StyleTables, HatchScaleFromSlider)
{
    InitHatchPatternTable();
    EXPECT_NEAR(GetHatchScaleFromSlider(50, "ANSI31"), 0.005 + 0.195 / 99 * 49, 1e-15);
    EXPECT_NEAR(GetHatchScaleFromSlider(50, "ANSI31"), 0.10151515, 1e-8);
    EXPECT_DOUBLE_EQ(GetHatchScaleFromSlider(100, "HOUND"), 0.45);
    EXPECT_DOUBLE_EQ(GetHatchScaleFromSlider(1, "AR-B88"), 0.0002);
    EXPECT_EQ(GetHatchScaleFromSlider(25, "Solid"), 0.0);
    EXPECT_EQ(GetHatchScaleFromSlider(25, "NOPE"), 0.0);
}

// Every pattern row has its geometry, and the style picker's sample of it (the pattern
// at its sample slider position times 250, in a 100-unit square) shows a readable number
// of lines: neither an empty square nor a grey blur.
TEST(StyleTables, EveryPatternHasReadableGeometry)
{
    InitHatchPatternTable();
    for (int row = 2; row <= HatchPatternLastRow; ++row) {
        const HatchPatternEntry &e = HatchPatternTable[row];
        const HatchPatternDefinition *p = FindHatchPatternDefinition(e.PatternName);
        ASSERT_NE(p, nullptr) << e.PatternName.toStdString();
        const double scale = GetHatchScaleFromSlider(e.SampleSlider, e.PatternName) * 250;
        double widest = 0;
        double densest = 0;
        for (const HatchLineFamily &f : p->Families) {
            const double lines = 100.0 / (std::fabs(f.Spacing) * scale);
            widest = std::max(widest, 1.0 / lines);
            densest = std::max(densest, lines);
        }
        EXPECT_GE(1.0 / widest, 1.5) << e.PatternName.toStdString();
        EXPECT_LE(densest, 60.0) << e.PatternName.toStdString();
    }
}

// The finest pattern the fill scale slider gives is far from what the open's check takes for
// damage (a pattern finer than vd::kLeastHatchSpacing, millions of lines to count): a file
// holding every pattern at its finest is sound.
TEST(StyleTables, TheFinestPatternsAreSoundInAFile)
{
    InitHatchPatternTable();
    vd::Document doc;
    double finest = 1e300;
    for (int row = 2; row <= HatchPatternLastRow; ++row) {
        const HatchPatternEntry &e = HatchPatternTable[row];
        const double scale = GetHatchScaleFromSlider(1, e.PatternName);
        for (const HatchLineFamily &f : FindHatchPatternDefinition(e.PatternName)->Families)
            finest = std::min(finest, std::fabs(f.Spacing) * scale);
        auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
        r->setWidth(1000);
        r->setHeight(1000);
        r->setFillMode(12);
        r->setHatchBlock(e.PatternName);
        r->setHatchScale(scale);
        doc.add(r);
    }
    EXPECT_GE(finest, 10 * vd::kLeastHatchSpacing);
    EXPECT_TRUE(vd::repairDamage(doc).empty());
}
