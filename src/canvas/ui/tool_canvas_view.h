#pragma once
#include <QPointer>

#include "canvas/model/tool_canvas.h"

namespace vd {
class DrawingView;
}

// The drawing tools' canvas on a drawing view: its document, view and preview surface,
// and the cross-hair marker (CrossHairMarker of the main window) the view paints over it.
class DrawingViewToolCanvas : public ToolCanvas
{
public:
    explicit DrawingViewToolCanvas(vd::DrawingView *view);

    vd::DrawingView *View() const { return m_view; }

    vd::Document &Drawing() override;
    double PixelSize() override;
    vd::Pt CursorPoint() override;
    vd::Pt PointerPoint() override;
    QPointF ToPixel(vd::Pt p) override;
    int SetRasterMode(int mode) override;
    void SetPen(vd::Color color, int lineType, double width) override;
    void DrawEntity(const vd::Entity &e) override;
    void DrawLine(vd::Pt from, vd::Pt to) override;
    void TakeSnapshot() override;
    void RestoreSnapshot() override;
    void ReleaseSnapshot() override;
    bool HasSnapshot() override;
    void Redraw() override;
    void Refresh() override;
    void Invalidate(const vd::Entity &e) override;
    ToolFrameKey FrameKey() override;
    void SetCursorMode(int mode) override;
    void RefreshMouseCursor() override;
    void DrawCrossHairMarker(double x, double y, bool exclusiveOr) override;
    void EraseCrossHairMarker(bool resetPenMode) override;
    bool CrossHairMarkerShown() override;
    vd::Pt CrossHairMarkerPoint() override;
    void SetCrossHairMarkerGap(const vd::Box &box) override { m_gap = box; }

    // Half the length of the marker's arms in screen pixels.
    static constexpr double MarkerSizeFactor = 100000;

private:
    QPointer<vd::DrawingView> m_view;
    vd::Box m_gap;
};
