#pragma once
// The pixel surface previews are drawn on, kept literally: a base image of the rendered
// document, the screen image shown in the window (the base plus whatever was drawn on it)
// and an optional snapshot. Drawing a figure twice in exclusive-or mode restores the
// pixels exactly; a redraw renders the base again and wipes every preview.
#include "platform/vd/vd_core.h"
#include "platform/view/renderer.h"

#include <QImage>
#include <QRegion>

#include <functional>

namespace vd {

class Document;
class Entity;
class ViewState;

class RenderSurface
{
public:
    // Raster modes: exclusive-or, not-exclusive-or and copy. Not-exclusive-or shows a figure
    // in its own colours on a white ground (exclusive-or inverts them, so black vanishes);
    // like exclusive-or, drawing it again takes it away.
    static constexpr int kXor = 7;
    static constexpr int kNotXor = 10;
    static constexpr int kCopy = 13;

    RenderSurface(Document &doc, ViewState &view, Renderer &renderer);

    // Sets the mode figures are drawn in (7, 10 or 13; anything else counts as 13) and
    // returns the previous one.
    int setRasterMode(int mode);
    int rasterMode() const { return m_mode; }

    // Pen of drawLine: a colour, a line type and a width in drawing units (0 the thinnest).
    void setPen(Color color, int lineType = 0, double width = 0);
    Color penColor() const { return m_penColor; }

    // Draws a free or attached entity straight onto the screen in the current mode.
    void drawEntity(const Entity &e);
    // Draws a line with the surface pen.
    void drawLine(Pt from, Pt to);

    // Screen snapshot: a copy of the screen image, and back.
    void takeSnapshot();
    bool hasSnapshot() const { return !m_snapshot.isNull(); }
    // Copies the snapshot onto the screen where the screen changed since (nothing without one).
    void restoreSnapshot();
    void releaseSnapshot();

    // Regenerates from the document at the next use: every preview is wiped.
    void redraw();
    // Brings the screen up to date; each figure drawn has asked the window to repaint its area.
    void refresh();
    // Renders an area of the base again and shows it (previews there are wiped).
    void invalidate(const Box &area);
    void invalidate(const Entity &e);

    // The screen image, brought up to date first (what the window shows).
    const QImage &screenImage();
    // A copy of it: the view bitmap.
    QImage viewBitmap() { return screenImage().copy(); }
    const QImage &baseImage();
    QSize size() const;

    RenderOptions &options() { return m_options; }
    // Asked to repaint the window: the region that changed, in pixels.
    std::function<void(const QRect &)> onUpdate;
    // Time of the last base render in milliseconds (for the benchmark and the viewer).
    double lastRenderMs() const { return m_lastRenderMs; }

private:
    void ensureFresh();
    void renderBase(QImage &img, const QRect &clip);
    void ground(QImage &img, const QRect &clip);
    void changed(const QRect &r);
    // Applies the exclusive-or figure drawn on the scratch image within `area` to the screen;
    // the pixels it changed, in a few rectangles.
    QRegion applyExclusive(const QRect &area);
    // The screen changed there since the snapshot was taken.
    void noteScreenChange(const QRegion &r);

    Document &m_doc;
    ViewState &m_view;
    Renderer &m_renderer;
    RenderOptions m_options;
    int m_mode = kCopy;
    Color m_penColor = Color::index(7);
    int m_penType = 0;
    double m_penWidth = 0;

    QImage m_base, m_screen, m_snapshot;
    QImage m_scratch; // an exclusive-or figure on its own, before it goes onto the screen
    bool m_stale = true;     // the base must be rendered again
    QRegion m_dirty;         // areas of the base to render again
    QRegion m_offSnapshot;   // where the screen may differ from the snapshot
    // The view the base was rendered for.
    double m_baseScale = 0, m_baseOx = 0, m_baseOy = 0;
    double m_lastRenderMs = 0;
};

} // namespace vd
