/*
 * Keeps coordinates and counts that come from geometry within what a view can show. ClampToRange
 * underlies the pixel and rectangle helpers, ClipSegmentToRect trims a line to a rectangle, and
 * BoundedStepCount caps a stepped loop.
 */
#include "platform/bounded_drawing.h"

#include <algorithm>
#include <cmath>

double ClampToRange(double v, double lo, double hi)
{
    // The test is a negated comparison because every comparison with NaN is false, so NaN falls
    // through to lo.
    if (!(v >= lo))
        return lo; // NaN too
    return v > hi ? hi : v;
}

int PixelInView(double v, int extent, double margin)
{
    // v = -1e12 in an 800-pixel view with margin 256 becomes -256 before the int conversion, and a
    // negative extent counts as 0.
    return int(std::floor(ClampToRange(v, -margin, double(std::max(extent, 0)) + margin)));
}

QRect RectInView(const QRectF &r, const QSize &view, double margin)
{
    const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
        return {};
    const double w = double(std::max(view.width(), 0)), h = double(std::max(view.height(), 0));
    const auto x = [&](double v) { return ClampToRange(v, -margin, w + margin); };
    const auto y = [&](double v) { return ClampToRange(v, -margin, h + margin); };
    // min and max put swapped corners in order, and toAlignedRect rounds outward to whole pixels.
    return QRectF(QPointF(x(std::min(x0, x1)), y(std::min(y0, y1))), QPointF(x(std::max(x0, x1)), y(std::max(y0, y1))))
        .toAlignedRect();
}

bool ClipSegmentToRect(QPointF &a, QPointF &b, const QRectF &r)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return false;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            // Each edge narrows [t0, t1]. For a=(-10,5), b=(10,5) against a 20-by-20 rect at the
            // origin this gives t0=0.5 and t1=1, so the segment becomes (0,5)-(10,5).
            const double t = q[i] / p[i];
            if (p[i] < 0) {
                if (t > t1)
                    return false;
                t0 = std::max(t0, t);
            } else {
                if (t < t0)
                    return false;
                t1 = std::min(t1, t);
            }
        }
    }
    const QPointF a0 = a;
    a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

long long BoundedStepCount(double from, double to, double step, long long cap)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || !(step > 0) || cap <= 0 || to < from)
        return 0;
    // A step lost in the rounding of the positions would stand still.
    if (from + step == from || to - step == to)
        return 0;
    // From 0 to 10 by 3 gives floor(3.33)+1 = 4 positions. A count at or above cap returns cap
    // before the cast, which huge values would overflow.
    const double n = std::floor((to - from) / step) + 1;
    if (!std::isfinite(n) || n >= double(cap))
        return cap;
    return std::max(0LL, (long long)(n));
}
