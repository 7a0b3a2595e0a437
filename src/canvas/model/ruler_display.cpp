/*
 * Controls which ruler is visible and how the visible one serves the view: highlight values show
 * or hide the inserts, grid layers freeze or thaw with the zoom, and points are hit-tested in the
 * ruler's rotated frame. Rulers can be aligned to a page, and the snap grid follows the ruler's
 * origin, rotation and tic spacing. Host actions (pixel size, space bar, rotation readout, snap
 * status) come in through the RulerServices hooks, each checked before use. SetVisibleRuler sets
 * highlights and then updates the grid layers. UpdateRulerSnapAtPoint hit-tests the visible ruler
 * and passes the result to SetSnapMode, whose grid settings RulerSnapPoint then rounds against.
 */
#include "canvas/model/ruler_display.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_ranges.h"
#include "shell/core/unwired_hooks.h"

#include <algorithm>
#include <cmath>

RulerDisplayServices RulerServices;

// Puts back the default-constructed set of hooks.
void ResetRulerDisplayServices() { RulerServices = RulerDisplayServices(); }

namespace {
// A ruler grid shows only while its lines are more than 6 screen pixels apart.
constexpr double GridThresholdPixels = 6;

vd::InsertEnt *Insert(const vd::EntityPtr &e) { return dynamic_cast<vd::InsertEnt *>(e.get()); }

QString GridLayerName(long n) { return QStringLiteral("RULERGRID_") + QString::number(n); }

// The first object of the working selection set is ruler n's insert.
bool IsFirstSelected(long n)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    // Ruler n's insert must be the first item of set "0"; a ruler selected after other items does
    // not count.
    return set && set->count() >= 1 && set->items().front() == RulerInserts[size_t(n)];
}

// The snap grid's step is a ruler's tic at the ruler's scale: the finest tic (0.1 millimetre)
// at the smallest scale ratio is still a step the drawing's settings hold.
static_assert(0.1 / 25.4 / MostScaleRatio >= vd::kLeastGridSpacing);

// Drawing length of ruler n's tic spacing.
double GridSpacing(long n)
{
    // The page ruler's increment is already in drawing inches; the floor-plan ruler's is real and
    // is multiplied by the scale factor.
    double spacing = GetRulerProperty(n, RulerId::TicIncrement).toDouble();
    if (n == FloorPlanRulerIndex)
        spacing *= RulerScaleFactor();
    return spacing;
}

void SetLayerFrozen(vd::Layer *layer, bool frozen)
{
    // Only a layer whose frozen state differs is changed.
    if (layer->frozen() != frozen)
        layer->setFrozen(frozen);
}
} // namespace

void SetVisibleRuler(long n, bool redraw)
{
    // Both rulers must exist, since every branch below touches both inserts.
    if (!RulerExists(0) || !RulerExists(1))
        return;
    vd::Document &doc = MainDrawing();
    {
        vd::ModifiedGuard keep(doc);
        if (n == 0 || n == 1) {
            // Highlight 0 or 1 shows a ruler (1 while it is the first selected item) and 2 hides
            // it; an n other than 0 and 1 hides both.
            RulerInserts[size_t(n)]->setHighLight(IsFirstSelected(n) ? 1 : 0);
            RulerInserts[size_t(1 - n)]->setHighLight(2);
        } else {
            RulerInserts[0]->setHighLight(2);
            RulerInserts[1]->setHighLight(2);
        }
        RulerInserts[0]->update();
        RulerInserts[1]->update();
        // Factor 0 leaves the pixel size as the hook reports it.
        UpdateRulerGridLayers(0);
    }
    SaveVisibleRulerSetting(n);
    if (redraw)
        MainView().Redraw();
}

vd::Box PageViewWindow(const vd::Box &page)
{
    vd::Box window = page;
    // Empty or infinite boxes come back unchanged.
    if (page.isEmpty() || !page.isFinite())
        return window;
    // A ruler's band, tics and labels lie at most its band's width (1 inch) off its scales.
    constexpr double RulerReach = 1.25;
    // A ruler stands on the page its origin is on; the page's right and top edges belong to
    // the pages beside it, whose corners they are.
    const double tiny = 1e-9 * std::max(page.width(), page.height());
    const auto onPage = [&](vd::Pt p) {
        return p.x >= page.xmin - tiny && p.x < page.xmax - tiny && p.y >= page.ymin - tiny && p.y < page.ymax - tiny;
    };
    const vd::Box near = page.inflated(RulerReach);
    for (const long n : {0L, 1L}) {
        if (!RulerExists(n) || RulerInserts[size_t(n)]->highLight() == 2)
            continue;
        const auto ruler = vd::entityCast<vd::InsertEnt>(RulerInserts[size_t(n)]);
        if (!ruler || !onPage(ruler->insertionPoint()))
            continue;
        const vd::Box box = ruler->bbox();
        if (box.isEmpty() || !box.isFinite() || !box.intersects(near))
            continue;
        // Only the part of a ruler within 1.25 of the page is added: a box reaching x = -1 widens
        // the window to -1, while one reaching -2 is cut at -1.25.
        window.add(vd::Box::of({std::max(box.xmin, near.xmin), std::max(box.ymin, near.ymin)},
                               {std::min(box.xmax, near.xmax), std::min(box.ymax, near.ymax)}));
    }
    return window;
}

bool IsRulerGridVisibleAtZoom(long n, double factor)
{
    if (!RulerExists(n) || GetRulerProperty(n, RulerId::DisplayGrid).toInt() != 1)
        return false;
    // Without a PixelSize hook the size is 0 and the grid stays hidden. Example: a 1/16-inch
    // spacing is 6.25 pixels at 0.01 per pixel and shows; at 0.0125 it is 5 pixels and is hidden.
    double pixel = RulerServices.PixelSize ? RulerServices.PixelSize() : 0.0;
    if (factor != 0)
        pixel /= factor;
    if (!(pixel > 0) || !std::isfinite(pixel))
        return false;
    return GridSpacing(n) / pixel > GridThresholdPixels;
}

void UpdateRulerGridLayers(double factor)
{
    vd::Document &doc = MainDrawing();
    vd::ModifiedGuard keep(doc);
    vd::Layer *grid0 = doc.layers().find(GridLayerName(0));
    vd::Layer *grid1 = doc.layers().find(GridLayerName(1));
    // Both grid layers must exist; until BuildRuler has made them, nothing is changed.
    if (!grid0 || !grid1)
        return;
    // Only the visible ruler's grid can thaw, and the page ruler is checked first.
    if (IsRulerShown(0)) {
        SetLayerFrozen(grid0, !IsRulerGridVisibleAtZoom(0, factor));
        SetLayerFrozen(grid1, true);
    } else if (IsRulerShown(1)) {
        SetLayerFrozen(grid1, !IsRulerGridVisibleAtZoom(1, factor));
        SetLayerFrozen(grid0, true);
    } else {
        SetLayerFrozen(grid0, true);
        SetLayerFrozen(grid1, true);
    }
}

long GetRulerHitZone(long n, double x, double y)
{
    if (!RulerExists(n))
        return 0;
    const vd::InsertEnt *insert = Insert(RulerInserts[size_t(n)]);
    if (!insert)
        return 0;
    double w = 0, h = 0;
    if (GetRulerProperty(n, RulerId::AutoSize).toInt() != 0) {
        GetCategoryPaperSize(RulerCategory(), w, h);
    } else {
        w = GetRulerProperty(n, RulerId::Width).toDouble();
        h = GetRulerProperty(n, RulerId::Height).toDouble();
    }
    // The point in the ruler's own frame; the rectangle (0, 0)-(w, h) is what it covers.
    const vd::Pt o = insert->insertionPoint();
    const double a = insert->rotation();
    const double dx = x - o.x, dy = y - o.y;
    // The point is turned by minus the rotation (radians). Example: a ruler at the origin turned
    // 90° takes (-1, 2) to u = 2, v = 1, inside when w ≥ 2 and h ≥ 1; the band outside the
    // rectangle does not count.
    const double u = dx * std::cos(a) + dy * std::sin(a);
    const double v = -dx * std::sin(a) + dy * std::cos(a);
    return u >= 0 && u <= w && v >= 0 && v <= h ? 1 : 0;
}

void AlignRulerToPage(long n, long row, long column, long mode)
{
    if (!RulerExists(n) || (mode != 0 && mode != 1))
        return;
    const long category = RulerCategory();
    double w = 0, h = 0;
    GetCategoryPaperSize(category, w, h);
    // Pages lie in columns to the right and rows downward, one paper apart: letter portrait, row
    // 1, column 2 gives (17, -11); mode 1 then adds the left and bottom margins.
    double x = w * double(column);
    double y = -(h * double(row));
    if (mode == 1) {
        x += PageInfos[size_t(category)].LeftMargin;
        y += PageInfos[size_t(category)].BottomMargin;
    }
    {
        vd::ModifiedGuard keep(MainDrawing());
        // Ruler and grid move together and lose their rotation, so the grid keeps matching the
        // ruler.
        for (const vd::EntityPtr &e : {RulerInserts[size_t(n)], RulerGridInserts[size_t(n)]}) {
            if (vd::InsertEnt *insert = Insert(e)) {
                insert->setRotation(0);
                insert->setInsertionPoint({x, y});
                insert->update();
            }
        }
    }
    if (RulerServices.ResetRotationReadout)
        RulerServices.ResetRotationReadout();
    MainView().Redraw();
}

void SetSnapMode(long mode)
{
    vd::Document &doc = MainDrawing();
    bool on = false;
    {
        vd::ModifiedGuard keep(doc);
        vd::CurrentSettings &s = doc.settings();
        const bool space = RulerServices.SpaceBarHeld && RulerServices.SpaceBarHeld();
        const long r = mode == SnapToPageRuler ? 0 : (mode == SnapToFloorPlanRuler ? 1 : -1);
        const double spacing = r >= 0 ? GridSpacing(r) : 0.0;
        const vd::InsertEnt *insert = r >= 0 && RulerExists(r) ? Insert(RulerInserts[size_t(r)]) : nullptr;
        // A held space bar, a mode other than the two ruler modes, a missing ruler or a spacing
        // that is not positive turns snap off.
        if (space || !insert || !(spacing > 0)) {
            s.gridSnap = false;
            s.gridAngle = 0;
        } else {
            // The snap grid is the ruler's tic grid: its origin as base, its rotation as angle,
            // and the same step on both axes.
            s.gridSnap = true;
            s.gridSpacingX = s.gridSpacingY = spacing;
            s.gridBaseX = insert->insertionPoint().x;
            s.gridBaseY = insert->insertionPoint().y;
            s.gridAngle = insert->rotation();
        }
        on = s.gridSnap;
    }
    ShowSnapStatus(on);
}

QString SnapStatusText(bool on)
{
    return on ? QStringLiteral("Snap: Enabled   (space bar temporarily disables)") : QStringLiteral("Snap: Disabled");
}

void SnapStatusColor(bool on, int &red, int &green, int &blue)
{
    // Red 225 when disabled, black when enabled.
    red = on ? 0 : 225;
    green = 0;
    blue = 0;
}

void ShowSnapStatus(bool on)
{
    int r = 0, g = 0, b = 0;
    SnapStatusColor(on, r, g, b);
    if (RulerServices.ShowSnapStatus)
        RulerServices.ShowSnapStatus(SnapStatusText(on), r, g, b);
}

long UpdateRulerSnapAtPoint(double x, double y)
{
    long mode = SnapOff;
    // The page ruler is tested first; a point outside every visible ruler turns snap off.
    if (IsRulerShown(0) && GetRulerHitZone(0, x, y) == 1)
        mode = SnapToPageRuler;
    else if (IsRulerShown(1) && GetRulerHitZone(1, x, y) == 1)
        mode = SnapToFloorPlanRuler;
    SetSnapMode(mode);
    return mode;
}

vd::Pt RulerSnapPoint(double x, double y)
{
    // Snap is recomputed for this very point first, so leaving a ruler ends snapping.
    UpdateRulerSnapAtPoint(x, y);
    const vd::CurrentSettings &s = MainDrawing().settings();
    const vd::Pt p{x, y};
    if (!s.gridSnap || !p.isFinite())
        return p;
    const vd::Pt base{s.gridBaseX, s.gridBaseY};
    const double c = std::cos(s.gridAngle), si = std::sin(s.gridAngle);
    const vd::Pt d = p - base;
    // The point is taken into the grid's rotated frame, each coordinate is rounded to the nearest
    // step, and the result is turned back: base (0, 0), angle 0 and step 0.25 take (1.13, 0.9) to
    // (1.25, 1.0).
    double u = d.x * c + d.y * si;
    double v = -d.x * si + d.y * c;
    if (s.gridSpacingX > 0)
        u = std::round(u / s.gridSpacingX) * s.gridSpacingX;
    if (s.gridSpacingY > 0)
        v = std::round(v / s.gridSpacingY) * s.gridSpacingY;
    return {base.x + u * c - v * si, base.y + u * si + v * c};
}
