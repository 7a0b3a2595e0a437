/*
 * Maps a pixel window onto the drawing through a centre, a view height in drawing units and a
 * pixel extent. mapping() turns these into the scale and origin that toPixel, toWorld and
 * visibleBox use. Each setter and zoom rejects non-finite or non-positive input, clamps the height
 * through setSizeClamped, then calls changed(), which runs onChanged when it is set. zoom() sends
 * a mode letter to the zoom methods, and snapToGrid rounds a point to the document's turned grid.
 */
#include "platform/view/view_state.h"

#include "platform/vd/vd_document.h"

#include <algorithm>
#include <cmath>

namespace vd {

// Takes the smaller pixels-per-unit ratio so the whole region fits, then puts the region's centre
// on the picture's centre. Example: a 200 x 100 region in 400 x 400 gives min(2, 4) = 2. A region
// flat in one direction uses the other alone; an empty or non-finite one gives scale 1, origin 0.
ViewMapping ViewMapping::fit(const Box &region, int w, int h)
{
    ViewMapping m;
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (region.isEmpty() || !region.isFinite())
        return m;
    const double rw = std::max(region.width(), 0.0), rh = std::max(region.height(), 0.0);
    double scale = 1;
    if (rw > 0 && rh > 0)
        scale = std::min(w / rw, h / rh);
    else if (rw > 0)
        scale = w / rw;
    else if (rh > 0)
        scale = h / rh;
    const Pt c = region.center();
    m.scale = scale;
    m.ox = w / 2.0 - c.x * scale;
    m.oy = h / 2.0 + c.y * scale;
    return m;
}

ViewState::ViewState() = default;

void ViewState::changed()
{
    if (onChanged)
        onChanged();
}

void ViewState::setPixelExtent(QSize size)
{
    const int w = std::max(size.width(), 1), h = std::max(size.height(), 1);
    if (w == m_w && h == m_h)
        return;
    // Read before m_h changes, so the new height keeps the old pixel size: 600 pixels at 0.5 each
    // growing to 800 gives a view size of 400.
    const double ps = pixelSize();
    m_w = w;
    m_h = h;
    m_size = ps * h;
    changed();
}

void ViewState::setCenter(Pt c)
{
    if (!c.isFinite() || c == m_center)
        return;
    m_center = c;
    changed();
}

// The limits scale with the window height, so a 600-pixel-high window allows view heights from
// 6e-5 to 6e8.
void ViewState::setSizeClamped(double height)
{
    m_size = std::clamp(height, kMinPixelSize * m_h, kMaxPixelSize * m_h);
}

void ViewState::setViewSize(double height)
{
    // The comparison with m_size runs before clamping, so a height that clamps to the current size
    // still calls changed().
    if (!std::isfinite(height) || !(height > 0) || height == m_size)
        return;
    setSizeClamped(height);
    changed();
}

Box ViewState::visibleBox() const
{
    // Pixel (0, h) is the bottom-left corner and (w, 0) the top-right, because pixel y grows
    // downward while drawing y grows upward.
    return Box::of(toWorld(QPointF(0, m_h)), toWorld(QPointF(m_w, 0)));
}

// Whole-pixel origin, so that a window resized by any number of pixels shows the same
// drawing shifted by whole pixels (the previews on the surface can follow).
ViewMapping ViewState::mapping() const
{
    ViewMapping m;
    m.scale = 1.0 / pixelSize();
    // m_w / 2 is integer division: in an 801-pixel window the centre lands on pixel 400, not
    // 400.5.
    m.ox = (m_w / 2) - m_center.x * m.scale;
    m.oy = (m_h / 2) + m_center.y * m.scale;
    return m;
}

void ViewState::zoomBox(const Box &box)
{
    if (box.isEmpty() || !box.isFinite())
        return;
    const double w = box.width() * kExtentsMargin, h = box.height() * kExtentsMargin;
    // Example with margin 1.05 in an 800 x 600 window: a 100 x 10 box needs max(10.5, 105 x 600 /
    // 800) = 78.75 units of height.
    double size = std::max(h, w * m_h / m_w);
    if (!(size > 0))
        size = m_size; // a single point: keep the scale
    m_center = box.center();
    setSizeClamped(size);
    changed();
}

void ViewState::zoomWindow(Pt corner1, Pt corner2)
{
    if (!corner1.isFinite() || !corner2.isFinite())
        return;
    const Box box = Box::of(corner1, corner2);
    double size = std::max(box.height(), box.width() * m_h / m_w);
    if (!(size > 0))
        size = m_size;
    m_center = box.center();
    setSizeClamped(size);
    changed();
}

void ViewState::zoomScale(double factor)
{
    if (!std::isfinite(factor) || !(factor > 0) || factor == 1)
        return;
    setSizeClamped(m_size / factor);
    changed();
}

void ViewState::zoomAbout(Pt anchor, double factor)
{
    if (!anchor.isFinite() || !std::isfinite(factor) || !(factor > 0) || factor == 1)
        return;
    // k is taken after clamping, so the anchor keeps its pixel even when the zoom hits a limit.
    // Example: centre (10, 0), anchor (0, 0), factor 2 gives k = 0.5 and centre (5, 0).
    const double old = m_size;
    setSizeClamped(m_size / factor);
    const double k = m_size / old;
    m_center = anchor + (m_center - anchor) * k;
    changed();
}

bool ViewState::zoom(const QString &mode, const Document *doc, Pt a, Pt b)
{
    if (mode == QLatin1String("e") || mode == QLatin1String("E")) {
        if (doc)
            zoomBox(doc->extents());
        return true;
    }
    if (mode == QLatin1String("w") || mode == QLatin1String("W")) {
        zoomWindow(a, b);
        return true;
    }
    // Only lower-case s scales; capital S sets the view size. Both read their number from a.x.
    if (mode == QLatin1String("s")) {
        zoomScale(a.x);
        return true;
    }
    if (mode == QLatin1String("S")) {
        setViewSize(a.x);
        return true;
    }
    return false;
}

Pt snapToGrid(const Document &doc, Pt p)
{
    const CurrentSettings &s = doc.settings();
    if (!s.gridSnap || !p.isFinite())
        return p;
    const Pt base{s.gridBaseX, s.gridBaseY};
    // Into the grid's frame (turned by the grid angle about its base), round, and back.
    const double c = std::cos(s.gridAngle), si = std::sin(s.gridAngle);
    // Example with angle 0, base (0, 0) and spacing 10: (13, 27) snaps to (10, 30). An axis whose
    // spacing is 0 or less keeps its coordinate.
    const Pt d = p - base;
    double u = d.x * c + d.y * si;
    double v = -d.x * si + d.y * c;
    if (s.gridSpacingX > 0)
        u = std::round(u / s.gridSpacingX) * s.gridSpacingX;
    if (s.gridSpacingY > 0)
        v = std::round(v / s.gridSpacingY) * s.gridSpacingY;
    return {base.x + u * c - v * si, base.y + u * si + v * c};
}

} // namespace vd
