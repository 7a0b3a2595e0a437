#include "platform/view/drawing_view.h"

#include <functional>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vd {

namespace {
// Qt hands a drawing call of more than about 96 rows to its worker threads, whatever its width:
// for a strip one pixel wide, the hand-over costs many times the drawing.
constexpr int kPieceRows = 64;
} // namespace

int viewButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int viewButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int viewShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

DrawingView::DrawingView(QWidget *parent) : QWidget(parent), m_ctl(new DrawingControl(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_ctl->setViewportSize(size());
    connect(m_ctl, &DrawingControl::updateRequested, this, [this](const QRect &r) { update(r); });
    connect(m_ctl, &DrawingControl::viewChanged, this, [this] { update(); });
    updateCursorShape();
}

DrawingView::~DrawingView() = default;

void DrawingView::setCursorMode(int mode)
{
    if (mode == m_cursorMode)
        return;
    // Only the cursor's cross-hair shows or goes.
    const bool shown = m_cursorMode == 0;
    m_cursorMode = mode;
    updateCursorShape();
    if (shown != (m_cursorMode == 0))
        updateArms(m_ctl->cursorPixel().toPoint(), m_crossHair);
}

void DrawingView::setCrossHairSize(int pixels)
{
    pixels = std::max(pixels, 1);
    if (pixels == m_crossHair)
        return;
    // The longer arms, both the old ones and the new.
    updateCrossHair(m_ctl->cursorPixel(), m_ctl->cursorPixel());
    m_crossHair = pixels;
    updateCrossHair(m_ctl->cursorPixel(), m_ctl->cursorPixel());
}

void DrawingView::updateCursorShape()
{
    setCursor(m_cursorMode == 0 || m_cursorMode == -1 ? Qt::BlankCursor : Qt::ArrowCursor);
}

void DrawingView::updateArms(QPoint c, double reach)
{
    // The pixels paintArms paints, one row and one column, within the window: a cross-hair
    // that moves costs the strips it leaves and enters, never the window.
    const int r = int(std::min(std::ceil(std::max(reach, 0.0)), 1e6));
    update(QRect(c.x() - r, c.y(), 2 * r + 1, 1) & rect());
    update(QRect(c.x(), c.y() - r, 1, 2 * r + 1) & rect());
}

void DrawingView::updateCrossHair(QPointF oldPos, QPointF newPos)
{
    if (m_cursorMode != 0)
        return;
    updateArms(oldPos.toPoint(), m_crossHair);
    if (newPos != oldPos)
        updateArms(newPos.toPoint(), m_crossHair);
}

void DrawingView::moveCursorPixel(QPointF pos)
{
    const QPointF old = m_ctl->cursorPixel();
    m_ctl->setCursorPixel(pos);
    updateCrossHair(old, pos);
}

void DrawingView::showMarker(Pt at, QRgb colour, double reach, const QRect &gap)
{
    updateMarker();
    m_marker = {true, at, colour, reach, gap};
    updateMarker();
}

void DrawingView::hideMarker()
{
    if (!m_marker.shown)
        return;
    updateMarker();
    m_marker.shown = false;
}

bool DrawingView::markerPixel(QPoint &c) const
{
    const QPointF p = m_ctl->toPixel(m_marker.at);
    if (!m_marker.shown || !std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) >= 1e6 || std::fabs(p.y()) >= 1e6)
        return false;
    c = p.toPoint();
    return true;
}

void DrawingView::updateMarker()
{
    QPoint c;
    if (markerPixel(c))
        updateArms(c, m_marker.reach);
}

void DrawingView::paintArms(QPainter &p, const QImage &img, const QRect &clip, QPoint c, double reach, QRgb colour,
                            const QRect &gap) const
{
    const QRgb ground = qrgbOf(m_ctl->doc().palette().rgb(0)) & 0xFFFFFFu;
    const QRgb paper = qrgbOf(m_ctl->doc().palette().rgb(255)) & 0xFFFFFFu;
    colour &= 0xFFFFFFu;
    const int armGray = qGray(colour);
    const QRgb none = 0xFF000000u; // no pixel of the arm
    const auto alike = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 && std::abs(qBlue(a) - qBlue(b)) <= 48;
    };
    // An arm shows on the ground and the paper, and on whatever is far lighter or darker
    // than itself. Where a pixel near its own colour lies in an area (a picture, a fill, a
    // dense plan: the pixels two either side across the arm alike), the arm shows in black or
    // white, whichever stands out there; lines and text stay as they are drawn.
    const auto armColour = [&](QPoint at, bool horizontal) {
        const QRgb pixel = img.pixel(at) & 0xFFFFFFu;
        if (pixel == ground || pixel == paper || std::abs(qGray(pixel) - armGray) >= 200)
            return colour;
        const QPoint side = horizontal ? QPoint(0, 2) : QPoint(2, 0);
        const QPoint a = at - side, b = at + side;
        if (!img.rect().contains(a) || !img.rect().contains(b) || !alike(pixel, img.pixel(a)) || !alike(pixel, img.pixel(b)))
            return none;
        if (std::abs(qGray(pixel) - armGray) >= 128)
            return colour;
        return qGray(pixel) < 128 ? QRgb(0xFFFFFFu) : QRgb(0);
    };
    const QRect area = clip & img.rect();
    if (area.isEmpty())
        return;
    // The arm's pixels in the area along x (or y), painted in runs of one colour.
    const auto arm = [&](bool horizontal) {
        const int across = horizontal ? c.y() : c.x();
        if (across < (horizontal ? area.top() : area.left()) || across > (horizontal ? area.bottom() : area.right()))
            return;
        const double centre = horizontal ? c.x() : c.y();
        const int first = int(std::max(double(horizontal ? area.left() : area.top()), std::floor(centre - reach)));
        const int last = int(std::min(double(horizontal ? area.right() : area.bottom()), std::ceil(centre + reach)));
        int run = -1;
        QRgb runColour = none;
        const auto endRun = [&](int at) {
            if (run < 0)
                return;
            p.setPen(QPen(QColor::fromRgb(runColour), 0));
            p.drawLine(horizontal ? QPoint(run, across) : QPoint(across, run),
                       horizontal ? QPoint(at - 1, across) : QPoint(across, at - 1));
            run = -1;
        };
        for (int i = first; i <= last; ++i) {
            const QPoint px = horizontal ? QPoint(i, across) : QPoint(across, i);
            // The vertical arm leaves the centre to the horizontal one.
            const QRgb shown = gap.contains(px) || (!horizontal && i == c.y()) ? none : armColour(px, horizontal);
            if (shown != runColour || (!horizontal && i - run >= kPieceRows))
                endRun(i);
            if (shown != none && run < 0)
                run = i;
            runColour = shown;
        }
        endRun(last + 1);
    };
    arm(true);
    arm(false);
}

void DrawingView::paintEvent(QPaintEvent *e)
{
    syncViewport();
    const QImage &img = m_ctl->surface().screenImage();
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : e->region()) {
        // A narrow strip in pieces of a few dozen rows, as the arms are drawn.
        const int rows = r.width() <= kPieceRows ? kPieceRows : r.height();
        for (int top = r.top(); top <= r.bottom(); top += rows) {
            const QRect piece(r.left(), top, r.width(), std::min(rows, r.bottom() - top + 1));
            p.drawImage(piece.topLeft(), img, piece);
        }
    }
    // The cross-hairs pass behind what is drawn: an object along an arm is never hidden or
    // recoloured by it.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRgb ground = qrgbOf(m_ctl->doc().palette().rgb(0));
    QPoint marker;
    if (markerPixel(marker))
        for (const QRect &r : e->region())
            paintArms(p, img, r, marker, m_marker.reach, m_marker.colour, m_marker.gap);
    if (m_cursorMode == 0 && m_inside) {
        // In the background's opposite colour, as the window's own cursor shows.
        const QRgb colour = ~ground & 0xFFFFFFu;
        for (const QRect &r : e->region())
            paintArms(p, img, r, m_ctl->cursorPixel().toPoint(), m_crossHair, colour, QRect());
    }
}

void DrawingView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_ctl->setViewportSize(size());
}

ViewMouseEvent DrawingView::makeEvent(QPointF pos, int button, Qt::KeyboardModifiers mods) const
{
    const_cast<DrawingView *>(this)->syncViewport();
    ViewMouseEvent ev;
    ev.button = button;
    ev.shift = viewShift(mods);
    ev.pixel = pos;
    const Pt raw = m_ctl->toWorld(pos);
    const Pt snapped = snapToGrid(m_ctl->doc(), raw);
    ev.x = snapped.x;
    ev.y = snapped.y;
    ev.rawX = raw.x;
    ev.rawY = raw.y;
    return ev;
}

void DrawingView::mousePressEvent(QMouseEvent *e)
{
    syncViewport();
    moveCursorPixel(e->position());
    if (e->button() == Qt::MiddleButton && !m_displayOnly) {
        // Set up before the handler runs: the moves below pan the view until the release.
        m_panning = true;
        m_panLast = e->position();
    }
    Q_EMIT mouseDown(makeEvent(e->position(), viewButton(e->button()), e->modifiers()));
}

void DrawingView::mouseMoveEvent(QMouseEvent *e)
{
    syncViewport();
    if (m_panning && (e->buttons() & Qt::MiddleButton)) {
        const QPointF d = e->position() - m_panLast;
        m_panLast = e->position();
        if (d.x() != 0 || d.y() != 0) {
            const double ps = m_ctl->view().pixelSize();
            ViewPanEvent pe;
            pe.dx = d.x() * ps;
            pe.dy = d.y() * ps;
            Q_EMIT pan(&pe);
            if (pe.dx != 0 || pe.dy != 0) {
                const Pt c = m_ctl->view().center();
                m_ctl->view().setCenter({c.x - pe.dx, c.y + pe.dy});
            }
        }
    } else if (m_panning) {
        m_panning = false;
    }
    moveCursorPixel(e->position());
    Q_EMIT mouseMove(makeEvent(e->position(), viewButtons(e->buttons()), e->modifiers()));
}

void DrawingView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton)
        m_panning = false;
    moveCursorPixel(e->position());
    Q_EMIT mouseUp(makeEvent(e->position(), viewButton(e->button()), e->modifiers()));
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent *e)
{
    moveCursorPixel(e->position());
    Q_EMIT doubleClick(makeEvent(e->position(), viewButton(e->button()), e->modifiers()));
}

void DrawingView::wheelEvent(QWheelEvent *e)
{
    syncViewport();
    const int delta = e->angleDelta().y();
    if (delta == 0) {
        e->ignore();
        return;
    }
    moveCursorPixel(e->position());
    const ViewMouseEvent at = makeEvent(e->position(), 0, e->modifiers());
    ViewWheelEvent we;
    we.delta = delta;
    we.shift = at.shift;
    we.x = at.x;
    we.y = at.y;
    Q_EMIT wheel(&we);
    if (!we.cancel && !m_displayOnly) {
        // Towards the user zooms in, as the program's own wheel handling does; the point
        // under the cursor stays put.
        const double factor = std::pow(1.15, -delta / 120.0);
        m_ctl->view().zoomAbout({at.rawX, at.rawY}, factor);
    }
    e->accept();
}

void DrawingView::enterEvent(QEnterEvent *e)
{
    m_inside = true;
    // The pointer may come back elsewhere (a menu closed by a click away from where it
    // opened): the arms where it left are painted anew as well.
    moveCursorPixel(e->position());
}

void DrawingView::leaveEvent(QEvent *)
{
    m_inside = false;
    updateCrossHair(m_ctl->cursorPixel(), m_ctl->cursorPixel());
}

namespace {
// A drop event in drawing coordinates, answered with the handler's decision.
void AnswerDrop(QDropEvent *e, const ViewMouseEvent &at, const std::function<void(ViewDropEvent *)> &emitter)
{
    ViewDropEvent de;
    de.mime = e->mimeData();
    de.x = at.x;
    de.y = at.y;
    de.shift = at.shift;
    emitter(&de);
    if (de.accept)
        e->acceptProposedAction();
    else
        e->ignore();
}
} // namespace

void DrawingView::dragEnterEvent(QDragEnterEvent *e) { dragMoveEvent(e); }

void DrawingView::dragMoveEvent(QDragMoveEvent *e)
{
    AnswerDrop(e, makeEvent(e->position(), 0, e->modifiers()), [this](ViewDropEvent *de) { Q_EMIT dragOver(de); });
}

void DrawingView::dropEvent(QDropEvent *e)
{
    AnswerDrop(e, makeEvent(e->position(), 0, e->modifiers()), [this](ViewDropEvent *de) { Q_EMIT dropped(de); });
}

} // namespace vd
