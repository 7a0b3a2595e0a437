/*
 * Implements the drawing entities: a shared Entity base holds the style fields, a cached bounding
 * box, the layer lookup and change reporting, and each kind (line, polyline, rect, circle, arc,
 * ellipse, text, dimension, image, insert) supplies its own geometry, transform, shape, copy and
 * comparison. shape() writes segments, exact arcs and filled areas into a ShapeGeom under an
 * affine map, and hit testing, box selection and entity intersection all work on that output.
 * Every setter calls touch(), which drops the cached box and kept shape when geometry changed and
 * reports the change to the owning document or block. clone() runs makeEmpty, then copyCommonTo,
 * then copyGeometryFrom. Factory functions create entities by kind or type name, and grip
 * functions expose editable points and move them.
 */
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_slabs.h"

#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vd {

namespace {

// Compares bit patterns rather than values, so 0.0 and -0.0 differ and a NaN equals itself if the
// bits match; the sameContent/sameGeometry checks rely on this exact test.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(Pt a, Pt b) { return same(a.x, b.x) && same(a.y, b.y); }

// Grows a box from the mapped points only, so for curved shapes the caller must pass points that
// really bound the curve.
Box boxOf(const Affine2D &m, std::initializer_list<Pt> pts)
{
    Box b;
    for (const Pt &p : pts)
        b.add(m.map(p));
    return b;
}

// Rotation plus uniform scale, possibly mirrored: circles stay circles.
bool isSimilarity(const Affine2D &m)
{
    // The tolerance is relative to the largest coefficient, with 1 used for an all-zero matrix.
    // Scaling (2,2) gives a == d and b == c == 0, which passes as a rotation. Scaling (-1,1) gives
    // a + d == 0 and b == c, which passes as a mirror. Scaling (2,3) fails both tests.
    const double s = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
    const double eps = 1e-12 * (s > 0 ? s : 1);
    const bool rot = std::fabs(m.a - m.d) <= eps && std::fabs(m.b + m.c) <= eps;
    const bool mir = std::fabs(m.a + m.d) <= eps && std::fabs(m.b - m.c) <= eps;
    return rot || mir;
}

// sqrt|det| is the exact scale only for similarities; for scaling (2,8) it gives 4, the geometric
// mean of the axis scales.
double uniformScale(const Affine2D &m) { return std::sqrt(std::fabs(m.det())); }

// Principal axes of the ellipse c + u cos t + v sin t: point(t) = c + A cos(s) + B sin(s)
// with s = t - t0 (or -(t - t0) when mirrored, so that B is the counter-clockwise normal).
struct Axes
{
    Pt major, minor;
    double t0 = 0;
    bool mirrored = false;
};
Axes principalAxes(Pt u, Pt v)
{
    Axes ax;
    // t0 is where d/dt |u cos t + v sin t|² vanishes, that is tan 2t = 2u·v / (|u|² − |v|²). For
    // u=(2,0), v=(0,1) this gives t0=0, with major u and minor v; for u=(1,0), v=(0,2),
    // atan2(0,−3)=π gives t0=π/2, with major (0,2).
    ax.t0 = 0.5 * std::atan2(2 * dot(u, v), dot(u, u) - dot(v, v));
    ax.major = u * std::cos(ax.t0) + v * std::sin(ax.t0);
    ax.minor = -u * std::sin(ax.t0) + v * std::cos(ax.t0);
    // With t0' = t0 + π/2, the new major equals the old minor and the new minor is the old major
    // negated, so point(t) = c + A cos(t−t0) + B sin(t−t0) still holds.
    if (ax.minor.length() > ax.major.length()) {
        // The maximum lies a quarter turn further.
        ax.t0 += kPi / 2;
        const Pt a = ax.major;
        ax.major = ax.minor;
        ax.minor = -a;
    }
    // A negative cross means the minor axis lies clockwise of the major one, i.e. the map reversed
    // orientation; callers then run the parameter backwards.
    ax.mirrored = cross(ax.major, ax.minor) < 0;
    return ax;
}

// A text box (lower-left, lower-right, upper-right, upper-left) in world coordinates.
std::vector<Pt> textCorners(const Document *doc, const QString &style, const QString &text, double height, Pt ins,
                            int hj, int vj, double rot)
{
    // Without a document, or when the style name is not found, text is measured in this default
    // font with no flags.
    QString font = QStringLiteral("Arial");
    int flags = 0;
    if (doc) {
        if (const TextStyle *st = doc->textStyles().find(style)) {
            font = st->fontName();
            flags = st->flags();
        }
    }
    const TextExtent ex = textMetrics().measure(font, flags, text);
    // Measured extents are multiplied by 1.25 × height, so a text of height 10 is measured at an
    // em of 12.5.
    const double em = 1.25 * height;
    const double w = ex.width * em, asc = ex.ascent * em, desc = ex.descent * em;
    // hj 2 ends the box at the insertion point and hj 6 centres it on that point; any other value
    // starts the box there. For a width of 40 these give x0 = −40, −20 and 0.
    const double x0 = hj == 2 ? -w : (hj == 6 ? -w / 2 : 0);
    // vj 8 puts the bottom of the descent on the insertion point; any other value puts the
    // baseline there, with the descent hanging below.
    const double y0 = vj == 8 ? 0 : -desc;
    const double y1 = y0 + desc + asc;
    // The rotation applies first, about the local origin, so the box turns about the insertion
    // point before it is moved there.
    const Affine2D m = Affine2D::translation(ins.x, ins.y) * Affine2D::rotation(rot);
    return {m.map({x0, y0}), m.map({x0 + w, y0}), m.map({x0 + w, y1}), m.map({x0, y1})};
}

// The area is always recorded for filling and picking; edges adds the closed outline as segments
// too.
void addClosedArea(ShapeGeom &out, const std::vector<Pt> &pts, bool edges)
{
    if (edges)
        out.addChain(pts, true);
    out.areas.push_back(pts);
}

// Circle, arc or ellipse arc under a map: exact arcs for similarities, else flattened.
void addEllipticOutline(ShapeGeom &out, const Affine2D &m, Pt c, Pt u, Pt v, double t0, double sweep, bool filled,
                        bool closeWithChord)
{
    // Written as a negation so that a NaN sweep also counts as a whole turn.
    const bool whole = !(std::fabs(sweep) < kTwoPi);
    const Pt mc = m.map(c), mu = m.mapVector(u), mv = m.mapVector(v);
    // A relative test that u and v have equal length and are perpendicular, i.e. the unmapped
    // curve is a circle.
    const bool circular = std::fabs(u.length() - v.length()) <= 1e-12 * std::max(u.length(), 1.0) && std::fabs(dot(u, v)) <= 1e-12 * std::max(dot(u, u), 1.0);
    std::vector<Pt> pts;
    // An exact arc survives only if the map keeps circles circles; any other map gets a flattened
    // chain instead.
    if (circular && isSimilarity(m)) {
        ArcGeom a;
        a.center = mc;
        a.radius = mu.length();
        // The mapped start is the angle of the mapped u plus t0. Under a mirror, seen from the
        // sign of the mapped u×v, the offset and the sweep both reverse so that the arc covers the
        // same points.
        const double ang = std::atan2(mu.y, mu.x);
        const bool mir = cross(mu, mv) < 0;
        a.start = ang + (mir ? -t0 : t0);
        a.sweep = whole ? kTwoPi : (mir ? -sweep : sweep);
        out.addArc(a);
        // The exact arc has no point list, so one is flattened only when a fill area or a closing
        // chord needs it.
        if (filled || closeWithChord)
            pts = flattenEllipticArc(mc, mu, mv, t0, whole ? kTwoPi : sweep, arcSegments(a.radius, sweep, a.radius * 1e-3));
    } else {
        // The segment count uses the longer mapped axis and a chord tolerance of a thousandth of
        // it.
        const double r = std::max(mu.length(), mv.length());
        pts = flattenEllipticArc(mc, mu, mv, t0, whole ? kTwoPi : sweep, arcSegments(r, whole ? kTwoPi : sweep, r * 1e-3));
        out.addChain(pts, false);
    }
    // Only partial arcs get a chord; a whole curve already ends where it starts.
    if (closeWithChord && !whole && !pts.empty())
        out.addSegment(pts.back(), pts.front());
    if (filled && !pts.empty())
        out.areas.push_back(pts);
}

// Equal start and end angles give a zero normalised difference, which is read as a full turn, so
// an arc with a0 == a1 draws a whole circle.
double arcSweep(double a0, double a1)
{
    const double s = normAngle(a1 - a0);
    return s == 0 ? kTwoPi : s;
}

} // namespace

// Zero or one point adds nothing. A closing segment is added only for three or more points,
// because for two points it would repeat the single segment.
void ShapeGeom::addChain(const std::vector<Pt> &pts, bool closed)
{
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        addSegment(pts[i], pts[i + 1]);
    if (closed && pts.size() > 2)
        addSegment(pts.back(), pts.front());
}

// ================= Entity =================

Entity::Entity(EntityKind kind) : m_kind(kind) {}
Entity::~Entity() = default;

QString Entity::handle() const
{
    // A handle of zero means no handle and yields an empty string; otherwise the handle is
    // upper-case hex, e.g. 255 gives "FF".
    return m_handle ? QString::number(m_handle, 16).toUpper() : QString();
}

// Geometry changes drop both the cached box and the kept shape. Style changes keep them but are
// still reported, so owners can redraw.
void Entity::touch(bool geometry)
{
    if (geometry)
        m_boxValid = m_shapeKept = false;
    // Only the recorded owner is told; a Free entity reports to nobody.
    if (m_owner == Owner::Document && m_doc)
        m_doc->entityTouched(this, geometry);
    else if (m_owner == Owner::Block && m_block)
        m_block->entityTouched(this, geometry);
}

void Entity::xpropsChanged() { touch(false); }

quint64 Entity::geometryGeneration() const
{
    // The box cache and the text corners compare this number, so they rebuild when the document's
    // tables change, or when text metrics change for an entity with no document.
    return m_doc ? m_doc->derivedGeneration() : textMetricsGeneration();
}

// The cached layer pointer is cleared, and the next layer() call looks the name up again.
void Entity::setLayerName(const QString &name)
{
    const QString old = m_layer;
    m_layer = name;
    m_layerCache = nullptr;
    // A block-owned entity still gets its layer ensured in the document, but only a document-owned
    // entity is moved between the document's layer lists.
    if (m_owner != Owner::Free && m_doc) {
        m_doc->ensureLayer(name);
        // The same name again (an undo restores every field) leaves the layer lists as they are.
        if (m_owner == Owner::Document && name != old)
            m_doc->entityLayerChanged(this, old);
    }
    touch(false);
}

Layer *Entity::layer() const
{
    if (!m_doc)
        return nullptr;
    const quint64 gen = m_doc->layers().generation();
    // The pointer is trusted only while the layer table's generation is unchanged, so any change
    // to the layers forces a new lookup by name.
    if (!m_layerCache || m_layerGen != gen) {
        m_layerCache = m_doc->layers().find(m_layer);
        m_layerGen = gen;
    }
    return m_layerCache;
}

void Entity::setLabel(const QString &v) { m_label = v; touch(false); }
void Entity::setUrl(const QString &v) { m_url = v; touch(false); }
void Entity::setToolTip(const QString &v) { m_toolTip = v; touch(false); }
void Entity::setPenColor(Color c) { m_penColor = c; touch(false); }
void Entity::setPenStyle(int id) { m_penStyle = id; touch(false); }
void Entity::setPenWidth(double w) { m_penWidth = w; touch(false); }
void Entity::setLineWeight(int w) { m_lineWeight = w; touch(false); }
void Entity::setFillMode(int mode) { m_fillMode = mode; touch(false); }
void Entity::setFillColor(Color c) { m_fillColor = c; touch(false); }
void Entity::setFillBkColor(Color c) { m_fillBkColor = c; touch(false); }
void Entity::setHatchBlock(const QString &p) { m_hatchBlock = p; touch(false); }
void Entity::setHatchScale(double s) { m_hatchScale = s; touch(false); }
void Entity::setHatchAngle(double a) { m_hatchAngle = a; touch(false); }

void Entity::setHighLight(int v)
{
    // Levels outside 0..2 are clamped. Only a move into or out of level 2 is reported: 0→1 stays
    // silent, while 1→2 and 2→0 call touch.
    v = std::clamp(v, 0, 2);
    const bool documentChange = (m_highLight == 2) != (v == 2);
    m_highLight = qint8(v);
    if (documentChange)
        touch(false);
}

Box Entity::bbox() const
{
    // Entities whose box does not depend on tables use generation 0, so for them only m_boxValid
    // decides whether to recompute.
    const quint64 gen = dependsOnTables() ? geometryGeneration() : 0;
    if (!m_boxValid || m_boxGen != gen) {
        m_box = boxUnder(Affine2D::identity(), 0);
        m_boxGen = gen;
        m_boxValid = true;
    }
    return m_box;
}

// All three edits go through the virtual transform, so each kind updates its own fields and hatch
// angle the same way as for a general map.
void Entity::move(Pt from, Pt to) { transform(Affine2D::translation(to.x - from.x, to.y - from.y)); }
void Entity::rotate(Pt centre, double radians) { transform(Affine2D::rotationAbout(centre, radians)); }
void Entity::scale(Pt centre, double sx, double sy) { transform(Affine2D::scalingAbout(centre, sx, sy)); }

void Entity::turnHatch(const Affine2D &m)
{
    // A zero or non-finite rotation leaves the hatch angle as it is.
    const double a = m.rotationAngle();
    if (a != 0 && std::isfinite(a))
        m_hatchAngle += a;
}

std::vector<EntityPtr> Entity::transformedCopies(const Affine2D &m) const
{
    // Default for kinds that stay the same kind under any map; circle and arc override this to
    // produce ellipses when the map is not a similarity.
    EntityPtr c = clone();
    c->transform(m);
    return {c};
}

// The handle, owner and kind are never copied. With all false, only the document, layer and pen
// fields pass, which is how exploded parts get their pen without fill, hatch, label, link or
// xprops.
void Entity::copyCommonTo(Entity &c, bool all) const
{
    c.m_doc = m_doc;
    c.m_layer = m_layer;
    c.m_penColor = m_penColor;
    c.m_penStyle = m_penStyle;
    c.m_penWidth = m_penWidth;
    c.m_lineWeight = m_lineWeight;
    if (!all)
        return;
    c.m_label = m_label;
    c.m_url = m_url;
    c.m_toolTip = m_toolTip;
    c.m_hatchBlock = m_hatchBlock;
    c.m_fillColor = m_fillColor;
    c.m_fillBkColor = m_fillBkColor;
    c.m_fillMode = m_fillMode;
    c.m_hatchScale = m_hatchScale;
    c.m_hatchAngle = m_hatchAngle;
    c.m_highLight = m_highLight;
    c.m_xprops = m_xprops;
}

EntityPtr Entity::clone() const
{
    // copyGeometryFrom static_casts to the receiver's own class, so makeEmpty must yield the same
    // kind as this entity.
    EntityPtr c = makeEmpty();
    copyCommonTo(*c, true);
    c->copyGeometryFrom(*this);
    return c;
}

EntityPtr Entity::cloneFor(Document *home) const
{
    EntityPtr c = clone();
    c->m_doc = home;
    return c;
}

void Entity::restoreFrom(const Entity &kept)
{
    // Restoring from another kind would let copyGeometryFrom misread the other object, so that
    // case, and restoring from itself, returns at once.
    if (&kept == this || kept.m_kind != m_kind)
        return;
    // Through the setter, which moves the entity between the document's layer lists.
    if (m_layer != kept.m_layer)
        setLayerName(kept.m_layer);
    // copyCommonTo overwrites m_doc and m_layer. The layer was set through its setter first, so
    // the layer lists already agree, and the document pointer is put back afterwards.
    const DocRef home = m_doc;
    kept.copyCommonTo(*this, true);
    m_doc = home;
    copyGeometryFrom(kept);
    // A single geometry touch at the end invalidates the caches and reports the full restore.
    touch(true);
}

// Invalidates the caches without reporting to the owner, unlike touch.
void Entity::update() { m_boxValid = m_shapeKept = false; }

bool Entity::hitTest(Pt p, double tol) const
{
    ShapeGeom g;
    // The Pick shape is used, so an insert is tested against its oriented block box rather than
    // its content.
    shape(Affine2D::identity(), ShapeMode::Pick, g, 0);
    for (const ShapePrim &pr : g.prims) {
        const double d = pr.isArc ? distanceToArc(p, pr.arc) : distanceToSegment(p, pr.p0, pr.p1);
        if (d <= tol)
            return true;
    }
    // Areas count only with the point strictly inside as pointInPolygon decides; tol does not
    // widen them.
    for (const auto &area : g.areas)
        if (pointInPolygon(p, area))
            return true;
    return false;
}

bool Entity::intersectsBox(const Box &box) const
{
    // Cheap rejections come first, using the cached bbox; a box that wholly contains the entity's
    // box is accepted without building the shape.
    if (box.isEmpty())
        return false;
    const Box own = bbox();
    if (own.isEmpty() || !own.intersects(box))
        return false;
    if (box.contains(own))
        return true;
    ShapeGeom g;
    shape(Affine2D::identity(), ShapeMode::Pick, g, 0);
    const Pt corners[4] = {{box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmax, box.ymax}, {box.xmin, box.ymax}};
    for (const ShapePrim &pr : g.prims) {
        if (!pr.isArc) {
            if (segmentIntersectsBox(pr.p0, pr.p1, box))
                return true;
            continue;
        }
        // An arc touches the box if an end lies inside or if it crosses one of the four box edges,
        // since an arc that enters the box without ending there must cross an edge.
        if (box.contains(pr.arc.startPoint()) || box.contains(pr.arc.endPoint()))
            return true;
        for (int i = 0; i < 4; ++i)
            if (!intersectLineArc(corners[i], corners[(i + 1) % 4], false, pr.arc, false).empty())
                return true;
    }
    // An area counts if its boundary crosses the box or if it encloses the box centre, which
    // covers a box lying wholly inside a filled area.
    for (const auto &area : g.areas) {
        if (polylineIntersectsBox(area, box, true) || pointInPolygon(box.center(), area))
            return true;
    }
    return false;
}

std::vector<Pt> Entity::intersectWith(const Entity &other, int extend) const
{
    ShapeGeom a, b;
    shape(Affine2D::identity(), ShapeMode::Content, a, 0);
    other.shape(Affine2D::identity(), ShapeMode::Content, b, 0);
    // Only lines and arcs can be made endless.
    const bool extA = (extend & 1) && (m_kind == EntityKind::Line || m_kind == EntityKind::Arc);
    const bool extB = (extend & 2) && (other.m_kind == EntityKind::Line || other.m_kind == EntityKind::Arc);
    std::vector<Pt> out;
    auto push = [&out](const std::vector<Pt> &pts) {
        for (const Pt &p : pts) {
            const bool dup = std::any_of(out.begin(), out.end(), [&](const Pt &q) {
                // Points closer than 1e-9 × max(1, |x|, |y|) count as one, so near (1000, 0)
                // points within 1e-6 merge. Each new point is checked against all kept points.
                return distance(p, q) <= 1e-9 * std::max({1.0, std::fabs(p.x), std::fabs(p.y)});
            });
            if (!dup)
                out.push_back(p);
        }
    };
    for (const ShapePrim &pa : a.prims) {
        for (const ShapePrim &pb : b.prims) {
            if (!pa.isArc && !pb.isArc)
                push(intersectLines(pa.p0, pa.p1, extA, pb.p0, pb.p1, extB));
            else if (!pa.isArc && pb.isArc)
                push(intersectLineArc(pa.p0, pa.p1, extA, pb.arc, extB));
            else if (pa.isArc && !pb.isArc)
                push(intersectLineArc(pb.p0, pb.p1, extB, pa.arc, extA));
            else
                push(intersectArcs(pa.arc, extA, pb.arc, extB));
        }
    }
    return out;
}

bool Entity::sameContent(const Entity &o, bool compareHandles) const
{
    if (m_kind != o.m_kind)
        return false;
    // Handles count only on request. The document and owner are never compared, and doubles use
    // the bitwise test.
    if (compareHandles && m_handle != o.m_handle)
        return false;
    return m_layer == o.m_layer && m_label == o.m_label && m_url == o.m_url && m_toolTip == o.m_toolTip
        && m_hatchBlock == o.m_hatchBlock && m_penColor == o.m_penColor && m_fillColor == o.m_fillColor
        && m_fillBkColor == o.m_fillBkColor && m_penStyle == o.m_penStyle && m_lineWeight == o.m_lineWeight
        && m_fillMode == o.m_fillMode && same(m_penWidth, o.m_penWidth) && same(m_hatchScale, o.m_hatchScale)
        && same(m_hatchAngle, o.m_hatchAngle) && m_highLight == o.m_highLight && m_xprops == o.m_xprops
        && sameGeometry(o);
}

// ================= Line =================

void LineEnt::setStartPoint(Pt p) { m_start = p; touch(true); }
void LineEnt::setEndPoint(Pt p) { m_end = p; touch(true); }
// The box of a segment is exactly the box of its two mapped endpoints under any affine map.
Box LineEnt::boxUnder(const Affine2D &m, int) const { return boxOf(m, {m_start, m_end}); }
void LineEnt::transform(const Affine2D &m)
{
    m_start = m.map(m_start);
    m_end = m.map(m_end);
    touch(true);
}
void LineEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const { out.addSegment(m.map(m_start), m.map(m_end)); }
void LineEnt::copyGeometryFrom(const Entity &o)
{
    // The caller must pass a LineEnt; clone and restoreFrom ensure this by matching kinds.
    const auto &l = static_cast<const LineEnt &>(o);
    m_start = l.m_start;
    m_end = l.m_end;
}
bool LineEnt::sameGeometry(const Entity &o) const
{
    const auto &l = static_cast<const LineEnt &>(o);
    return same(m_start, l.m_start) && same(m_end, l.m_end);
}

// ================= Polyline =================

bool Vertex::operator==(const Vertex &o) const { return same(x, o.x) && same(y, o.y) && same(bulge, o.bulge); }

// With rounding active, the shown path is rebuilt from m_v after every vertex edit, before the
// change is reported.
void PolylineEnt::verticesChanged()
{
    if (m_cornerCut > 0)
        m_shown = roundCorners(m_v, m_cornerCut);
    touch(true);
}

void PolylineEnt::setShownCornerCut(double cut)
{
    // NaN, infinite, zero and negative cuts all mean no rounding. An unchanged cut returns without
    // touching, and a zero cut frees the shown copy.
    cut = std::isfinite(cut) && cut > 0 ? cut : 0;
    if (cut == m_cornerCut)
        return;
    m_cornerCut = cut;
    if (cut == 0)
        m_shown = std::vector<Vertex>();
    verticesChanged();
}

namespace {
// Not kPi: the value curved wires have always been rounded with, so their arcs come out the same.
constexpr double CornerPi = 3.14159265358979;

// The turn from angle `from` to angle `to`, reduced into [0, 2 pi).
double TurnBetween(double from, double to)
{
    // fmod keeps the sign of its first argument, so the result lies in (−2π, 2π) and one addition
    // brings it into [0, 2π).
    double d = std::fmod(to - from, 2.0 * CornerPi);
    if (d < 0)
        d += 2.0 * CornerPi;
    return d;
}

// The point at distance d from p towards q, along the segment itself so that corners on
// axis-parallel segments keep exact coordinates.
Pt TowardsPoint(Pt p, Pt q, double d)
{
    const double length = distance(p, q);
    return length > 0 ? p + (q - p) * (d / length) : p;
}

// Signed bulge of the arc that replaces the corner at p between prev and next.
double CornerBulge(Pt prev, Pt p, Pt next)
{
    // a1 and a2 are the directions of the two legs seen from the corner.
    const double a1 = direction(p, prev);
    const double a2 = direction(p, next);
    const double delta = a1 - a2;
    // θ is folded into [0, π] as the angle between the legs.
    double theta = std::fabs(TurnBetween(a2, a1));
    if (theta > CornerPi)
        theta = CornerPi - (theta - CornerPi);
    // A straight run (θ = π) gives 0 and a right angle gives 0.5. A leg that doubles back, with θ
    // rounding to 0 at five decimals, also gives 0.
    const double magnitude = std::round(theta * 1e5) / 1e5 == 0 ? 0.0 : (CornerPi - theta) / CornerPi;
    // For a1 = π and a2 = π/2, delta = π/2 and the bulge is +0.5; swapping the legs gives −0.5.
    const bool positive = (delta >= 0 && delta < CornerPi) || delta <= -CornerPi;
    return positive ? magnitude : -magnitude;
}
} // namespace

std::vector<Vertex> roundCorners(const std::vector<Vertex> &p, double maximumCut)
{
    // Two or fewer vertices have no interior corner and come back unchanged. Input bulges are not
    // carried into the result.
    const size_t n = p.size();
    if (n <= 2)
        return p;
    // Each of the n−2 interior corners becomes two vertices and the ends stay, so 4 vertices give
    // 6. The first and last vertices are never rounded, even when they coincide.
    std::vector<Vertex> q(2 * n - 2);
    q.front() = {p.front().x, p.front().y, 0};
    q.back() = {p.back().x, p.back().y, 0};
    for (size_t i = 1; i + 1 < n; ++i) {
        const Pt prev = p[i - 1].pt(), corner = p[i].pt(), next = p[i + 1].pt();
        // A cut takes at most half of each adjacent leg, so neighbouring cuts cannot overlap. For
        // legs of 10 and 4 with maximumCut 3: u=3, v=2, d=2.
        const double u = std::min(maximumCut, distance(prev, corner) / 2.0);
        const double v = std::min(maximumCut, distance(corner, next) / 2.0);
        const double d = std::min(u, v);
        const Pt a = TowardsPoint(corner, prev, d);
        const Pt b = TowardsPoint(corner, next, d);
        // The arc runs from the point on the incoming leg to the point on the outgoing leg, so the
        // bulge sits on the first of the pair and the second starts a straight part.
        q[2 * i - 1] = {a.x, a.y, CornerBulge(prev, corner, next)};
        q[2 * i] = {b.x, b.y, 0};
    }
    return q;
}

// Throws DrawError OutOfRange instead of returning, so callers need no separate check before
// indexing.
void PolylineEnt::checkIndex(int i) const
{
    if (i < 0 || i >= vertexCount())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Vertex index %1 out of range (%2 vertices)").arg(i).arg(vertexCount()));
}
void PolylineEnt::setVertices(std::vector<Vertex> v)
{
    m_v = std::move(v);
    verticesChanged();
}
Vertex PolylineEnt::vertexAt(int i) const
{
    checkIndex(i);
    return m_v[size_t(i)];
}
void PolylineEnt::setVertexAt(int i, const Vertex &v)
{
    checkIndex(i);
    m_v[size_t(i)] = v;
    verticesChanged();
}
void PolylineEnt::appendVertex(const Vertex &v)
{
    m_v.push_back(v);
    verticesChanged();
}
void PolylineEnt::insertVertex(int i, const Vertex &v)
{
    // Unlike checkIndex, this accepts i equal to the count, which appends.
    if (i < 0 || i > vertexCount())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Vertex index %1 out of range").arg(i));
    m_v.insert(m_v.begin() + i, v);
    verticesChanged();
}
void PolylineEnt::removeVertex(int i)
{
    checkIndex(i);
    m_v.erase(m_v.begin() + i);
    verticesChanged();
}
double PolylineEnt::bulge(int i) const
{
    checkIndex(i);
    return m_v[size_t(i)].bulge;
}
void PolylineEnt::setBulge(int i, double b)
{
    checkIndex(i);
    m_v[size_t(i)].bulge = b;
    verticesChanged();
}

bool PolylineEnt::isClosedPath() const
{
    // Closed means at least three vertices with the first and last coordinates exactly equal; no
    // tolerance applies.
    return m_v.size() > 2 && m_v.front().x == m_v.back().x && m_v.front().y == m_v.back().y;
}

std::vector<Pt> PolylineEnt::flattened(double tolerance) const
{
    // Works on the shown path, so active corner rounding is flattened with its arcs.
    const std::vector<Vertex> &path = shownVertices();
    std::vector<Pt> pts;
    if (path.empty())
        return pts;
    pts.push_back(path[0].pt());
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Pt a = path[i].pt(), b = path[i + 1].pt();
        // Segments whose bulge yields no arc stay straight.
        if (auto arc = arcFromBulge(a, b, path[i].bulge)) {
            // A tolerance of zero or less falls back to a thousandth of the radius.
            const int n = arcSegments(arc->radius, arc->sweep, tolerance > 0 ? tolerance : arc->radius * 1e-3);
            for (int k = 1; k < n; ++k)
                pts.push_back(arc->pointAt(arc->start + arc->sweep * k / n));
        }
        // Interior arc points use k = 1..n−1, and the exact vertex is appended, so the vertices
        // survive flattening without rounding error.
        pts.push_back(b);
    }
    return pts;
}

Box PolylineEnt::boxUnder(const Affine2D &m, int) const
{
    Box box;
    // Works on the stored vertices, adding each mapped vertex and the mapped box of each bulge
    // arc, whose extremes may lie between vertices.
    for (size_t i = 0; i < m_v.size(); ++i) {
        box.add(m.map(m_v[i].pt()));
        if (i + 1 < m_v.size()) {
            if (auto arc = arcFromBulge(m_v[i].pt(), m_v[i + 1].pt(), m_v[i].bulge))
                box.add(ellipticArcBox(m.map(arc->center), m.mapVector({arc->radius, 0}), m.mapVector({0, arc->radius}),
                                       arc->start, arc->sweep));
        }
    }
    return box;
}

void PolylineEnt::transform(const Affine2D &m)
{
    // A mirroring map reverses the turning direction of each arc, so every bulge changes sign to
    // keep the curve the same.
    const bool mirror = m.det() < 0;
    for (Vertex &v : m_v) {
        const Pt p = m.map(v.pt());
        v.x = p.x;
        v.y = p.y;
        if (mirror)
            v.bulge = -v.bulge;
    }
    turnHatch(m);
    verticesChanged();
}

void PolylineEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    const std::vector<Vertex> &path = shownVertices();
    const bool sim = isSimilarity(m);
    const bool mirror = m.det() < 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Pt a = path[i].pt(), b = path[i + 1].pt();
        // A zero bulge, or a segment with coincident ends, stays straight.
        if (path[i].bulge == 0 || a == b) {
            out.addSegment(m.map(a), m.map(b));
        } else if (sim) {
            if (auto arc = arcFromBulge(m.map(a), m.map(b), mirror ? -path[i].bulge : path[i].bulge))
                out.addArc(*arc);
        } else if (auto arc = arcFromBulge(a, b, path[i].bulge)) {
            const int n = arcSegments(arc->radius, arc->sweep, arc->radius * 1e-3);
            std::vector<Pt> pts;
            for (int k = 0; k <= n; ++k)
                pts.push_back(m.map(arc->pointAt(arc->start + arc->sweep * k / n)));
            out.addChain(pts, false);
        }
    }
    // A single vertex gives a zero-length segment, so it can still be picked and measured.
    if (path.size() == 1)
        out.addSegment(m.map(path[0].pt()), m.map(path[0].pt()));
    // The fill area comes from the flattened shown path and is mapped point by point.
    if (isFilled() && path.size() > 2) {
        std::vector<Pt> pts = flattened();
        for (Pt &p : pts)
            p = m.map(p);
        out.areas.push_back(std::move(pts));
    }
}

std::vector<EntityPtr> PolylineEnt::explodeParts() const
{
    std::vector<EntityPtr> parts;
    // Pieces receive only the pen fields, not the polyline's fill or hatch; they are built from
    // the stored vertices, so corner rounding is not exploded.
    auto common = [this](Entity &e) { copyCommonTo(e, false); };
    for (size_t i = 0; i + 1 < m_v.size(); ++i) {
        const Pt a = m_v[i].pt(), b = m_v[i + 1].pt();
        if (auto arc = arcFromBulge(a, b, m_v[i].bulge)) {
            auto e = std::make_shared<ArcEnt>();
            common(*e);
            e->setCenterPoint(arc->center);
            e->setRadius(arc->radius);
            // Arcs run counter-clockwise from start to end.
            const double s = arc->sweep >= 0 ? arc->start : arc->start + arc->sweep;
            // A clockwise arc starting at 1 with sweep −0.5 becomes a counter-clockwise arc from
            // 0.5 to 1.0.
            e->setStartAngle(normAngle(s));
            e->setEndAngle(normAngle(s + std::fabs(arc->sweep)));
            parts.push_back(e);
        } else {
            auto e = std::make_shared<LineEnt>();
            common(*e);
            e->setStartPoint(a);
            e->setEndPoint(b);
            parts.push_back(e);
        }
    }
    return parts;
}

void PolylineEnt::copyGeometryFrom(const Entity &o)
{
    // The corner cut belongs to the receiver and is not copied; the shown path is rebuilt with the
    // receiver's own cut.
    m_v = static_cast<const PolylineEnt &>(o).m_v;
    if (m_cornerCut > 0)
        m_shown = roundCorners(m_v, m_cornerCut);
}
bool PolylineEnt::sameGeometry(const Entity &o) const { return m_v == static_cast<const PolylineEnt &>(o).m_v; }

// ================= Rect =================

void RectEnt::setInsertionPoint(Pt p) { m_ins = p; touch(true); }
void RectEnt::setWidth(double w) { m_w = w; touch(true); }
void RectEnt::setHeight(double h) { m_h = h; touch(true); }
void RectEnt::setRotation(double r) { m_rot = r; touch(true); }

std::vector<Pt> RectEnt::corners() const
{
    // The corners are the insertion point, then width along ex, then the opposite corner, then
    // height along ey; a negative width or height flips the side.
    const Pt ex{std::cos(m_rot), std::sin(m_rot)};
    const Pt ey = perp(ex);
    return {m_ins, m_ins + ex * m_w, m_ins + ex * m_w + ey * m_h, m_ins + ey * m_h};
}

Box RectEnt::boxUnder(const Affine2D &m, int) const
{
    Box b;
    for (const Pt &p : corners())
        b.add(m.map(p));
    return b;
}

void RectEnt::transform(const Affine2D &m)
{
    const Pt ex{std::cos(m_rot), std::sin(m_rot)};
    const Pt u = m.mapVector(ex), v = m.mapVector(perp(ex));
    const double ul = u.length();
    m_ins = m.map(m_ins);
    // A degenerate map that flattens the x-axis to zero moves only the insertion point and leaves
    // rotation and size alone.
    if (ul > 0) {
        m_rot = std::atan2(u.y, u.x);
        m_w *= ul;
        // Width scales by the length of the mapped x-axis; height scales by the part of the mapped
        // y-axis across the new x-axis, so shear along the width is dropped and a mirroring map
        // gives the opposite sign to a non-mirroring one.
        m_h *= cross(u / ul, v);
    }
    turnHatch(m);
    touch(true);
}

void RectEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    std::vector<Pt> pts = corners();
    for (Pt &p : pts)
        p = m.map(p);
    out.addChain(pts, true);
    if (isFilled())
        out.areas.push_back(std::move(pts));
}

void RectEnt::copyGeometryFrom(const Entity &o)
{
    const auto &r = static_cast<const RectEnt &>(o);
    m_ins = r.m_ins;
    m_w = r.m_w;
    m_h = r.m_h;
    m_rot = r.m_rot;
}
bool RectEnt::sameGeometry(const Entity &o) const
{
    const auto &r = static_cast<const RectEnt &>(o);
    return same(m_ins, r.m_ins) && same(m_w, r.m_w) && same(m_h, r.m_h) && same(m_rot, r.m_rot);
}

// ================= Circle =================

void CircleEnt::setCenterPoint(Pt p) { m_c = p; touch(true); }
void CircleEnt::setRadius(double r) { m_r = r; touch(true); }
Box CircleEnt::boxUnder(const Affine2D &m, int) const
{
    return ellipticArcBox(m.map(m_c), m.mapVector({m_r, 0}), m.mapVector({0, m_r}), 0, kTwoPi);
}
void CircleEnt::transform(const Affine2D &m)
{
    m_c = m.map(m_c);
    // The radius scales by sqrt|det|, so the result stays a circle even under unequal scales;
    // transformedCopies is the path that produces an ellipse.
    m_r *= uniformScale(m);
    turnHatch(m);
    touch(true);
}
std::vector<EntityPtr> CircleEnt::transformedCopies(const Affine2D &m) const
{
    // A similarity keeps a circle a circle, so the plain clone-and-transform path is enough.
    if (isSimilarity(m))
        return Entity::transformedCopies(m);
    // Unequal scales make an ellipse.
    auto e = std::make_shared<EllipseEnt>();
    copyCommonTo(*e, true);
    // The image of the circle is an ellipse whose axes are the principal axes of the mapped radius
    // vectors; start and end are left at their defaults.
    const Axes ax = principalAxes(m.mapVector({m_r, 0}), m.mapVector({0, m_r}));
    e->setCenterPoint(m.map(m_c));
    e->setMajorLength(ax.major.length());
    e->setMinorLength(ax.minor.length());
    e->setMajorAngle(std::atan2(ax.major.y, ax.major.x));
    return {e};
}
void CircleEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    addEllipticOutline(out, m, m_c, {m_r, 0}, {0, m_r}, 0, kTwoPi, isFilled(), false);
}
void CircleEnt::copyGeometryFrom(const Entity &o)
{
    const auto &c = static_cast<const CircleEnt &>(o);
    m_c = c.m_c;
    m_r = c.m_r;
}
bool CircleEnt::sameGeometry(const Entity &o) const
{
    const auto &c = static_cast<const CircleEnt &>(o);
    return same(m_c, c.m_c) && same(m_r, c.m_r);
}

// ================= Arc =================

void ArcEnt::setCenterPoint(Pt p) { m_c = p; touch(true); }
void ArcEnt::setRadius(double r) { m_r = r; touch(true); }
void ArcEnt::setStartAngle(double a) { m_a0 = a; touch(true); }
void ArcEnt::setEndAngle(double a) { m_a1 = a; touch(true); }
ArcGeom ArcEnt::geom() const { return {m_c, m_r, m_a0, arcSweep(m_a0, m_a1)}; }
Box ArcEnt::boxUnder(const Affine2D &m, int) const
{
    return ellipticArcBox(m.map(m_c), m.mapVector({m_r, 0}), m.mapVector({0, m_r}), m_a0, arcSweep(m_a0, m_a1));
}
void ArcEnt::transform(const Affine2D &m)
{
    const ArcGeom g = geom();
    // The end points are mapped before the centre is replaced, because they come from the old
    // geometry.
    Pt s = m.map(g.startPoint()), e = m.map(g.endPoint());
    m_c = m.map(m_c);
    m_r *= uniformScale(m);
    // A mirror makes the mapped arc run clockwise, so swapping the ends keeps a0 → a1
    // counter-clockwise over the same points.
    if (m.det() < 0)
        std::swap(s, e);
    m_a0 = normAngle(direction(m_c, s));
    m_a1 = normAngle(direction(m_c, e));
    turnHatch(m);
    touch(true);
}
std::vector<EntityPtr> ArcEnt::transformedCopies(const Affine2D &m) const
{
    if (isSimilarity(m))
        return Entity::transformedCopies(m);
    auto e = std::make_shared<EllipseEnt>();
    copyCommonTo(*e, true);
    const Axes ax = principalAxes(m.mapVector({m_r, 0}), m.mapVector({0, m_r}));
    // Parameter angles are measured from the new major axis, so each shifts by ax.t0; when
    // mirrored, the range runs backwards and the ends swap.
    double t0 = m_a0 - ax.t0, t1 = m_a1 - ax.t0;
    if (ax.mirrored) {
        t0 = -(m_a1 - ax.t0);
        t1 = -(m_a0 - ax.t0);
    }
    e->setCenterPoint(m.map(m_c));
    e->setMajorLength(ax.major.length());
    e->setMinorLength(ax.minor.length());
    e->setMajorAngle(std::atan2(ax.major.y, ax.major.x));
    e->setStartAngle(normAngle(t0));
    e->setEndAngle(normAngle(t1));
    return {e};
}
void ArcEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    addEllipticOutline(out, m, m_c, {m_r, 0}, {0, m_r}, m_a0, arcSweep(m_a0, m_a1), isFilled(), false);
}
void ArcEnt::copyGeometryFrom(const Entity &o)
{
    const auto &a = static_cast<const ArcEnt &>(o);
    m_c = a.m_c;
    m_r = a.m_r;
    m_a0 = a.m_a0;
    m_a1 = a.m_a1;
}
bool ArcEnt::sameGeometry(const Entity &o) const
{
    const auto &a = static_cast<const ArcEnt &>(o);
    return same(m_c, a.m_c) && same(m_r, a.m_r) && same(m_a0, a.m_a0) && same(m_a1, a.m_a1);
}

// ================= Ellipse =================

void EllipseEnt::setCenterPoint(Pt p) { m_c = p; touch(true); }
void EllipseEnt::setMajorLength(double v) { m_major = v; touch(true); }
void EllipseEnt::setMinorLength(double v) { m_minor = v; touch(true); }
void EllipseEnt::setMajorAngle(double a) { m_angle = a; touch(true); }
void EllipseEnt::setStartAngle(double a) { m_a0 = a; touch(true); }
void EllipseEnt::setEndAngle(double a) { m_a1 = a; touch(true); }
// A whole ellipse always sweeps a full turn, whatever its stored angles hold.
double EllipseEnt::sweep() const { return isWhole() ? kTwoPi : arcSweep(m_a0, m_a1); }

std::vector<Pt> EllipseEnt::toPolyline(int n) const
{
    const Pt u{m_major * std::cos(m_angle), m_major * std::sin(m_angle)};
    const Pt v{-m_minor * std::sin(m_angle), m_minor * std::cos(m_angle)};
    // At least one segment is used, and a whole ellipse starts at parameter 0.
    return flattenEllipticArc(m_c, u, v, isWhole() ? 0 : m_a0, sweep(), std::max(n, 1));
}

Box EllipseEnt::boxUnder(const Affine2D &m, int) const
{
    const Pt u{m_major * std::cos(m_angle), m_major * std::sin(m_angle)};
    const Pt v{-m_minor * std::sin(m_angle), m_minor * std::cos(m_angle)};
    return ellipticArcBox(m.map(m_c), m.mapVector(u), m.mapVector(v), isWhole() ? 0 : m_a0, sweep());
}

void EllipseEnt::transform(const Affine2D &m)
{
    const Pt u{m_major * std::cos(m_angle), m_major * std::sin(m_angle)};
    const Pt v{-m_minor * std::sin(m_angle), m_minor * std::cos(m_angle)};
    // Axes are recomputed from the mapped axis vectors, so shear or unequal scale yields the true
    // major and minor axes of the image.
    const Axes ax = principalAxes(m.mapVector(u), m.mapVector(v));
    m_c = m.map(m_c);
    m_major = ax.major.length();
    m_minor = ax.minor.length();
    m_angle = std::atan2(ax.major.y, ax.major.x);
    if (!isWhole()) {
        double t0 = m_a0 - ax.t0, t1 = m_a1 - ax.t0;
        if (ax.mirrored) {
            t0 = -(m_a1 - ax.t0);
            t1 = -(m_a0 - ax.t0);
        }
        m_a0 = normAngle(t0);
        m_a1 = normAngle(t1);
        // Equal angles would read as a full turn in arcSweep, so the end is nudged to keep the arc
        // partial.
        if (m_a0 == m_a1)
            m_a1 = normAngle(m_a1 + 1e-12);
    }
    turnHatch(m);
    touch(true);
}

void EllipseEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    const Pt u{m_major * std::cos(m_angle), m_major * std::sin(m_angle)};
    const Pt v{-m_minor * std::sin(m_angle), m_minor * std::cos(m_angle)};
    addEllipticOutline(out, m, m_c, u, v, isWhole() ? 0 : m_a0, sweep(), isFilled(), false);
}

void EllipseEnt::copyGeometryFrom(const Entity &o)
{
    const auto &e = static_cast<const EllipseEnt &>(o);
    m_c = e.m_c;
    m_major = e.m_major;
    m_minor = e.m_minor;
    m_angle = e.m_angle;
    m_a0 = e.m_a0;
    m_a1 = e.m_a1;
}
bool EllipseEnt::sameGeometry(const Entity &o) const
{
    const auto &e = static_cast<const EllipseEnt &>(o);
    return same(m_c, e.m_c) && same(m_major, e.m_major) && same(m_minor, e.m_minor) && same(m_angle, e.m_angle)
        && same(m_a0, e.m_a0) && same(m_a1, e.m_a1);
}

// ================= Text =================

void TextEnt::setInsertionPoint(Pt p) { m_ins = p; touch(true); }
void TextEnt::setTextString(const QString &s) { m_text = s; touch(true); }
void TextEnt::setHeight(double h) { m_height = h; touch(true); }
void TextEnt::setStyleName(const QString &n) { m_style = n; touch(true); }
void TextEnt::setHorJustify(int v) { m_hj = v; touch(true); }
void TextEnt::setVerJustify(int v) { m_vj = v; touch(true); }
void TextEnt::setRotation(double r) { m_rot = r; touch(true); }
void TextEnt::setFlag(int v) { m_flag = v; touch(false); }

const std::array<Pt, 4> &TextEnt::corners() const
{
    const quint64 gen = geometryGeneration();
    // The corners are cached, keyed both by the kept-shape flag, which touch(true) clears, and by
    // the table generation, which style or metric changes move.
    if (!shapeKept() || m_cornersGen != gen) {
        const std::vector<Pt> c = textCorners(document(), m_style, m_text, m_height, m_ins, m_hj, m_vj, m_rot);
        std::copy(c.begin(), c.end(), m_corners.begin());
        m_cornersGen = gen;
        setShapeKept();
    }
    return m_corners;
}

std::vector<Pt> TextEnt::boxCorners() const
{
    const std::array<Pt, 4> &c = corners();
    return {c.begin(), c.end()};
}

Box TextEnt::boxUnder(const Affine2D &m, int) const
{
    Box b;
    for (const Pt &p : corners())
        b.add(m.map(p));
    return b;
}

void TextEnt::transform(const Affine2D &m)
{
    const Pt ex{std::cos(m_rot), std::sin(m_rot)};
    const Pt u = m.mapVector(ex), v = m.mapVector(perp(ex));
    const double ul = u.length();
    m_ins = m.map(m_ins);
    if (ul > 0) {
        m_rot = std::atan2(u.y, u.x);
        // The height takes the absolute part of the mapped up-axis across the new baseline, so
        // text never gets a negative height and a mirror is not represented.
        m_height *= std::fabs(cross(u / ul, v));
    }
    touch(true);
}

void TextEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    std::vector<Pt> pts = boxCorners();
    for (Pt &p : pts)
        p = m.map(p);
    addClosedArea(out, pts, true);
}

void TextEnt::copyGeometryFrom(const Entity &o)
{
    const auto &t = static_cast<const TextEnt &>(o);
    m_ins = t.m_ins;
    m_text = t.m_text;
    m_height = t.m_height;
    m_style = t.m_style;
    m_hj = t.m_hj;
    m_vj = t.m_vj;
    m_rot = t.m_rot;
    m_flag = t.m_flag;
}
bool TextEnt::sameGeometry(const Entity &o) const
{
    const auto &t = static_cast<const TextEnt &>(o);
    return same(m_ins, t.m_ins) && m_text == t.m_text && same(m_height, t.m_height) && m_style == t.m_style
        && m_hj == t.m_hj && m_vj == t.m_vj && same(m_rot, t.m_rot) && m_flag == t.m_flag;
}

// ================= Dimension =================

void DimensionEnt::setDimType(int t) { m_type = t; touch(true); }
void DimensionEnt::setDefPoint1(Pt p) { m_p1 = p; touch(true); }
void DimensionEnt::setDefPoint2(Pt p) { m_p2 = p; touch(true); }
void DimensionEnt::setLinePosition(Pt p) { m_line = p; touch(true); }
void DimensionEnt::setRotation(double r) { m_rot = r; touch(true); }
void DimensionEnt::setDimText(const QString &s) { m_text = s; touch(true); }
void DimensionEnt::setStyleName(const QString &n) { m_style = n; touch(true); }

double DimensionEnt::dimLength() const
{
    // Type 1 measures the straight distance; any other type measures along m_rot. For p1=(0,0),
    // p2=(3,4), rot 0, this gives 5 and 3 respectively.
    if (m_type == 1)
        return distance(m_p1, m_p2);
    return std::fabs(dot(m_p2 - m_p1, Pt{std::cos(m_rot), std::sin(m_rot)}));
}

DimensionEnt::Parts DimensionEnt::parts() const
{
    // A local style named Standard, with its defaults, stands in when there is no document or the
    // named style is missing.
    const DimStyle fallback(QStringLiteral("Standard"));
    const DimStyle *st = nullptr;
    if (Document *d = document())
        st = d->dimStyles().find(m_style);
    if (!st)
        st = &fallback;

    // For type 1 the measuring direction follows p1→p2, falling back to +x when the points
    // coincide; other types use m_rot.
    Pt u{std::cos(m_rot), std::sin(m_rot)};
    if (m_type == 1) {
        const Pt d = m_p2 - m_p1;
        const double l = d.length();
        u = l > 0 ? d / l : Pt{1, 0};
    }
    Parts p;
    // Each foot projects a defining point onto the dimension line through m_line along u.
    p.foot1 = m_line + u * dot(m_p1 - m_line, u);
    p.foot2 = m_line + u * dot(m_p2 - m_line, u);
    auto ext = [st](Pt from, Pt foot, Pt &a, Pt &b) {
        const Pt d = foot - from;
        const double l = d.length();
        if (l > 0) {
            const Pt dir = d / l;
            // Extension lines start extOffset from the defining point, but never past the foot,
            // and run extOvershoot beyond it; a zero-length extension collapses to the defining
            // point.
            a = from + dir * std::min(st->extOffset(), l);
            b = foot + dir * st->extOvershoot();
        } else {
            a = b = from;
        }
    };
    ext(m_p1, p.foot1, p.ext1a, p.ext1b);
    ext(m_p2, p.foot2, p.ext2a, p.ext2b);
    Pt w = p.foot2 - p.foot1;
    const double wl = w.length();
    w = wl > 0 ? w / wl : u;
    const double s = st->arrowSize();
    // Arrow tips sit on the feet, and each head is arrowSize long and arrowSize/3 wide, pointing
    // outwards from the dimension line.
    const Pt n = perp(w) * (s / 6);
    p.arrow1[0] = p.foot1;
    p.arrow1[1] = p.foot1 + w * s + n;
    p.arrow1[2] = p.foot1 + w * s - n;
    p.arrow2[0] = p.foot2;
    p.arrow2[1] = p.foot2 - w * s + n;
    p.arrow2[2] = p.foot2 - w * s - n;
    // The text reads from the bottom of the sheet, or from its right on a line near upright:
    // one leaning up to 15 degrees past upright (a wall drawn up by hand) keeps its text
    // rising rather than turned to read from the left, whichever way the line was drawn.
    constexpr double lean = kPi / 12;
    // Angles are kept in (−75°, 105°]: 100° stays, 180° becomes 0°, and −90° becomes 90°.
    double ang = std::atan2(w.y, w.x);
    if (ang > kPi / 2 + lean + 1e-12)
        ang -= kPi;
    else if (ang <= -kPi / 2 + lean + 1e-12)
        ang += kPi;
    p.textAngle = ang;
    p.textHeight = st->textHeight();
    p.textStyle = st->textStyleName();
    // An empty text shows the measured length with two decimals, so 5 becomes "5.00".
    p.text = m_text.isEmpty() ? QString::number(dimLength(), 'f', 2) : m_text;
    // The text point is lifted off the line's midpoint by textGap, perpendicular to the reading
    // direction.
    p.textPoint = midpoint(p.foot1, p.foot2) + perp(Pt{std::cos(ang), std::sin(ang)}) * st->textGap();
    return p;
}

Box DimensionEnt::boxUnder(const Affine2D &m, int) const
{
    const Parts p = parts();
    Box b = boxOf(m, {p.foot1, p.foot2, p.ext1a, p.ext1b, p.ext2a, p.ext2b, p.arrow1[1], p.arrow1[2], p.arrow2[1], p.arrow2[2]});
    // hj 6 with vj 8 centres the text box on the text point with its bottom on that point,
    // matching shape and the exploded text.
    for (const Pt &c : textCorners(document(), p.textStyle, p.text, p.textHeight, p.textPoint, 6, 8, p.textAngle))
        b.add(m.map(c));
    return b;
}

void DimensionEnt::transform(const Affine2D &m)
{
    const Pt u = m.mapVector({std::cos(m_rot), std::sin(m_rot)});
    m_p1 = m.map(m_p1);
    m_p2 = m.map(m_p2);
    m_line = m.map(m_line);
    // A map that collapses the rotation direction keeps the old rotation.
    if (u.length() > 0)
        m_rot = std::atan2(u.y, u.x);
    touch(true);
}

void DimensionEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    const Parts p = parts();
    out.addSegment(m.map(p.foot1), m.map(p.foot2));
    out.addSegment(m.map(p.ext1a), m.map(p.ext1b));
    out.addSegment(m.map(p.ext2a), m.map(p.ext2b));
    // Arrow heads are filled triangles with no outline, and the text is represented only by its
    // box area.
    out.areas.push_back({m.map(p.arrow1[0]), m.map(p.arrow1[1]), m.map(p.arrow1[2])});
    out.areas.push_back({m.map(p.arrow2[0]), m.map(p.arrow2[1]), m.map(p.arrow2[2])});
    std::vector<Pt> tc = textCorners(document(), p.textStyle, p.text, p.textHeight, p.textPoint, 6, 8, p.textAngle);
    for (Pt &c : tc)
        c = m.map(c);
    out.areas.push_back(std::move(tc));
}

std::vector<EntityPtr> DimensionEnt::explodeParts() const
{
    const Parts p = parts();
    std::vector<EntityPtr> out;
    auto common = [this](Entity &e) { copyCommonTo(e, false); };
    auto line = [&](Pt a, Pt b) {
        auto l = std::make_shared<LineEnt>();
        common(*l);
        l->setStartPoint(a);
        l->setEndPoint(b);
        out.push_back(l);
    };
    line(p.foot1, p.foot2);
    line(p.ext1a, p.ext1b);
    line(p.ext2a, p.ext2b);
    for (const Pt *arrow : {p.arrow1, p.arrow2}) {
        auto pl = std::make_shared<PolylineEnt>();
        common(*pl);
        // Each arrow becomes a closed four-vertex polyline, filled in the pen colour so it looks
        // as it did in the dimension.
        pl->setVertices({{arrow[0].x, arrow[0].y, 0}, {arrow[1].x, arrow[1].y, 0}, {arrow[2].x, arrow[2].y, 0}, {arrow[0].x, arrow[0].y, 0}});
        pl->setFillMode(1);
        pl->setFillColor(penColor());
        out.push_back(pl);
    }
    auto t = std::make_shared<TextEnt>();
    common(*t);
    t->setInsertionPoint(p.textPoint);
    t->setTextString(p.text);
    t->setHeight(p.textHeight);
    t->setStyleName(p.textStyle);
    t->setHorJustify(6);
    t->setVerJustify(8);
    t->setRotation(p.textAngle);
    out.push_back(t);
    return out;
}

void DimensionEnt::copyGeometryFrom(const Entity &o)
{
    const auto &d = static_cast<const DimensionEnt &>(o);
    m_type = d.m_type;
    m_p1 = d.m_p1;
    m_p2 = d.m_p2;
    m_line = d.m_line;
    m_rot = d.m_rot;
    m_text = d.m_text;
    m_style = d.m_style;
}
bool DimensionEnt::sameGeometry(const Entity &o) const
{
    const auto &d = static_cast<const DimensionEnt &>(o);
    return m_type == d.m_type && same(m_p1, d.m_p1) && same(m_p2, d.m_p2) && same(m_line, d.m_line)
        && same(m_rot, d.m_rot) && m_text == d.m_text && m_style == d.m_style;
}

// ================= Image =================

void ImageEnt::setImageFileName(const QString &name)
{
    // Only the key: a name from a file (or an undo step) must never make us read that path.
    m_image = name;
    touch(false);
}
void ImageEnt::setDisplay(int v) { m_display = v; touch(false); }

void ImageEnt::shape(const Affine2D &m, ShapeMode, ShapeGeom &out, int) const
{
    // Unlike a rectangle, the image always yields both an outline and an area, whatever its fill
    // mode.
    std::vector<Pt> pts = corners();
    for (Pt &p : pts)
        p = m.map(p);
    addClosedArea(out, pts, true);
}

void ImageEnt::copyGeometryFrom(const Entity &o)
{
    // Reuses the rectangle copy for position and size, then adds the image key and display mode.
    RectEnt::copyGeometryFrom(o);
    const auto &i = static_cast<const ImageEnt &>(o);
    m_image = i.m_image;
    m_display = i.m_display;
}
bool ImageEnt::sameGeometry(const Entity &o) const
{
    const auto &i = static_cast<const ImageEnt &>(o);
    return RectEnt::sameGeometry(o) && m_image == i.m_image && m_display == i.m_display;
}

// ================= Insert =================

void InsertEnt::setBlockName(const QString &n) { m_blockName = n; touch(true); }
void InsertEnt::setInsertionPoint(Pt p) { m_ins = p; touch(true); }
void InsertEnt::setXScale(double s) { m_sx = s; touch(true); }
void InsertEnt::setYScale(double s) { m_sy = s; touch(true); }
void InsertEnt::setRotation(double r) { m_rot = r; touch(true); }

Block *InsertEnt::blockRef() const
{
    Document *d = document();
    // Looked up by name on every call, so renaming or removing a block breaks the link and makes
    // the insert empty.
    return d ? d->blocks().find(m_blockName) : nullptr;
}

Affine2D InsertEnt::matrix() const { return matrix(blockRef()); }

Affine2D InsertEnt::matrix(const Block *b) const
{
    Pt base;
    if (b)
        base = b->basePoint();
    // Applied right to left: the base point moves to the origin, then scaling, rotation and
    // translation follow. With base (5,5), insertion (100,0), scale 2 and no turn, the block point
    // (6,5) lands at (102,0).
    return Affine2D::translation(m_ins.x, m_ins.y) * Affine2D::rotation(m_rot) * Affine2D::scaling(m_sx, m_sy)
        * Affine2D::translation(-base.x, -base.y);
}

std::vector<Pt> InsertEnt::orientedBox() const
{
    Block *b = blockRef();
    if (!b)
        return {};
    // Uses the block's own cached box, so the oriented box is the block box carried by the
    // insert's matrix.
    const Box bb = b->bbox();
    if (bb.isEmpty())
        return {};
    const Affine2D m = matrix(b);
    return {m.map({bb.xmin, bb.ymin}), m.map({bb.xmax, bb.ymin}), m.map({bb.xmax, bb.ymax}), m.map({bb.xmin, bb.ymax})};
}

Box InsertEnt::boxUnder(const Affine2D &m, int depth) const
{
    Block *b = blockRef();
    // Missing blocks and nesting at or beyond kMaxBlockDepth contribute an empty box.
    if (!b || depth >= kMaxBlockDepth)
        return {};
    const Affine2D full = m * matrix(b);
    const Box bb = b->bbox(); // cached per block, so nesting costs no more than once
    if (bb.isEmpty())
        return {};
    // Axis-aligned maps carry the block's box exactly; a turned top-level insert is measured
    // through its block's content, deeper ones through the block's box (bounded work even
    // for blocks that insert each other many times over).
    if ((full.b == 0 && full.c == 0) || (full.a == 0 && full.d == 0) || depth > 0)
        return boxOf(full, {{bb.xmin, bb.ymin}, {bb.xmax, bb.ymin}, {bb.xmax, bb.ymax}, {bb.xmin, bb.ymax}});
    return b->boxUnder(full, depth + 1);
}

void InsertEnt::transform(const Affine2D &m)
{
    const Pt ex{std::cos(m_rot), std::sin(m_rot)};
    const Pt u = m.mapVector(ex), v = m.mapVector(perp(ex));
    const double ul = u.length();
    m_ins = m.map(m_ins);
    if (ul > 0) {
        m_rot = std::atan2(u.y, u.x);
        m_sx *= ul;
        m_sy *= cross(u / ul, v);
    }
    touch(true);
}

void InsertEnt::shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth) const
{
    // Picking uses only the oriented block box, which keeps picks cheap and stops any recursion
    // into block content.
    if (mode == ShapeMode::Pick) {
        std::vector<Pt> pts = orientedBox();
        if (pts.empty())
            return;
        for (Pt &p : pts)
            p = m.map(p);
        addClosedArea(out, pts, true);
        return;
    }
    Block *b = blockRef();
    // Recursion stops at the depth limit or once the shared primitive count passes kMaxShapePrims.
    if (!b || depth >= kMaxBlockDepth || out.prims.size() > kMaxShapePrims)
        return;
    const Affine2D full = m * matrix(b);
    for (const EntityPtr &e : b->entities()) {
        // The limit is checked between entities, so the last entity drawn may push the count
        // somewhat past it.
        if (out.prims.size() > kMaxShapePrims)
            break;
        e->shape(full, mode, out, depth + 1);
    }
}

std::vector<EntityPtr> InsertEnt::explodeParts() const
{
    std::vector<EntityPtr> out;
    Block *b = blockRef();
    if (!b)
        return out;
    const Affine2D m = matrix(b);
    for (const EntityPtr &e : b->entities()) {
        // transformedCopies lets each kind handle the map, so circles and arcs under unequal
        // scales come out as ellipses; nested inserts become transformed inserts, one level deep.
        for (EntityPtr &c : e->transformedCopies(m))
            out.push_back(std::move(c));
    }
    return out;
}

void InsertEnt::copyGeometryFrom(const Entity &o)
{
    const auto &i = static_cast<const InsertEnt &>(o);
    m_blockName = i.m_blockName;
    m_ins = i.m_ins;
    m_sx = i.m_sx;
    m_sy = i.m_sy;
    m_rot = i.m_rot;
}
bool InsertEnt::sameGeometry(const Entity &o) const
{
    const auto &i = static_cast<const InsertEnt &>(o);
    return m_blockName == i.m_blockName && same(m_ins, i.m_ins) && same(m_sx, i.m_sx) && same(m_sy, i.m_sy)
        && same(m_rot, i.m_rot);
}

// ================= factory =================

namespace {
template <class Make>
EntityPtr makeOfKind(EntityKind kind, const Make &make)
{
    // Each case calls the template call operator of make for one concrete class.
    switch (kind) {
    case EntityKind::Polyline: return make.template operator()<PolylineEnt>();
    case EntityKind::Line: return make.template operator()<LineEnt>();
    case EntityKind::Arc: return make.template operator()<ArcEnt>();
    case EntityKind::Circle: return make.template operator()<CircleEnt>();
    case EntityKind::Text: return make.template operator()<TextEnt>();
    case EntityKind::Ellipse: return make.template operator()<EllipseEnt>();
    case EntityKind::Image: return make.template operator()<ImageEnt>();
    case EntityKind::Rect: return make.template operator()<RectEnt>();
    case EntityKind::Dimension: return make.template operator()<DimensionEnt>();
    case EntityKind::Insert: return make.template operator()<InsertEnt>();
    }
    // Reached only for a value outside the listed kinds.
    throw DrawError(DrawError::InvalidCall, QStringLiteral("Unknown entity kind %1").arg(int(kind)));
}
} // namespace

EntityPtr createEntity(EntityKind kind, Document *home)
{
    EntityPtr e = makeOfKind(kind, []<class T>() { return std::make_shared<T>(); });
    // With a home document, the entity gets it and takes the document's current settings; the
    // owner is not set here.
    if (home) {
        e->m_doc = home;
        home->applyCurrentSettings(*e);
    }
    return e;
}

EntityPtr createEntityInSlabs(EntityKind kind)
{
    // Creates the entity through the slab allocator, with no document and default settings.
    return makeOfKind(kind, []<class T>() { return std::allocate_shared<T>(slabs::Allocator<T>()); });
}

EntityPtr createEntityByTypeName(const QString &typeName, Document *home)
{
    EntityKind k;
    // An unknown type name yields nullptr rather than an error.
    if (!kindFromTypeName(typeName, &k))
        return nullptr;
    return createEntity(k, home);
}

} // namespace vd

// ================= grips =================

namespace vd {

int Entity::gripAt(Pt p, double tol) const
{
    const std::vector<Pt> g = gripPoints();
    for (size_t i = 0; i < g.size(); ++i) {
        // Grip 2 of a dimension, its text point, is never picked.
        if (m_kind == EntityKind::Dimension && i == 2)
            continue;
        // A grip matches inside a square of half-width tol; the first match in grip order wins,
        // and −1 means none.
        if (std::fabs(g[i].x - p.x) <= tol && std::fabs(g[i].y - p.y) <= tol)
            return int(i);
    }
    return -1;
}

std::vector<Pt> LineEnt::gripPoints() const { return {m_start, m_end}; }
bool LineEnt::moveGrip(int i, double dx, double dy)
{
    if (i < 0 || i > 1)
        return false;
    if (i == 0)
        setStartPoint(m_start + Pt{dx, dy});
    else
        setEndPoint(m_end + Pt{dx, dy});
    return true;
}

std::vector<Pt> PolylineEnt::gripPoints() const
{
    std::vector<Pt> g;
    g.reserve(m_v.size());
    for (const Vertex &v : m_v)
        g.push_back(v.pt());
    return g;
}
bool PolylineEnt::moveGrip(int i, double dx, double dy)
{
    if (i < 0 || i >= vertexCount())
        return false;
    m_v[size_t(i)].x += dx;
    m_v[size_t(i)].y += dy;
    verticesChanged();
    return true;
}

std::vector<Pt> RectEnt::gripPoints() const
{
    const std::vector<Pt> c = corners();
    // Grip 0 is the insertion corner and grip 1 the opposite one; grips 2 and 3 are the width end
    // and the height end.
    return {c[0], c[2], c[1], c[3]};
}
bool RectEnt::moveGrip(int i, double dx, double dy)
{
    if (i < 0 || i > 3)
        return false;
    // Local axes of the rectangle; the corner opposite the grip stays.
    const Pt ex{std::cos(m_rot), std::sin(m_rot)};
    const Pt ey = perp(ex);
    const double du = dot({dx, dy}, ex), dv = dot({dx, dy}, ey);
    switch (i) {
    // The drag is split into local du/dv. Each case moves its own corner and keeps the opposite
    // one: case 2 keeps the height corner, and case 3 keeps the width corner.
    case 0: m_ins = m_ins + ex * du + ey * dv; m_w -= du; m_h -= dv; break;
    case 1: m_w += du; m_h += dv; break;
    case 2: m_ins = m_ins + ey * dv; m_w += du; m_h -= dv; break;
    case 3: m_ins = m_ins + ex * du; m_w -= du; m_h += dv; break;
    }
    touch(true);
    return true;
}

std::vector<Pt> CircleEnt::gripPoints() const
{
    return {m_c, m_c + Pt{m_r, 0}, m_c + Pt{0, m_r}, m_c - Pt{m_r, 0}, m_c - Pt{0, m_r}};
}
bool CircleEnt::moveGrip(int i, double dx, double dy)
{
    const std::vector<Pt> g = gripPoints();
    if (i < 0 || i >= int(g.size()))
        return false;
    // The centre grip moves the circle. A rim grip sets the radius to the distance from the centre
    // to the dragged grip, so dragging (c+5,0) by (1,0) makes r=6.
    if (i == 0)
        setCenterPoint(m_c + Pt{dx, dy});
    else
        setRadius(distance(m_c, g[size_t(i)] + Pt{dx, dy}));
    return true;
}

std::vector<Pt> ArcEnt::gripPoints() const
{
    const ArcGeom a = geom();
    return {m_c, a.startPoint(), a.endPoint()};
}
bool ArcEnt::moveGrip(int i, double dx, double dy)
{
    const std::vector<Pt> g = gripPoints();
    if (i < 0 || i > 2)
        return false;
    if (i == 0) {
        setCenterPoint(m_c + Pt{dx, dy});
        return true;
    }
    const Pt p = g[size_t(i)] + Pt{dx, dy};
    // The radius and the dragged end's angle follow the dragged point; the other end keeps its
    // angle at the new radius, and a single touch reports both changes.
    m_r = distance(m_c, p);
    (i == 1 ? m_a0 : m_a1) = normAngle(direction(m_c, p));
    touch(true);
    return true;
}

std::vector<Pt> EllipseEnt::gripPoints() const
{
    const Pt u{std::cos(m_angle), std::sin(m_angle)};
    const Pt v = perp(u);
    return {m_c, m_c + u * m_major, m_c - u * m_major, m_c + v * m_minor, m_c - v * m_minor};
}
bool EllipseEnt::moveGrip(int i, double dx, double dy)
{
    if (i < 0 || i > 4)
        return false;
    if (i == 0) {
        setCenterPoint(m_c + Pt{dx, dy});
        return true;
    }
    // Axis ends change the axis length only; when the minor axis outgrows the major one
    // the axes trade places and MajorAngle turns a quarter.
    const Pt u{std::cos(m_angle), std::sin(m_angle)};
    const Pt p = gripPoints()[size_t(i)] + Pt{dx, dy};
    // Only the drag component along the grip's own axis counts; the other axis and the angle stay.
    if (i <= 2)
        m_major = std::fabs(dot(p - m_c, u));
    else
        m_minor = std::fabs(dot(p - m_c, perp(u)));
    // Parameter angles shift back a quarter turn so that a partial ellipse keeps the same points
    // after the axes swap.
    if (m_minor > m_major) {
        std::swap(m_major, m_minor);
        m_angle = normAngle(m_angle + kPi / 2);
        if (!isWhole()) {
            m_a0 = normAngle(m_a0 - kPi / 2);
            m_a1 = normAngle(m_a1 - kPi / 2);
        }
    }
    touch(true);
    return true;
}

std::vector<Pt> TextEnt::gripPoints() const { return {m_ins}; }
bool TextEnt::moveGrip(int i, double dx, double dy)
{
    if (i != 0)
        return false;
    setInsertionPoint(m_ins + Pt{dx, dy});
    return true;
}

std::vector<Pt> DimensionEnt::gripPoints() const
{
    const Parts p = parts();
    // The grips are both defining points, the text point (which gripAt skips), and the second
    // foot.
    return {m_p1, m_p2, p.textPoint, p.foot2};
}
bool DimensionEnt::moveGrip(int i, double dx, double dy)
{
    switch (i) {
    case 0: setDefPoint1(m_p1 + Pt{dx, dy}); return true;
    case 1: setDefPoint2(m_p2 + Pt{dx, dy}); return true;
    case 2: return true; // the text grip moves nothing
    case 3: {
        // DefPoint2 slides along the measuring direction.
        Pt u{std::cos(m_rot), std::sin(m_rot)};
        if (m_type == 1) {
            const Pt d = m_p2 - m_p1;
            if (d.length() > 0)
                u = d / d.length();
        }
        // Only the component along the measuring direction is applied: with rot 0, a drag of (3,4)
        // moves p2 by (3,0).
        setDefPoint2(m_p2 + u * dot({dx, dy}, u));
        return true;
    }
    }
    return false;
}

std::vector<Pt> InsertEnt::gripPoints() const { return {m_ins}; }
bool InsertEnt::moveGrip(int i, double dx, double dy)
{
    if (i != 0)
        return false;
    setInsertionPoint(m_ins + Pt{dx, dy});
    return true;
}

} // namespace vd
