#include "platform/view/render_surface.h"

#include "platform/bounded_drawing.h"
#include "platform/vd/vd_document.h"
#include "platform/view/view_state.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vd {

namespace {

// Parts of the region to redraw before they are merged into their bounds.
constexpr int kMaxDirtyRects = 16;

// dst = base ^ (img ^ oldBase) shifted by (dx, dy): what was drawn over the old base,
// carried onto the new one. Alpha stays opaque.
QImage carryOver(const QImage &base, const QImage &img, const QImage &oldBase, int dx, int dy)
{
    QImage out = base.copy();
    if (img.isNull() || oldBase.isNull() || img.size() != oldBase.size())
        return out;
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= out.height())
            continue;
        const auto *a = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(oldBase.constScanLine(y));
        auto *o = reinterpret_cast<quint32 *>(out.scanLine(ty));
        for (int x = 0; x < w; ++x) {
            const quint32 diff = (a[x] ^ b[x]) & 0x00FFFFFFu;
            if (!diff)
                continue;
            const int tx = x + dx;
            if (tx >= 0 && tx < out.width())
                o[tx] ^= diff;
        }
    }
    return out;
}

} // namespace

RenderSurface::RenderSurface(Document &doc, ViewState &view, Renderer &renderer)
    : m_doc(doc), m_view(view), m_renderer(renderer)
{
    m_options.keepForRedraw = true;
}

int RenderSurface::setRasterMode(int mode)
{
    const int old = m_mode;
    m_mode = mode == kXor || mode == kNotXor ? mode : kCopy;
    return old;
}

void RenderSurface::setPen(Color color, int lineType, double width)
{
    m_penColor = color;
    m_penType = lineType;
    m_penWidth = std::isfinite(width) && width > 0 ? width : 0;
}

QSize RenderSurface::size() const { return m_view.pixelExtent(); }

void RenderSurface::changed(const QRect &r)
{
    if (onUpdate)
        onUpdate(r);
}

void RenderSurface::noteScreenChange(const QRegion &r)
{
    if (m_snapshot.isNull())
        return;
    m_offSnapshot += r;
    if (m_offSnapshot.rectCount() > kMaxDirtyRects)
        m_offSnapshot = m_offSnapshot.boundingRect();
}

void RenderSurface::ground(QImage &img, const QRect &clip)
{
    QPainter p(&img);
    p.fillRect(clip, QColor::fromRgb(qrgbOf(m_doc.palette().rgb(0))));
}

void RenderSurface::renderBase(QImage &img, const QRect &clip)
{
    QElapsedTimer t;
    t.start();
    ground(img, clip);
    QPainter p(&img);
    m_renderer.render(p, m_view.mapping(), clip, m_options);
    p.end();
    m_lastRenderMs = t.nsecsElapsed() / 1e6;
}

void RenderSurface::ensureFresh()
{
    const QSize sz = m_view.pixelExtent();
    const ViewMapping vm = m_view.mapping();
    const bool sameView = !m_base.isNull() && m_base.size() == sz && vm.scale == m_baseScale && vm.ox == m_baseOx
        && vm.oy == m_baseOy;
    if (!m_stale && sameView) {
        if (!m_dirty.isEmpty()) {
            const QRegion dirty = m_dirty.intersected(QRect(QPoint(0, 0), sz));
            m_dirty = QRegion();
            QPainter sp(&m_screen);
            sp.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect &r : dirty) {
                renderBase(m_base, r);
                sp.drawImage(r.topLeft(), m_base, r);
            }
            sp.end();
            noteScreenChange(dirty);
            changed(dirty.boundingRect());
        }
        return;
    }

    const QRect full(QPoint(0, 0), sz);
    const bool hadBase = !m_base.isNull();
    const bool sameScale = hadBase && std::fabs(vm.scale - m_baseScale) <= 1e-12 * vm.scale;
    const double sx = vm.ox - m_baseOx, sy = vm.oy - m_baseOy;
    const bool wholeShift = sameScale && std::fabs(sx - std::round(sx)) < 1e-6 && std::fabs(sy - std::round(sy)) < 1e-6;
    const int dx = wholeShift ? int(std::lround(sx)) : 0, dy = wholeShift ? int(std::lround(sy)) : 0;

    if (!m_stale && wholeShift && m_base.size() != sz) {
        // A resize: the same drawing, shifted by whole pixels; previews and the snapshot
        // follow it.
        const QImage oldBase = m_base, oldScreen = m_screen, oldSnap = m_snapshot;
        m_base = QImage(sz, QImage::Format_RGB32);
        renderBase(m_base, full);
        m_screen = carryOver(m_base, oldScreen, oldBase, dx, dy);
        if (!oldSnap.isNull())
            m_snapshot = carryOver(m_base, oldSnap, oldBase, dx, dy);
    } else if (!m_stale && wholeShift && hadBase && std::abs(dx) < sz.width() && std::abs(dy) < sz.height()) {
        // A pan by whole pixels: move the base and render only what came into view.
        QImage moved(sz, QImage::Format_RGB32);
        {
            QPainter p(&moved);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(dx, dy), m_base);
        }
        m_base = std::move(moved);
        QRegion uncovered(full);
        uncovered -= QRect(QPoint(dx, dy), sz);
        QElapsedTimer t;
        t.start();
        for (const QRect &r : uncovered)
            renderBase(m_base, r);
        m_lastRenderMs = t.nsecsElapsed() / 1e6;
        m_screen = m_base;
    } else {
        if (m_base.size() != sz)
            m_base = QImage(sz, QImage::Format_RGB32);
        // The screen shares the base until a preview draws on it: no copy per redraw.
        m_screen = QImage();
        renderBase(m_base, full);
        m_screen = m_base;
    }
    m_baseScale = vm.scale;
    m_baseOx = vm.ox;
    m_baseOy = vm.oy;
    m_stale = false;
    m_dirty = QRegion();
    noteScreenChange(full);
    changed(full);
}

const QImage &RenderSurface::screenImage()
{
    ensureFresh();
    return m_screen;
}

const QImage &RenderSurface::baseImage()
{
    ensureFresh();
    return m_base;
}

void RenderSurface::redraw()
{
    m_stale = true;
    changed(QRect(QPoint(0, 0), size()));
}

void RenderSurface::refresh() { ensureFresh(); }

void RenderSurface::invalidate(const Box &area)
{
    if (area.isEmpty() || !area.isFinite())
        return;
    const ViewMapping vm = m_view.mapping();
    const QRectF r = QRectF(vm.map({area.xmin, area.ymax}), vm.map({area.xmax, area.ymin})).normalized();
    const QRect pix = RectInView(r, size()).adjusted(-4, -4, 4, 4).intersected(QRect(QPoint(0, 0), size()));
    if (!pix.isEmpty()) {
        m_dirty += pix;
        // Each part of the region is rendered on its own: many small parts (an edit of
        // thousands of objects) cost a pass each, so past a few they become their bounds.
        if (m_dirty.rectCount() > kMaxDirtyRects)
            m_dirty = m_dirty.boundingRect();
        changed(pix);
    }
}

void RenderSurface::invalidate(const Entity &e) { invalidate(e.bbox()); }

void RenderSurface::drawEntity(const Entity &e)
{
    ensureFresh();
    const Box b = e.bbox();
    QRect area(QPoint(0, 0), m_screen.size());
    if (!b.isEmpty() && b.isFinite()) {
        const ViewMapping vm = m_view.mapping();
        const double pen = vd::drawnPenWidth(e.penWidth()) * vm.scale;
        const int grow = 4 + int(std::min(std::isfinite(pen) ? pen : 0.0, 4096.0));
        const QRectF r = QRectF(vm.map({b.xmin, b.ymax}), vm.map({b.xmax, b.ymin})).normalized();
        area &= RectInView(r, m_screen.size()).adjusted(-grow, -grow, grow, grow);
    }
    if (area.isEmpty())
        return;
    const bool exclusive = m_mode == kXor || m_mode == kNotXor;
    // An exclusive-or figure is drawn on its own first, so that only the pixels it changes are
    // shown again: the outline of a rubber band costs its edges, not the box they enclose.
    if (exclusive && m_scratch.size() != m_screen.size())
        m_scratch = QImage(m_screen.size(), QImage::Format_RGB32);
    QImage &target = exclusive ? m_scratch : m_screen;
    if (exclusive)
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(reinterpret_cast<quint32 *>(m_scratch.scanLine(y)) + area.left(), area.width(), 0xFF000000u);
    QPainter p(&target);
    // Nothing beyond the area is shown again, so nothing beyond it is drawn.
    p.setClipRect(area);
    if (exclusive)
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (m_mode == kNotXor) {
        // not (ground xor colour) is ground xor (not colour).
        RenderOptions inverted = m_options;
        inverted.invertColours = true;
        m_renderer.renderEntity(p, e, m_view.mapping(), inverted, true);
    } else {
        m_renderer.renderEntity(p, e, m_view.mapping(), m_options, exclusive);
    }
    p.end();
    const QRegion shown = exclusive ? applyExclusive(area) : QRegion(area);
    noteScreenChange(shown);
    for (const QRect &r : shown)
        changed(r);
}

QRegion RenderSurface::applyExclusive(const QRect &area)
{
    // Bands of a few rows; in each, the columns that changed, runs a few pixels apart joined.
    constexpr int kBand = 8, kJoin = 8, kMaxRects = 256;
    QRegion shown;
    std::vector<unsigned char> columns(size_t(area.width()));
    for (int top = area.top(); top <= area.bottom(); top += kBand) {
        const int bottom = std::min(top + kBand - 1, area.bottom());
        std::fill(columns.begin(), columns.end(), 0);
        int first = -1, last = -1;
        for (int y = top; y <= bottom; ++y) {
            const auto *src = reinterpret_cast<const quint32 *>(m_scratch.constScanLine(y)) + area.left();
            auto *dst = reinterpret_cast<quint32 *>(m_screen.scanLine(y)) + area.left();
            bool any = false;
            for (int x = 0; x < area.width(); ++x) {
                const quint32 v = src[x] & 0x00FFFFFFu;
                if (!v)
                    continue;
                dst[x] ^= v;
                columns[size_t(x)] = 1;
                any = true;
            }
            if (any) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first < 0)
            continue;
        for (int x = 0; x < area.width();) {
            if (!columns[size_t(x)]) {
                ++x;
                continue;
            }
            int end = x, gap = 0;
            for (int i = x + 1; i < area.width() && gap <= kJoin; ++i) {
                if (columns[size_t(i)]) {
                    end = i;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            shown += QRect(area.left() + x, first, end - x + 1, last - first + 1);
            x = end + 1;
        }
    }
    // Each part is a request of its own to the window system: past a few hundred, their bounds.
    if (shown.rectCount() > kMaxRects)
        shown = shown.boundingRect();
    return shown;
}

void RenderSurface::drawLine(Pt from, Pt to)
{
    LineEnt line;
    line.setStartPoint(from);
    line.setEndPoint(to);
    line.setPenColor(m_penColor.kind == Color::Kind::ByLayer || m_penColor.kind == Color::Kind::ByBlock ? Color::index(7)
                                                                                                          : m_penColor);
    line.setPenStyle(m_penType);
    line.setPenWidth(m_penWidth);
    line.setLayerName(QString());
    drawEntity(line);
}

void RenderSurface::takeSnapshot()
{
    ensureFresh();
    m_snapshot = m_screen.copy();
    m_offSnapshot = QRegion();
}

void RenderSurface::restoreSnapshot()
{
    ensureFresh();
    if (m_snapshot.isNull())
        return;
    // Elsewhere the screen shows the snapshot still: a frame over it costs the figures it
    // takes away, not the window.
    const QRegion back = m_offSnapshot.intersected(QRect(QPoint(0, 0), size()));
    m_offSnapshot = QRegion();
    QPainter p(&m_screen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : back) {
        p.drawImage(r.topLeft(), m_snapshot, r);
        changed(r);
    }
}

void RenderSurface::releaseSnapshot()
{
    m_snapshot = QImage();
    m_offSnapshot = QRegion();
}

} // namespace vd
