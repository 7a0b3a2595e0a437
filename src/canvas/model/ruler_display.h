#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_geom.h"
#include "shell/core/unwired_hooks.h"

// Showing and hiding the rulers, when a ruler's grid shows, whether a point lies over a
// ruler, aligning a ruler with a page, and the drawing's grid snap that follows the ruler
// under the cursor. None of these changes the document's modified flag.

// What these routines need of the window layer; the defaults suit a program without one
// (tests set them).
struct RulerDisplayServices
{
    // Drawing units per screen pixel of the main drawing; 0 or less while unknown (no grid).
    std::function<double()> PixelSize = [] { return 0.0; };
    // Whether the space bar is held down: it suspends grid snap.
    std::function<bool()> SpaceBarHeld = [] { return false; };
    // The third status box of the main window shows the snap state.
    std::function<void(const QString &text, int red, int green, int blue)> ShowSnapStatus =
        [](const QString &, int, int, int) {};
    // The rotation read-out of the properties window back to 0 (after a page alignment).
    std::function<void()> ResetRotationReadout =
        UnwiredDefault([] { UnwiredHook(QStringLiteral("AddRotationOffset (0, 0, show)")); });
};
extern RulerDisplayServices RulerServices;
void ResetRulerDisplayServices();

// Grid snap modes.
constexpr long SnapOff = 0;
constexpr long SnapToPageRuler = 2;
constexpr long SnapToFloorPlanRuler = 3;

// n = 0 or 1 shows that ruler (drawn highlighted while it is the selected object) and
// hides the other; any other n hides both. The grid layers follow; n becomes the
// visible-ruler setting. Nothing happens while either ruler is missing.
void SetVisibleRuler(long n, bool redraw);
// Whether ruler n's grid shows at the current view, or after a zoom by factor (not 0):
// display grid on and the tic spacing above 6 screen pixels.
bool IsRulerGridVisibleAtZoom(long n, double factor);
// Freezes or thaws "RULERGRID_0" and "RULERGRID_1": only the shown ruler's grid, and only
// when it would be visible.
void UpdateRulerGridLayers(double factor);
// 1 when the drawing point (x, y) lies within ruler n's rectangle (its paper, not its tic
// band), else 0.
long GetRulerHitZone(long n, double x, double y);
// Moves ruler n onto the page (row, column, from 0) of the category shown: mode 0 the
// page's corner, 1 inside its margins; rotation 0.
void AlignRulerToPage(long n, long row, long column, long mode);
// What a view of a page shows: the page, and the ruler shown when it stands on that page (its
// origin on the page), with its tics and labels beside the page, so that the view's edge cuts
// none of them.
vd::Box PageViewWindow(const vd::Box &page);
// The drawing's grid snap for mode 0 (off), 2 (page ruler) or 3 (floor-plan ruler): the
// ruler's tic spacing, origin and rotation. The space bar held means off. Shows the state.
void SetSnapMode(long mode);
// The status text and colour of the snap state.
void ShowSnapStatus(bool on);
QString SnapStatusText(bool on);
void SnapStatusColor(bool on, int &red, int &green, int &blue);

// Grid snap for the cursor at the drawing point (x, y) (raw, not snapped): mode 2 over
// the shown page ruler, 3 over the shown floor-plan ruler, else 0. Returns the mode. The
// drawing tools call it on every mouse move and when the space bar goes down or up.
long UpdateRulerSnapAtPoint(double x, double y);
// The same, then the point snapped to the grid now in force.
vd::Pt RulerSnapPoint(double x, double y);
