#include "canvas/model/tool_snap.h"

#include "shell/core/numbers.h"

#include <cmath>

namespace {
// Where the endless line through a0 and a1 meets the endless line through b0 and b1.
std::optional<vd::Pt> Meet(vd::Pt a0, vd::Pt a1, vd::Pt b0, vd::Pt b1)
{
    const vd::Pt r = a1 - a0, s = b1 - b0;
    const double d = vd::cross(r, s);
    // A ray turned by a whole number of right angles is off its axis by rounding only:
    // such lines count as parallel, or a cursor straight above the start would meet the
    // vertical guide at the start itself.
    if (!std::isfinite(d) || std::fabs(d) <= 1e-7 * r.length() * s.length())
        return std::nullopt;
    const double t = vd::cross(b0 - a0, s) / d;
    const vd::Pt p = a0 + r * t;
    if (!p.isFinite())
        return std::nullopt;
    return p;
}
} // namespace

double SnapAngleToIncrement(double degrees, double increment)
{
    if (!(increment > 0))
        return degrees;
    // Halves go to the even neighbour, as the program's rounding does.
    const double rounded = std::nearbyint(degrees + std::floor(increment / 2));
    const double k = std::trunc(rounded / increment);
    return k * increment;
}

std::optional<vd::Pt> SnapPointToAngleIncrement(double startX, double startY, double cursorX, double cursorY,
                                                double increment)
{
    if (!(increment > 0))
        return std::nullopt;
    const vd::Pt start{startX, startY};
    const double a = RadiansToDegrees(vd::normAngle(vd::direction(start, {cursorX, cursorY})));
    const double snapped = DegreesToRadians(SnapAngleToIncrement(a, increment));
    // The ray: one inch along x from the start, turned about the start.
    const vd::Pt ray{startX + std::cos(snapped), startY + std::sin(snapped)};
    const std::optional<vd::Pt> onVertical = Meet(start, ray, {cursorX, 0.1}, {cursorX, 0});
    const std::optional<vd::Pt> onHorizontal = Meet(start, ray, {1.45, cursorY}, {0, cursorY});
    if (onVertical && onHorizontal) {
        // On a tie the point on the horizontal line.
        return vd::distance(start, *onVertical) < vd::distance(start, *onHorizontal) ? onVertical : onHorizontal;
    }
    return onVertical ? onVertical : onHorizontal;
}
