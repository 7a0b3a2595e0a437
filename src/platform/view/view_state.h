#pragma once
// The view of a drawing: which part of the drawing a window of pixels shows. Visible views
// and hidden controls (a document with an off-screen viewport) answer the same questions.
#include "platform/vd/vd_geom.h"

#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>

namespace vd {

class Document;

// Drawing coordinates to device pixels: x' = ox + x * scale, y' = oy - y * scale.
struct ViewMapping
{
    double scale = 1; // pixels per drawing unit
    double ox = 0, oy = 0;

    QPointF map(Pt p) const { return {ox + p.x * scale, oy - p.y * scale}; }
    Pt unmap(QPointF d) const { return {(d.x() - ox) / scale, (oy - d.y()) / scale}; }
    Affine2D affine() const { return {scale, 0, 0, -scale, ox, oy}; }
    // The mapping that fits a region into a w x h picture, centred, keeping the aspect.
    static ViewMapping fit(const Box &region, int w, int h);
};

class ViewState
{
public:
    ViewState();

    // Size in pixels of the window (or of a hidden control's viewport). A new size keeps
    // the centre and the pixel size, so the view grows or shrinks around its centre.
    QSize pixelExtent() const { return {m_w, m_h}; }
    void setPixelExtent(QSize size);

    Pt center() const { return m_center; }
    void setCenter(Pt c);
    // View size: the height the window shows, in drawing units.
    double viewSize() const { return m_size; }
    void setViewSize(double height);
    // Drawing units per pixel (read-only: view size / window height).
    double pixelSize() const { return m_size / m_h; }
    double viewWidth() const { return pixelSize() * m_w; }
    // The drawing area the window shows.
    Box visibleBox() const;

    // Drawing point to window pixels (origin top-left, y down) and back.
    QPointF toPixel(Pt p) const { return mapping().map(p); }
    Pt toWorld(QPointF pixel) const { return mapping().unmap(pixel); }
    ViewMapping mapping() const;

    // Zooms. "e" fits a box (the extents), "w"/"W" a window, "s" scales by a factor
    // (above 1 zooms in), "S" sets the view size to the value.
    void zoomBox(const Box &box);           // "e": with a small margin
    void zoomWindow(Pt corner1, Pt corner2); // "w", "W": exactly
    void zoomScale(double factor);           // "s"
    // Scales about a point that stays on the same pixel (wheel zoom).
    void zoomAbout(Pt anchor, double factor);
    // A zoom by its letter: "e" needs the document (its extents), the others take
    // (a, b) = the window corners ("w", "W") or a = the factor ("s") or size ("S").
    // False for an unknown mode.
    bool zoom(const QString &mode, const Document *doc, Pt a = {}, Pt b = {});

    // Called after every change of centre, size or pixel extent.
    std::function<void()> onChanged;

    static constexpr double kMinPixelSize = 1e-7;
    static constexpr double kMaxPixelSize = 1e6;
    static constexpr double kExtentsMargin = 1.05;

private:
    void changed();
    void setSizeClamped(double height);
    int m_w = 800, m_h = 600;
    Pt m_center;
    double m_size = 600;
};

// The grid snap of a document's settings applied to a point (unchanged while snap is off).
Pt snapToGrid(const Document &doc, Pt p);

} // namespace vd
