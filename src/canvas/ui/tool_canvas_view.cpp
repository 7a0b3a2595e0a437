/*
 * Adapts a drawing view to the ToolCanvas interface the drawing tools use. Each method forwards to
 * the view's document, view state, control or render surface, so the tools can draw previews, take
 * and restore snapshots and map points without knowing the widget. The cross-hair marker is not
 * drawn into the surface; it is handed to the view, which paints it over the surface. The shared
 * CrossHairMarker record keeps its last point and whether it was drawn, and the draw, erase and
 * query methods read and update it.
 */
#include "canvas/ui/tool_canvas_view.h"

#include "platform/bounded_drawing.h"
#include "platform/view/view.h"
#include "shell/window/colors.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"

#include <QCursor>

DrawingViewToolCanvas::DrawingViewToolCanvas(vd::DrawingView *view) : m_view(view) {}

vd::Document &DrawingViewToolCanvas::Drawing() { return m_view->doc(); }

double DrawingViewToolCanvas::PixelSize() { return m_view->view().pixelSize(); }

vd::Pt DrawingViewToolCanvas::CursorPoint() { return m_view->cursorPoint(); }

vd::Pt DrawingViewToolCanvas::PointerPoint() { return m_view->control().rawCursorPoint(); }

QPointF DrawingViewToolCanvas::ToPixel(vd::Pt p) { return m_view->control().toPixel(p); }

int DrawingViewToolCanvas::SetRasterMode(int mode) { return m_view->surface().setRasterMode(mode); }

void DrawingViewToolCanvas::SetPen(vd::Color color, int lineType, double width)
{
    m_view->surface().setPen(color, lineType, width);
}

void DrawingViewToolCanvas::DrawEntity(const vd::Entity &e) { m_view->surface().drawEntity(e); }

void DrawingViewToolCanvas::DrawLine(vd::Pt from, vd::Pt to) { m_view->surface().drawLine(from, to); }

void DrawingViewToolCanvas::TakeSnapshot() { m_view->surface().takeSnapshot(); }

void DrawingViewToolCanvas::RestoreSnapshot() { m_view->surface().restoreSnapshot(); }

// Unlike the other forwarders, this one tolerates a destroyed view: m_view is a QPointer and reads
// null once the view is deleted, so the release then does nothing.
void DrawingViewToolCanvas::ReleaseSnapshot()
{
    if (m_view)
        m_view->surface().releaseSnapshot();
}

bool DrawingViewToolCanvas::HasSnapshot() { return m_view->surface().hasSnapshot(); }

// The control renders the drawing again, and update() schedules the widget repaint that shows the
// new picture; Refresh below only refreshes the surface.
void DrawingViewToolCanvas::Redraw()
{
    m_view->control().redraw();
    m_view->update();
}

void DrawingViewToolCanvas::Refresh() { m_view->surface().refresh(); }

void DrawingViewToolCanvas::Invalidate(const vd::Entity &e) { m_view->surface().invalidate(e); }

// The key gathers what decides where a preview pixel lies and what it covers: scale, origin, pixel
// extent and the cache key of the base image. Two keys that differ mean previews drawn under the
// first one no longer match the picture.
ToolFrameKey DrawingViewToolCanvas::FrameKey()
{
    ToolFrameKey key;
    const vd::ViewMapping m = m_view->view().mapping();
    const QSize size = m_view->view().pixelExtent();
    key.Scale = m.scale;
    key.OriginX = m.ox;
    key.OriginY = m.oy;
    key.Width = size.width();
    key.Height = size.height();
    // The picture under the previews: a new one whenever the drawing is rendered again.
    key.Picture = m_view->surface().baseImage().cacheKey();
    return key;
}

void DrawingViewToolCanvas::SetCursorMode(int mode) { m_view->setCursorMode(mode); }

void DrawingViewToolCanvas::RefreshMouseCursor() { ::RefreshMouseCursor(); }

void DrawingViewToolCanvas::DrawCrossHairMarker(double x, double y, bool exclusiveOr)
{
    const vd::ViewState &view = m_view->view();
    const QSize size = view.pixelExtent();
    // Drawn again where it is shown, in exclusive-or, the marker is taken away.
    const bool again = exclusiveOr && CrossHairMarker.Drawn && x == CrossHairMarker.X && y == CrossHairMarker.Y;
    // markerShown is also checked, so when the view is not showing the marker, a repeated call at
    // the same point shows it again rather than leaving nothing.
    if (again && m_view->markerShown()) {
        m_view->hideMarker();
    } else {
        QRect gap;
        // An empty or non-finite gap box leaves gap as a null QRect. Otherwise its corners (xmin,
        // ymax) and (xmax, ymin) map to the rectangle's first and second pixel points, RectInView
        // fits the result to the view size, and the rectangle grows one pixel on each side.
        if (!m_gap.isEmpty() && m_gap.isFinite())
            gap = RectInView(QRectF(view.toPixel({m_gap.xmin, m_gap.ymax}), view.toPixel({m_gap.xmax, m_gap.ymin})), size)
                      .adjusted(-1, -1, 1, 1);
        // Painted over the surface by the view, behind what is drawn: a wire drawn along an
        // arm shows as it is. The arms reach across the window.
        const quint32 colour = quint32(TranslateColor(CrossHairMarker.Color)) & 0xFFFFFFu;
        // The translated colour is read as 0x00BBGGRR: the low byte is red, the next green, the
        // third blue. For example, 0x0000FF becomes qRgb(255, 0, 0).
        m_view->showMarker({x, y}, qRgb(int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255)),
                           MarkerSizeFactor, gap);
    }
    // The surface is left copying, as after a figure of its own in exclusive-or.
    if (exclusiveOr)
        m_view->surface().setRasterMode(vd::RenderSurface::kCopy);
    CrossHairMarker.X = x;
    CrossHairMarker.Y = y;
    // Drawn stays true even after a toggle hid the marker; the markerShown check above is what
    // lets a third call at the same point show it again.
    CrossHairMarker.Drawn = true;
}

void DrawingViewToolCanvas::EraseCrossHairMarker(bool resetPenMode)
{
    // Erasing a marker that was never drawn changes nothing, not even the raster mode.
    if (!CrossHairMarker.Drawn)
        return;
    if (resetPenMode)
        m_view->surface().setRasterMode(vd::RenderSurface::kCopy);
    m_view->hideMarker();
    // The point resets to the origin along with the flag, so CrossHairMarkerPoint reads (0, 0)
    // after an erase.
    CrossHairMarker.X = 0;
    CrossHairMarker.Y = 0;
    CrossHairMarker.Drawn = false;
}

bool DrawingViewToolCanvas::CrossHairMarkerShown() { return CrossHairMarker.Drawn; }

vd::Pt DrawingViewToolCanvas::CrossHairMarkerPoint() { return {CrossHairMarker.X, CrossHairMarker.Y}; }
