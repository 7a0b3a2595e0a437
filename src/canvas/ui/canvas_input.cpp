/*
 * Routes the main drawing view's mouse and keyboard input to the drawing tool engine, symbol
 * placement, selection and zoom. AttachCanvasInput creates one CanvasInput per view, replacing any
 * earlier one. That input makes its DrawingViewToolCanvas the main tool canvas, connects the
 * view's mouse, wheel, pan and double-click signals, and puts KeysSee into the router's Canvas
 * slot. A press is handled by the first case that fits: middle-button pan, an active drawing tool,
 * a symbol on the cursor, other buttons, the A, Z and D held keys, and finally picking and
 * dragging. Keys reach WinHook1_KeyDown and WinHook1_KeyUp through KeysSee. Globals such as
 * MouseMoveSuppressed, SpaceBarHeld and ActiveDrawingTool carry state between these handlers.
 */
#include "canvas/ui/canvas_input.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_zoom.h"
#include "canvas/ui/canvas_zoom.h"
#include "canvas/ui/mouse_info.h"
#include "canvas/ui/tool_canvas_view.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/input_router.h"
#include "platform/gui/key_run.h"
#include "platform/gui/key_state.h"
#include "platform/qvl/qvl_text.h"
#include "platform/view/view.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <exception>

namespace {
// The attached instance. DetachCanvasInput clears it, and so does the destructor of the instance
// it points to.
CanvasInput *TheInput = nullptr;

DrawingToolInfo &T() { return ActiveDrawingTool; }

// True after the first point or while segments are being added. A left click then adds a point
// instead of starting a new object.
bool PointSet() { return T().ToolState == ToolStartSet || T().ToolState == ToolSegments; }

// Distance within which a double click on a polyline segment inserts a vertex.
constexpr double VertexInsertDistance = 0.02;
} // namespace

CanvasInput *MainCanvasInput() { return TheInput; }

CanvasInput *AttachCanvasInput(vd::DrawingView *view)
{
    // Detaching first means at most one input exists. A null view leaves none attached.
    DetachCanvasInput();
    if (!view)
        return nullptr;
    TheInput = new InputOwner<CanvasInput>(view, view);
    return TheInput;
}

void DetachCanvasInput()
{
    // Deleting a null pointer does nothing, so a repeated detach does no harm.
    delete TheInput;
    TheInput = nullptr;
}

CanvasInput::CanvasInput(const InputOwnerKey &key, vd::DrawingView *view, QObject *parent)
    : QObject(parent), m_view(view), m_canvas(std::make_unique<DrawingViewToolCanvas>(view))
{
    InstallKeyStateTracker();
    // From here on, every caller of MainToolCanvas draws on this view.
    SetMainToolCanvas(m_canvas.get());
    InstallMouseInfo(view);
    connect(view, &vd::DrawingView::mouseDown, this, &CanvasInput::VDPro1_MouseDown);
    connect(view, &vd::DrawingView::mouseMove, this, &CanvasInput::VDPro1_MouseMove);
    connect(view, &vd::DrawingView::mouseUp, this, &CanvasInput::VDPro1_MouseUp);
    connect(view, &vd::DrawingView::wheel, this, &CanvasInput::VDPro1_MouseWheel);
    connect(view, &vd::DrawingView::pan, this, &CanvasInput::VDPro1_Pan);
    connect(view, &vd::DrawingView::doubleClick, this, &CanvasInput::VDPro1_DoubleClick);
    AddInputHandler(InputSlot::Canvas, key, this, [this](RoutedInput &input) { return KeysSee(input); });
}

CanvasInput::~CanvasInput()
{
    // Globals are cleared only while they still point at this instance, so a newer input's
    // registration is kept.
    if (TheInput == this)
        TheInput = nullptr;
    if (&MainToolCanvas() == m_canvas.get())
        SetMainToolCanvas(nullptr);
}

QWidget *CanvasInput::MainWindow() const
{
    // Prefers MainForm, then the view's top-level window, and gives null when neither exists.
    if (MainForm)
        return MainForm;
    return m_view ? m_view->window() : nullptr;
}

bool CanvasInput::CanvasHasFocus() const { return m_view && QApplication::focusWidget() == m_view; }

// ---------------------------------------------------------------------------------------
// Mouse

void CanvasInput::VDPro1_MouseDown(const vd::ViewMouseEvent &e)
{
    if (!m_view)
        return;
    // Button 4 starts the middle-button pan before any other check.
    if (e.button == 4) {
        MiddleButtonPan();
        return;
    }
    // Under an access level that keeps the project from changes the user still picks,
    // measures and zooms: what would change passes the gate of its undo step.
    if (SymbolCursorStarting)
        return;
    const ToolTreeNode node = ToolServices.SelectedTreeNode();

    DrawingToolInfo &t = T();
    // With a tool active, a left click adds a point or starts the tool at the click, using the
    // selected node's category and layer. Another button ends the current object when a point is
    // set, except for measurements. Otherwise it exits the tool, and measurements pass false to
    // ExitDrawingTool.
    if (t.ToolType != 0) {
        const long tool = t.ToolType;
        const bool measuring = tool == ToolLengthMeasure || tool == ToolAreaMeasure;
        if (e.button == 1) {
            if (PointSet()) {
                DrawingToolAddPoint(t.ToolType, t.ToolMode, t.CursorX, t.CursorY);
            } else {
                DrawingToolInitialize(t.ToolMode, e.x, e.y, node.MainCategory, node.SubCategory,
                                      GetCategoryLayerName(node.MainCategory, node.SubCategory));
                ResetToolSizeReadouts(t.ToolType);
            }
        } else if (PointSet() && !measuring) {
            EndDrawingToolObject();
        } else {
            ExitDrawingTool(!measuring);
        }
        return;
    }

    // A left click places the cursor symbol at the click, named by the node's text. Any other
    // button exits.
    if (CanvasServices.SymbolOnCursor()) {
        if (e.button == 1)
            CanvasServices.AddNewSymbolProcedure(e.x, e.y, node.Text);
        else
            ExitDrawingTool(true);
        return;
    }

    // When main-menu item 2 is disabled, the right-button menu is not shown. It is shown when
    // there is no main form or no menu.
    if (e.button != 1 || CanvasServices.PlacementInProgress()) {
        HideMouseInfo();
        ToolServices.LetMessagesRun();
        RefreshMouseCursor();
        if (e.button == 2) {
            const bool editEnabled = !MainForm || !MainForm->commandbarMainMenu()
                                     || MainForm->commandbarMainMenu()->IsEnabled(2);
            if (editEnabled)
                CanvasServices.ShowDrawingContextMenu(10, GetPageFromPoint(e.x, e.y), m_view->mapToGlobal(e.pixel.toPoint()));
        }
        return;
    }

    // Held keys are checked in this order: A (area), Z (zoom window), D (length). Shift with D
    // selects ModeFree, otherwise ModeSnap15.
    if (GETKEYSTATE('A')) {
        StartMeasurement(ToolAreaMeasure, 0, e.x, e.y, node);
        return;
    }
    if (GETKEYSTATE('Z')) {
        ZoomToDraggedWindow(e.x, e.y);
        return;
    }
    if (GETKEYSTATE('D')) {
        StartMeasurement(ToolLengthMeasure, (e.shift & 1) ? ModeFree : ModeSnap15, e.x, e.y, node);
        return;
    }
    Pick(e);
}

void CanvasInput::MiddleButtonPan()
{
    // The view pans itself while the button is held; what would smear is taken away first
    // and put back when the pan ends.
    MouseMoveSuppressed = true;
    HideMouseInfo();
    // PanPut records which of the preview, the placement symbol or the cross-hair marker was
    // removed, so EndPan restores only that one.
    PanPut put = PanPut::Nothing;
    vd::Pt marker;
    if (T().PreviewShown) {
        UpdateDrawingToolRubberBand(T().ToolType, T().ToolMode, T().CursorX, T().CursorY, true);
        m_canvas->Refresh();
        put = PanPut::Preview;
    } else if (CanvasServices.PlacementInProgress()) {
        CanvasServices.MoveNewSymbol(true);
        put = PanPut::Symbol;
    } else if (m_canvas->CrossHairMarkerShown()) {
        marker = m_canvas->CrossHairMarkerPoint();
        RemoveCrossHairMarker();
        put = PanPut::Marker;
    }
    // The callbacks run later, when this instance may already have been deleted. Through the
    // QPointer they then do nothing.
    const QPointer<CanvasInput> self(this);
    const vd::Pt centre = m_view->view().center();
    DragState pan;
    pan.Widget = m_view.data();
    pan.Button = Qt::MiddleButton;
    pan.Release = [self, put, marker] {
        if (self)
            self->EndPan(put, marker);
    };
    // Escape puts the view back where the pan began.
    pan.Cancel = [self, put, marker, centre] {
        if (!self)
            return;
        if (self->m_view) {
            self->m_view->endPan();
            self->m_view->view().setCenter(centre);
            SavePageView(CurrentCategory.MainCategory);
        }
        self->EndPan(put, marker);
    };
    StartDrag(std::move(pan));
}

void CanvasInput::EndPan(PanPut put, vd::Pt marker)
{
    // Suppression is cleared first, even when the view has gone.
    MouseMoveSuppressed = false;
    if (!m_view)
        return;
    // A pan ended otherwise than by its button's release stops here.
    m_view->endPan();
    switch (put) {
    case PanPut::Preview: {
        // The screen has moved, so snapshot tools take a new snapshot before the preview is
        // redrawn at the current cursor.
        const vd::Pt p = m_view->cursorPoint();
        T().LastMouseX = p.x;
        T().LastMouseY = p.y;
        if (IsSnapshotDrawingTool(T().ToolType))
            TakeScreenSnapshot();
        UpdateDrawingToolRubberBand(T().ToolType, T().ToolMode, p.x, p.y, false);
        break;
    }
    case PanPut::Symbol:
        CanvasServices.MoveNewSymbol(false);
        break;
    case PanPut::Marker:
        // The tool is synced with the canvas before the marker is redrawn at its saved drawing
        // point.
        SyncDrawingToolWithCanvas();
        DrawCrossHairMarker(marker.x, marker.y, true);
        m_canvas->Refresh();
        break;
    case PanPut::Nothing:
        break;
    }
}

void CanvasInput::StartMeasurement(long tool, long mode, double x, double y, const ToolTreeNode &node)
{
    // The tool type is set before DrawingToolInitialize. The click becomes the last mouse point,
    // and the preview starts as not shown.
    T().ToolType = tool;
    DrawingToolInitialize(mode, x, y, node.MainCategory, node.SubCategory,
                          GetCategoryLayerName(node.MainCategory, node.SubCategory));
    T().LastMouseX = x;
    T().LastMouseY = y;
    HideMouseInfo();
    T().PreviewShown = 0;
}

void CanvasInput::ZoomToDraggedWindow(double x, double y)
{
    const QPointer<CanvasInput> self(this);
    // A rubber band that ends without a corner zooms nowhere.
    DrawRubberband(x, y, [self, x, y](std::optional<vd::Pt> corner) {
        if (self && corner)
            self->ZoomToWindow({x, y}, *corner);
    });
}

void CanvasInput::ZoomToWindow(vd::Pt corner1, vd::Pt corner2)
{
    // Example: corners (0,0) and (5,0) share a y, so nothing happens.
    if (!m_view || corner1.x == corner2.x || corner1.y == corner2.y)
        return; // no window to zoom to
    if (MainForm && MainForm->VDPro1()) {
        // The current view is saved as PreviousView before zooming, and toolbar button 22 is
        // enabled.
        MainForm->PreviousView = {MainForm->VDPro1()->ViewCenter(), MainForm->VDPro1()->ViewSize()};
        MainForm->VDPro1()->ZoomWindow(QPointF(corner1.x, corner1.y), QPointF(corner2.x, corner2.y));
        if (MainForm->ctToolBar1())
            MainForm->ctToolBar1()->SetEnabled(22, true);
    } else {
        m_view->control().zoom(QStringLiteral("w"), corner1, corner2);
    }
    // The new view is stored on every path that zooms.
    SavePageView(CurrentCategory.MainCategory);
}

void CanvasInput::SelectionChanged()
{
    // The tree, the selection analysis and the properties are updated first, then the toolbar, and
    // the canvas is redrawn last.
    CanvasServices.SelectTreeNodeForSelection();
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
    UpdateToolbarButtonsForSelectionSet();
    m_canvas->Redraw();
}

void CanvasInput::Pick(const vd::ViewMouseEvent &e)
{
    vd::DrawingControl &ctl = m_view->control();
    vd::Document &doc = ctl.doc();
    const vd::Pt at{e.x, e.y};
    const bool ctrl = (e.shift & 2) != 0;
    vd::SelectionSet &selection = *doc.sets().open(QStringLiteral("0"));

    // A grip of the one selected object is dragged.
    if (CountSelectionObjects(doc, QStringLiteral("0")) == 1) {
        const vd::EntityPtr only = selection.at(0);
        const int grip = only->isInDocument() ? ctl.gripAt(*only, at) : -1;
        if (grip >= 0) {
            CanvasServices.ResizeObjectWithGrips(only, grip);
            return;
        }
    }

    vd::EntityPtr hit = PickObjectAt(doc, at, ctl.pickTolerance());
    // A click inside a shown ruler's rectangle reaches what lies beneath it.
    if (hit) {
        const int ruler = CanvasServices.RulerNumberOf(hit);
        // The ruler's highlight is set to 2 for a second pick, then put back as 1 or 0, with any
        // nonzero value becoming 1. The second result, which can be null, replaces the hit.
        if (ruler >= 0 && CanvasServices.GetRulerHitZone(ruler, e.x, e.y) == 1) {
            vd::ModifiedGuard keep(doc);
            const int visibility = hit->highLight();
            hit->setHighLight(2);
            const vd::EntityPtr beneath = PickObjectAt(doc, at, ctl.pickTolerance());
            hit->setHighLight(visibility != 0 ? 1 : 0);
            hit = beneath;
        }
    }

    if (!hit || IsPaperObject(hit)) {
        // The window is dragged from the click (Z held at release zooms to it).
        const bool modified = doc.modified();
        CanvasServices.ClearSelection(0);
        const QPointer<CanvasInput> self(this);
        DrawRubberband(e.x, e.y, [self, at, modified](std::optional<vd::Pt> corner) {
            if (self)
                self->WindowDragged(at, corner, modified);
        });
        return;
    }

    // For objects of the tools category, the tree node is not moved to the selection.
    const bool toolsObject = IsToolsCategoryObject(hit->label());
    // Clicking an already selected object with Ctrl, but not R, unselects it and ends the pick.
    // Otherwise the click falls through to the drag.
    if (selection.contains(hit.get())) {
        if (ctrl && !GETKEYSTATE('R')) {
            if (hit->highLight() == 1)
                hit->setHighLight(0);
            RemoveObjectFromSelectionSet(doc, hit, QStringLiteral("0"));
            SelectionChanged();
            return;
        }
    } else if (ctrl) {
        vd::EntityPtr object = hit;
        AddObjectToSelectionSet(doc, object, QStringLiteral("0"));
        SelectionChanged();
    } else {
        // The tab shown before is remembered only once, while PreviousWindowTab is empty. The
        // Properties tab is then shown and the selection replaced.
        if (PreviousWindowTab.isEmpty())
            PreviousWindowTab = CanvasServices.GetSelectedWindowTab();
        CanvasServices.SelectWindowTab(QStringLiteral("Properties"));
        CanvasServices.ClearSelection(0);
        vd::EntityPtr object = hit;
        AddObjectToSelectionSet(doc, object, QStringLiteral("0"));
        if (!toolsObject)
            CanvasServices.SelectTreeNodeForSelection();
        CanvasServices.AnalyzeSelectionSet();
        UpdateToolbarButtonsForSelectionSet();
    }

    // The drag. Adding to the selection gave the objects their selection look.
    if (selection.count() > 0)
        m_canvas->Refresh();
    CanvasServices.SetupPropertiesForSelection();
    // With Ctrl and R held, the selection is turned with the mouse. Otherwise it moves from the
    // click.
    if (ctrl && GETKEYSTATE('R'))
        CanvasServices.RotateSelectionSetWithMouse(QStringLiteral("0"));
    else
        CanvasServices.MoveSelectionSetWithMouse(e.x, e.y);
    if (!toolsObject)
        CanvasServices.SelectTreeNodeForSelection();
}

void CanvasInput::WindowDragged(vd::Pt at, std::optional<vd::Pt> corner, bool modified)
{
    if (!m_view)
        return;
    vd::Document &doc = m_view->doc();
    // Without a corner (the drag was cancelled), only the selection-dependent interface is
    // refreshed. Z held at release zooms instead of selecting.
    if (corner) {
        if (GETKEYSTATE('Z'))
            ZoomToWindow(at, *corner);
        else
            CanvasServices.SelectObjectsInWindow(at.x, at.y, corner->x, corner->y);
    }
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SelectTreeNodeForSelection();
    UpdateToolbarButtonsForSelectionSet();
    m_canvas->Redraw();
    // The node the tree shows now: an emptied selection takes it from a circuit to its
    // Power or Structured node, which the node read at the press no longer is.
    const ToolTreeNode shown = ToolServices.SelectedTreeNode();
    CanvasServices.SetupPropertiesForCategory(shown.MainCategory, shown.SubCategory, shown.ItemType);
    RefreshMouseCursor();
    // Restores the flag read at the press, so a window selection does not change the document's
    // modified state.
    doc.setModified(modified);
}

void CanvasInput::VDPro1_MouseMove(const vd::ViewMouseEvent &e)
{
    ShowMouseMove(e);
    // A drag follows the cursor, also while the canvas ignores moves.
    DragMoved();
}

void CanvasInput::SpaceBarIs(bool held)
{
    // Only a change of state updates the grid snap.
    if (held == SpaceBarHeld)
        return;
    SpaceBarHeld = held;
    SetGridSnapForCursor();
}

void CanvasInput::ShowMouseMove(const vd::ViewMouseEvent &e)
{
    if (MouseMoveSuppressed || !m_view)
        return;
    // A move to the same point is dropped. While it runs, suppression is set so that nested moves
    // are dropped too.
    if (e.x == LastCanvasMousePoint.x && e.y == LastCanvasMousePoint.y)
        return;
    MouseMoveSuppressed = true;
    const long page = GetPageFromPoint(e.x, e.y);
    LastCanvasMousePoint = {e.x, e.y};
    CanvasServices.SetPageStatusLabel(page, e.x, e.y);
    CanvasServices.UpdateGridSnap(e.x, e.y);

    const long tool = T().ToolType;
    // With a tool active and no placement, the mouse info box follows the cursor. Its timer is
    // reset except for measurements, and the rubber band is redrawn.
    if (tool != 0 && !CanvasServices.PlacementInProgress()) {
        PositionMouseInfo();
        if (tool != ToolLengthMeasure && tool != ToolAreaMeasure)
            ResetMouseInfoTimer(PromptTimerArmed());
        UpdateDrawingToolRubberBand(tool, T().ToolMode, e.x, e.y, false);
    } else if (CanvasServices.SymbolOnCursor() && !GETKEYSTATE(107) && !GETKEYSTATE(109) && !GETKEYSTATE(187)
               && !GETKEYSTATE(189)) {
        // The box keeps clear of the symbol where this move puts it.
        CanvasServices.MoveNewSymbol(false);
        PositionMouseInfo(CanvasServices.CursorSymbolBox());
        ResetMouseInfoTimer(PromptTimerArmed());
    }
    MouseMoveSuppressed = false;
}

void CanvasInput::VDPro1_MouseUp(const vd::ViewMouseEvent &)
{
    if (m_view)
        m_view->setFocus(Qt::MouseFocusReason);
}

void CanvasInput::VDPro1_MouseWheel(vd::ViewWheelEvent *e)
{
    // A preview in progress is erased before the zoom and redrawn after.
    if (T().ObjectInProgress)
        UpdateDrawingToolRubberBand(T().ToolType, T().ToolMode, T().CursorX, T().CursorY, true);
    // A negative delta runs zoom button 18 and any other delta runs 19. Cancelling the event stops
    // the view from zooming by itself.
    RunZoomButton(e->delta < 0 ? 18 : 19);
    e->cancel = true;
    SavePageView(CurrentCategory.MainCategory);
}

void CanvasInput::VDPro1_Pan(vd::ViewPanEvent *e)
{
    if (!m_view)
        return;
    const vd::ViewState &view = m_view->view();
    const vd::Box ext = m_view->doc().extents();
    const vd::Pt c = view.center();
    // The width uses viewWidth and the height uses viewSize.
    const double halfW = view.viewWidth() / 2, halfH = view.viewSize() / 2;
    // A component stops once the view's edge on that side lies beyond the drawing.
    if (e->dx > 0 && !(c.x - halfW >= ext.xmin))
        e->dx = 0;
    else if (e->dx < 0 && !(c.x + halfW <= ext.xmax))
        e->dx = 0;
    if (e->dy > 0 && !(c.y + halfH <= ext.ymax))
        e->dy = 0;
    else if (e->dy < 0 && !(c.y - halfH >= ext.ymin))
        e->dy = 0;
    SavePageView(CurrentCategory.MainCategory);
}

void CanvasInput::VDPro1_DoubleClick(const vd::ViewMouseEvent &e)
{
    if (!m_view)
        return;
    vd::Document &doc = m_view->doc();
    const long selected = CountSelectionObjects(doc, QStringLiteral("0"));
    // With nothing selected, the view zooms to the saved window of the page under the click. With
    // more than one selected, nothing happens.
    if (selected == 0) {
        ZoomToSavedWindow(GetPageFromPoint(e.x, e.y));
        return;
    }
    if (selected != 1)
        return;
    const vd::EntityPtr under = PickObjectAt(doc, {e.x, e.y}, m_view->control().pickTolerance());
    // Walls and empty space are ignored. For objects other than polylines, the selected object,
    // not the one under the click, opens the smart block editor when it has smart block info.
    if (!under || ISOBJECTAWALL(under->label()))
        return;
    if (under->kind() == vd::EntityKind::Polyline) {
        EditPolylineVertex(e);
        return;
    }
    const vd::EntityPtr object = doc.sets().open(QStringLiteral("0"))->at(0);
    if (CanvasServices.GetSmartBlockInsertInfo(object) != 0)
        CanvasServices.OpenSmartBlockEditorLater();
}

void CanvasInput::EditPolylineVertex(const vd::ViewMouseEvent &e)
{
    vd::Document &doc = m_view->doc();
    // Edits the selected object, which is assumed to be the polyline that was hit.
    const vd::EntityPtr object = doc.sets().open(QStringLiteral("0"))->at(0);
    const auto pl = vd::entityCast<vd::PolylineEnt>(object);
    if (!pl || !pl->isInDocument())
        return;
    const vd::Pt at{e.x, e.y};
    const int grip = m_view->control().gripAt(*pl, at);
    const QString kind = GetObjectKindName(object);
    long step = 0;
    if (grip < 0) {
        // The segment within reach of the click gets a vertex at the click.
        int segment = -1;
        const auto &v = pl->vertices();
        // Takes the first segment within reach. Example: a click near the segment from vertex 1 to
        // vertex 2 inserts at index 2.
        for (int i = 0; i + 1 < int(v.size()); ++i) {
            if (vd::distanceToSegment(at, v[size_t(i)].pt(), v[size_t(i) + 1].pt()) <= VertexInsertDistance) {
                segment = i;
                break;
            }
        }
        if (segment < 0)
            return;
        const QString description = kind + QStringLiteral(" Vertex Insertion");
        // If the undo step is refused, the polyline stays unchanged.
        if (!OpenUndoStepForObject(description, UndoActionChange, pl, step))
            return;
        pl->insertVertex(segment + 1, {e.x, e.y, 0});
        AddUndoStepForObject(description, UndoActionChange, pl, step, 0);
    } else {
        // A polyline keeps at least its two ends.
        if (pl->vertexCount() <= 2)
            return;
        const QString description = kind + QStringLiteral(" Vertex Deletion");
        if (!OpenUndoStepForObject(description, UndoActionChange, pl, step))
            return;
        pl->removeVertex(grip);
        AddUndoStepForObject(description, UndoActionChange, pl, step, 0);
    }
    pl->update();
    m_canvas->Redraw();
}

// ---------------------------------------------------------------------------------------
// Keys

void CanvasInput::SetGridSnapForCursor()
{
    if (!m_view)
        return;
    // The raw cursor is used so the snap is recomputed from the real mouse point.
    const vd::Pt p = m_view->control().rawCursorPoint();
    CanvasServices.UpdateGridSnap(p.x, p.y);
    // A drag going follows the cursor where the snap puts it now.
    DragMoved();
}

bool CanvasInput::WinHook1_KeyDown(int key, int shift)
{
    QWidget *main = MainWindow();
    // Returns true only for the keyboard move of the selection. Every other path returns false, so
    // the key goes on.
    if (SuspendMainKeyHook || !main || !main->isEnabled() || !m_view)
        return false;
    vd::Document &doc = m_view->doc();
    // Read here so that Escape with a selection can restore it afterwards.
    const bool modified = doc.modified();
    try {
        if (key != VK::Escape) {
            const QString cls = GetFocusClassName();
            // In edit and text boxes, keys other than Escape are left to the box.
            if (cls.contains(QLatin1String("EDIT")) || cls.contains(QLatin1String("TEXTBOX")))
                return false;
        }
        CanvasFocusWindow = QApplication::focusWidget();
        SpaceBarIs(key == VK::Space || GETKEYSTATE(VK::Space) != 0);
        // Keys with Ctrl (Undo, Redo, Open Project) belong to the menu, which has run them already.
        if (shift & 2)
            return false;

        const bool arrow = key >= VK::Left && key <= VK::Down;
        vd::SelectionSet *selection = doc.sets().find(QStringLiteral("0"));
        const long selected = selection ? selection->count() : 0;
        // Ctrl has already returned, so any other modifier bit reverses the rotation step.
        const double step = (shift != 0) ? -double(RKeyRotateStep) : double(RKeyRotateStep);
        if (arrow && selected > 0 && CanvasHasFocus()) {
            CanvasServices.StartKeyboardMoveObjects(key);
            return true;
        }
        if (CanvasServices.SymbolOnCursor()) {
            if (key == VK::Escape) {
                ExitDrawingTool(true);
            } else if (key == 'R') {
                // The turn goes on while R is down; the cursor is refreshed when it ends.
                CanvasServices.RotateProcedure(step, 82);
                AfterKeyRun([] { RefreshMouseCursor(); });
            }
            // With a symbol on the cursor, Escape exits the tool and R turns the symbol while
            // held.
            return false;
        }
        if (DrawingToolActive()) {
            DrawingToolInfo &t = T();
            // The tool's own key handler runs first, and a true result stops all further handling.
            if (const DrawingToolExtension *ext = DrawingToolExtensionOf(t.ToolType); ext && ext->Key) {
                if (ext->Key(key, shift))
                    return false;
            }
            // If the focus is elsewhere, Escape brings it back. With no point set, it exits the
            // tool. With a point set, it erases the preview, ends the object and redraws at the
            // last mouse point.
            if (key == VK::Escape) {
                if (!CanvasHasFocus()) {
                    RestoreDrawingFocus();
                } else if (!PointSet()) {
                    ExitDrawingTool(true);
                } else {
                    UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, t.CursorX, t.CursorY, true);
                    EndDrawingToolObject();
                    UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, t.LastMouseX, t.LastMouseY, false);
                }
            } else if (key == 'R' && t.ToolType == ToolDimension && t.ToolMode == ModeRotatableDimension) {
                // The turn keeps the dimension's final rotation when it ends.
                CanvasServices.RotateProcedure(step, 82);
            }
            return false;
        }
        if (key == VK::Delete) {
            // Delete acts where Copy would; where the access level greys Copy it acts on any
            // selection, and the delete's undo step says why it is refused.
            const bool copyEnabled = MainForm && MainForm->ctToolBar1() && ProjectEditingAllowed()
                                         ? MainForm->ctToolBar1()->IsEnabled(8)
                                         : selected > 0;
            const bool rulerSelected = selected > 0 && CanvasServices.RulerNumberOf(selection->at(0)) >= 0;
            if (copyEnabled && !CanvasServices.FocusInPropertiesField() && !rulerSelected) {
                CanvasServices.DeleteProcedure(QStringLiteral("0"));
                UpdateToolbarButtonsForSelectionSet();
            }
        } else if (key == 'R' && GETMOUSEBUTTON() == 0) {
            if (selected > 0 && CanvasServices.RotationSectionVisible() && CanvasHasFocus())
                CanvasServices.RotateProcedure(step, 82);
        } else if (key == VK::Escape && selected > 0) {
            // Escape clears the selection and exits the tool. It then gives the focus back and
            // restores the modified flag read at the start.
            CanvasServices.ClearSelection(2);
            ExitDrawingTool(true);
            m_view->setFocus(Qt::OtherFocusReason);
            doc.setModified(modified);
        }
    } catch (const std::exception &ex) {
        // The error is logged and the hook is unsuspended. The key still returns false.
        LogLine(QStringLiteral("    - Key hook: ") + QString::fromLocal8Bit(ex.what()));
        SuspendMainKeyHook = false;
    }
    return false;
}

void CanvasInput::WinHook1_KeyUp(int key, int)
{
    if (key == VK::Space)
        SpaceBarIs(false);
}

bool CanvasInput::HoldReportKey(const QKeyEvent &k)
{
    // Matches Ctrl+R with only the keypad modifier allowed besides Ctrl, with the canvas focused,
    // no tool or symbol active, and a non-empty selection.
    if (k.key() != Qt::Key_R || (k.modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || !CanvasHasFocus())
        return false;
    QWidget *main = MainWindow();
    if (SuspendMainKeyHook || !main || !main->isEnabled() || DrawingToolActive() || CanvasServices.SymbolOnCursor())
        return false;
    const vd::SelectionSet *selection = m_view->doc().sets().find(QStringLiteral("0"));
    return selection && selection->count() > 0;
}

InputVerdict CanvasInput::KeysSee(RoutedInput &input)
{
    QEvent *event = input.Event;
    const QEvent::Type type = event->type();
    // Ctrl+R is both the Project Report's key and, held with a click on the selection, the
    // turn with the mouse: on a selection the report waits for R's release, and a click
    // while R is down turns instead.
    if (type == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Accepting the ShortcutOverride keeps Ctrl+R from firing the report shortcut now.
        if (!IsKeyRepeat(*k) && HoldReportKey(*k)) {
            m_reportKeyWaits = true;
            k->accept();
            return InputVerdict::Take;
        }
        return InputVerdict::Pass;
    }
    // While waiting, a mouse press, a deactivation or any other non-modifier key press cancels the
    // report.
    if (m_reportKeyWaits) {
        if (type == QEvent::MouseButtonPress || type == QEvent::ApplicationDeactivate) {
            m_reportKeyWaits = false;
        } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(event);
            const int key = k->key();
            if (type == QEvent::KeyRelease && key == Qt::Key_R && !k->isAutoRepeat()) {
                m_reportKeyWaits = false;
                // The report runs from a zero-delay timer, after the key release has been handled.
                QTimer::singleShot(0, this, [] {
                    if (MainForm)
                        MainForm->MainMenuExecute(MenuId::ProjectReport);
                });
            } else if (type == QEvent::KeyPress && key != Qt::Key_R && key != Qt::Key_Control && key != Qt::Key_Shift
                       && key != Qt::Key_Alt && key != Qt::Key_Meta) {
                m_reportKeyWaits = false;
            }
        }
    }
    // The main window gets the keyboard back, or the program loses it: Space is as the key state
    // has it now (read where it is exact; forgotten while the program has not the keyboard), as
    // its release or its press may have gone to another window.
    if ((type == QEvent::WindowActivate && input.Target && input.Target == MainWindow())
        || type == QEvent::ApplicationDeactivate) {
        // Space is read again from the key state on both events.
        SpaceBarIs(GETKEYSTATE(VK::Space) != 0);
        return InputVerdict::Pass;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return InputVerdict::Pass;
    // Only keys typed in the main window, where they go first: the widget with the focus.
    QWidget *main = MainWindow();
    if (!input.Target || !main || input.Window != main)
        return InputVerdict::Pass;
    QWidget *focus = QApplication::focusWidget();
    // Key events go to the focus widget first and may then reach its parents. Requiring the focus
    // widget as the target handles each key once.
    if (focus ? input.Target != focus : input.Target != main)
        return InputVerdict::Pass;
    auto *k = static_cast<QKeyEvent *>(event);
    if (IsKeyRepeat(*k)) {
        // The release of a repeat that came unmarked went by as the key's release.
        if (type == QEvent::KeyPress && VirtualKeyFromQtKey(k->key()) == VK::Space)
            SpaceBarIs(true);
        return InputVerdict::Pass;
    }
    const int key = VirtualKeyFromQtKey(k->key());
    const int shift = vd::viewShift(k->modifiers());
    if (type == QEvent::KeyPress) {
        // Take is returned only when WinHook1_KeyDown reports it handled the key.
        if (WinHook1_KeyDown(key, shift))
            return InputVerdict::Take;
    } else {
        WinHook1_KeyUp(key, shift);
    }
    return InputVerdict::Pass;
}
