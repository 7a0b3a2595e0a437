#pragma once
#include "platform/vd/vd_geom.h"

#include <functional>
#include <optional>

// Zooms of the main drawing that keep the drawing tool: what follows the cursor (the
// tool's rubber band or the symbol on the cursor) is taken away before the view changes
// and drawn again at the cursor's new place after, over a fresh screen snapshot where the
// tool uses one. Each keeps the document's modified flag and the category's view.

// Takes away / puts back what follows the cursor (the toolbar zooms call these).
void HideCursorFollowers();
void ShowCursorFollowers();
// Zoom to the extents; Zoom Previous then returns to the view before.
void ZoomExtentsKeepingTool();
// Zoom to page `page` of the category shown (0 or less, or a page the grid lacks: nothing).
void ZoomToSavedWindow(long page);
// The cross-hair of the main drawing: across the screen (20000 pixels) or 20 pixels.
void SetCursorSize(bool large);
// The zoom-in (18) or zoom-out (19) step of the toolbar; without a main window the canvas
// zooms by the same factor itself.
void RunZoomButton(int button);

// Drags a see-through window from the pressed point: a drag state (platform/gui/drag_state.h)
// that follows the cursor until the button is let go, when `done` gets the cursor point;
// Escape takes the window away and `done` gets none. Its colours change while Z is held (a
// zoom window); with Z held at the press they stay so for the whole drag.
void DrawRubberband(double x, double y, std::function<void(std::optional<vd::Pt> corner)> done);
