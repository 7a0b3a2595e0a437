#pragma once
#include <QString>

#include <functional>

#include "document/model/page_grid.h"

namespace vd {
class DrawingView;
struct ViewMouseEvent;
struct ViewWheelEvent;
} // namespace vd

// The two page selectors: small drawings that show a category's pages as a grid of
// miniature sheets captioned "Page n". Selector 0 (the quick page display) sits in the
// main window's picPageSelect and shows the category shown; a left click on a sheet zooms
// the main view to that page. Selector 1 shows the Floor Plans grid in the properties
// window and marks one page with a highlight: the page whose background image the
// properties window edits.
//
// Each selector drawing holds per page a shadow and a tile on layer "0" (the tile's label
// is "<row>,<column>" of the page, its URL the handle of its caption) and the caption on
// the locked layer "TEXT". With the highlight, the last two entities are the outline
// rectangle (label "OUTLINE BORDER") and the highlight caption on layer "HIGHLIGHT".

// Tile colours by state: 0 normal, 1 hover, 2 pressed.
constexpr long PageTileNormal = 0;
constexpr long PageTileHover = 1;
constexpr long PageTilePressed = 2;

// The selector control of an index (0 or 1); nullptr before one is attached.
vd::DrawingView *vdPageSelect(long index);
// Makes a view a page selector: display only, arrow cursor, its hover timer and its mouse
// handlers. The view stays owned by the caller; nullptr detaches the index.
void AttachPageSelector(long index, vd::DrawingView *view);

// Start-up ("Set VD libs and colors"): makes the two selectors in the main window (selector 0
// in picPageSelect, selector 1 in picProperties until the properties window's Floor Plans
// section takes it), gives them the program palette and the background ColorTable(0), and
// puts the project's page selector hook (ProjectServices.DrawPageSelectPages) and the
// column layout's refit (MainServices.ColumnLayoutDone, chained) in place. Called once.
void InstallPageSelectors();
// Only the project's page selector hook: a selector not made yet is simply not drawn (the
// project is cleared at start-up before the selectors exist).
void InstallPageSelectorHooks();

// Rebuilds a selector for a category. A single column of more than one row is drawn as one
// row when asked (tile labels keep the real row and column).
void DrawPageSelectPages(vd::DrawingView *selector, long category, bool singleColumnAsRow, bool withHighlight);
// The handle of a page's tile (pages by the Floor Plans grid); "" when none.
QString GetPageTileHandle(long selectorIndex, long page);
// Moves the highlight onto a tile; hides it when the handle finds no tile.
void SetPageOutlinePosition(long selectorIndex, const QString &tileHandle);
// The highlighted page by the Floor Plans grid, with its row and column; 0 when none.
long GetHighlightedPage(long selectorIndex, long &row, long &column);
// Colours a tile and its caption for a state; a handle that finds nothing is ignored.
void SetPageSelectorItemState(long selectorIndex, const QString &tileHandle, long state);
// Sizes selector 1 to the properties window's width and fits its view to the tiles.
void SetPropertiesPageSelectionWidth();

// The main window's page readout (status box 0) and the main drawing's page tip for the page
// under the cursor at (x, y); page 0 outside every page.
void SetPageStatusLabel(long page, double x, double y);
// The readout's text: "Page: n", followed inside the page's work area by the distances from
// the work area's left and top edges.
QString PageStatusText(long page, double x, double y);

// Event handlers of the selectors (the attached views call them).
void vdPageSelect_MouseDown(long index, const vd::ViewMouseEvent &e);
void vdPageSelect_MouseMove(long index, const vd::ViewMouseEvent &e);
void vdPageSelect_MouseUp(long index, const vd::ViewMouseEvent &e);
void vdPageSelect_MouseWheel(long index, vd::ViewWheelEvent *e);
// The hover timer: returns a tile to normal once the pointer has left it.
void timerPageSelect_Timer(long index);
// The handle of the tile under hover ("" for none) and whether the hover timer runs.
QString PageSelectHoverTile(long index);
bool PageSelectTimerActive(long index);

// What the selectors need of neighbours that replace these when they land.
struct PageSelectorServices
{
    // The properties window refreshes its background-image panel for the highlighted page
    // (SetupBackgroundImagePanel with mode -2).
    std::function<void()> RefreshBackgroundImagePanel;
    // Zooms the main view to a page of the category shown keeping the active tool
    // (ZoomToSavedWindow). The default zooms to the page's rectangle in PageBoundaries.
    std::function<void(long page)> ZoomToSavedWindow;
    // Whether a library symbol rides on the cursor (SymbolPlacementState).
    std::function<bool()> SymbolPlacementActive;
    // Inner width of the properties window's section stack; the default is the width of
    // selector 1's container.
    std::function<int()> PropertiesSectionWidth;

    PageSelectorServices();
};
extern PageSelectorServices PageSelectServices;
