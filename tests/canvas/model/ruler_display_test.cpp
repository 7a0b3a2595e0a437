#include "ruler_test_support.h"

#include <cmath>

namespace {
vd::Layer *GridLayer(long n) { return MainDrawing().layers().find(QStringLiteral("RULERGRID_") + QString::number(n)); }
vd::InsertEnt *Insert(long n) { return dynamic_cast<vd::InsertEnt *>(RulerInserts[size_t(n)].get()); }
} // namespace

class RulerDisplayTest : public RulerTest
{
protected:
    void SetUp() override
    {
        RulerTest::SetUp();
        BuildBoth();
        RulerServices.PixelSize = [this] { return pixel; };
        RulerServices.SpaceBarHeld = [this] { return space; };
        RulerServices.ShowSnapStatus = [this](const QString &text, int r, int g, int b) {
            status = text;
            color = {r, g, b};
        };
        RulerServices.ResetRotationReadout = [this] { ++readoutResets; };
        MainDrawing().setModified(false);
    }

    double pixel = 0.011;
    bool space = false;
    QString status;
    std::array<int, 3> color{-1, -1, -1};
    int readoutResets = 0;
};

TEST_F(RulerDisplayTest, ShowingOneRulerHidesTheOther)
{
    vd::SelectionSet *set = MainDrawing().sets().open(QStringLiteral("0"));
    set->add(RulerInserts[1]);
    set->add(RulerGridInserts[1]);
    SetVisibleRuler(1, false);
    EXPECT_EQ(RulerInserts[1]->highLight(), 1); // the selected ruler
    EXPECT_EQ(RulerInserts[0]->highLight(), 2);
    EXPECT_EQ(GetVisibleRulerSetting(), 1);
    SetVisibleRuler(0, false);
    EXPECT_EQ(RulerInserts[0]->highLight(), 0);
    EXPECT_EQ(RulerInserts[1]->highLight(), 2);
    EXPECT_EQ(GetVisibleRulerSetting(), 0);
    SetVisibleRuler(-1, false);
    EXPECT_FALSE(IsRulerShown(0));
    EXPECT_FALSE(IsRulerShown(1));
    EXPECT_EQ(GetVisibleRulerSetting(), -1);
    EXPECT_FALSE(MainDrawing().modified());
    // Grid inserts are never hidden: their layers are.
    EXPECT_EQ(RulerGridInserts[0]->highLight(), 0);
    EXPECT_EQ(RulerGridInserts[1]->highLight(), 0);

    // With a ruler missing nothing happens.
    DeleteRulerBlocks(1);
    SetVisibleRuler(0, false);
    EXPECT_FALSE(IsRulerShown(0));
    EXPECT_EQ(GetVisibleRulerSetting(), -1);
}

TEST_F(RulerDisplayTest, GridShowsOnlyWhenItsLinesAreFarEnoughApart)
{
    // 1/16 inch at 0.011 inch per pixel is 5.7 pixels: hidden; one zoom-in step makes 6.5.
    EXPECT_FALSE(IsRulerGridVisibleAtZoom(0, 0));
    EXPECT_TRUE(IsRulerGridVisibleAtZoom(0, 1.15));
    EXPECT_FALSE(IsRulerGridVisibleAtZoom(0, 1 / 1.15));
    SetVisibleRuler(0, false);
    EXPECT_TRUE(GridLayer(0)->frozen());
    UpdateRulerGridLayers(1.15);
    EXPECT_FALSE(GridLayer(0)->frozen());
    EXPECT_TRUE(GridLayer(1)->frozen());
    EXPECT_FALSE(MainDrawing().modified());

    // The floor-plan ruler's spacing is its real increment at the project scale.
    SetScale(0, 48); // 1 inch real = 1/48 inch: 1.9 pixels
    EXPECT_FALSE(IsRulerGridVisibleAtZoom(1, 0));
    pixel = 0.003; // 6.9 pixels
    EXPECT_TRUE(IsRulerGridVisibleAtZoom(1, 0));
    SetVisibleRuler(1, false);
    EXPECT_FALSE(GridLayer(1)->frozen());
    EXPECT_TRUE(GridLayer(0)->frozen());

    // Display grid off: frozen at any zoom.
    SetRulerProperty(1, RulerId::DisplayGrid, 0);
    pixel = 0.0001;
    SetVisibleRuler(1, false);
    EXPECT_TRUE(GridLayer(1)->frozen());

    // No ruler shown: both frozen.
    SetRulerProperty(1, RulerId::DisplayGrid, 1);
    SetVisibleRuler(-1, false);
    EXPECT_TRUE(GridLayer(0)->frozen());
    EXPECT_TRUE(GridLayer(1)->frozen());

    // An unknown pixel size shows no grid.
    pixel = 0;
    EXPECT_FALSE(IsRulerGridVisibleAtZoom(0, 1.15));
}

TEST_F(RulerDisplayTest, HitZoneIsThePaperNotTheTicBand)
{
    EXPECT_EQ(GetRulerHitZone(0, 4, 5), 1);
    EXPECT_EQ(GetRulerHitZone(0, -0.2, 5), 0); // on the tic band, left of the ruler
    EXPECT_EQ(GetRulerHitZone(0, 4, -0.2), 0);
    EXPECT_EQ(GetRulerHitZone(0, 8.6, 5), 0);
    EXPECT_EQ(GetRulerHitZone(0, 0, 0), 1);
    // Turned by 90 degrees about its origin: the paper lies left of the origin.
    Insert(0)->setRotation(M_PI / 2);
    EXPECT_EQ(GetRulerHitZone(0, -5, 4), 1);
    EXPECT_EQ(GetRulerHitZone(0, 4, 5), 0);
    // Auto size off: the settings' size.
    Insert(1)->setInsertionPoint({10, 10});
    SetRulerProperty(1, RulerId::AutoSize, 0);
    MainDrawing().setModified(false);
    EXPECT_EQ(GetRulerHitZone(1, 21.5, 21.5), 1);
    EXPECT_EQ(GetRulerHitZone(1, 22.5, 21.5), 0);
    EXPECT_EQ(GetRulerHitZone(2, 1, 1), 0);
    EXPECT_FALSE(MainDrawing().modified());
    DeleteRulerBlocks(1);
    EXPECT_EQ(GetRulerHitZone(1, 11, 11), 0);
}

TEST_F(RulerDisplayTest, AlignToAPage)
{
    // 2 rows of 3 Letter portrait pages with half-inch margins.
    PageInfos[1].Rows = 2;
    PageInfos[1].Columns = 3;
    Insert(0)->setRotation(1);
    Insert(0)->setInsertionPoint({50, 50});
    MainDrawing().setModified(false);
    // Page 5: row 2, column 2.
    AlignRulerToPage(0, GetPageRow(5) - 1, GetPageColumn(5) - 1, 1);
    EXPECT_EQ(Insert(0)->insertionPoint(), (vd::Pt{9, -10.5}));
    EXPECT_EQ(Insert(0)->rotation(), 0);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerGridInserts[0])->insertionPoint(), (vd::Pt{9, -10.5}));
    AlignRulerToPage(0, 1, 1, 0);
    EXPECT_EQ(Insert(0)->insertionPoint(), (vd::Pt{8.5, -11}));
    AlignRulerToPage(0, 0, 0, 2); // no such mode
    EXPECT_EQ(Insert(0)->insertionPoint(), (vd::Pt{8.5, -11}));
    EXPECT_EQ(readoutResets, 2);
    EXPECT_FALSE(MainDrawing().modified());
    // Landscape: width and height swap.
    PageInfos[1].Orientation = 2;
    AlignRulerToPage(1, 1, 2, 0);
    EXPECT_EQ(Insert(1)->insertionPoint(), (vd::Pt{22, -8.5}));
}

TEST_F(RulerDisplayTest, AlignToTheMarginOfPageThreeOfTwoColumns)
{
    PageInfos[1].Rows = 2;
    PageInfos[1].Columns = 2;
    // Page 3 of a 2-column grid: row 2, column 1 (zero-based 1 and 0).
    AlignRulerToPage(0, GetPageRow(3) - 1, GetPageColumn(3) - 1, 1);
    EXPECT_EQ(Insert(0)->insertionPoint(), (vd::Pt{0.5, -10.5}));
    AlignRulerToPage(0, GetPageRow(2) - 1, GetPageColumn(2) - 1, 0);
    EXPECT_EQ(Insert(0)->insertionPoint(), (vd::Pt{8.5, 0}));
    EXPECT_EQ(Insert(1)->insertionPoint(), (vd::Pt{0, 0}));
}

TEST_F(RulerDisplayTest, SnapFollowsTheRulerUnderTheCursor)
{
    const vd::CurrentSettings &s = MainDrawing().settings();
    // No ruler shown: off everywhere.
    SetVisibleRuler(-1, false);
    EXPECT_EQ(UpdateRulerSnapAtPoint(4, 5), SnapOff);
    EXPECT_FALSE(s.gridSnap);
    EXPECT_EQ(status, QStringLiteral("Snap: Disabled"));
    EXPECT_EQ(color, (std::array<int, 3>{225, 0, 0}));

    Insert(0)->setInsertionPoint({1, 2});
    Insert(0)->setRotation(0.5);
    MainDrawing().setModified(false);
    SetVisibleRuler(0, false);
    EXPECT_EQ(UpdateRulerSnapAtPoint(2, 3), SnapToPageRuler);
    EXPECT_TRUE(s.gridSnap);
    EXPECT_DOUBLE_EQ(s.gridSpacingX, 0.0625);
    EXPECT_DOUBLE_EQ(s.gridSpacingY, 0.0625);
    EXPECT_EQ((vd::Pt{s.gridBaseX, s.gridBaseY}), (vd::Pt{1, 2}));
    EXPECT_DOUBLE_EQ(s.gridAngle, 0.5);
    EXPECT_EQ(status, QStringLiteral("Snap: Enabled   (space bar temporarily disables)"));
    EXPECT_EQ(color, (std::array<int, 3>{0, 0, 0}));
    // A point snaps onto the tic grid in the ruler's own turned frame.
    const auto frame = [](double u, double v) {
        return vd::Pt{1 + u * std::cos(0.5) - v * std::sin(0.5), 2 + u * std::sin(0.5) + v * std::cos(0.5)};
    };
    const vd::Pt raw = frame(0.3, 0.2);
    const vd::Pt snapped = RulerSnapPoint(raw.x, raw.y);
    EXPECT_NEAR(snapped.x, frame(0.3125, 0.1875).x, 1e-12);
    EXPECT_NEAR(snapped.y, frame(0.3125, 0.1875).y, 1e-12);

    // The space bar suspends it; releasing it brings it back.
    space = true;
    EXPECT_EQ(UpdateRulerSnapAtPoint(2, 3), SnapToPageRuler);
    EXPECT_FALSE(s.gridSnap);
    EXPECT_DOUBLE_EQ(s.gridAngle, 0);
    EXPECT_EQ(status, QStringLiteral("Snap: Disabled"));
    EXPECT_EQ(color, (std::array<int, 3>{225, 0, 0}));
    EXPECT_EQ(RulerSnapPoint(2.01, 3.01), (vd::Pt{2.01, 3.01}));
    space = false;
    UpdateRulerSnapAtPoint(2, 3);
    EXPECT_TRUE(s.gridSnap);

    // Off the ruler: off.
    EXPECT_EQ(UpdateRulerSnapAtPoint(-30, 3), SnapOff);
    EXPECT_FALSE(s.gridSnap);

    // The floor-plan ruler snaps at its drawing spacing.
    SetScale(0, 48);
    SetVisibleRuler(1, false);
    EXPECT_EQ(UpdateRulerSnapAtPoint(1, 1), SnapToFloorPlanRuler);
    EXPECT_DOUBLE_EQ(s.gridSpacingX, 1.0 / 48);
    EXPECT_FALSE(MainDrawing().modified());
}
