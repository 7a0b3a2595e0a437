#include "canvas/ui/canvas_zoom.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_zoom.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "platform/gui/key_state.h"
#include "platform/gui/wait_while.h"
#include "platform/view/view.h"
#include "shell/core/log.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_toolbar.h"

#include <QFrame>

namespace {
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
    vd::Document &doc = CanvasView() ? CanvasView()->doc() : MainDrawing();
    const bool modified = doc.modified();
    HideCursorFollowers();
    zoom();
    SavePageView(CurrentCategory.MainCategory);
    ShowCursorFollowers();
    doc.setModified(modified);
}
} // namespace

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
    if (page <= 0 || size_t(page) >= PageBoundaries.size())
        return;
    const PageRect r = PageBoundaries[size_t(page)];
    const frmMain::View before = CurrentView();
    KeepingTheTool([r] {
        if (MainCanvas *c = WindowCanvas())
            c->ZoomWindow(QPointF(r.MinX, r.MinY), QPointF(r.MaxX, r.MaxY));
        else if (vd::DrawingView *v = CanvasView())
            v->control().zoom(QStringLiteral("W"), {r.MinX, r.MinY}, {r.MaxX, r.MaxY});
        else
            MainView().ZoomWindow(QPointF(r.MinX, r.MinY), QPointF(r.MaxX, r.MaxY));
    });
    const frmMain::View after = CurrentView();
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

vd::Pt DrawRubberband(double x, double y)
{
    LogLine(QString());
    LogLine(QStringLiteral("Draw Rubberband"));
    vd::DrawingView *view = CanvasView();
    if (!view)
        return {x, y};
    vd::Document &doc = view->doc();
    vd::ModifiedGuard keep(doc);
    vd::RenderSurface &surface = view->surface();
    const vd::Pt press{x, y};
    vd::Pt cursor = view->cursorPoint();
    vd::Pt last{cursor.x + 1, cursor.y + 1};

    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    rect->setLayerName(QStringLiteral("0"));
    rect->setPenColor(vd::Color::index(2));
    rect->setPenStyle(2);
    rect->setPenWidth(0);
    rect->setFillMode(12);
    rect->setHatchBlock(QStringLiteral("Solid"));
    rect->setFillColor(vd::Color::index(120));
    rect->setFillBkColor(vd::Color::index(130));

    view->setCursorMode(-1);
    SetMouseInfoText(DrawingToolPromptText(ToolZoomWindow, 0, false));
    PositionMouseInfo();
    if (timerMouseInfo())
        timerMouseInfo()->start();
    surface.setRasterMode(vd::RenderSurface::kXor);

    const bool zAtStart = GETKEYSTATE('Z') != 0;
    bool z = zAtStart, lastZ = !z, drawn = false, boxSeen = false;
    vd::Pt marker;
    const auto drawMarker = [&](vd::Pt p) {
        MainToolCanvas().DrawCrossHairMarker(p.x, p.y, true);
        surface.setRasterMode(vd::RenderSurface::kXor);
    };
    waitWhile([] { return GETMOUSEBUTTON() != 0; },
              [&] {
                  if (!zAtStart)
                      z = GETKEYSTATE('Z') != 0;
                  cursor = view->cursorPoint();
                  if (cursor != last || z != lastZ) {
                      PositionMouseInfo();
                      if (!zAtStart && !boxSeen)
                          ResetMouseInfoTimer(true);
                      if (drawn) {
                          surface.drawEntity(*rect);
                          drawMarker(marker);
                      }
                      last = cursor;
                      lastZ = z;
                      double x1 = press.x, y1 = press.y, x2 = cursor.x, y2 = cursor.y;
                      if (x1 > x2)
                          std::swap(x1, x2);
                      if (y1 > y2)
                          std::swap(y1, y2);
                      rect->setInsertionPoint({x1, y1});
                      rect->setWidth(x2 - x1);
                      rect->setHeight(y2 - y1);
                      rect->setFillColor(vd::Color::index(z ? 100 : 120));
                      rect->setFillBkColor(vd::Color::index(z ? 92 : 130));
                      surface.drawEntity(*rect);
                      marker = cursor;
                      drawMarker(marker);
                      surface.refresh();
                      drawn = true;
                  } else if (picMouseInfo() && picMouseInfo()->isVisible()) {
                      boxSeen = true;
                  }
              });
    if (drawn) {
        // Taken away exactly; the callers redraw or zoom next.
        surface.drawEntity(*rect);
        drawMarker(marker);
        MainToolCanvas().EraseCrossHairMarker(true);
        surface.refresh();
    }
    surface.setRasterMode(vd::RenderSurface::kCopy);
    view->setCursorMode(0);
    HideMouseInfo();
    LogLine(QStringLiteral("Exit draw rubberband"));
    return view->cursorPoint();
}
