/*
 * Reduces angles into one turn, orders rectangle corners, and tests a point against a rectangle
 * given by corners in either order.
 */
#include "platform/qvl/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

double ROTATERADIANSVALUE(double angle, double offset)
{
    constexpr double snap = 1e-12;
    const double sum = angle + offset;
    if (!std::isfinite(sum))
        return 0.0;
    // fmod keeps the sign of the sum, so -1 gives -1, and adding TwoPi yields about 5.283.
    double r = std::fmod(sum, TwoPi);
    if (r < 0.0)
        r += TwoPi;
    // A tiny negative remainder such as -1e-17 becomes TwoPi after the addition; the snap turns
    // that into 0.
    if (r < snap || r > TwoPi - snap)
        return 0.0;
    return r;
}

void SETRECTLOWERLEFTJUSTIFIED(double &x1, double &y1, double &x2, double &y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

bool ISPOINTINRECTDOUBLE(double x, double y, const double rect[4], long reserved)
{
    (void)reserved;
    const double minX = std::min(rect[0], rect[2]);
    const double maxX = std::max(rect[0], rect[2]);
    const double minY = std::min(rect[1], rect[3]);
    const double maxY = std::max(rect[1], rect[3]);
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

bool ISPOINTINRECTDOUBLE(double x, double y, const std::array<double, 4> &rect, long reserved)
{
    return ISPOINTINRECTDOUBLE(x, y, rect.data(), reserved);
}
