#pragma once
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vd/vd_entity.h"

struct ObjectWallSnapRecord;

// Walls are closed five-vertex polylines on the "WALLS" layer; in the wall's own frame
// (turned back by its angle) vertex 0 is the lower-left corner, then lower-right,
// upper-right, upper-left, and vertex 4 repeats vertex 0.
//
// The fill of new and existing walls follows WallFillType (shell/core/options.h: kept with
// the project under "WALLFILLTYPE" of "VERSIONINFOPROPERTIES"; 1 filled, 0 outlined).

// The stored wall built from the wall tool's body rectangle (which must carry the wall's
// label and pens): label, pen colour, style and width of the rectangle, fill colour = pen
// colour, fill on when WallFillType is not 0, layer "WALLS". Not added to any document;
// the rectangle is not changed.
vd::EntityPtr ConvertWallRectToPolyline(const std::shared_ptr<vd::RectEnt> &rect);
// The same for any entity turned by `rotation` (radians): the closed outline of its
// unturned box, turned again, with its label and pens.
vd::EntityPtr WallOutlinePolyline(const vd::EntityPtr &source, double rotation);

// The wall's body rectangle: a new rectangle (not in any document) at vertex 0 of the
// wall, width = label field 12 and height = field 11 times the scale factor, turned by
// field 9 about vertex 0, on the wall's layer. nullptr for anything but a polyline.
std::shared_ptr<vd::RectEnt> ConvertWallPolylineToRect(const vd::EntityPtr &wall);

// Switches the fill of every wall of the main drawing on or off (no undo step) and redraws
// through WallServices.RedrawMainDrawing.
void SetAllWallsFilled(bool filled);

// Centre of the entity's bounding box.
vd::Pt GetBoundingBoxCentre(const vd::EntityPtr &entity);

// Index (0 to 3) of the wall vertex nearest to (x, y), and its distance; ties keep the
// lower index. 0 and 999999 when the wall has no vertex.
long NearestWallCorner(const vd::EntityPtr &wall, double x, double y, double &distance);

// The point of the list nearest to p (the first wins ties) and its distance; nothing, and
// the distance left as it was, for an empty list.
std::optional<vd::Pt> NearestPointInList(vd::Pt p, const std::vector<vd::Pt> &points, double &distance);

// Where a dragged wall snaps to.
struct WallSnapResult
{
    QString TargetHandle;              // the wall snapped to; "" when none
    std::optional<vd::Pt> TargetPoint; // where the moved corner goes
    long CornerIndex = 0;              // vertex of the moved wall that snaps
    std::optional<vd::Pt> CornerPoint; // that vertex now
    double Distance = 999999;          // from the corner to the target
};

// Searches for the corner or face of another wall of the main drawing that one corner of
// the wall should be pulled onto, within the record's detection distance: first a corner
// of the moved wall lying on a wall whose nearest corner is near enough, else the nearest
// face met by short horizontal and vertical probes around a corner. True when found.
bool SnapWallToWall(const vd::EntityPtr &wall, WallSnapResult &result, const ObjectWallSnapRecord &record);

// After a drag of one wall: moves it onto the wall it snaps to (walls' own snap record),
// unless "Auto Snap Wall To Wall" is off or Shift is down. The caller records the undo step.
void SnapMovedWallToWall(const vd::EntityPtr &wall);

// ---- shared by the snap routines

// Drawing inches per real inch (the project's scale ratio).
double WallScaleFactor();
// A stored wall: a polyline on the "WALLS" layer whose label passes ISOBJECTAWALL.
bool IsStoredWall(const vd::Entity &e);
// Polylines on the "WALLS" layer of the main drawing whose box meets the box, in draw order.
std::vector<vd::EntityPtr> WallPolylinesNear(const vd::Box &box);
// The main drawing's point hit test, as the pick does it, leaving out one entity.
vd::EntityPtr WallSnapEntityAtPoint(vd::Pt p, const vd::Entity *except);
// One screen pixel of the main view in drawing units (0 while unknown).
double WallSnapPixelSize();
bool WallSnapShiftDown();

// What the wall routines need of the layers above them.
struct PlanWallServices
{
    // Redraws the main drawing keeping what rides on it (the tool's rubber band, the symbol
    // on the cursor) and the tools' screen snapshot. The default redraws the main view.
    std::function<void()> RedrawMainDrawing;
    // Whether the Shift key is down. The default answers no.
    std::function<bool()> ShiftKeyDown;
    // Drawing units per screen pixel of the main view; 0 or less while unknown (the
    // default). Snap distances are raised to it and the hit test picks within 4 pixels.
    std::function<double()> PixelSize;

    PlanWallServices();
};
extern PlanWallServices WallServices;
