#include "canvas/model/tool_canvas.h"

#include "document/model/main_drawing.h"

#include <algorithm>

namespace {
// Draws nothing; the tools still build their objects in the main document.
class NullToolCanvas : public ToolCanvas
{
public:
    vd::Document &Drawing() override { return MainDrawing(); }
    double PixelSize() override { return 1.0 / 96.0; }
    vd::Pt CursorPoint() override { return m_cursor; }
    QPointF ToPixel(vd::Pt p) override { return {p.x * 96.0, -p.y * 96.0}; }
    int SetRasterMode(int mode) override
    {
        const int old = m_mode;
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
    static NullToolCanvas none;
    return Attached ? *Attached : none;
}

void SetMainToolCanvas(ToolCanvas *canvas) { Attached = canvas; }

bool WithinPointerStep(ToolCanvas &canvas, vd::Pt a, vd::Pt b)
{
    const double pixel = canvas.PixelSize();
    const vd::CurrentSettings &grid = canvas.Drawing().settings();
    // The snap rounds each axis of the grid to its own spacing; an axis without one is free.
    const auto along = [&](double spacing) { return grid.gridSnap && spacing > 0 ? std::max(pixel, spacing) : pixel; };
    return !(vd::distance(a, b) >= std::min(along(grid.gridSpacingX), along(grid.gridSpacingY)));
}
