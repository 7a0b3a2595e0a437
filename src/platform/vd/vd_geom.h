#pragma once
// Plain 2-D geometry of the drawing engine: points, boxes, affine matrices, bulge arcs,
// elliptic-arc extents, flattening and the primitive intersections. No Qt needed.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vd {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

struct Pt
{
    double x = 0.0;
    double y = 0.0;

    Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
    Pt operator-(Pt o) const { return {x - o.x, y - o.y}; }
    Pt operator*(double s) const { return {x * s, y * s}; }
    Pt operator/(double s) const { return {x / s, y / s}; }
    Pt operator-() const { return {-x, -y}; }
    bool operator==(const Pt &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Pt &o) const { return !(*this == o); }
    double length() const { return std::hypot(x, y); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

inline double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
inline double distance(Pt a, Pt b) { return (b - a).length(); }
// Direction from a to b in radians, in (-pi, pi].
inline double direction(Pt a, Pt b) { return std::atan2(b.y - a.y, b.x - a.x); }
inline Pt polar(Pt from, double angle, double dist) { return {from.x + dist * std::cos(angle), from.y + dist * std::sin(angle)}; }
inline Pt midpoint(Pt a, Pt b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
inline Pt perp(Pt v) { return {-v.y, v.x}; }
// Angle reduced into [0, 2*pi).
double normAngle(double a);

// Axis-aligned box; empty until a point is added.
struct Box
{
    double xmin = std::numeric_limits<double>::infinity();
    double ymin = std::numeric_limits<double>::infinity();
    double xmax = -std::numeric_limits<double>::infinity();
    double ymax = -std::numeric_limits<double>::infinity();

    static Box of(Pt a, Pt b);
    bool isEmpty() const { return !(xmin <= xmax && ymin <= ymax); }
    bool isFinite() const { return std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) && std::isfinite(ymax); }
    void add(Pt p);
    void add(const Box &b);
    double width() const { return isEmpty() ? 0.0 : xmax - xmin; }
    double height() const { return isEmpty() ? 0.0 : ymax - ymin; }
    Pt center() const { return {(xmin + xmax) / 2.0, (ymin + ymax) / 2.0}; }
    bool contains(Pt p) const { return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax; }
    bool contains(const Box &b) const { return !b.isEmpty() && b.xmin >= xmin && b.xmax <= xmax && b.ymin >= ymin && b.ymax <= ymax; }
    bool intersects(const Box &b) const { return !isEmpty() && !b.isEmpty() && b.xmin <= xmax && b.xmax >= xmin && b.ymin <= ymax && b.ymax >= ymin; }
    Box inflated(double d) const;
    bool operator==(const Box &o) const { return xmin == o.xmin && ymin == o.ymin && xmax == o.xmax && ymax == o.ymax; }
};

// 2-D affine matrix: x' = a x + c y + e, y' = b x + d y + f. This is the factory's
// "matrix" (kind 25): reset, scale, rotate, translate, applied to entities and sets.
struct Affine2D
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine2D identity() { return {}; }
    static Affine2D translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Affine2D scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine2D rotation(double radians);
    static Affine2D rotationAbout(Pt c, double radians);
    static Affine2D scalingAbout(Pt c, double sx, double sy);

    Pt map(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Pt mapVector(Pt v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    double det() const { return a * d - b * c; }
    // this * o: apply o first, then this.
    Affine2D operator*(const Affine2D &o) const;
    std::optional<Affine2D> inverted() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    // Angle the matrix turns the x axis by.
    double rotationAngle() const { return std::atan2(b, a); }

    // Factory-matrix style in-place operations (applied after what the matrix already does).
    void reset() { *this = identity(); }
    void scale(double sx, double sy) { *this = scaling(sx, sy) * *this; }
    void translate(double dx, double dy) { *this = translation(dx, dy) * *this; }
    void rotate(double radians) { *this = rotation(radians) * *this; }
    bool operator==(const Affine2D &o) const { return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f; }
};

// A circular arc: centre, radius, start angle and signed sweep (positive counter-clockwise).
struct ArcGeom
{
    Pt center;
    double radius = 0;
    double start = 0;
    double sweep = 0;
    Pt pointAt(double angle) const { return polar(center, angle, radius); }
    Pt startPoint() const { return pointAt(start); }
    Pt endPoint() const { return pointAt(start + sweep); }
    // Whether the direction `angle` from the centre lies on the arc.
    bool containsAngle(double angle) const;
};

// Bulge of a polyline segment: tan(sweep / 4), positive counter-clockwise.
double bulgeFromSweep(double sweep);
double sweepFromBulge(double bulge);
// The arc from p0 to p1 with the given bulge; nullopt when the bulge is 0 (a straight
// segment) or the points coincide.
std::optional<ArcGeom> arcFromBulge(Pt p0, Pt p1, double bulge);

// Box of the elliptic arc c + u cos t + v sin t, t from t0 over the signed sweep
// (|sweep| >= 2 pi is the whole ellipse). Covers circles, arcs and bulges under any affine map.
Box ellipticArcBox(Pt c, Pt u, Pt v, double t0, double sweep);
// Points of that arc, n segments.
std::vector<Pt> flattenEllipticArc(Pt c, Pt u, Pt v, double t0, double sweep, int n);
// Segment count for flattening an arc of radius r over sweep so the chord error stays small.
int arcSegments(double radius, double sweep, double tolerance);

double distanceToSegment(Pt p, Pt a, Pt b);
double distanceToArc(Pt p, const ArcGeom &arc);
bool pointInPolygon(Pt p, const std::vector<Pt> &poly);
bool segmentIntersectsBox(Pt a, Pt b, const Box &box);
// Whether a closed or open point chain touches the box (any segment or a contained vertex).
bool polylineIntersectsBox(const std::vector<Pt> &pts, const Box &box, bool closed);

// Intersections. `extA`/`extB` make the line (or the arc's full circle) endless.
std::vector<Pt> intersectLines(Pt a0, Pt a1, bool extA, Pt b0, Pt b1, bool extB);
std::vector<Pt> intersectLineArc(Pt a0, Pt a1, bool extLine, const ArcGeom &arc, bool fullCircle);
std::vector<Pt> intersectArcs(const ArcGeom &a, bool fullA, const ArcGeom &b, bool fullB);

} // namespace vd
