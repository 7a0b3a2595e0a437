/*
 * Tests wall-to-wall snapping. Each wall is built as a rotated rectangle with a wall label,
 * converted to a polyline and added to the main drawing. SnapWallToWall takes a reach record and
 * fills a WallSnapResult with the target handle, corner index, target point, corner point and
 * distance. SnapMovedWallToWall actually moves the wall, takes its reach from WallSnapTable, and
 * is skipped while the shift-key service reports true or AutoSnapWallToWall is off. The fixture
 * saves and restores the two globals it overwrites and resets the services and the snap table on
 * both sides of each test.
 */
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"

#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979;

// A stored wall from a start point along an angle, thickness to its left, in the main drawing.
vd::EntityPtr AddWall(vd::Pt start, double length, double thickness, double angle)
{
    auto body = std::make_shared<vd::RectEnt>();
    body->setInsertionPoint(start);
    body->setWidth(length);
    body->setHeight(thickness);
    body->setRotation(angle);
    // The angle goes in as %1 with 15 significant digits so the label carries the same rotation as
    // the body; thickness and length fill %2 and %3 in that order.
    body->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,%1,0,%2,%3,Stud Wall,Walls,0,KEY,Walls,0,")
                       .arg(angle, 0, 'g', 15)
                       .arg(thickness)
                       .arg(length));
    // Only the converted polyline goes into the drawing; the rectangle body is never stored.
    const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
    MainDrawing().add(wall);
    return wall;
}

// The wall must be a polyline, because the cast result is dereferenced without a check.
vd::Pt Vertex(const vd::EntityPtr &wall, int i) { return vd::entityCast<vd::PolylineEnt>(wall)->vertexAt(i).pt(); }

class WallToWallSnapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        // Saved before being overwritten so TearDown can put the user's settings back.
        m_fill = WallFillType;
        m_auto = AutoSnapWallToWall;
        WallFillType = 1;
        AutoSnapWallToWall = true;
        WallServices = PlanWallServices();
        ResetWallSnapTable();
        // Gives the test walls' own snap record a reach of 6. SnapMovedWallToWall reads its reach
        // from here, while SnapWallToWall calls get their reach from Reach instead.
        WallSnapTable[size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 1, 1))].DetectionDistance = 6;
    }
    void TearDown() override
    {
        WallFillType = m_fill;
        AutoSnapWallToWall = m_auto;
        WallServices = PlanWallServices();
        ResetWallSnapTable();
        MainDrawing().clear();
    }

    // Builds a record with only the detection distance set, so each call can try a different
    // reach.
    static ObjectWallSnapRecord Reach(double d)
    {
        ObjectWallSnapRecord r;
        r.DetectionDistance = d;
        return r;
    }

private:
    long m_fill = 1;
    bool m_auto = true;
};

} // namespace

TEST_F(WallToWallSnapTest, CornerOnAWallGoesToItsNearestCornerWithinReach)
{
    // A fixed wall 0..100 x 0..10; the dropped wall stands up from (97, 4), its corner 0
    // inside the fixed wall, 5 from the corner (100, 0).
    const vd::EntityPtr fixed = AddWall({0, 0}, 100, 10, 0);
    // Rotated a quarter turn, the moved wall's corner 0 sits at (97, 4). That is hypot(3, 4) = 5
    // from the fixed corner (100, 0).
    const vd::EntityPtr moved = AddWall({97, 4}, 40, 6, Pi / 2);

    WallSnapResult result;
    // A reach of exactly 5 equals the corner distance, so equality still counts as within reach.
    ASSERT_TRUE(SnapWallToWall(moved, result, Reach(5)));
    EXPECT_EQ(result.TargetHandle, fixed->handle());
    EXPECT_EQ(result.CornerIndex, 0);
    EXPECT_EQ(*result.TargetPoint, (vd::Pt{100, 0}));
    EXPECT_NEAR(result.CornerPoint->x, 97, 1e-12);
    EXPECT_NEAR(result.CornerPoint->y, 4, 1e-12);
    EXPECT_NEAR(result.Distance, 5, 1e-12);

    // Just out of reach of the corner: the nearest face, straight across.
    ASSERT_TRUE(SnapWallToWall(moved, result, Reach(4.9)));
    // At reach 4.9 the corner is lost and the nearest face point wins: (100, 4) on the end face,
    // 100 - 97 = 3 away.
    EXPECT_EQ(result.TargetHandle, fixed->handle());
    EXPECT_EQ(result.CornerIndex, 0);
    EXPECT_NEAR(result.TargetPoint->x, 100, 1e-12);
    EXPECT_NEAR(result.TargetPoint->y, 4, 1e-12);
    EXPECT_NEAR(result.Distance, 3, 1e-12);

    // Querying the snap leaves the moved wall unhighlighted.
    EXPECT_EQ(moved->highLight(), 0);
}

TEST_F(WallToWallSnapTest, CornersNearAFaceMoveOntoIt)
{
    // The fixed wall spans y 0..6, so its top face is at y = 6.
    const vd::EntityPtr fixed = AddWall({0, 0}, 100, 6, 0);
    // Standing up from y = 8: corners 0 (56, 8) and 3 (50, 8) are both 2 above the face;
    // the lower corner index wins.
    const vd::EntityPtr moved = AddWall({56, 8}, 40, 6, Pi / 2);
    WallSnapResult result;
    // Reach 6 covers the 2-unit gap to the face; the target is the point straight below corner 0.
    ASSERT_TRUE(SnapWallToWall(moved, result, Reach(6)));
    EXPECT_EQ(result.TargetHandle, fixed->handle());
    EXPECT_EQ(result.CornerIndex, 0);
    EXPECT_NEAR(result.TargetPoint->x, 56, 1e-12);
    EXPECT_NEAR(result.TargetPoint->y, 6, 1e-12);

    // The move shifts the whole wall down by 2: corner 0 goes from (56, 8) to (56, 6), and corner
    // 2 goes from y 48 to 46.
    SnapMovedWallToWall(moved);
    EXPECT_NEAR(Vertex(moved, 0).x, 56, 1e-9);
    EXPECT_NEAR(Vertex(moved, 0).y, 6, 1e-9);
    EXPECT_NEAR(Vertex(moved, 2).y, 46, 1e-9);
}

TEST_F(WallToWallSnapTest, NothingWithinReachLeavesTheWall)
{
    AddWall({0, 0}, 100, 6, 0);
    // At y = 20 the corners are 14 above the face, well beyond the table's reach of 6.
    const vd::EntityPtr moved = AddWall({56, 20}, 40, 6, Pi / 2);
    const vd::Pt dropped = Vertex(moved, 0);
    WallSnapResult result;
    // Preset to a non-default value, to show that a miss resets Distance to 999999 and clears the
    // target.
    result.Distance = 1;
    EXPECT_FALSE(SnapWallToWall(moved, result, Reach(6)));
    EXPECT_EQ(result.TargetHandle, "");
    EXPECT_EQ(result.Distance, 999999);
    EXPECT_FALSE(result.TargetPoint);
    SnapMovedWallToWall(moved);
    EXPECT_EQ(Vertex(moved, 0), dropped);
}

TEST_F(WallToWallSnapTest, ShiftOrTheOptionOffKeepsTheDrop)
{
    AddWall({0, 0}, 100, 6, 0);
    const vd::EntityPtr moved = AddWall({56, 8}, 40, 6, Pi / 2);
    const vd::Pt dropped = Vertex(moved, 0);
    bool shift = true;
    // While this returns true, SnapMovedWallToWall leaves the dropped wall where it is.
    WallServices.ShiftKeyDown = [&] { return shift; };
    SnapMovedWallToWall(moved);
    EXPECT_EQ(Vertex(moved, 0), dropped);
    shift = false;
    AutoSnapWallToWall = false;
    SnapMovedWallToWall(moved);
    EXPECT_EQ(Vertex(moved, 0), dropped);
    // The walls' own record decides the reach.
    AutoSnapWallToWall = true;
    // After the reset, the walls' record no longer carries the reach of 6 set in SetUp, so the
    // same drop that snapped in the previous test stays put.
    ResetWallSnapTable();
    SnapMovedWallToWall(moved);
    EXPECT_EQ(Vertex(moved, 0), dropped);
}

TEST_F(WallToWallSnapTest, EarlierWallWinsATie)
{
    // Two walls 2 below and 2 above the corners of a short horizontal wall.
    const vd::EntityPtr below = AddWall({0, 0}, 100, 6, 0);
    const vd::EntityPtr above = AddWall({0, 12}, 100, 6, 0);
    // The moved wall spans y 8..10. Corner 0 at (40, 8) is 2 above the lower wall's face at y 6,
    // and corner 3 at (40, 10) is 2 below the upper wall at y 12.
    const vd::EntityPtr moved = AddWall({40, 8}, 10, 2, 0);
    WallSnapResult result;
    ASSERT_TRUE(SnapWallToWall(moved, result, Reach(3)));
    EXPECT_EQ(result.TargetHandle, below->handle());
    EXPECT_EQ(result.CornerIndex, 0);
    EXPECT_NEAR(result.TargetPoint->y, 6, 1e-12);
    (void)above;
}
