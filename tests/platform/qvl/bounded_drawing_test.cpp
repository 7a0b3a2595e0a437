#include "platform/bounded_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Far-off, infinite and undefined pixel coordinates land just past the view's edge.
TEST(BoundedDrawing, PixelsAreClampedToTheViewBeforeTheyBecomeIntegers)
{
    const struct
    {
        double v;
        int expected;
    } cases[] = {
        {400.7, 400}, {-2.6e9, -256}, {2.6e9, 1280 + 256}, {-Inf, -256}, {Inf, 1280 + 256}, {NaN, -256}, {1e300, 1536},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(PixelInView(c.v, 1280), c.expected);
    }
    // The marker's "no mouse move yet" point at a deep zoom: a rectangle just off the view.
    const QRect far = RectInView(QRectF(QPointF(-2.6e9, 2.6e9), QPointF(-2.6e9 + 10, 2.6e9 + 10)), QSize(1280, 900));
    EXPECT_EQ(far.left(), -256);
    EXPECT_EQ(far.top(), 900 + 256);
    EXPECT_LE(far.width(), 1);
    const QRect across = RectInView(QRectF(QPointF(-1e12, -1e12), QPointF(1e12, 1e12)), QSize(1280, 900));
    EXPECT_EQ(across, QRect(QPoint(-256, -256), QPoint(1280 + 256 - 1, 900 + 256 - 1)));
    EXPECT_TRUE(RectInView(QRectF(QPointF(NaN, 0), QPointF(10, 10)), QSize(1280, 900)).isEmpty());
}

TEST(BoundedDrawing, SegmentsAreClippedToTheRectangle)
{
    const QRectF view(0, 0, 1000, 800);
    QPointF a(-1e15, 400), b(1e15, 400);
    ASSERT_TRUE(ClipSegmentToRect(a, b, view));
    // Within the rounding of a segment 2e15 pixels long.
    EXPECT_NEAR(a.x(), 0, 0.5);
    EXPECT_NEAR(b.x(), 1000, 0.5);
    EXPECT_EQ(a.y(), 400);
    EXPECT_EQ(b.y(), 400);
    QPointF c(-1e15, -5), d(1e15, -5);
    EXPECT_FALSE(ClipSegmentToRect(c, d, view)) << "wholly above the view";
    QPointF e(NaN, 0), f(10, 10);
    EXPECT_FALSE(ClipSegmentToRect(e, f, view));
    QPointF g(-Inf, 400), h(Inf, 400);
    EXPECT_FALSE(ClipSegmentToRect(g, h, view));
}

// Counts of positions from geometry: what they would be, capped, and none where a step could
// not move from one position to the next.
TEST(BoundedDrawing, StepCountsAreBounded)
{
    const struct
    {
        double from, to, step;
        long long expected;
    } cases[] = {
        {0, 10, 1, 11},
        {0, 10, 0.25, 41},
        {0, 1e12, 1e-3, 100000},  // capped
        {1e17, 1e17 + 1000, 1, 0}, // 1e17 + 1 is 1e17
        {0, 10, 0, 0},
        {0, 10, -1, 0},
        {0, Inf, 1, 0},
        {NaN, 10, 1, 0},
        {0, 10, NaN, 0},
        {10, 0, 1, 0},
        {0, 10, 1e-320, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << c.step);
        EXPECT_EQ(BoundedStepCount(c.from, c.to, c.step, 100000), c.expected);
    }
}
