/*
 * Supplies the canvas the drawing tools work on. The window layer attaches the main drawing's
 * view; until it does, a null canvas stands in that draws nothing but keeps the tools working on
 * the main document. The null canvas remembers only its raster mode, its snapshot flag and the
 * cross-hair marker point, so the engine's checks of them still answer. CornerUnderPointer finds
 * the corner whose grip square holds the pointer.
 */
#include "canvas/model/tool_canvas.h"

#include "document/model/main_drawing.h"
#include "platform/vd/vd_grip.h"

#include <cmath>
#include <limits>

namespace {
// Draws nothing; the tools still build their objects in the main document.
class NullToolCanvas : public ToolCanvas
{
public:
    vd::Document &Drawing() override { return MainDrawing(); }
    // A fixed 96 pixels per drawing unit, the same scale ToPixel uses, with y turned downward.
    double PixelSize() override { return 1.0 / 96.0; }
    vd::Pt CursorPoint() override { return m_cursor; }
    vd::Pt PointerPoint() override { return m_cursor; }
    QPointF ToPixel(vd::Pt p) override { return {p.x * 96.0, -p.y * 96.0}; }
    int SetRasterMode(int mode) override
    {
        const int old = m_mode;
        // Only 7 is kept; any other mode, 10 included, is recorded as 13.
        m_mode = mode == 7 ? 7 : 13;
        return old;
    }
    void SetPen(vd::Color, int, double) override {}
    void DrawEntity(const vd::Entity &) override {}
    void DrawLine(vd::Pt, vd::Pt) override {}
    void TakeSnapshot() override { m_snapshot = true; }
    void RestoreSnapshot() override {}
    void ReleaseSnapshot() override { m_snapshot = false; }
    bool HasSnapshot() override { return m_snapshot; }
    void Redraw() override {}
    void Refresh() override {}
    void Invalidate(const vd::Entity &) override {}
    ToolFrameKey FrameKey() override { return {}; }
    void SetCursorMode(int) override {}
    void RefreshMouseCursor() override {}
    void DrawCrossHairMarker(double x, double y, bool) override
    {
        // The point is recorded whatever exclusiveOr says, and nothing is drawn.
        m_marker = {x, y};
        m_markerShown = true;
    }
    void EraseCrossHairMarker(bool) override
    {
        m_marker = {};
        m_markerShown = false;
    }
    bool CrossHairMarkerShown() override { return m_markerShown; }
    vd::Pt CrossHairMarkerPoint() override { return m_marker; }

private:
    int m_mode = 13;
    bool m_snapshot = false;
    bool m_markerShown = false;
    vd::Pt m_marker;
    vd::Pt m_cursor;
};

ToolCanvas *Attached = nullptr;
} // namespace

ToolCanvas &MainToolCanvas()
{
    // Built on first use and kept for the rest of the program's run.
    static NullToolCanvas none;
    return Attached ? *Attached : none;
}

void SetMainToolCanvas(ToolCanvas *canvas) { Attached = canvas; }

std::optional<vd::Pt> CornerUnderPointer(ToolCanvas &canvas, vd::Pt at, const std::vector<vd::Pt> &corners)
{
    if (corners.empty())
        return std::nullopt;
    // Half the grip square's side in drawing units: kGripReachPixels screen pixels times the pixel
    // size, so the square keeps its screen size at any zoom.
    const double reach = vd::kGripReachPixels * canvas.PixelSize();
    std::vector<vd::Pt> points{at};
    // Only when the point is the snapped cursor is the raw pointer point tried as well.
    if (canvas.CursorPoint() == at)
        points.push_back(canvas.PointerPoint());
    std::optional<vd::Pt> landed;
    double nearest = std::numeric_limits<double>::infinity();
    for (const vd::Pt corner : corners) {
        for (const vd::Pt p : points) {
            const double d = vd::distance(p, corner);
            // The point must lie inside the square on both axes and be strictly nearer than any
            // corner before it, so of two corners at the same distance the first in the list wins.
            // Example: with reach 0.1 and point (1.05,2), corners (1,2) and (1.1,2) both hold the
            // point at 0.05, and (1,2) is kept.
            if (std::fabs(p.x - corner.x) <= reach && std::fabs(p.y - corner.y) <= reach && d < nearest) {
                nearest = d;
                landed = corner;
            }
        }
    }
    return landed;
}
