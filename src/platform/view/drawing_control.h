#pragma once
// A drawing control: a document with its view, renderer and preview surface. Visible ones
// sit in a DrawingView widget; hidden ones (scratch documents, page isolation) keep an
// off-screen viewport and answer the same questions: pixel size, point to pixel, zooms,
// hit tests, bitmaps.
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_grip.h"
#include "platform/view/render_surface.h"
#include "platform/view/renderer.h"
#include "platform/view/view_state.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>

namespace vd {

class DrawingControl : public QObject
{
    Q_OBJECT

public:
    explicit DrawingControl(QObject *parent = nullptr);
    ~DrawingControl() override;

    Document &doc() { return m_doc; }
    const Document &doc() const { return m_doc; }
    ViewState &view() { return m_view; }
    const ViewState &view() const { return m_view; }
    RenderSurface &surface() { return m_surface; }
    Renderer &renderer() { return m_renderer; }

    // Size of the viewport in pixels (the widget's, or a hidden control's own).
    void setViewportSize(QSize size) { m_view.setPixelExtent(size); }
    QSize viewportSize() const { return m_view.pixelExtent(); }
    double pixelSize() const { return m_view.pixelSize(); }

    // Zooms by letter: zoom("e") to the extents; zoom("w" or "W", corner1, corner2) to a
    // window; zoom("s", factor) scales (above 1 zooms in); zoom("S", size) sets the view
    // size. False for an unknown letter. Never changes the document.
    bool zoom(const QString &mode);
    bool zoom(const QString &mode, double value);
    bool zoom(const QString &mode, Pt corner1, Pt corner2);

    // Drawing point to window pixels and back.
    QPointF toPixel(Pt p) const { return m_view.toPixel(p); }
    Pt toWorld(QPointF pixel) const { return m_view.toWorld(pixel); }

    // The cursor in drawing units, snapped to the grid while snap is on; the last position
    // the mouse had over the window (a hidden control keeps what was set).
    Pt cursorPoint() const { return snapToGrid(m_doc, rawCursorPoint()); }
    Pt rawCursorPoint() const { return m_view.toWorld(m_cursorPixel); }
    void setCursorPixel(QPointF pixel) { m_cursorPixel = pixel; }
    QPointF cursorPixel() const { return m_cursorPixel; }

    // Hit tests on screen: the topmost entity on a thawed, unlocked layer (HighLight 2
    // never) within `pickPixels` of the point; filled shapes, texts and pictures are hit
    // inside, inserts inside their turned box. nullptr when none.
    static constexpr double kPickPixels = 4;
    // The pick distance in drawing units.
    double pickTolerance(double pickPixels = kPickPixels) const;
    EntityPtr entityAtPoint(Pt p, double pickPixels = kPickPixels) const;
    EntityPtr entityAtPixel(QPointF pixel, double pickPixels = kPickPixels) const;
    // Index of the entity's grip under the point (-1 none), on the grip's square.
    int gripAt(const Entity &e, Pt p, double pickPixels = kGripReachPixels) const;

    // The surface: redraw regenerates (wiping previews), refresh shows what was drawn,
    // invalidate renders one area again.
    void redraw() { m_surface.redraw(); }
    void refresh() { m_surface.refresh(); }
    void invalidate(const Entity &e) { m_surface.invalidate(e); }
    QImage viewBitmap() { return m_surface.viewBitmap(); }

    // A region (two corners) or the extents rendered into a picture of the given size,
    // fitted and centred, on the background colour (palette entry 0).
    QImage renderRegion(Pt corner1, Pt corner2, QSize size, bool antialias = true);
    QImage renderExtents(QSize size, bool antialias = true);
    // The same, saved (atomically) as a picture file by its extension; false on failure.
    bool saveRegionImage(Pt corner1, Pt corner2, QSize size, const QString &path, int quality = -1);

Q_SIGNALS:
    // The view (centre, size or viewport) changed.
    void viewChanged();
    // The surface changed in this area: the window repaints it.
    void updateRequested(const QRect &area);

private:
    Document m_doc;
    ViewState m_view;
    Renderer m_renderer;
    RenderSurface m_surface;
    QPointF m_cursorPixel;
};

// Renders a region of a document into a picture of the given size (fitted, centred), on
// the ground colour. The document is only read.
QImage renderDocumentRegion(const Document &doc, const Box &region, QSize size, QRgb ground, const RenderOptions &opt = {});
// Saves a picture atomically, the format from the extension; false when the format cannot
// be written or the file not made (`detail` says why).
bool savePicture(const QImage &img, const QString &path, int quality, QString *detail = nullptr);

// Installs the real font metrics into the model and the picture writer behind
// Document::saveAs("x.png") (the extents at the document's raster height and quality).
// Every DrawingControl calls it; safe to call again.
void installViewServices();

} // namespace vd
