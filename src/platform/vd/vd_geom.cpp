/*
 * Plane geometry helpers for the drawing core: angle wrapping, bounding boxes, 2D affine
 * transforms, circular arcs given by a bulge, elliptic arc bounds and flattening, distances,
 * point-in-polygon, box clipping and line and arc intersections. The functions keep no state and
 * share only the Pt, Box, ArcGeom and Affine2D types. Angles are radians, and an arc is a start
 * angle with a signed sweep. Arc containment goes through normAngle, and the intersection routines
 * use ArcGeom::containsAngle to cut whole-circle solutions down to the arc.
 */
#include "platform/vd/vd_geom.h"

#include <algorithm>

namespace vd {

// Maps an angle into [0, 2π) and returns a non-finite angle unchanged. fmod keeps the sign of a,
// so -π/2 stays -π/2 and then becomes 3π/2.
double normAngle(double a)
{
    if (!std::isfinite(a))
        return a;
    double r = std::fmod(a, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    // A tiny negative remainder such as -1e-17 plus 2π rounds to exactly 2π, so it is folded to 0
    // to keep the range half-open.
    if (r >= kTwoPi)
        r = 0;
    return r;
}

Box Box::of(Pt a, Pt b)
{
    Box r;
    r.add(a);
    r.add(b);
    return r;
}

// A NaN coordinate leaves a bound unchanged, because std::min and std::max keep their first
// argument when a comparison with NaN is false.
void Box::add(Pt p)
{
    xmin = std::min(xmin, p.x);
    ymin = std::min(ymin, p.y);
    xmax = std::max(xmax, p.x);
    ymax = std::max(ymax, p.y);
}

// An empty box adds nothing, so its bounds cannot widen this one.
void Box::add(const Box &o)
{
    if (o.isEmpty())
        return;
    xmin = std::min(xmin, o.xmin);
    ymin = std::min(ymin, o.ymin);
    xmax = std::max(xmax, o.xmax);
    ymax = std::max(ymax, o.ymax);
}

Box Box::inflated(double dd) const
{
    if (isEmpty())
        return *this;
    return {xmin - dd, ymin - dd, xmax + dd, ymax + dd};
}

// A point (x, y) maps to (a x + c y + e, b x + d y + f), so these fields are the columns (cos,
// sin) and (-sin, cos).
Affine2D Affine2D::rotation(double r)
{
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// Read right to left: c is moved to the origin, the rotation is applied, and the result is moved
// back.
Affine2D Affine2D::rotationAbout(Pt c, double r)
{
    return translation(c.x, c.y) * rotation(r) * translation(-c.x, -c.y);
}

Affine2D Affine2D::scalingAbout(Pt c, double sx, double sy)
{
    return translation(c.x, c.y) * scaling(sx, sy) * translation(-c.x, -c.y);
}

// The product applies o first and then this transform, as the translation terms show.
Affine2D Affine2D::operator*(const Affine2D &o) const
{
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.e = a * o.e + c * o.f + e;
    r.f = b * o.e + d * o.f + f;
    return r;
}

// Returns nullopt when the determinant is zero or has overflowed. The translation part is minus
// the inverted linear part applied to (e, f).
std::optional<Affine2D> Affine2D::inverted() const
{
    const double dt = det();
    if (dt == 0 || !std::isfinite(dt))
        return std::nullopt;
    Affine2D r;
    r.a = d / dt;
    r.b = -b / dt;
    r.c = -c / dt;
    r.d = a / dt;
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

bool ArcGeom::containsAngle(double angle) const
{
    if (std::fabs(sweep) >= kTwoPi)
        return true;
    // Works from the low end of the arc so it always runs upward by len. For example, start 350°
    // with sweep -20° gives s = 330°, and 340° yields rel 10°, which is inside. The 2π − 1e-12
    // test also accepts angles a hair below s.
    const double s = sweep >= 0 ? start : start + sweep;
    const double len = std::fabs(sweep);
    const double rel = normAngle(angle - s);
    return rel <= len + 1e-12 || rel >= kTwoPi - 1e-12;
}

// A semicircle with sweep π has bulge tan(π/4) = 1, and sweepFromBulge turns 1 back into π.
double bulgeFromSweep(double sweep) { return std::tan(sweep / 4.0); }
double sweepFromBulge(double bulge) { return 4.0 * std::atan(bulge); }

std::optional<ArcGeom> arcFromBulge(Pt p0, Pt p1, double bulge)
{
    // A zero or non-finite bulge is a straight segment, and coincident endpoints have no chord, so
    // neither gives an arc.
    if (bulge == 0 || !std::isfinite(bulge))
        return std::nullopt;
    const Pt chord = p1 - p0;
    const double len = chord.length();
    if (len == 0)
        return std::nullopt;
    const double sweep = sweepFromBulge(bulge);
    // Distance from the chord midpoint to the centre, signed toward the left of the chord.
    const double r = len * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    // The sagitta is the arc's height over the chord, and off = r − sagitta is the distance from
    // the midpoint to the centre. For chord 2 and bulge 1, r = 1 and off = 0. For bulge 2, r =
    // 1.25 and off = -0.75, which puts the centre on the far side for arcs over a half turn.
    const double sagitta = std::fabs(bulge) * len / 2.0;
    const double off = r - sagitta;
    const Pt n = perp(chord) / len;
    const Pt mid = midpoint(p0, p1);
    const Pt centre = mid + n * (bulge > 0 ? off : -off);
    ArcGeom a;
    a.center = centre;
    a.radius = r;
    a.start = direction(centre, p0);
    a.sweep = sweep;
    return a;
}

Box ellipticArcBox(Pt c, Pt u, Pt v, double t0, double sweep)
{
    Box box;
    // A point at parameter t is c + u cos t + v sin t.
    auto at = [&](double t) { return c + u * std::cos(t) + v * std::sin(t); };
    // A sweep of at least 2π, or a NaN sweep, counts as whole. Then the endpoints are skipped and
    // all four extremes are added.
    const bool whole = !(std::fabs(sweep) < kTwoPi);
    if (!whole) {
        box.add(at(t0));
        box.add(at(t0 + sweep));
    }
    const double lo = sweep >= 0 ? t0 : t0 + sweep;
    const double len = std::fabs(sweep);
    auto consider = [&](double t) {
        if (whole || normAngle(t - lo) <= len)
            box.add(at(t));
    };
    // x'(t) = -ux sin t + vx cos t = 0, likewise for y.
    const double tx = std::atan2(v.x, u.x);
    // atan2 solves tan t = v/u, and adding π gives the opposite extreme on the same axis.
    const double ty = std::atan2(v.y, u.y);
    consider(tx);
    consider(tx + kPi);
    consider(ty);
    consider(ty + kPi);
    return box;
}

std::vector<Pt> flattenEllipticArc(Pt c, Pt u, Pt v, double t0, double sweep, int n)
{
    // Yields n + 1 points including both ends. A sweep of 2π or more, or NaN, becomes exactly one
    // turn.
    n = std::clamp(n, 1, 4096);
    if (!(std::fabs(sweep) < kTwoPi))
        sweep = sweep < 0 ? -kTwoPi : kTwoPi;
    std::vector<Pt> pts;
    pts.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + sweep * i / n;
        pts.push_back(c + u * std::cos(t) + v * std::sin(t));
    }
    return pts;
}

int arcSegments(double radius, double sweep, double tolerance)
{
    const double span = std::min(std::fabs(sweep), kTwoPi);
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(span))
        return 1;
    double step = kPi / 36; // 5 degrees at most
    if (tolerance > 0 && tolerance < radius) {
        // A chord spanning angle s sags r(1 − cos(s/2)), so this s keeps the sag at the tolerance.
        // For r = 10 and tolerance 0.01, s ≈ 0.0894 exceeds the 5° step of 0.0873, and a full
        // circle gives 72 segments.
        const double s = 2 * std::acos(1 - tolerance / radius);
        if (s > 0)
            step = std::min(step, s);
    }
    // The floor on the step caps the count at 1024. A bad radius or span returns 1.
    step = std::max(step, kTwoPi / 1024);
    return std::clamp(int(std::ceil(span / step)), 1, 1024);
}

double distanceToSegment(Pt p, Pt a, Pt b)
{
    const Pt ab = b - a;
    const double l2 = dot(ab, ab);
    if (l2 == 0)
        return distance(p, a);
    // Projects p onto ab and clamps the projection to the segment. A zero-length segment falls
    // back to the distance to a.
    const double t = std::clamp(dot(p - a, ab) / l2, 0.0, 1.0);
    return distance(p, a + ab * t);
}

double distanceToArc(Pt p, const ArcGeom &arc)
{
    const double ang = direction(arc.center, p);
    // Inside the arc's angular range the nearest point lies along the radius; outside it, the
    // nearer endpoint is taken.
    if (arc.containsAngle(ang))
        return std::fabs(distance(p, arc.center) - arc.radius);
    return std::min(distance(p, arc.startPoint()), distance(p, arc.endPoint()));
}

bool pointInPolygon(Pt p, const std::vector<Pt> &poly)
{
    bool inside = false;
    const size_t n = poly.size();
    if (n < 3)
        return false;
    // Even-odd ray casting toward +x. Starting j at n − 1 closes the polygon. The half-open y test
    // counts a vertex on the ray once and never divides by zero on a horizontal edge.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Pt &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

bool segmentIntersectsBox(Pt a, Pt b, const Box &box)
{
    if (box.isEmpty())
        return false;
    // Liang-Barsky clipping.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Parametrises a + t(b − a) against the left, right, bottom and top sides. Sides where p < 0
    // raise t0 on entry, and sides where p > 0 lower t1 on exit. A parallel side with q < 0 lies
    // wholly outside. Touching counts, and a zero-length segment reduces to a containment test.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.xmin, box.xmax - a.x, a.y - box.ymin, box.ymax - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            const double r = q[i] / p[i];
            if (p[i] < 0) {
                if (r > t1)
                    return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0)
                    return false;
                t1 = std::min(t1, r);
            }
        }
    }
    return t0 <= t1;
}

bool polylineIntersectsBox(const std::vector<Pt> &pts, const Box &box, bool closed)
{
    if (pts.empty())
        return false;
    if (pts.size() == 1)
        return box.contains(pts[0]);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        if (segmentIntersectsBox(pts[i], pts[i + 1], box))
            return true;
    if (closed && segmentIntersectsBox(pts.back(), pts.front(), box))
        return true;
    return false;
}

namespace {
// ext treats the line as infinite. Otherwise t must lie in [0, 1], with 1e-12 slack so that
// endpoints still count.
bool onSegmentParam(double t, bool ext) { return ext || (t >= -1e-12 && t <= 1 + 1e-12); }
} // namespace

std::vector<Pt> intersectLines(Pt a0, Pt a1, bool extA, Pt b0, Pt b1, bool extB)
{
    const Pt r = a1 - a0, s = b1 - b0;
    const double den = cross(r, s);
    // Parallel or collinear lines, including overlapping ones, give no point.
    if (den == 0 || !std::isfinite(den))
        return {};
    const Pt qp = b0 - a0;
    const double t = cross(qp, s) / den;
    const double u = cross(qp, r) / den;
    if (onSegmentParam(t, extA) && onSegmentParam(u, extB))
        return {a0 + r * t};
    return {};
}

std::vector<Pt> intersectLineArc(Pt a0, Pt a1, bool extLine, const ArcGeom &arc, bool fullCircle)
{
    const Pt d = a1 - a0;
    const Pt f = a0 - arc.center;
    const double A = dot(d, d);
    if (A == 0)
        return {};
    const double B = 2 * dot(f, d);
    // Substituting a0 + t d into |p − c|² = r² gives A t² + B t + C = 0.
    const double C = dot(f, f) - arc.radius * arc.radius;
    double disc = B * B - 4 * A * C;
    if (disc < 0) {
        // Tangent within rounding noise.
        if (disc > -1e-12 * B * B)
            disc = 0;
        else
            return {};
    }
    const double sq = std::sqrt(disc);
    std::vector<Pt> out;
    const double ts[2] = {(-B - sq) / (2 * A), (-B + sq) / (2 * A)};
    // A zero discriminant means tangency, so only one root is used to avoid a duplicate point.
    for (int i = 0; i < (sq == 0 ? 1 : 2); ++i) {
        const double t = ts[i];
        if (!onSegmentParam(t, extLine))
            continue;
        const Pt p = a0 + d * t;
        if (fullCircle || arc.containsAngle(direction(arc.center, p)))
            out.push_back(p);
    }
    return out;
}

std::vector<Pt> intersectArcs(const ArcGeom &a, bool fullA, const ArcGeom &b, bool fullB)
{
    const Pt dc = b.center - a.center;
    const double dd = dc.length();
    // Concentric centres give nothing, even for equal circles; so do circles too far apart or one
    // inside the other.
    if (dd == 0 || dd > a.radius + b.radius || dd < std::fabs(a.radius - b.radius))
        return {};
    // x is the distance from a's centre to the common chord and h is half that chord. For radii 5
    // and 5 with centres 8 apart, x = 4 and h = 3.
    const double x = (dd * dd + a.radius * a.radius - b.radius * b.radius) / (2 * dd);
    const double h2 = a.radius * a.radius - x * x;
    const double h = h2 > 0 ? std::sqrt(h2) : 0;
    const Pt ux = dc / dd;
    const Pt base = a.center + ux * x;
    std::vector<Pt> cand{base + perp(ux) * h};
    if (h > 0)
        cand.push_back(base - perp(ux) * h);
    std::vector<Pt> out;
    for (const Pt &p : cand) {
        if ((fullA || a.containsAngle(direction(a.center, p))) && (fullB || b.containsAngle(direction(b.center, p))))
            out.push_back(p);
    }
    return out;
}

} // namespace vd
