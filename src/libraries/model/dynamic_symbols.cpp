/*
 * Sizes dynamic symbol blocks. BuildCursorSymbolBlock explodes the source block into the scratch
 * drawing, starts a new block holding a frame keyed 0, and passes each exploded entity through
 * ApplyDynamicSizeToEntity before adding its copy. That function reads the URL's rule groups in
 * order and hands each one to the ApplyTo function for the entity's kind. A positional rule asks
 * ComputeDynamicConstraintValue how far the entity must move to meet a value of a reference entity
 * already in the new block, found by key. Negative references rotate or reshape without a lookup.
 * The frame and negative-key entities are dropped before the result is cloned out.
 */
#include "libraries/model/dynamic_symbols.h"

#include "libraries/model/symbol_records.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace {

const QString Comma = QStringLiteral(",");
// Type names as GetBlockEntityTypeByKey returns them; ComputeDynamicConstraintValue treats only
// KindPolyline differently, and the others just name the entity's own kind.
const QString KindRect = QStringLiteral("VDRECT");
const QString KindPolyline = QStringLiteral("VDPOLYLINE");
const QString KindLine = QStringLiteral("VDLINE");
const QString KindCircle = QStringLiteral("VDCIRCLE");
const QString KindEllipse = QStringLiteral("VDELLIPSE");
const QString KindArc = QStringLiteral("VDARC");
const QString KindText = QStringLiteral("VDTEXT");

// The key is URL field 1 read as a number, and lookups compare it exactly with a whole-number key,
// so a key written with a fraction is never found.
double KeyOf(const vd::Entity &e) { return GETVALUEFROMSTRINGBYPOSITION(e.url(), 1, Comma); }

std::array<double, 4> BoxValues(const vd::Box &b)
{
    // An empty box gives zeros, so every selector on such an entity measures 0.
    if (b.isEmpty())
        return {0, 0, 0, 0};
    return {b.xmin, b.ymin, b.xmax, b.ymax};
}

// The four numbers of reference data; a polyline gives the extents of its vertices.
std::array<double, 4> FourNumbers(const DynamicGeometry &g)
{
    // Non-polyline data pass through unchanged, so a line reference gives its start and end
    // coordinates, which need not be ordered like a box's.
    if (!g.IsPolyline)
        return g.Values;
    vd::Box b;
    for (const vd::Vertex &v : g.Vertices)
        b.add(v.pt());
    return BoxValues(b);
}

// Coordinate of vertex n (from 1); 0 for a vertex that is not there.
double VertexCoordinate(const std::vector<vd::Vertex> &v, long n, bool useY)
{
    if (n < 1 || n > long(v.size()))
        return 0;
    const vd::Vertex &p = v[size_t(n - 1)];
    return useY ? p.y : p.x;
}

// The value the selectors 1 to 8 pick from four numbers; 7 and 8 take the fraction c of
// the way and use it up.
double PickFromFour(const std::array<double, 4> &d, long b, double &c)
{
    switch (b) {
    case 1:
    case 2:
    case 3:
    case 4: return d[size_t(b - 1)];
    case 5: return (d[0] + d[2]) / 2.0;
    case 6: return (d[1] + d[3]) / 2.0;
    // Example: d = {0, 0, 10, 4} and c = 0.25 give 0 + 0.25 × 10 = 2.5; c is zeroed so the
    // caller's final + c does not add 0.25 again.
    case 7: {
        const double v = d[0] + c * (d[2] - d[0]);
        c = 0;
        return v;
    }
    case 8: {
        const double v = d[1] + c * (d[3] - d[1]);
        c = 0;
        return v;
    }
    default: return 0;
    }
}

bool IsEven(long v) { return v % 2 == 0; }

// One rule group of the URL: Code chooses what changes, Reference is the key of the entity to
// measure against (negative values choose an operation that needs none), Selector is the
// reference's value or, under negative references, a rotation, bulge or vertex number, and Offset
// is the distance or fraction added.
struct RuleGroup
{
    long Code = 0;
    long Reference = 0;
    double Selector = 0;
    double Offset = 0;
};

// A rule that yields no finite number changes nothing.
bool Usable(double d) { return std::isfinite(d); }
bool Usable(vd::Pt p) { return p.isFinite(); }

void ApplyToRect(vd::RectEnt &rect, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    const long n = g.Code;
    // Own values are the rectangle's box. Example: box {2, 1, 6, 3}, frame {0, 0, 10, 5}, code 1,
    // selector 1, offset 0.5 give d = 0 − 2 + 0.5 = −1.5, so the insertion point moves 1.5 towards
    // lower X.
    if (g.Reference >= 0) {
        if (!ref)
            return;
        DynamicGeometry own;
        own.Values = BoxValues(rect.bbox());
        const double d = ComputeDynamicConstraintValue(KindRect, own, n, refKind, *ref, RoundToLong32(g.Selector), g.Offset);
        if (!Usable(d))
            return;
        const vd::Pt p = rect.insertionPoint();
        // Codes 1 and 5 move along X and codes 2 and 6 along Y, measuring a side or the middle;
        // codes 3 and 4 grow the width or height by d after measuring xmax or ymax. Other codes
        // change nothing.
        switch (n) {
        case 1:
        case 5:
            if (Usable(p.x + d))
                rect.setInsertionPoint({p.x + d, p.y});
            break;
        case 2:
        case 6:
            if (Usable(p.y + d))
                rect.setInsertionPoint({p.x, p.y + d});
            break;
        case 3:
            if (Usable(rect.width() + d))
                rect.setWidth(rect.width() + d);
            break;
        case 4:
            if (Usable(rect.height() + d))
                rect.setHeight(rect.height() + d);
            break;
        default: break;
        }
        return;
    }
    const vd::Box b = rect.bbox();
    // Rotations need a non-empty box and a finite Selector. Reference -2 turns about the box
    // centre; -1 turns about the corner chosen by codes 1 to 4, taken counter-clockwise from
    // (xmin, ymin).
    if (b.isEmpty() || !std::isfinite(g.Selector))
        return;
    if (g.Reference == -2) {
        rect.rotate(b.center(), g.Selector);
    } else if (g.Reference == -1) {
        switch (n) {
        case 1: rect.rotate({b.xmin, b.ymin}, g.Selector); break;
        case 2: rect.rotate({b.xmax, b.ymin}, g.Selector); break;
        case 3: rect.rotate({b.xmax, b.ymax}, g.Selector); break;
        case 4: rect.rotate({b.xmin, b.ymax}, g.Selector); break;
        default: break;
        }
    }
}

void ApplyToPolyline(vd::PolylineEnt &poly, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    const long n = g.Code;
    const long count = poly.vertexCount();
    if (g.Reference >= 0) {
        if (!ref)
            return;
        double v = g.Offset;
        // An offset of magnitude 100000 or more moves every vertex, and what remains is the
        // offset: −100002.5 means all vertices with an offset of −2.5.
        const bool all = std::fabs(v) >= 100000;
        if (all)
            v = std::copysign(std::fabs(v) - 100000, v);
        const long t = RoundToLong32(g.Selector);
        DynamicGeometry own;
        own.IsPolyline = true;
        own.Vertices = poly.vertices();
        const double d = ComputeDynamicConstraintValue(KindPolyline, own, n, refKind, *ref, t, v);
        if (!Usable(d))
            return;
        // The same axis rule ComputeDynamicConstraintValue uses, so d goes onto the coordinate it
        // was measured on.
        const bool useY = refKind == KindPolyline ? n < 0 : IsEven(t);
        std::vector<vd::Vertex> vs = poly.vertices();
        const long which = std::labs(n);
        // With all, each vertex gets the d measured at vertex |n|, so the shape is kept and vertex
        // |n| lands on the target. Otherwise only vertex |n| moves, and an out-of-range |n| moves
        // none.
        for (long i = 1; i <= count; ++i) {
            if (!all && i != which)
                continue;
            vd::Vertex &p = vs[size_t(i - 1)];
            double &coordinate = useY ? p.y : p.x;
            // vs is a copy, so returning here leaves the polyline untouched even after earlier
            // vertices were shifted.
            if (!Usable(coordinate + d))
                return;
            coordinate += d;
        }
        poly.setVertices(std::move(vs));
        return;
    }
    if (!std::isfinite(g.Selector))
        return;
    // Reference -1 rotates about vertex n and -2 about the box centre; -3 sets vertex n's bulge to
    // Selector; -4 moves vertex n the fraction Offset toward vertex Selector, so (0, 0) toward
    // (10, 4) with 0.5 gives (5, 2). Out-of-range vertex numbers do nothing.
    switch (g.Reference) {
    case -1:
        if (n >= 1 && n <= count)
            poly.rotate(poly.vertexAt(int(n - 1)).pt(), g.Selector);
        break;
    case -2: {
        const vd::Box b = poly.bbox();
        if (!b.isEmpty())
            poly.rotate(b.center(), g.Selector);
        break;
    }
    case -3:
        if (n >= 1 && n <= count)
            poly.setBulge(int(n - 1), g.Selector);
        break;
    case -4: {
        const long other = RoundToLong32(g.Selector);
        if (n >= 1 && n <= count && other >= 1 && other <= count && std::isfinite(g.Offset)) {
            vd::Vertex p = poly.vertexAt(int(n - 1));
            const vd::Vertex q = poly.vertexAt(int(other - 1));
            p.x += g.Offset * (q.x - p.x);
            p.y += g.Offset * (q.y - p.y);
            if (Usable(p.pt()))
                poly.setVertexAt(int(n - 1), p);
        }
        break;
    }
    default: break;
    }
}

void ApplyToLine(vd::LineEnt &line, const RuleGroup &g, long t, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    const long n = g.Code;
    vd::Pt s = line.startPoint();
    vd::Pt e = line.endPoint();
    if (g.Reference >= 0) {
        if (!ref)
            return;
        // The original run and rise, kept so that codes 5 and 6 shift both ends and the line keeps
        // its direction and length.
        const double dx = e.x - s.x;
        const double dy = e.y - s.y;
        DynamicGeometry own;
        own.Values = {s.x, s.y, e.x, e.y};
        const double d = ComputeDynamicConstraintValue(KindLine, own, n, refKind, *ref, t, g.Offset);
        if (!Usable(d))
            return;
        // Codes 9 and 10 measure and move the end point like 3 and 4, with
        // ApplyDynamicSizeToEntity supplying the intersection point as the reference. Codes
        // outside 1 to 6, 9 and 10 change nothing.
        switch (n) {
        case 1: s.x += d; break;
        case 2: s.y += d; break;
        case 3:
        case 9: e.x += d; break;
        case 4:
        case 10: e.y += d; break;
        case 5:
            s.x += d;
            e.x = s.x + dx;
            break;
        case 6:
            s.y += d;
            e.y = s.y + dy;
            break;
        default: return;
        }
        if (!Usable(s) || !Usable(e))
            return;
        line.setStartPoint(s);
        line.setEndPoint(e);
        return;
    }
    if (!std::isfinite(g.Selector))
        return;
    // Reference -2 rotates about the box centre; -1 rotates about the start (code 1) or the end
    // (code 2).
    if (g.Reference == -2) {
        line.rotate(line.bbox().center(), g.Selector);
    } else if (g.Reference == -1) {
        if (n == 1)
            line.rotate(s, g.Selector);
        else if (n == 2)
            line.rotate(e, g.Selector);
    }
}

// The shift of a centre or insertion point for the codes that move one: true along Y.
std::optional<double> CentreShift(const vd::Entity &entity, const QString &kind, const RuleGroup &g, const QString &refKind,
                                  const std::optional<DynamicGeometry> &ref)
{
    // Negative references give no shift, so arcs and texts ignore rotation rules.
    if (g.Reference < 0 || !ref)
        return std::nullopt;
    DynamicGeometry own;
    own.Values = BoxValues(entity.bbox());
    const double d = ComputeDynamicConstraintValue(kind, own, g.Code, refKind, *ref, RoundToLong32(g.Selector), g.Offset);
    if (!Usable(d))
        return std::nullopt;
    return d;
}

// Codes 1, 3 and 5 move a centre along X, 2, 4 and 6 along Y; none for other codes.
std::optional<vd::Pt> MovedCentre(vd::Pt c, long code, double d)
{
    // The box moves with the centre, so with CentreShift's measure code 1 aligns the box's xmin,
    // code 3 its xmax and code 5 its middle with the target.
    vd::Pt moved;
    if (code == 1 || code == 3 || code == 5)
        moved = {c.x + d, c.y};
    else if (code == 2 || code == 4 || code == 6)
        moved = {c.x, c.y + d};
    else
        return std::nullopt;
    return Usable(moved) ? std::optional<vd::Pt>(moved) : std::nullopt;
}

void ApplyToCircle(vd::CircleEnt &circle, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    if (g.Reference < 0 || !ref)
        return;
    const std::array<double, 4> r = FourNumbers(*ref);
    if (g.Code == 7 || g.Code == 8) {
        // Example: a reference spanning X from 0 to 10 with offset 2 gives radius 5 + 1 = 6, a
        // diameter of 12, which is the span plus the offset; a negative result is clamped to 0.
        const double span = g.Code == 7 ? r[2] - r[0] : r[3] - r[1];
        const double radius = span / 2.0 + g.Offset / 2.0;
        if (std::isfinite(radius))
            circle.setRadius(std::max(0.0, radius));
        return;
    }
    const std::optional<double> d = CentreShift(circle, KindCircle, g, refKind, ref);
    if (!d)
        return;
    if (const std::optional<vd::Pt> c = MovedCentre(circle.centerPoint(), g.Code, *d))
        circle.setCenterPoint(*c);
}

void ApplyToEllipse(vd::EllipseEnt &ellipse, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref,
                    double &halfX, double &halfY)
{
    // Code 9 applies the half-lengths stored by earlier codes 7 and 8 of the same URL, so it must
    // come after them. A half still at 0 keeps the current major or minor length. Code 9 runs
    // whatever the reference is.
    if (g.Code == 9) {
        const double hx = halfX == 0 ? ellipse.majorLength() : halfX;
        const double hy = halfY == 0 ? ellipse.minorLength() : halfY;
        if (!std::isfinite(hx) || !std::isfinite(hy))
            return;
        // The longer half becomes the major axis, along X at angle 0, otherwise along Y at 90
        // degrees; equal halves take the second branch.
        if (hx > hy) {
            ellipse.setMajorLength(hx);
            ellipse.setMinorLength(hy);
            ellipse.setMajorAngle(0);
        } else {
            ellipse.setMajorLength(hy);
            ellipse.setMinorLength(hx);
            ellipse.setMajorAngle(DegreesToRadians(90));
        }
        return;
    }
    if (g.Reference < 0 || !ref)
        return;
    const std::array<double, 4> r = FourNumbers(*ref);
    if (g.Code == 7) {
        // Only stored here; the ellipse changes when code 9 runs.
        halfX = std::max(0.0, (r[2] - r[0]) / 2.0 + g.Offset / 2.0);
        return;
    }
    if (g.Code == 8) {
        halfY = std::max(0.0, (r[3] - r[1]) / 2.0 + g.Offset / 2.0);
        return;
    }
    const std::optional<double> d = CentreShift(ellipse, KindEllipse, g, refKind, ref);
    if (!d)
        return;
    if (const std::optional<vd::Pt> c = MovedCentre(ellipse.centerPoint(), g.Code, *d))
        ellipse.setCenterPoint(*c);
}

void ApplyToArc(vd::ArcEnt &arc, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    const std::optional<double> d = CentreShift(arc, KindArc, g, refKind, ref);
    if (!d)
        return;
    if (const std::optional<vd::Pt> c = MovedCentre(arc.centerPoint(), g.Code, *d))
        arc.setCenterPoint(*c);
}

void ApplyToText(vd::TextEnt &text, const RuleGroup &g, const QString &refKind, const std::optional<DynamicGeometry> &ref)
{
    const std::optional<double> d = CentreShift(text, KindText, g, refKind, ref);
    if (!d)
        return;
    const vd::Pt p = text.insertionPoint();
    // Parity decides here, unlike in MovedCentre: every odd code moves X and every even code moves
    // Y, so codes 7 and 8 also move a text.
    const vd::Pt moved = g.Code % 2 != 0 ? vd::Pt{p.x + *d, p.y} : vd::Pt{p.x, p.y + *d};
    if (Usable(moved))
        text.setInsertionPoint(moved);
}

// A detached copy of the source block in a document of its own, with the blocks it needs.
void HoldSourceBlock(vd::Document &holder, const vd::Block &source)
{
    // When the source has no drawing, or the copy fails, only the block's base point and its own
    // entities are cloned, under the same name.
    if (source.document() && vd::copyBlockTo(holder, *source.document(), source.name(), true))
        return;
    vd::Block *b = holder.blocks().add(source.name());
    b->setBasePoint(source.basePoint());
    for (const vd::EntityPtr &e : source.entities())
        b->add(e->cloneFor(&holder));
}

} // namespace

// Example: a rectangle with box {2, 1, 6, 3}, a = 1 (xmin 2), a reference box {0, 0, 10, 5}, b = 3
// (xmax 10) and c = 1 give 10 − 2 + 1 = 9.
double ComputeDynamicConstraintValue(const QString &entityKind, const DynamicGeometry &entityData, long a,
                                     const QString &referenceKind, const DynamicGeometry &referenceData, long b, double c)
{
    const bool entityPoly = entityKind == KindPolyline;
    const bool referencePoly = referenceKind == KindPolyline;
    // The axis matters only when a polyline is involved: between two polylines the sign of a
    // chooses Y, with a polyline entity the parity of b decides, and with a polyline reference the
    // parity of a decides.
    bool useY = false;
    if (entityPoly && referencePoly)
        useY = a < 0;
    else if (entityPoly)
        useY = IsEven(b);
    else if (referencePoly)
        useY = IsEven(a);
    a = std::labs(a);

    double own = 0;
    if (entityPoly) {
        own = VertexCoordinate(entityData.Vertices, a, useY);
    } else {
        const std::array<double, 4> &d = entityData.Values;
        // Codes 7 to 10 measure like 1 to 4, so a line's codes 9 and 10 read its end X and Y; any
        // other code measures 0.
        switch (a) {
        case 1:
        case 7: own = d[0]; break;
        case 2:
        case 8: own = d[1]; break;
        case 3:
        case 9: own = d[2]; break;
        case 4:
        case 10: own = d[3]; break;
        case 5: own = (d[0] + d[2]) / 2.0; break;
        case 6: own = (d[1] + d[3]) / 2.0; break;
        default: own = 0; break;
        }
    }

    double reference = 0;
    // A polyline reference: b up to 1000 is a vertex number, 1001 to 1008 are selectors 1 to 8 on
    // its extents (1003 picks xmax), and a higher b leaves the reference at 0.
    if (!referencePoly) {
        reference = PickFromFour(referenceData.Values, b, c);
    } else if (b <= 1000) {
        reference = VertexCoordinate(referenceData.Vertices, b, useY);
    } else if (b <= 1008) {
        reference = PickFromFour(FourNumbers(referenceData), b - 1000, c);
    }
    return reference - own + c;
}

std::optional<DynamicGeometry> DynamicGeometryOf(const vd::Entity &e)
{
    DynamicGeometry g;
    switch (e.kind()) {
    case vd::EntityKind::Rect:
    case vd::EntityKind::Circle:
    case vd::EntityKind::Ellipse:
    case vd::EntityKind::Arc:
    case vd::EntityKind::Text: g.Values = BoxValues(e.bbox()); return g;
    case vd::EntityKind::Line: {
        const auto &l = static_cast<const vd::LineEnt &>(e);
        g.Values = {l.startPoint().x, l.startPoint().y, l.endPoint().x, l.endPoint().y};
        return g;
    }
    case vd::EntityKind::Polyline:
        g.IsPolyline = true;
        g.Vertices = static_cast<const vd::PolylineEnt &>(e).vertices();
        return g;
    default: return std::nullopt;
    }
}

namespace {
vd::EntityPtr FirstWithKey(const vd::Block &block, long key)
{
    // The comparison is exact, so a construction entity keyed −3 is not found by 3. Null entries
    // are skipped. Reference 0 finds the frame that BuildCursorSymbolBlock adds first with URL
    // "0", ahead of any later entity whose key reads 0.
    for (const vd::EntityPtr &e : block.entities()) {
        if (e && KeyOf(*e) == double(key))
            return e;
    }
    return nullptr;
}
} // namespace

std::optional<DynamicGeometry> GetBlockEntityGeometryByKey(const vd::Block &block, long key)
{
    const vd::EntityPtr e = FirstWithKey(block, key);
    return e ? DynamicGeometryOf(*e) : std::nullopt;
}

QString GetBlockEntityTypeByKey(const vd::Block &block, long key)
{
    const vd::EntityPtr e = FirstWithKey(block, key);
    return e ? e->typeName() : QString();
}

vd::EntityPtr FindBlockEntityByKey(const vd::Block &block, long key)
{
    for (const vd::EntityPtr &e : block.entities()) {
        // Compares absolute values, so a code 9 line can meet a construction entity.
        if (e && std::fabs(KeyOf(*e)) == double(key))
            return e;
    }
    return nullptr;
}

std::optional<vd::Pt> GetIntersectionPoints(const vd::Entity &entity, const vd::Entity &other, int extend)
{
    const std::vector<vd::Pt> points = entity.intersectWith(other, extend);
    if (points.empty())
        return std::nullopt;
    return points.back();
}

vd::EntityPtr ApplyDynamicSizeToEntity(const vd::Block &sizedBlock, const vd::Entity &entity)
{
    vd::EntityPtr copy = entity.clone();
    const vd::EntityKind kind = entity.kind();
    const bool ruled = kind == vd::EntityKind::Rect || kind == vd::EntityKind::Polyline || kind == vd::EntityKind::Line
        || kind == vd::EntityKind::Circle || kind == vd::EntityKind::Ellipse || kind == vd::EntityKind::Text
        || kind == vd::EntityKind::Arc;
    // Other kinds, and entities off layer "0", come back as plain copies.
    if (!ruled || entity.layerName() != QStringLiteral("0"))
        return copy;

    const QString &url = entity.url();
    const int fieldCount = CountDelimitedFields(url, Comma);
    // Half-lengths from an ellipse's codes 7 and 8, kept across groups until code 9 applies them.
    double halfX = 0, halfY = 0;
    // A line's code 10 goes on with the reference its code 9 found.
    QString lastRefKind;
    std::optional<DynamicGeometry> lastRef;

    // Groups start at field 2 and take four fields each: "4,1,0,1,0,3,0,3,0" has key 4 and the
    // groups (1, 0, 1, 0) and (3, 0, 3, 0). A last group that is cut short reads its missing
    // fields as 0.
    for (int base = 2; base <= fieldCount; base += 4) {
        RuleGroup g;
        g.Code = RoundToLong32(GETVALUEFROMSTRINGBYPOSITION(url, base, Comma));
        // Code 0 ends the rules, and later groups are ignored.
        if (g.Code == 0)
            break;
        g.Reference = RoundToLong32(GETVALUEFROMSTRINGBYPOSITION(url, base + 1, Comma));
        g.Selector = GETVALUEFROMSTRINGBYPOSITION(url, base + 2, Comma);
        g.Offset = GETVALUEFROMSTRINGBYPOSITION(url, base + 3, Comma);

        QString refKind;
        std::optional<DynamicGeometry> ref;
        long t = RoundToLong32(g.Selector);
        // References are looked up only for non-negative values; negative ones leave ref empty and
        // select a rotation or reshape.
        if (g.Reference >= 0) {
            if (kind == vd::EntityKind::Line && g.Code == 9) {
                t = 1;
                refKind = KindLine;
                const vd::EntityPtr other = FindBlockEntityByKey(sizedBlock, g.Reference);
                // The copy, as earlier groups left it, is intersected without extension. If the
                // two do not meet, ref stays empty and the line is left unchanged.
                const std::optional<vd::Pt> p = other ? GetIntersectionPoints(*copy, *other, 0) : std::nullopt;
                if (p) {
                    DynamicGeometry point;
                    // Stored as a box of zero size, so t = 1 reads the point's X here and t = 2
                    // reads its Y under code 10.
                    point.Values = {p->x, p->y, p->x, p->y};
                    ref = point;
                }
            } else if (kind == vd::EntityKind::Line && g.Code == 10) {
                t = 2;
                refKind = lastRefKind;
                ref = lastRef;
            } else {
                ref = GetBlockEntityGeometryByKey(sizedBlock, g.Reference);
                refKind = GetBlockEntityTypeByKey(sizedBlock, g.Reference);
            }
            // Every group with a non-negative reference overwrites these, even when nothing is
            // found. Code 10 therefore uses the last such group and does nothing after a failed
            // code 9.
            lastRefKind = refKind;
            lastRef = ref;
        }

        switch (kind) {
        case vd::EntityKind::Rect: ApplyToRect(static_cast<vd::RectEnt &>(*copy), g, refKind, ref); break;
        case vd::EntityKind::Polyline: ApplyToPolyline(static_cast<vd::PolylineEnt &>(*copy), g, refKind, ref); break;
        case vd::EntityKind::Line: ApplyToLine(static_cast<vd::LineEnt &>(*copy), g, t, refKind, ref); break;
        case vd::EntityKind::Circle: ApplyToCircle(static_cast<vd::CircleEnt &>(*copy), g, refKind, ref); break;
        case vd::EntityKind::Ellipse: ApplyToEllipse(static_cast<vd::EllipseEnt &>(*copy), g, refKind, ref, halfX, halfY); break;
        case vd::EntityKind::Arc: ApplyToArc(static_cast<vd::ArcEnt &>(*copy), g, refKind, ref); break;
        case vd::EntityKind::Text: ApplyToText(static_cast<vd::TextEnt &>(*copy), g, refKind, ref); break;
        default: break;
        }
        // Updated after each group so that the next group measures the changed entity.
        copy->update();
    }
    return copy;
}

QString BuildSizedName(const QString &name, double w, double h)
{
    QString out = name;
    if (w > 0 && h > 0) {
        auto num = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
        out += QStringLiteral("(") + num(w) + QStringLiteral("x") + num(h) + QStringLiteral(")");
    }
    out.replace(QLatin1Char('.'), QLatin1Char('_'));
    return out;
}

std::unique_ptr<vd::Block> BuildCursorSymbolBlock(vd::Document &scratch, const vd::Block &source, double width, double height)
{
    const QString sourceName = source.name();
    // The source may live in the scratch drawing, which is started anew below.
    vd::Document holder;
    HoldSourceBlock(holder, source);

    scratch.clear();
    scratch.setActiveLayer(QStringLiteral("0"));
    scratch.layers().add(QStringLiteral("PROPERTIES"));
    scratch.layers().add(QStringLiteral("1"));

    // The source's entities in the scratch drawing, in block order, through an exploded insert.
    if (vd::copyBlockTo(scratch, holder, sourceName, true)) {
        auto insert = std::static_pointer_cast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &scratch));
        insert->setBlockName(sourceName);
        insert->setInsertionPoint({0, 0});
        insert->setXScale(1);
        insert->setYScale(1);
        insert->setRotation(0);
        scratch.add(insert);
        // Exploding leaves the source's entities in the scratch drawing itself. Removing the
        // copied definition frees the name for the cursor block, which keeps the source name.
        scratch.explode(insert);
        scratch.blocks().remove(sourceName);
    }

    const QString name = sourceName == TempCursorSymbolBlockName() ? sourceName : BuildSizedName(sourceName, width, height);
    vd::Block *sized = scratch.blocks().add(name);
    sized->setBasePoint({0, 0});
    // The frame stands for the requested size. Its URL "0" gives it key 0, so rules with reference
    // 0 measure it. Its width is set from height and its height from width, following the axes the
    // header describes.
    auto frame = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &scratch));
    frame->setInsertionPoint({0, 0});
    frame->setWidth(height);
    frame->setHeight(width);
    frame->setUrl(QStringLiteral("0"));
    sized->add(frame);

    // Each copy is measured against the frame and the copies added before it, so a rule can only
    // refer to an entity earlier in block order.
    for (const vd::EntityPtr &e : scratch.entities()) {
        vd::EntityPtr copy = ApplyDynamicSizeToEntity(*sized, *e);
        copy->setPenColor(vd::Color::index(256));
        copy->update();
        sized->add(copy);
    }
    sized->remove(sized->at(0));
    // Walked backwards so that each removal leaves the unvisited indices unchanged.
    for (int i = sized->count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = sized->at(i);
        if (KeyOf(*e) < 0)
            sized->remove(e);
    }

    // Cloned into a block outside any drawing, since clearing the scratch drawing also discards
    // the sized block.
    auto out = std::make_unique<vd::Block>(name);
    out->setBasePoint({0, 0});
    for (const vd::EntityPtr &e : sized->entities())
        out->add(e->clone());
    scratch.clear();
    return out;
}
