/*
 * Checks angle snapping in two forms. SnapAngleToIncrement rounds a direction in degrees to the
 * nearest multiple of the increment. SnapPointToAngleIncrement moves the cursor onto the snapped
 * ray from the start point, and gives no point for a zero or negative increment.
 */
#include "canvas/model/tool_snap.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AngleSnap, DirectionsSnapToTheNearestMultiple)
{
    struct Case
    {
        double degrees, increment, snapped;
    };
    // Worked numbers: 102 / 22.5 = 4.53 rounds to 5, giving 112.5, while 100 / 22.5 = 4.44 gives
    // 90. 352.6 / 15 = 23.51 gives 360, which is not wrapped back to 0.
    for (const Case &c : {Case{44.4, 90, 0}, Case{44.6, 90, 90}, Case{22.4, 45, 0}, Case{22.6, 45, 45},
                          Case{100, 22.5, 90}, Case{102, 22.5, 112.5}, Case{352.6, 15, 360}, Case{7.4, 15, 0},
                          Case{7.6, 15, 15}, Case{14.4, 30, 0}, Case{14.6, 30, 30}, Case{2.4, 6, 0}, Case{2.6, 6, 6},
                          Case{315, 45, 315}, Case{269.9, 90, 270}}) {
        EXPECT_DOUBLE_EQ(SnapAngleToIncrement(c.degrees, c.increment), c.snapped) << c.degrees << " by " << c.increment;
    }
}

TEST(AngleSnap, PointsLieOnTheCursorLineNearerTheStart)
{
    struct Case
    {
        double sx, sy, cx, cy, increment, x, y;
    };
    // The y that a 30 degree ray from the origin reaches at x = 10 is 10·tan 30°, about 5.77.
    const double t = std::tan(30 * 3.14159265358979 / 180); // a 30 degree ray
    // The snapped ray meets the vertical and the horizontal line through the cursor, and the
    // meeting point nearer the start wins. Cursor (10, 9) at 45 degrees meets them at (10, 10) and
    // (9, 9), so (9, 9) is taken. Cursor (10, 6) snaps to 30 degrees and meets them at (10, 5.77)
    // and (10.39, 6), so the vertical line's point is taken.
    for (const Case &c : {
             Case{0, 0, 10, 1, 45, 10, 0},          // onto the vertical line through the cursor
             Case{0, 0, 1, 10, 45, 0, 10},          // onto the horizontal one
             Case{0, 0, 10, 9, 45, 9, 9},           // 45 degrees, the nearer of the two lines
             Case{0, 0, 9, 10, 45, 9, 9},
             Case{2, 3, 2 - 10, 3 - 1, 90, -8, 3},  // 180 degrees
             Case{0, 0, 10, 6, 30, 10, 10 * t},     // 30 degrees: the vertical line is nearer
             Case{0, 0, 10, 0.2, 15, 10, 0},
             Case{0, 0, 0, 5, 15, 0, 5},            // straight above the start
             Case{1, 1, 1, -4, 45, 1, -4},          // straight below
             Case{0, 0, -5, 0, 90, -5, 0},          // straight left
         }) {
        const std::optional<vd::Pt> p = SnapPointToAngleIncrement(c.sx, c.sy, c.cx, c.cy, c.increment);
        // ASSERT rather than EXPECT, because p is dereferenced on the next lines.
        ASSERT_TRUE(p) << c.cx << "," << c.cy;
        EXPECT_NEAR(p->x, c.x, 1e-6) << c.cx << "," << c.cy << " by " << c.increment;
        EXPECT_NEAR(p->y, c.y, 1e-6) << c.cx << "," << c.cy << " by " << c.increment;
    }
}

TEST(AngleSnap, NoIncrementGivesNothing)
{
    // Zero and negative increments both give an empty optional instead of a point.
    EXPECT_FALSE(SnapPointToAngleIncrement(0, 0, 3, 4, 0));
    EXPECT_FALSE(SnapPointToAngleIncrement(0, 0, 3, 4, -15));
}
