/*
 * For each line family of the pattern, finds the lines of that family which cross the outlines,
 * cuts every line where an edge crosses it, sorts the cuts and pairs them even-odd into inside
 * spans, then emits each span whole or walks the family's dashes over it. Four caps bound the
 * work: too many lines skips only that family, while too many crossings, dash periods or emitted
 * pieces stop at once and return what was made so far. Each cap sets tooDense.
 */
#include "platform/view/hatch_fill.h"

#include "platform/qvl/patterns.h"

#include <algorithm>
#include <cmath>

namespace vd {

HatchLines computeHatch(const std::vector<std::vector<Pt>> &outlines, const HatchPatternDefinition &pattern,
                        double scale, double angle, size_t maxSegments)
{
    HatchLines out;
    // A scale that is not a positive finite number, or an angle that is not finite, leaves the
    // scale at 1.
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle))
        scale = 1;
    size_t edgeCount = 0;
    for (const auto &o : outlines)
        edgeCount += o.size();
    // Fewer than three vertices in all enclose no area, so the result is empty.
    if (edgeCount < 3)
        return out;

    const double ca = std::cos(angle), sa = std::sin(angle);
    double minSpacing = 0;
    size_t emitted = 0;
    // Crossings of edges with lines, and dash periods walked (drawn or not): each a piece of
    // work the caps bound, as a zigzag outline or a pattern of gaps emits little for its cost.
    size_t crossings = 0, periods = 0;

    for (const HatchLineFamily &fam : pattern.Families) {
        const double sp = std::fabs(fam.Spacing) * scale;
        if (!(sp > 0) || !std::isfinite(sp))
            continue;
        const double a = fam.Angle * kPi / 180.0 + angle;
        const Pt d{std::cos(a), std::sin(a)};
        const Pt n{-d.y, d.x};
        // The family's origin is scaled and turned by `angle` about the drawing origin, like its
        // lines.
        const Pt o{(fam.OriginX * ca - fam.OriginY * sa) * scale, (fam.OriginX * sa + fam.OriginY * ca) * scale};
        // Each line k is slid k * shift along its direction; a negative spacing turns the slide
        // the other way.
        const double shift = fam.Shift * scale * (fam.Spacing < 0 ? -1 : 1);

        // Range of line numbers that cross the outlines.
        double hmin = INFINITY, hmax = -INFINITY;
        for (const auto &poly : outlines)
            for (const Pt &p : poly) {
                // h is the signed distance across the lines from the family origin; line k lies at
                // h = k * sp.
                const double h = dot(p - o, n);
                hmin = std::min(hmin, h);
                hmax = std::max(hmax, h);
            }
        if (!std::isfinite(hmin) || !std::isfinite(hmax))
            continue;
        // With hmin -2.5, hmax 7 and sp 2, k0 is -1 and k1 is 3: five lines, at h -2, 0, 2, 4 and
        // 6.
        const double k0 = std::ceil(hmin / sp), k1 = std::floor(hmax / sp);
        if (k1 < k0)
            continue;
        if (k1 - k0 + 1 > double(maxSegments)) {
            out.tooDense = true;
            continue;
        }
        // Only families that yield lines count towards the smallest spacing.
        minSpacing = minSpacing > 0 ? std::min(minSpacing, sp) : sp;
        const size_t lines = size_t(k1 - k0) + 1;
        std::vector<std::vector<double>> cuts(lines);

        // Each edge adds its crossing with every line it spans (half-open at the upper
        // end, so a vertex on a line counts once).
        for (const auto &poly : outlines) {
            const size_t m = poly.size();
            for (size_t i = 0; i < m; ++i) {
                const Pt p = poly[i], q = poly[(i + 1) % m];
                const double hp = dot(p - o, n), hq = dot(q - o, n);
                if (hp == hq)
                    continue;
                const double lo = std::min(hp, hq), hi = std::max(hp, hq);
                // The first line at or above the edge's low end, never below k0.
                const double ka = std::max(std::ceil(lo / sp), k0);
                if (!(ka <= k1))
                    continue;
                // Lines are counted in integers: far from the origin k + 1 rounds back to k.
                for (size_t li = size_t(ka - k0); li < lines; ++li) {
                    const double k = k0 + double(li);
                    const double hk = k * sp;
                    // hk equal to hi is left out and hk equal to lo kept, so a vertex shared by
                    // two edges is cut once.
                    if (!(hk < hi))
                        break;
                    if (hk < lo)
                        continue;
                    if (++crossings > 4 * maxSegments) {
                        out.tooDense = true;
                        return out;
                    }
                    const Pt x = p + (q - p) * ((hk - hp) / (hq - hp));
                    // t is measured from the line's slid base, so the dashes of neighbouring lines
                    // stagger by shift.
                    const double t = dot(x - o, d) - k * shift;
                    cuts[li].push_back(t);
                }
            }
        }

        double period = 0;
        for (double v : fam.Dashes)
            period += std::fabs(v) * scale;

        for (size_t li = 0; li < lines; ++li) {
            auto &ts = cuts[li];
            // One crossing or none leaves no span to fill.
            if (ts.size() < 2)
                continue;
            std::sort(ts.begin(), ts.end());
            const double k = k0 + double(li);
            const Pt base = o + d * (k * shift) + n * (k * sp);
            auto at = [&](double t) { const Pt p = base + d * t; return QPointF(p.x, p.y); };
            // Even-odd: after sorting, cuts 0 and 1 bound a span, cuts 2 and 3 the next; an odd
            // last cut is dropped.
            for (size_t j = 0; j + 1 < ts.size(); j += 2) {
                const double ta = ts[j], tb = ts[j + 1];
                if (!(tb > ta))
                    continue;
                if (fam.Dashes.isEmpty() || !(period > 0)) {
                    out.segments.emplace_back(at(ta), at(tb));
                    if (++emitted > maxSegments) {
                        out.tooDense = true;
                        return out;
                    }
                    continue;
                }
                // Periods are counted in integers too: a period lost in the rounding of a
                // far-off position would stand still.
                const double first = std::floor(ta / period);
                double last = -INFINITY;
                for (double walked = 0;; walked += 1) {
                    double pos = (first + walked) * period;
                    if (!(pos < tb))
                        break;
                    // A position that fails to grow has been lost to rounding, and the walk would
                    // never end.
                    if (!(pos > last) || ++periods > maxSegments) {
                        out.tooDense = true;
                        return out;
                    }
                    last = pos;
                    for (double dv : fam.Dashes) {
                        const double len = std::fabs(dv) * scale;
                        // A positive length draws a dash cut to the span, a negative one is a gap,
                        // and zero is a dot kept only inside [ta, tb].
                        if (dv > 0) {
                            const double s0 = std::max(pos, ta), s1 = std::min(pos + len, tb);
                            if (s1 > s0) {
                                out.segments.emplace_back(at(s0), at(s1));
                                ++emitted;
                            }
                        } else if (dv == 0 && pos >= ta && pos <= tb) {
                            out.dots.push_back(at(pos));
                            ++emitted;
                        }
                        pos += len;
                        if (pos >= tb)
                            break;
                    }
                    if (emitted > maxSegments) {
                        out.tooDense = true;
                        return out;
                    }
                }
            }
        }
    }
    // Stays 0 when no family produced lines.
    out.spacing = minSpacing;
    return out;
}

} // namespace vd
