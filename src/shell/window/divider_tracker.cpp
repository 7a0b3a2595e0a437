/*
 * Implements both divider drags with one routine. Track builds a DividerDrag that holds the
 * window, the limits, the divider's rectangle and an outline widget. It then hands StartDrag a
 * DragState whose Follow, Release and Cancel callbacks all share that one state. Follow moves the
 * outline as the mouse moves. Release removes the outline and reports how far the position went
 * from where it started. Cancel only removes the outline.
 */
#include "shell/window/divider_tracker.h"

#include "platform/gui/drag_state.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {
// The outline of the divider being dragged: a one-pixel dotted rectangle that shows on
// any background.
class DividerOutline : public QWidget
{
public:
    explicit DividerOutline(QWidget *parent) : QWidget(parent)
    {
        // Mouse events pass through the outline, so it never takes the drag's presses or moves
        // away from the divider that grabbed the mouse.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Shrunk by one pixel so the right and bottom lines of drawRect fall inside the widget.
        // The solid white line under the dotted black one keeps the outline visible on light and
        // dark backgrounds alike.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
    }
};

// The outline of one drag and where it stands.
struct DividerDrag
{
    QPointer<QWidget> Window;
    bool Vertical = true;
    int Min = 0, Max = 0;
    QRect Divider;
    int GrabOffset = 0;
    int First = 0;
    int Position = 0;
    QPointer<DividerOutline> Outline;

    void Follow(const QPoint &global)
    {
        if (!Window)
            return;
        const QPoint p = Window->mapFromGlobal(global);
        // A vertical divider clamps its left edge, which is the mouse x less the grab offset. A
        // horizontal one clamps the mouse y itself. For example, a press at x=205 on a divider
        // whose left edge is 200 gives an offset of 5, and a mouse at 305 yields 300 when that
        // lies within [Min, Max].
        const int next = Vertical ? std::clamp(p.x() - GrabOffset, Min, Max) : std::clamp(p.y(), Min, Max);
        if (next != Position) {
            Position = next;
            Place();
        }
    }

    // For a horizontal divider Position is a mouse y, so the outline's top is that y less the grab
    // offset.
    void Place()
    {
        if (!Outline)
            return;
        QRect r = Divider;
        if (Vertical)
            r.moveLeft(Position);
        else
            r.moveTop(Position - GrabOffset);
        Outline->setGeometry(r);
    }

    // Outline is a QPointer and goes null once the widget is deleted, so a second call, or a call
    // after the window took the outline with it, deletes nothing.
    void Remove() { delete Outline; }
};

void Track(QWidget *divider, QWidget *window, bool vertical, const QPoint &grab, int left, int top, int width,
           int height, int min, int max, std::function<void(long moved)> moved)
{
    if (!window)
        return;
    // The outline of a vertical divider is cut off at the window's bottom edge.
    if (vertical && top + height > window->height())
        height = window->height() - top;
    // Shared so the Follow, Release and Cancel callbacks all see one state, which lives as long as
    // any of them is kept.
    auto d = std::make_shared<DividerDrag>();
    d->Window = window;
    d->Vertical = vertical;
    d->Min = min;
    d->Max = max;
    // The height is at least 1, so the outline's rectangle is never empty.
    d->Divider = QRect(left, top, width, std::max(height, 1));
    d->GrabOffset = vertical ? grab.x() - d->Divider.left() : grab.y() - d->Divider.top();
    // A horizontal drag starts from the grab y clamped into the limits. With min 200 and a grab at
    // y=190, First is 200, so the distance reported is measured from 200.
    d->First = vertical ? d->Divider.left() : std::clamp(grab.y(), min, max);
    d->Position = d->First;
    d->Outline = new DividerOutline(window);
    d->Place();
    d->Outline->show();
    d->Outline->raise();

    DragState drag;
    drag.Widget = divider ? divider : window;
    drag.Follow = [d](QPoint global) { d->Follow(global); };
    // The callback gets 0 when the drag ends where it started.
    drag.Release = [d, moved] {
        d->Remove();
        if (moved)
            moved(d->Position - d->First);
    };
    drag.Cancel = [d] { d->Remove(); };
    StartDrag(std::move(drag));
}
} // namespace

void TrackVerticalDivider(QWidget *divider, QWidget *window, const QPoint &grab, int left, int top, int width,
                          int height, int min, int max, std::function<void(long moved)> moved)
{
    Track(divider, window, true, grab, left, top, width, height, min, max, std::move(moved));
}

void TrackHorizontalDivider(QWidget *divider, QWidget *window, const QPoint &grab, int left, int top, int width,
                            int height, int min, int max, std::function<void(long moved)> moved)
{
    Track(divider, window, false, grab, left, top, width, height, min, max, std::move(moved));
}
