#pragma once
// The drawing control on screen: shows the control's surface, draws its cross-hair, pans
// with the middle button and zooms with the wheel (both cancellable by the handlers), and
// reports the mouse in drawing units, snapped to the grid.
#include "platform/view/drawing_control.h"

#include <QWidget>

class QMimeData;

namespace vd {

// Mouse events: button 1 left, 2 right, 4 middle (for a move: the buttons held); shift
// bits 0 Shift, 1 Ctrl, 2 Alt; x and y in drawing units, snapped while grid snap is on.
struct ViewMouseEvent
{
    int button = 0;
    int shift = 0;
    double x = 0, y = 0;
    double rawX = 0, rawY = 0; // before the grid snap
    QPointF pixel;
};

// Wheel: delta in the usual 120 per notch (positive away from the user). Setting cancel
// stops the built-in zoom.
struct ViewWheelEvent
{
    int delta = 0;
    int shift = 0;
    double x = 0, y = 0;
    bool cancel = false;
};

// Middle-button pan, before the view moves: the displacement in drawing units, in screen
// directions. A positive dx moves the view towards smaller x, a positive dy towards larger
// y. The handler may set either to 0 to stop the view moving that way.
struct ViewPanEvent
{
    double dx = 0, dy = 0;
};

// Drag over and drop. Set accept to take the drop.
struct ViewDropEvent
{
    const QMimeData *mime = nullptr;
    double x = 0, y = 0;
    int shift = 0;
    bool accept = false;
};

class DrawingView : public QWidget
{
    Q_OBJECT

public:
    explicit DrawingView(QWidget *parent = nullptr);
    ~DrawingView() override;

    // The viewport follows the widget's size, also while the widget is hidden (a hidden
    // widget gets no resize events).
    DrawingControl &control() { syncViewport(); return *m_ctl; }
    Document &doc() { return m_ctl->doc(); }
    ViewState &view() { syncViewport(); return m_ctl->view(); }
    RenderSurface &surface() { syncViewport(); return m_ctl->surface(); }

    // Cursor mode: 0 the control's cross-hair, -1 none (a tool draws its own), any other
    // value the ordinary arrow.
    int cursorMode() const { return m_cursorMode; }
    void setCursorMode(int mode);
    // Half length of the cross-hair's arms in pixels (20000 reaches across the screen).
    int crossHairSize() const { return m_crossHair; }
    void setCrossHairSize(int pixels);
    // Draws the cross-hair again where the pointer last was, as the view's own mouse events
    // left it: nothing asks the window system.
    void refreshCursor() { updateCrossHair(m_ctl->cursorPixel(), m_ctl->cursorPixel()); }

    // The drawing tools' cross-hair marker (a tool draws its own cross-hair): through a
    // drawing point, in a colour, each arm reaching `reach` pixels from it, the pixels of
    // `gap` left out. Like the cursor's cross-hair it is painted over the surface, never
    // into it, and behind what is drawn (paintArms): what is drawn along an arm shows as it is.
    void showMarker(Pt at, QRgb colour, double reach, const QRect &gap);
    void hideMarker();
    bool markerShown() const { return m_marker.shown; }
    // Display only: no built-in pan or wheel zoom (the events still come).
    bool displayOnly() const { return m_displayOnly; }
    void setDisplayOnly(bool on) { m_displayOnly = on; }

    // Stops the built-in pan before its button's release (a pan taken back, or whose
    // release never came).
    void endPan() { m_panning = false; }

    // The cursor point in drawing units, snapped (readable at any time).
    Pt cursorPoint() { syncViewport(); return m_ctl->cursorPoint(); }

    // "Cancel the running action": the control keeps no interactive command.
    void cancelAction() {}

    QSize sizeHint() const override { return {640, 480}; }

Q_SIGNALS:
    void mouseDown(const vd::ViewMouseEvent &e);
    void mouseMove(const vd::ViewMouseEvent &e);
    void mouseUp(const vd::ViewMouseEvent &e);
    void doubleClick(const vd::ViewMouseEvent &e);
    void wheel(vd::ViewWheelEvent *e);
    void pan(vd::ViewPanEvent *e);
    void dragOver(vd::ViewDropEvent *e);
    void dropped(vd::ViewDropEvent *e);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void syncViewport() { if (m_ctl->viewportSize() != size()) m_ctl->setViewportSize(size()); }
    ViewMouseEvent makeEvent(QPointF pos, int button, Qt::KeyboardModifiers mods) const;
    void updateCursorShape();
    // Repaints the row and the column of a cross-hair's arms through pixel c.
    void updateArms(QPoint c, double reach);
    void updateCrossHair(QPointF oldPos, QPointF newPos);
    // The cursor's pixel moved there: its cross-hair is painted anew where it was and is.
    void moveCursorPixel(QPointF pos);
    // The pixel the marker is painted through; false while it is hidden or far off the view.
    bool markerPixel(QPoint &c) const;
    void updateMarker();
    // A cross-hair's arms through pixel c, reaching `reach` pixels each way, painted on the
    // pixels of `clip` where the surface `img` shows the background or an area, never over a
    // line or a text drawn there.
    void paintArms(QPainter &p, const QImage &img, const QRect &clip, QPoint c, double reach, QRgb colour,
                   const QRect &gap) const;

    struct Marker
    {
        bool shown = false;
        Pt at;
        QRgb colour = 0;
        double reach = 0;
        QRect gap;
    };
    Marker m_marker;

    DrawingControl *m_ctl;
    int m_cursorMode = 0;
    int m_crossHair = 20;
    bool m_displayOnly = false;
    bool m_inside = false;
    bool m_panning = false;
    QPointF m_panLast;
};

// Button number (1 left, 2 right, 4 middle) and shift bits (0 Shift, 1 Ctrl, 2 Alt).
int viewButton(Qt::MouseButton b);
int viewButtons(Qt::MouseButtons b);
int viewShift(Qt::KeyboardModifiers m);

} // namespace vd
