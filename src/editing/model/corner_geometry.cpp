/*
 * Works out the corners of placed objects and the degree arithmetic used with them.
 * GetObjectCornerPoints returns a polyline's vertices as they are. For other kinds it builds four
 * corners from an insertion point, a rotation and a size, measuring an unrotated clone when the
 * entity has no width and height of its own. GetCornerDragOffset measures a point against one of
 * those corners in the object's own axes, and every degree routine passes its result through
 * ReduceDegrees.
 */
#include "editing/model/corner_geometry.h"

#include "platform/qvl/geometry.h"
#include "platform/qvl/qvl_text.h"

#include <cmath>

namespace {
// Insertion point and rotation of the kinds placed by one point and turned about it.
bool PlacedFrame(const vd::Entity &e, vd::Pt &insertion, double &rotation)
{
    switch (e.kind()) {
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image: {
        const auto &r = static_cast<const vd::RectEnt &>(e);
        insertion = r.insertionPoint();
        rotation = r.rotation();
        return true;
    }
    case vd::EntityKind::Text: {
        const auto &t = static_cast<const vd::TextEnt &>(e);
        insertion = t.insertionPoint();
        rotation = t.rotation();
        return true;
    }
    case vd::EntityKind::Insert: {
        const auto &i = static_cast<const vd::InsertEnt &>(e);
        insertion = i.insertionPoint();
        rotation = i.rotation();
        return true;
    }
    default: return false;
    }
}

// Width and height of the entity as it would lie unrotated, from a free copy.
void UnrotatedSize(const vd::Entity &e, double &w, double &h)
{
    // Working on a clone leaves the entity's rotation untouched; at rotation 0 the box spans the
    // object's own width and height, not the larger box around the turned shape.
    const vd::EntityPtr copy = e.clone();
    switch (copy->kind()) {
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image: static_cast<vd::RectEnt &>(*copy).setRotation(0); break;
    case vd::EntityKind::Text: static_cast<vd::TextEnt &>(*copy).setRotation(0); break;
    case vd::EntityKind::Insert: static_cast<vd::InsertEnt &>(*copy).setRotation(0); break;
    default: break;
    }
    const vd::Box b = copy->bbox();
    if (b.isEmpty() || !b.isFinite()) {
        w = h = 0;
        return;
    }
    w = b.xmax - b.xmin;
    h = b.ymax - b.ymin;
}

double ReduceDegrees(double sum)
{
    constexpr double snap = 1e-9;
    if (!std::isfinite(sum))
        return 0.0;
    // fmod keeps the sign of the sum, so -30 gives -30 and becomes 330, while 725 gives 5.
    double r = std::fmod(sum, 360.0);
    if (r < 0.0)
        r += 360.0;
    // Snapping both ends makes a sum of -1e-12, which would reduce to just under 360, read 0.
    if (r < snap || r > 360.0 - snap)
        return 0.0;
    return r;
}
} // namespace

std::vector<vd::Vertex> GetObjectCornerPoints(const vd::EntityPtr &entity)
{
    if (!entity)
        return {};
    if (const auto pl = vd::entityCast<vd::PolylineEnt>(entity))
        return pl->vertices();

    vd::Pt p0;
    double r = 0;
    if (!PlacedFrame(*entity, p0, r))
        return {};
    double w = 0, h = 0;
    // A rectangle's own width and height keep their sign, so a negative one folds the corners the
    // other way; a box span (max minus min) could never be negative.
    if (entity->kind() == vd::EntityKind::Rect) {
        const auto &rect = static_cast<const vd::RectEnt &>(*entity);
        w = rect.width();
        h = rect.height();
    } else {
        UnrotatedSize(*entity, w, h);
    }
    // Each corner is stepped from the one before: p1 is w along r from p0, p2 is h from p1 and p3
    // is w from p2, the angle turned each time by ROTATERADIANSVALUE.
    const vd::Pt p1 = vd::polar(p0, r, w);
    const vd::Pt p2 = vd::polar(p1, ROTATERADIANSVALUE(r, vd::kPi / 2), h);
    const vd::Pt p3 = vd::polar(p2, ROTATERADIANSVALUE(r, vd::kPi), w);
    return {{p0.x, p0.y, 0}, {p1.x, p1.y, 0}, {p2.x, p2.y, 0}, {p3.x, p3.y, 0}};
}

std::array<double, 2> GetCornerDragOffset(const vd::EntityPtr &entity, vd::Pt point, long gripIndex,
                                          std::optional<double> rotation)
{
    if (!entity)
        return {0.0, 0.0};
    const double r = rotation ? *rotation : GETVALUEFROMSTRINGBYPOSITION(entity->label(), 9, QStringLiteral(","));
    const std::vector<vd::Vertex> corners = GetObjectCornerPoints(entity);
    // Grip 1 measures from the opposite corner and any other grip from the insertion corner; a
    // polyline with fewer than three vertices has no vertex 2 and gives (0, 0) for grip 1.
    const size_t index = gripIndex == 1 ? 2 : 0;
    if (corners.size() <= index)
        return {0.0, 0.0};
    // With r = π/2, a corner at (1, 1) and a point at (4, 3): d = (3, 2), u = (0, 1), v = (-1, 0),
    // giving (2, -3).
    const vd::Pt d = point - corners[index].pt();
    const vd::Pt u{std::cos(r), std::sin(r)};
    const vd::Pt v{-std::sin(r), std::cos(r)};
    return {vd::dot(d, u), vd::dot(d, v)};
}

double ROTATEDEGREESVALUE(double angle, double offset) { return ReduceDegrees(angle + offset); }

double ADDANGLEOFFSET(double angle, double offset) { return ReduceDegrees(angle + offset); }

double ROTATETONEXTDEGREEVALUE(double angle, double step)
{
    if (!std::isfinite(angle))
        return 0.0;
    if (step == 0 || !std::isfinite(step))
        return ReduceDegrees(angle);
    // Angles come rounded to hundredths of a degree: one within this of a multiple is on it.
    constexpr double onMultiple = 1e-6;
    const double s = std::fabs(step);
    const double q = angle / s;
    // A positive step floors to the multiple at or below and adds one; a negative step ceils to
    // the one at or above and subtracts one. Angle 0, step -15: ceil(-1e-6) - 1 = -1, so -15,
    // reduced to 345.
    const double n = step > 0 ? std::floor(q + onMultiple) + 1.0 : std::ceil(q - onMultiple) - 1.0;
    return ReduceDegrees(n * s);
}
