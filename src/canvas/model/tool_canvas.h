#pragma once
#include <QPointF>
#include <QtGlobal>

#include <optional>
#include <vector>

#include "platform/vd/vd_document.h"

// What the drawing tools need of the canvas they draw on: its document, the mouse point,
// and the preview surface (exclusive-or drawing, the screen snapshot, redraws and the
// cross-hair marker). The window layer gives the main drawing's view; without one a null
// canvas keeps the tools working on the main document with nothing drawn (tests).

// Identifies what the surface shows: the view (scale, origin, size in pixels) and the
// picture of the drawing under the previews. When it changes, whatever was drawn over the
// old picture is gone (a zoom, a pan, a redraw) or misplaced (a resize).
struct ToolFrameKey
{
    double Scale = 0, OriginX = 0, OriginY = 0;
    int Width = 0, Height = 0;
    qint64 Picture = 0;
    bool SameView(const ToolFrameKey &o) const
    {
        return Scale == o.Scale && OriginX == o.OriginX && OriginY == o.OriginY && Width == o.Width && Height == o.Height;
    }
    bool operator==(const ToolFrameKey &o) const { return SameView(o) && Picture == o.Picture; }
};

class ToolCanvas
{
public:
    virtual ~ToolCanvas() = default;

    virtual vd::Document &Drawing() = 0;
    // Drawing units per screen pixel.
    virtual double PixelSize() = 0;
    // The mouse in drawing units (grid-snapped while snap is on).
    virtual vd::Pt CursorPoint() = 0;
    // The mouse in drawing units before the grid snap.
    virtual vd::Pt PointerPoint() = 0;
    virtual QPointF ToPixel(vd::Pt p) = 0;

    // ---- the preview surface
    // 7 exclusive-or, 10 not-exclusive-or (a figure in its own colours on a white ground),
    // 13 copy; returns the previous mode.
    virtual int SetRasterMode(int mode) = 0;
    virtual void SetPen(vd::Color color, int lineType, double width) = 0;
    virtual void DrawEntity(const vd::Entity &e) = 0;
    virtual void DrawLine(vd::Pt from, vd::Pt to) = 0;
    // A copy of what the canvas shows, put back by RestoreSnapshot.
    virtual void TakeSnapshot() = 0;
    virtual void RestoreSnapshot() = 0;
    virtual void ReleaseSnapshot() = 0;
    virtual bool HasSnapshot() = 0;
    // Regenerates the drawing (every preview is wiped); Refresh shows what was drawn.
    virtual void Redraw() = 0;
    virtual void Refresh() = 0;
    // Renders an entity's area again from the document.
    virtual void Invalidate(const vd::Entity &e) = 0;
    virtual ToolFrameKey FrameKey() = 0;

    // The drawing control's own cursor: 0 its cross-hair, -1 none (the tools draw theirs).
    virtual void SetCursorMode(int mode) = 0;
    // Sets the mouse where it is so the cursor shape is set again.
    virtual void RefreshMouseCursor() = 0;

    // ---- the cross-hair marker the tools draw themselves
    // Shows it at (x, y) and marks it shown there; asked in exclusive-or at the point where it
    // is shown, it is taken away instead. A view paints it over the drawing, behind what is
    // drawn (DrawingView::showMarker).
    virtual void DrawCrossHairMarker(double x, double y, bool exclusiveOr) = 0;
    // Forgets it: not shown, no point.
    virtual void EraseCrossHairMarker(bool resetPenMode) = 0;
    virtual bool CrossHairMarkerShown() = 0;
    virtual vd::Pt CrossHairMarkerPoint() = 0;
    // A box (drawing units) the marker's arms leave out from its next drawing on, so that a
    // symbol on the cursor shows whole; an empty box leaves out nothing.
    virtual void SetCrossHairMarkerGap(const vd::Box &) {}
};

// The corner among `corners` (of the wire or wall being reshaped or drawn) that a point the
// pointer gave lands on exactly: one whose grip square on screen holds the point, or holds the
// pointer's own point where the grid snap moved it (the square wins over the grid); the nearest
// where squares overlap. A grip dropped or a tool's click made on a corner's grip then leaves no
// stub under the grip, which no one would see and a wire would still price, at any zoom and snap.
std::optional<vd::Pt> CornerUnderPointer(ToolCanvas &canvas, vd::Pt at, const std::vector<vd::Pt> &corners);

// The canvas of the main drawing; the null canvas when none is attached.
ToolCanvas &MainToolCanvas();
// Attaches the main drawing's canvas (nullptr detaches). It must outlive its attachment.
void SetMainToolCanvas(ToolCanvas *canvas);
