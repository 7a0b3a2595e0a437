/*
 * Zooms the main drawing without losing the drawing tool's preview or the symbol riding on the
 * cursor, and draws the zoom window's rubber band. Each zoom goes to the main window's canvas when
 * there is one, else to the canvas input's view, else to MainView, and CurrentView reads the view
 * in the same order. KeepingTheTool hides the cursor followers, zooms, saves the page view, shows
 * them again and puts back the document's modified flag. DrawRubberband starts a drag whose moves,
 * key changes, release and cancel all act on one shared Rubberband. On each pass it draws the box
 * and a cross-hair marker in XOR mode and erases them by drawing them again. At release or cancel
 * it hands `done` the corner, or nothing when the drag was taken back.
 */
#include "canvas/ui/canvas_zoom.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_zoom.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_state.h"
#include "platform/view/view.h"
#include "shell/core/log.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_toolbar.h"

#include <QFrame>
#include <QPointer>

#include <memory>

namespace {
// Button 18 zooms in by this factor and any other button by its inverse, about 0.87.
constexpr double ZoomStep = 1.15;

vd::DrawingView *CanvasView() { return MainCanvasInput() ? MainCanvasInput()->View() : nullptr; }

MainCanvas *WindowCanvas() { return MainForm ? MainForm->VDPro1() : nullptr; }

frmMain::View CurrentView()
{
    if (MainCanvas *c = WindowCanvas())
        return {c->ViewCenter(), c->ViewSize()};
    if (vd::DrawingView *v = CanvasView())
        return {QPointF(v->view().center().x, v->view().center().y), v->view().viewSize()};
    return {MainView().ViewCenter(), MainView().ViewSize()};
}

// Steps 1 to 5 of keeping the tool across a zoom.
void KeepingTheTool(const std::function<void()> &zoom)
{
    // The modified flag is kept so that a zoom and the redrawing of the followers do not mark the
    // drawing as changed.
    vd::Document &doc = CanvasView() ? CanvasView()->doc() : MainDrawing();
    const bool modified = doc.modified();
    HideCursorFollowers();
    zoom();
    SavePageView(CurrentCategory.MainCategory);
    ShowCursorFollowers();
    doc.setModified(modified);
}
} // namespace

// An active tool takes precedence over a symbol on the cursor; ShowCursorFollowers checks the same
// cases in the same order, and when neither applies it only refreshes the mouse cursor.
void HideCursorFollowers()
{
    if (DrawingToolActive())
        HideDrawingToolPreview();
    else if (CanvasServices.SymbolOnCursor())
        CanvasServices.MoveNewSymbol(true);
}

void ShowCursorFollowers()
{
    if (DrawingToolActive())
        ShowDrawingToolPreviewAtCursor();
    else if (CanvasServices.SymbolOnCursor())
        CanvasServices.MoveNewSymbol(false);
    else
        RefreshMouseCursor();
}

// Unlike ZoomToSavedWindow, this always records the view from before as the previous view, even
// when the zoom changed nothing, and enables toolbar button 22.
void ZoomExtentsKeepingTool()
{
    const frmMain::View before = CurrentView();
    KeepingTheTool([] {
        if (MainCanvas *c = WindowCanvas())
            c->ZoomExtents();
        else if (vd::DrawingView *v = CanvasView())
            v->control().zoom(QStringLiteral("e"));
        else
            MainView().ZoomExtents();
    });
    if (MainForm) {
        MainForm->PreviousView = before;
        if (MainForm->ctToolBar1())
            MainForm->ctToolBar1()->SetEnabled(22, true);
    }
}

void ZoomToSavedWindow(long page)
{
    // Index 0 is never zoomed to, so with three entries in PageBoundaries only pages 1 and 2 are
    // valid; other values return without a zoom.
    if (page <= 0 || size_t(page) >= PageBoundaries.size())
        return;
    const PageRect &p = PageBoundaries[size_t(page)];
    const vd::Box r = PageViewWindow(vd::Box::of({p.MinX, p.MinY}, {p.MaxX, p.MaxY}));
    const frmMain::View before = CurrentView();
    KeepingTheTool([r] {
        if (MainCanvas *c = WindowCanvas())
            c->ZoomWindow(QPointF(r.xmin, r.ymin), QPointF(r.xmax, r.ymax));
        else if (vd::DrawingView *v = CanvasView())
            v->control().zoom(QStringLiteral("W"), {r.xmin, r.ymin}, {r.xmax, r.ymax});
        else
            MainView().ZoomWindow(QPointF(r.xmin, r.ymin), QPointF(r.xmax, r.ymax));
    });
    const frmMain::View after = CurrentView();
    // The previous view is replaced only when the centre or the size actually changed.
    if (MainForm && (after.Center != before.Center || after.Size != before.Size))
        MainForm->PreviousView = before;
}

void SetCursorSize(bool large)
{
    if (MainCanvas *c = WindowCanvas())
        c->SetCursorSize(large ? 20000 : 20);
    else if (vd::DrawingView *v = CanvasView())
        v->setCrossHairSize(large ? 20000 : 20);
}

void RunZoomButton(int button)
{
    // With the main window's canvas present, the button goes to the toolbar's own handler and the
    // step zoom below is skipped.
    if (MainForm && WindowCanvas()) {
        MainForm->ctToolBar1_ButtonClick(button);
        return;
    }
    vd::DrawingView *v = CanvasView();
    if (!v)
        return;
    const double factor = button == 18 ? ZoomStep : 1.0 / ZoomStep;
    HideCursorFollowers();
    v->control().zoom(QStringLiteral("s"), factor);
    SavePageView(CurrentCategory.MainCategory);
    ShowCursorFollowers();
}

namespace {
// The window rubber band of one drag.
struct Rubberband
{
    QPointer<vd::DrawingView> View;
    // The document's modified flag at the press, put back at End.
    bool Modified = false;
    vd::Pt Press;
    // The cursor and the Z state of the last pass; a pass that finds both unchanged draws nothing.
    vd::Pt Last;
    vd::Pt Marker;
    std::shared_ptr<vd::RectEnt> Rect;
    // Z held at the press fixes Z for the whole drag; otherwise Z follows the key on each pass.
    bool ZAtStart = false;
    bool Z = false;
    bool LastZ = false;
    // True while a box and a marker are on screen and must be erased before the next draw.
    bool Drawn = false;
    bool BoxSeen = false;

    void DrawMarker(vd::Pt p)
    {
        MainToolCanvas().DrawCrossHairMarker(p.x, p.y, true);
        // XOR is set again after the marker, so the next draw of the rectangle still toggles
        // pixels and can erase itself.
        View->surface().setRasterMode(vd::RenderSurface::kXor);
    }
    void Pass();
    void End();
};

void Rubberband::Pass()
{
    if (!View)
        return;
    // The prompt box that has shown itself once is left to its timer.
    if (MouseInfoShown())
        BoxSeen = true;
    if (!ZAtStart)
        Z = GETKEYSTATE('Z') != 0;
    const vd::Pt cursor = View->cursorPoint();
    if (cursor == Last && Z == LastZ)
        return;
    vd::RenderSurface &surface = View->surface();
    PositionMouseInfo();
    // Until the prompt box has shown itself once, each pass restarts its timer, unless Z was held
    // at the press.
    if (!ZAtStart && !BoxSeen)
        ResetMouseInfoTimer(true);
    // In XOR mode, drawing the old rectangle and marker again takes them off the screen.
    if (Drawn) {
        surface.drawEntity(*Rect);
        DrawMarker(Marker);
    }
    Last = cursor;
    LastZ = Z;
    // The corners are sorted, so a press at (5,8) and a cursor at (2,10) give an insertion point
    // of (2,8), a width of 3 and a height of 2.
    double x1 = Press.x, y1 = Press.y, x2 = cursor.x, y2 = cursor.y;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    Rect->setInsertionPoint({x1, y1});
    Rect->setWidth(x2 - x1);
    Rect->setHeight(y2 - y1);
    Rect->setFillColor(vd::Color::index(Z ? 100 : 120));
    Rect->setFillBkColor(vd::Color::index(Z ? 92 : 130));
    surface.drawEntity(*Rect);
    Marker = cursor;
    DrawMarker(Marker);
    surface.refresh();
    Drawn = true;
}

void Rubberband::End()
{
    if (View) {
        // If the view is already gone, only the prompt box is hidden and the exit is logged.
        vd::RenderSurface &surface = View->surface();
        if (Drawn) {
            // Taken away exactly; the callers redraw or zoom next.
            surface.drawEntity(*Rect);
            DrawMarker(Marker);
            // The marker is first toggled off by the XOR draw, and then the tool canvas's record
            // of it is cleared.
            MainToolCanvas().EraseCrossHairMarker(true);
            surface.refresh();
        }
        surface.setRasterMode(vd::RenderSurface::kCopy);
        View->setCursorMode(0);
        View->doc().setModified(Modified);
    }
    HideMouseInfo();
    LogLine(QStringLiteral("Exit draw rubberband"));
}
} // namespace

// Without a view, `done` is called at once with the press point as the corner and no band is
// drawn.
void DrawRubberband(double x, double y, std::function<void(std::optional<vd::Pt> corner)> done)
{
    LogLine(QString());
    LogLine(QStringLiteral("Draw Rubberband"));
    vd::DrawingView *view = CanvasView();
    if (!view) {
        if (done)
            done(vd::Pt{x, y});
        return;
    }
    vd::Document &doc = view->doc();
    auto band = std::make_shared<Rubberband>();
    band->View = view;
    band->Modified = doc.modified();
    band->Press = {x, y};
    const vd::Pt cursor = view->cursorPoint();
    // Last starts one unit off the cursor, so the first pass always draws: a cursor at (10,10)
    // gives a Last of (11,11).
    band->Last = {cursor.x + 1, cursor.y + 1};

    band->Rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    vd::RectEnt &rect = *band->Rect;
    rect.setLayerName(QStringLiteral("0"));
    rect.setPenColor(vd::Color::index(2));
    rect.setPenStyle(2);
    rect.setPenWidth(0);
    rect.setFillMode(12);
    rect.setHatchBlock(QStringLiteral("Solid"));
    rect.setFillColor(vd::Color::index(120));
    rect.setFillBkColor(vd::Color::index(130));
    // Making the rectangle may mark the document as changed, so its flag is put back at once.
    doc.setModified(band->Modified);

    view->setCursorMode(-1);
    SetMouseInfoText(DrawingToolPromptText(ToolZoomWindow, 0, false));
    PositionMouseInfo();
    if (timerMouseInfo())
        timerMouseInfo()->start();
    view->surface().setRasterMode(vd::RenderSurface::kXor);

    band->ZAtStart = GETKEYSTATE('Z') != 0;
    band->Z = band->ZAtStart;
    // LastZ starts opposite to Z, which is a second way of forcing the first pass to draw.
    band->LastZ = !band->Z;

    // The band is shared by the four callbacks, so it lives as long as the drag keeps any of them.
    DragState drag;
    drag.Widget = view;
    drag.Moved = [band] { band->Pass(); };
    // Z changes the colours at once, without a move.
    drag.KeysChanged = [band] { band->Pass(); };
    // The release corner is the view's cursor point, or the last drawn point when the view is
    // gone; a cancel hands `done` no corner.
    drag.Release = [band, done] {
        band->End();
        if (done)
            done(band->View ? band->View->cursorPoint() : band->Last);
    };
    drag.Cancel = [band, done] {
        band->End();
        if (done)
            done(std::nullopt);
    };
    StartDrag(std::move(drag));
    // The box appears at once at the press, before any move.
    band->Pass();
}
