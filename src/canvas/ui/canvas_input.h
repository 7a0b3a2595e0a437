#pragma once
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/gui/input_router.h"
#include "platform/vd/vd_geom.h"
#include "platform/view/drawing_view.h"

#include <memory>
#include <optional>

struct ToolTreeNode;
class DrawingViewToolCanvas;

// Mouse and keyboard on the main drawing. Every event is routed: to the active drawing
// tool, else to the symbol riding on the cursor (symbol placement), else to picking, grips,
// window selection and drags; the middle button pans and the wheel zooms without losing
// what is in progress. The pan, the window and the drags are drag states
// (platform/gui/drag_state.h) begun at the press: each move goes to the drag once the view
// has taken it, and the release ends it. Keys come through the main window's key hook, the
// canvas's handler in the input router (platform/gui/input_router.h), which sees a key typed in
// the main window before the focused widget does and after a value box being left (Esc, R, F5,
// F6, Delete, the arrows, the space bar; A, Z and D are read as held keys at a click). Keys with
// Ctrl (Undo, Redo, Open Project) are the menu's bindings and never reach the hook a second time.
class CanvasInput : public QObject
{
    Q_OBJECT
public:
    // Connects the view's events and puts the key hook in its slot of the input router; made as
    // an InputOwner<CanvasInput> (AttachCanvasInput).
    CanvasInput(const InputOwnerKey &key, vd::DrawingView *view, QObject *parent = nullptr);
    ~CanvasInput() override;

    vd::DrawingView *View() const { return m_view; }
    DrawingViewToolCanvas *ToolCanvasOfView() const { return m_canvas.get(); }

    // The handlers, by control and event.
    void VDPro1_MouseDown(const vd::ViewMouseEvent &e);
    void VDPro1_MouseMove(const vd::ViewMouseEvent &e);
    void VDPro1_MouseUp(const vd::ViewMouseEvent &e);
    void VDPro1_MouseWheel(vd::ViewWheelEvent *e);
    void VDPro1_Pan(vd::ViewPanEvent *e);
    void VDPro1_DoubleClick(const vd::ViewMouseEvent &e);
    // Key down; true when the key is consumed (the focused widget does not get it).
    bool WinHook1_KeyDown(int virtualKey, int shift);
    void WinHook1_KeyUp(int virtualKey, int shift);

private:
    // The main drawing's keys, as the input router hands them over.
    InputVerdict KeysSee(RoutedInput &input);
    // What the pan took away, to put back when it ends.
    enum class PanPut { Nothing, Preview, Symbol, Marker };
    void MiddleButtonPan();
    void EndPan(PanPut put, vd::Pt marker);
    void StartMeasurement(long tool, long mode, double x, double y, const ToolTreeNode &node);
    void ZoomToDraggedWindow(double x, double y);
    void ZoomToWindow(vd::Pt corner1, vd::Pt corner2);
    void Pick(const vd::ViewMouseEvent &e);
    // The end of the window dragged from an empty spot at `at` (no corner: taken back).
    void WindowDragged(vd::Pt at, std::optional<vd::Pt> corner, bool modified);
    void ShowMouseMove(const vd::ViewMouseEvent &e);
    void SelectionChanged();
    void EditPolylineVertex(const vd::ViewMouseEvent &e);
    void SetGridSnapForCursor();
    // Space held suspends the grid snap; the snap follows the key at once.
    void SpaceBarIs(bool held);
    QWidget *MainWindow() const;
    bool CanvasHasFocus() const;
    // Ctrl+R on a selection in the drawing: true when it waits for R's release (see KeysSee).
    bool HoldReportKey(const QKeyEvent &k);

    QPointer<vd::DrawingView> m_view;
    // Ctrl+R pressed on a selection: the Project Report opens at R's release unless a press of
    // the mouse (the turn with the mouse) or another key came first.
    bool m_reportKeyWaits = false;
    std::unique_ptr<DrawingViewToolCanvas> m_canvas;
};

// The canvas input of the main drawing (nullptr before start-up made it).
CanvasInput *MainCanvasInput();
// Makes the canvas input of a view the main one: the view becomes the tools' canvas and the
// prompt box sits over it. The previous one is deleted.
CanvasInput *AttachCanvasInput(vd::DrawingView *view);
void DetachCanvasInput();
