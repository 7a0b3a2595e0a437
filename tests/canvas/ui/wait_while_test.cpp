/*
 * Runs waitWhile with a condition that a 30 ms single-shot timer clears, and counts the passes
 * through the tick callback. The test expects the passes to match the ticks, to number at least
 * two but under 200, and to span at least 25 ms. A condition that is false from the start gives
 * zero passes.
 */
#include "platform/gui/wait_while.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(WaitWhile, LetsEventsRunUntilTheConditionEnds)
{
    bool down = true;
    int ticks = 0;
    QTimer::singleShot(30, [&] { down = false; });
    QElapsedTimer clock;
    clock.start();
    const int passes = waitWhile([&] { return down; }, [&] { ++ticks; }, 5);
    EXPECT_FALSE(down);
    EXPECT_EQ(passes, ticks);
    EXPECT_GE(passes, 2) << "the loop wakes by itself while nothing happens";
    EXPECT_LT(passes, 200) << "and sleeps between the wake-ups";
    EXPECT_GE(clock.elapsed(), 25);
    EXPECT_EQ(waitWhile([] { return false; }), 0);
}
