/*
 * Builds and converts the stored wall outlines of the main drawing, and pulls a dragged wall onto
 * a neighbouring wall. A wall polyline is made from any turned entity by taking that entity's box
 * in its own frame and turning the box back; ConvertWallPolylineToRect goes the other way, using
 * the wall's label fields. SnapMovedWallToWall looks up the wall's snap record and asks
 * SnapWallToWall for a corner and a target. SnapWallToWall finds them with the pick-style hit test
 * and the walls-layer query, and the whole wall is then moved. Redraw, Shift state and pixel size
 * come from the layers above through the shared WallServices table, whose defaults are set here.
 */
#include "plan/model/walls.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "plan/model/wall_snap_table.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <algorithm>
#include <cmath>

// The table the wall routines call through. Each reader here tests a member before calling it, so
// an empty member answers 0 or no, or does nothing.
PlanWallServices WallServices;

PlanWallServices::PlanWallServices()
{
    // Defaults until a higher layer installs its own: redraw the main view only, Shift never down,
    // and pixel size unknown (0). With the pixel size unknown, the hit test falls back to
    // MinimumPickTolerance.
    RedrawMainDrawing = [] { MainView().Redraw(); };
    ShiftKeyDown = [] { return false; };
    PixelSize = [] { return 0.0; };
}

namespace {
const QString Comma = QStringLiteral(",");
// Means "no distance yet". It is larger than any distance compared, so the first real distance
// replaces it, and it matches the 999999 default of WallSnapResult::Distance.
constexpr double NoDistance = 999999;
// The pick box of the point hit test, in screen pixels.
constexpr double PickPixels = 4;
// Without a known pixel size the hit test still allows for rounding.
constexpr double MinimumPickTolerance = 1e-6;

// Label fields are comma-separated and counted from 1. This file reads field 9 as the rotation,
// fields 11 and 12 as height and width, and fields 2 to 4 as the snap record's categories.
double LabelNumber(const vd::Entity &e, int field) { return GETVALUEFROMSTRINGBYPOSITION(e.label(), field, Comma); }
} // namespace

// Real-inch values (the record's detection distance, the wall sizes in the label) are multiplied
// by this to get drawing units.
double WallScaleFactor() { return GetScaleRatioValue(); }

double WallSnapPixelSize()
{
    const double size = WallServices.PixelSize ? WallServices.PixelSize() : 0.0;
    // A NaN, infinite, zero or negative answer comes back as 0, so callers need to test only for
    // 0.
    return std::isfinite(size) && size > 0 ? size : 0.0;
}

bool WallSnapShiftDown() { return WallServices.ShiftKeyDown && WallServices.ShiftKeyDown(); }

bool IsStoredWall(const vd::Entity &e)
{
    // All three tests must hold: a polyline on the walls layer whose label is not a wall's is not
    // a stored wall.
    return e.kind() == vd::EntityKind::Polyline && vd::nameKey(e.layerName()) == vd::nameKey(GetCategoryLayerName(1, 1))
        && ISOBJECTAWALL(e.label()) != 0;
}

std::vector<vd::EntityPtr> WallPolylinesNear(const vd::Box &box)
{
    std::vector<vd::EntityPtr> out;
    // An empty or non-finite box returns an empty list without querying the drawing.
    if (box.isEmpty() || !box.isFinite())
        return out;
    const QString walls = vd::nameKey(GetCategoryLayerName(1, 1));
    for (const vd::EntityPtr &e : MainDrawing().queryBox(box)) {
        // Only kind and layer are checked here; SnapWallToWall tests ISOBJECTAWALL on each member
        // itself.
        if (e->kind() == vd::EntityKind::Polyline && vd::nameKey(e->layerName()) == walls)
            out.push_back(e);
    }
    return out;
}

vd::EntityPtr WallSnapEntityAtPoint(vd::Pt p, const vd::Entity *except)
{
    if (!p.isFinite())
        return nullptr;
    const vd::Document &doc = MainDrawing();
    // Example: at 0.5 drawing units per pixel, the pick reaches 4 × 0.5 = 2 units around p; with
    // the pixel size unknown, it reaches only 1e-6.
    const double tol = std::max(PickPixels * WallSnapPixelSize(), MinimumPickTolerance);
    const std::vector<vd::EntityPtr> near = doc.queryBox(vd::Box::of(p, p).inflated(tol));
    // Topmost first, as the pick sees them.
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        const vd::EntityPtr &e = *it;
        // Skipped are the excluded entity (the wall being moved), entities with highlight 2, and
        // entities on frozen or locked layers, so only what the pick could take is found.
        if (e.get() == except || e->highLight() == 2 || doc.isOnFrozenLayer(*e) || doc.isOnLockedLayer(*e))
            continue;
        if (e->hitTest(p, tol))
            return e;
    }
    return nullptr;
}

vd::EntityPtr WallOutlinePolyline(const vd::EntityPtr &source, double rotation)
{
    if (!source)
        return nullptr;
    // The outline in the source's own frame: the source turned back about the origin.
    const vd::Box box = source->boxUnder(vd::Affine2D::rotation(-rotation));

    // The polyline is created for the source's document but not added to it; the caller places it.
    auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, source->document()));
    // The corners run lower-left, lower-right, upper-right, upper-left and back to lower-left, the
    // vertex order walls.h gives for every wall.
    wall->setVertices({{box.xmin, box.ymin, 0},
                       {box.xmax, box.ymin, 0},
                       {box.xmax, box.ymax, 0},
                       {box.xmin, box.ymax, 0},
                       {box.xmin, box.ymin, 0}});
    wall->setLabel(source->label());
    wall->setPenColor(source->penColor());
    wall->setPenStyle(source->penStyle());
    wall->setPenWidth(source->penWidth());
    // The fill colour is the pen colour, so a filled wall is one solid colour.
    wall->setFillColor(source->penColor());
    wall->setFillMode(WallFillType != 0 ? 1 : 0);
    wall->setLayerName(GetCategoryLayerName(1, 1));
    // Turning about the origin undoes boxUnder's turn, which was also taken about the origin, so
    // the outline lands where the source is.
    wall->rotate({0, 0}, rotation);
    wall->update();
    return wall;
}

vd::EntityPtr ConvertWallRectToPolyline(const std::shared_ptr<vd::RectEnt> &rect)
{
    // Uses the rectangle's own rotation as the angle; a null rectangle gives null.
    return rect ? WallOutlinePolyline(rect, rect->rotation()) : nullptr;
}

std::shared_ptr<vd::RectEnt> ConvertWallPolylineToRect(const vd::EntityPtr &wall)
{
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    // Anything other than a polyline, and a polyline with no vertices, gives null.
    if (!poly || poly->vertexCount() < 1)
        return nullptr;
    const double factor = WallScaleFactor();
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, wall->document()));
    rect->setLayerName(wall->layerName());
    // Vertex 0 is the wall's lower-left corner in its own frame, so it serves as the insertion
    // point. The size comes from the label, not from the vertices.
    rect->setInsertionPoint(poly->vertexAt(0).pt());
    rect->setHeight(LabelNumber(*wall, 11) * factor);
    rect->setWidth(LabelNumber(*wall, 12) * factor);
    // Turning about the insertion point is the rotation itself.
    rect->setRotation(LabelNumber(*wall, 9));
    rect->update();
    return rect;
}

vd::Pt GetBoundingBoxCentre(const vd::EntityPtr &entity)
{
    if (!entity)
        return {};
    // A null entity and an empty box both give a default-constructed point.
    const vd::Box box = entity->bbox();
    if (box.isEmpty())
        return {};
    return {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
}

long NearestWallCorner(const vd::EntityPtr &wall, double x, double y, double &distance)
{
    distance = NoDistance;
    long best = 0;
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    if (!poly)
        return best;
    // Only the first four vertices are compared: vertex 4 repeats vertex 0, so the closing point
    // is never returned as a corner of its own.
    const int n = std::min(poly->vertexCount(), 4);
    for (int i = 0; i < n; ++i) {
        const double d = vd::distance(poly->vertexAt(i).pt(), {x, y});
        // Strict less-than keeps the lower index on ties.
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

std::optional<vd::Pt> NearestPointInList(vd::Pt p, const std::vector<vd::Pt> &points, double &distance)
{
    if (points.empty())
        return std::nullopt;
    // Starts from the first point so that the first point wins ties; distance is written only when
    // the list has points.
    vd::Pt best = points.front();
    double bestDistance = vd::distance(p, best);
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = vd::distance(p, points[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = points[i];
        }
    }
    distance = bestDistance;
    return best;
}

bool SnapWallToWall(const vd::EntityPtr &wall, WallSnapResult &result, const ObjectWallSnapRecord &record)
{
    // The result is reset first, so a false return leaves it at its defaults: no target, no corner
    // point, Distance 999999.
    result = WallSnapResult();
    const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
    if (!poly || poly->vertexCount() < 4)
        return false;
    // Example: a detection distance of 6 real inches at a scale factor of 0.25 reaches 1.5 drawing
    // units.
    const double d = record.DetectionDistance * WallScaleFactor();
    const std::vector<vd::Vertex> &vertices = poly->vertices();
    bool found = false;

    // A corner lying on another wall goes to that wall's nearest corner.
    for (int i = 0; i < int(vertices.size()); ++i) {
        const vd::Pt corner = vertices[size_t(i)].pt();
        const vd::EntityPtr other = WallSnapEntityAtPoint(corner, wall.get());
        if (!other || ISOBJECTAWALL(other->label()) == 0)
            continue;
        const auto otherPoly = vd::entityCast<vd::PolylineEnt>(other);
        if (!otherPoly || otherPoly->vertexCount() == 0)
            continue;
        double distance = NoDistance;
        const long c = NearestWallCorner(other, corner.x, corner.y, distance);
        // The other wall's nearest corner must be within reach. Once any corner qualifies, the
        // face probes below are not tried.
        if (d >= distance) {
            found = true;
            if (distance < result.Distance) {
                result.TargetHandle = other->handle();
                result.TargetPoint = otherPoly->vertexAt(int(c)).pt();
                result.CornerIndex = i;
                result.CornerPoint = corner;
                result.Distance = distance;
            }
        }
    }
    if (found)
        return true;

    // Else the nearest face within reach straight across or straight up and down.
    WallSnapResult best;
    // CornerIndex -1 marks "nothing found", because 0 is a real corner index.
    best.CornerIndex = -1;
    // Candidates are gathered once from the wall's box grown by the reach (never by a negative
    // reach), then filtered per corner by the reach box.
    const std::vector<vd::EntityPtr> near = WallPolylinesNear(wall->bbox().inflated(std::max(d, 0.0)));
    // Only the four distinct corners are probed.
    for (int i = 0; i < 4; ++i) {
        const vd::Pt c = vertices[size_t(i)].pt();
        vd::LineEnt across, upDown;
        // Two probes of length 2d are centred on the corner, one horizontal and one vertical; a
        // face that only a diagonal line would meet is not found.
        across.setStartPoint({c.x - d, c.y});
        across.setEndPoint({c.x + d, c.y});
        upDown.setStartPoint({c.x, c.y - d});
        upDown.setEndPoint({c.x, c.y + d});
        const vd::Box reach = vd::Box::of({c.x - d, c.y - d}, {c.x + d, c.y + d});
        for (const vd::EntityPtr &member : near) {
            // The moved wall is skipped both by pointer and by handle, and members whose labels
            // are not walls' are skipped too.
            if (member == wall || member->handle() == wall->handle() || ISOBJECTAWALL(member->label()) == 0)
                continue;
            if (!member->bbox().intersects(reach))
                continue;
            for (const vd::LineEnt *probe : {&across, &upDown}) {
                double distance = NoDistance;
                // With tolerance 0, only true crossings of the probe with the member count, and
                // the crossing nearest the corner is taken.
                const std::optional<vd::Pt> hit = NearestPointInList(c, probe->intersectWith(*member, 0), distance);
                if (hit && distance < best.Distance) {
                    best.TargetHandle = member->handle();
                    best.TargetPoint = hit;
                    best.CornerIndex = i;
                    best.CornerPoint = c;
                    best.Distance = distance;
                }
            }
        }
    }
    if (best.CornerIndex == -1)
        return false;
    result = best;
    return true;
}

void SnapMovedWallToWall(const vd::EntityPtr &wall)
{
    // Does nothing for a null wall, with the option off, or with Shift held.
    if (!wall || !AutoSnapWallToWall || WallSnapShiftDown())
        return;
    // The main category is fixed at 1 and label fields 2 to 4 choose the record; an index outside
    // the table gets entry 0, which is all zero.
    const ObjectWallSnapRecord &record = WallSnapTableEntry(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(
        1, long(LabelNumber(*wall, 2)), long(LabelNumber(*wall, 3)), long(LabelNumber(*wall, 4))));
    WallSnapResult result;
    if (!SnapWallToWall(wall, result, record) || !result.CornerPoint || !result.TargetPoint)
        return;
    LogDetail(QStringLiteral("Snap Moved Wall To Wall: corner %1 to wall %2").arg(result.CornerIndex).arg(result.TargetHandle));
    // Moves the whole wall by the offset from the snapping corner to its target, so its shape and
    // angle stay as they were.
    wall->move(*result.CornerPoint, *result.TargetPoint);
    wall->update();
}

void SetAllWallsFilled(bool filled)
{
    LogLine(QStringLiteral("Set All Walls Filled"));
    // Changes the walls in the main drawing directly; the redraw runs only when a redraw service
    // is set.
    ApplyWallFillType(MainDrawing(), filled);
    if (WallServices.RedrawMainDrawing)
        WallServices.RedrawMainDrawing();
}
