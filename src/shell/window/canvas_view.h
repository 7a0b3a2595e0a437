#pragma once
#include <QColor>
#include <QPointF>

class QWidget;

// What the main window asks of its main drawing (VDPro1): the view and its zooms. The
// drawing view of the drawing engine plugs in through an adapter of this interface
// (frmMain::SetMainCanvas); until then a placeholder stands in.
//
// Views follow the drawing control: a centre in drawing units (inches, y up) and a view
// size, the drawing height the window shows; the pixel size is view size / pixel height.
class MainCanvas
{
public:
    virtual ~MainCanvas() = default;

    // The widget placed in the drawing pane.
    virtual QWidget *Widget() = 0;

    virtual QPointF ViewCenter() const = 0;
    virtual double ViewSize() const = 0;
    // Sets the view without redrawing.
    virtual void SetView(const QPointF &center, double viewSize) = 0;
    // Drawing units per screen pixel.
    virtual double PixelSize() const = 0;

    // Zoom "s": the view size is divided by factor (above 1 zooms in).
    virtual void ZoomScale(double factor) = 0;
    // Zoom "w": the window between two corners fills the view.
    virtual void ZoomWindow(const QPointF &corner1, const QPointF &corner2) = 0;
    // Zoom "e": the drawing's extents fill the view.
    virtual void ZoomExtents() = 0;
    // True while extents asked for before the window had its size wait for it.
    virtual bool ExtentsPending() const { return false; }
    // The view size a window zoom to these corners would give (no change to the view).
    virtual double ViewSizeForWindow(const QPointF &corner1, const QPointF &corner2) const = 0;

    virtual void Redraw() = 0;
    // Stops the control's running interactive action (a rubber band of its own).
    virtual void CancelInteractiveAction() {}
    // Draws its cursor again where the pointer is (no round trip to the window system).
    virtual void RefreshCursor() {}
    // Cross-hair cursor size in pixels (20000 full screen, 20 small).
    virtual void SetCursorSize(int pixels) { (void)pixels; }
    // Background colour (palette entry 0 of the control).
    virtual void SetBackColor(const QColor &color) { (void)color; }
};
