#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "platform/vd/vd_entity.h"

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

// Switches the fill of every wall of the main drawing on or off (no undo step) and redraws
// through WallServices.RedrawMainDrawing.
void SetAllWallsFilled(bool filled);

// What the wall routines need of the layers above them.
struct PlanWallServices
{
    // Redraws the main drawing keeping what rides on it (the tool's rubber band, the symbol
    // on the cursor) and the tools' screen snapshot. The default redraws the main view.
    std::function<void()> RedrawMainDrawing;

    PlanWallServices();
};
extern PlanWallServices WallServices;
