// Hatch lines of shapes far from the origin, large or with fine patterns: each fill ends with
// its pieces bounded, or asks for a tint, and never walks a line or a dash that rounding keeps
// in place.
#include "platform/qvl/patterns.h"
#include "platform/view/hatch_fill.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::vector<vd::Pt> Square(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

HatchPatternDefinition Pattern(double spacing, QVector<double> dashes)
{
    HatchPatternDefinition p;
    HatchLineFamily f;
    f.Spacing = spacing;
    f.Dashes = std::move(dashes);
    p.Families << f;
    return p;
}

} // namespace

TEST(HatchFill, FarOffAndFineFillsEndWithBoundedPieces)
{
    constexpr size_t Cap = 200000;
    const struct
    {
        const char *what;
        std::vector<vd::Pt> outline;
        HatchPatternDefinition pattern;
        bool tint; // too dense to draw as lines
    } cases[] = {
        {"a square at the origin", Square(0, 0, 10), Pattern(1, {}), false},
        {"a square far along the lines' normal", Square(0, 1e17, 64), Pattern(1, {}), false},
        // A period there is below the positions' rounding.
        {"dashes far along the lines", Square(1e17, 0, 64), Pattern(1, {0.5, -0.5}), true},
        {"dashes finer than a long line can hold", Square(0, 0, 1e9), Pattern(1e8, {1e-3, -1e-3}), true},
        {"a pattern of gaps only", Square(0, 0, 1e9), Pattern(1e8, {-1e-3}), true},
        {"lines finer than the shape can hold", Square(0, 0, 1e9), Pattern(1e-3, {}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(std::string("the hatch of ") + c.what, 20000);
        const vd::HatchLines h = vd::computeHatch({c.outline}, c.pattern, 1, 0, Cap);
        EXPECT_LE(h.segments.size() + h.dots.size(), Cap + 64);
        EXPECT_EQ(h.tooDense, c.tint);
        if (!c.tint) {
            EXPECT_FALSE(h.segments.empty());
        }
    }
}
