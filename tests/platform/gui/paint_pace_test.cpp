#include "platform/gui/paint_pace.h"

#include <gtest/gtest.h>

// A hundred changes in a tenth of a second are one paint; a change is painted once the last
// paint is old enough, and the spacing is counted from the last paint, shown or due.
TEST(PaintPace, PaintsAtMostOncePerSpacing)
{
    qint64 now = 1000;
    PaintPace pace([&now] { return now; });
    int paints = 0;
    for (int i = 0; i < 100; ++i, ++now)
        paints += pace.TakeDue();
    EXPECT_EQ(paints, 1);
    now += PaintPace::SpacingMs;
    EXPECT_TRUE(pace.TakeDue());
    EXPECT_FALSE(pace.TakeDue());
    pace.Painted();
    now += PaintPace::SpacingMs - 1;
    EXPECT_FALSE(pace.TakeDue());
    now += 1;
    EXPECT_TRUE(pace.TakeDue());
}
