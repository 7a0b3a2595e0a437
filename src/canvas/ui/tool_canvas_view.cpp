#include "canvas/ui/tool_canvas_view.h"

#include "platform/bounded_drawing.h"
#include "platform/view/view.h"
#include "shell/window/colors.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

DrawingViewToolCanvas::DrawingViewToolCanvas(vd::DrawingView *view) : m_view(view) {}

vd::Document &DrawingViewToolCanvas::Drawing() { return m_view->doc(); }

double DrawingViewToolCanvas::PixelSize() { return m_view->view().pixelSize(); }

vd::Pt DrawingViewToolCanvas::CursorPoint() { return m_view->cursorPoint(); }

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

void DrawingViewToolCanvas::ReleaseSnapshot()
{
    if (m_view)
        m_view->surface().releaseSnapshot();
}

bool DrawingViewToolCanvas::HasSnapshot() { return m_view->surface().hasSnapshot(); }

void DrawingViewToolCanvas::Redraw()
{
    m_view->control().redraw();
    m_view->update();
}

// What was drawn has asked the window to repaint its areas already: only bring the surface
// up to date, so a frame repaints the figures and the marker, not the whole window.
void DrawingViewToolCanvas::Refresh() { m_view->surface().screenImage(); }

void DrawingViewToolCanvas::Invalidate(const vd::Entity &e) { m_view->surface().invalidate(e); }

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

void DrawingViewToolCanvas::BeginFrame()
{
    // The figures of a frame (the marker alone is some forty pieces) would each queue a
    // repaint of their area; one repaint of the window is cheaper.
    if (m_frames++ == 0 && m_view) {
        m_updatesWere = m_view->updatesEnabled();
        m_view->setUpdatesEnabled(false);
    }
}

void DrawingViewToolCanvas::EndFrame()
{
    if (m_frames > 0 && --m_frames == 0 && m_view && m_updatesWere)
        m_view->setUpdatesEnabled(true); // repaints the window
}

void DrawingViewToolCanvas::SetCursorMode(int mode) { m_view->setCursorMode(mode); }

void DrawingViewToolCanvas::RefreshMouseCursor() { ::RefreshMouseCursor(); }

void DrawingViewToolCanvas::DrawCrossHairMarker(double x, double y, bool exclusiveOr)
{
    vd::RenderSurface &surface = m_view->surface();
    const vd::ViewState &view = m_view->view();
    const int old = surface.setRasterMode(exclusiveOr ? vd::RenderSurface::kXor : vd::RenderSurface::kCopy);
    // In exclusive-or the pen is the marker's colour against the background, so that the
    // marker shows in its own colour on the background (a black marker would otherwise
    // change nothing and the user would see no cursor at all while a tool is active).
    const quint32 colour = quint32(TranslateColor(CrossHairMarker.Color)) & 0xFFFFFFu;
    quint32 pen = colour;
    if (exclusiveOr) {
        pen = colour ^ (m_view->doc().palette().rgb(0) & 0xFFFFFFu);
        if (pen == 0)
            pen = 0xFFFFFFu;
    }
    surface.setPen(vd::Color::fromRgbValue(pen), 0, 0);
    // The arms (pixel size x the size factor) reach across the window: only the part in
    // view is drawn, in pieces of at most 64 pixels from pixel centre to pixel centre, so
    // they join without gaps. Long single lines are slow in exclusive-or (the raster
    // engine hands them to worker threads); the pieces keep a frame well under a
    // millisecond, and the same pieces drawn again take the marker away exactly.
    const double reach = MarkerSizeFactor;
    const QSize size = view.pixelExtent();
    // A point far off the view (or none) draws as if it lay just past the edge: the arms
    // then cost what the view shows, and the same point takes them away again.
    const QPointF far = view.toPixel({x, y});
    const QPointF c(ClampToRange(far.x(), -ViewMarginPixels, size.width() + ViewMarginPixels),
                    ClampToRange(far.y(), -ViewMarginPixels, size.height() + ViewMarginPixels));
    // Taking the shown marker away leaves out what drawing it left out.
    const bool again = exclusiveOr && CrossHairMarker.Drawn && x == CrossHairMarker.X && y == CrossHairMarker.Y;
    if (!again) {
        m_drawnGap = QRect();
        if (!m_gap.isEmpty() && m_gap.isFinite())
            m_drawnGap = RectInView(QRectF(view.toPixel({m_gap.xmin, m_gap.ymax}), view.toPixel({m_gap.xmax, m_gap.ymin})), size)
                             .adjusted(-1, -1, 1, 1);
    }
    const auto pieces = [&](bool horizontal, int first, int last) {
        for (int from = first; from <= last; from += 64) {
            const double a = from + 0.5, b = std::min(from + 63, last) + 0.5;
            const QPointF p = horizontal ? QPointF(a, c.y()) : QPointF(c.x(), a);
            const QPointF q = horizontal ? QPointF(b, c.y()) : QPointF(c.x(), b);
            surface.drawLine(view.toWorld(p), view.toWorld(q));
        }
    };
    const auto arm = [&](bool horizontal) {
        const double centre = horizontal ? c.x() : c.y();
        const int extent = horizontal ? size.width() : size.height();
        const int first = int(std::floor(std::max(0.0, centre - reach)));
        const int last = int(std::ceil(std::min(double(extent - 1), centre + reach)));
        const double across = horizontal ? c.y() : c.x();
        if (across < -1 || across > (horizontal ? size.height() : size.width()))
            return; // an arm off the view
        const int gapFrom = horizontal ? m_drawnGap.left() : m_drawnGap.top();
        const int gapTo = horizontal ? m_drawnGap.right() : m_drawnGap.bottom();
        const int acrossFrom = horizontal ? m_drawnGap.top() : m_drawnGap.left();
        const int acrossTo = horizontal ? m_drawnGap.bottom() : m_drawnGap.right();
        if (m_drawnGap.isNull() || across < acrossFrom || across > acrossTo + 1) {
            pieces(horizontal, first, last);
            return;
        }
        pieces(horizontal, first, std::min(last, gapFrom - 1));
        pieces(horizontal, std::max(first, gapTo + 1), last);
    };
    arm(true);
    arm(false);
    surface.setRasterMode(exclusiveOr ? vd::RenderSurface::kCopy : old);
    CrossHairMarker.X = x;
    CrossHairMarker.Y = y;
    CrossHairMarker.Drawn = true;
}

void DrawingViewToolCanvas::EraseCrossHairMarker(bool resetPenMode)
{
    if (!CrossHairMarker.Drawn)
        return;
    if (resetPenMode)
        m_view->surface().setRasterMode(vd::RenderSurface::kCopy);
    CrossHairMarker.X = 0;
    CrossHairMarker.Y = 0;
    CrossHairMarker.Drawn = false;
}

bool DrawingViewToolCanvas::CrossHairMarkerShown() { return CrossHairMarker.Drawn; }

vd::Pt DrawingViewToolCanvas::CrossHairMarkerPoint() { return {CrossHairMarker.X, CrossHairMarker.Y}; }
