#include "shell/window/divider_tracker.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {
// The outline of the divider being dragged: a one-pixel dotted rectangle that shows on
// any background.
class DividerOutline : public QWidget
{
public:
    explicit DividerOutline(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
    }
};

// Runs the drag: follows mouse moves until the left button is released, eating every
// other input event meanwhile.
class DragLoop : public QObject
{
public:
    DragLoop(QWidget *window, bool vertical, const QPoint &grab, const QRect &divider, int min, int max)
        : m_window(window), m_vertical(vertical), m_min(min), m_max(max), m_divider(divider)
    {
        m_grabOffset = vertical ? grab.x() - divider.left() : grab.y() - divider.top();
        m_first = vertical ? divider.left() : std::clamp(grab.y(), min, max);
        m_position = m_first;
    }

    long Run()
    {
        DividerOutline outline(m_window);
        m_outline = &outline;
        Place();
        outline.show();
        outline.raise();
        qApp->installEventFilter(this);
        m_loop.exec(QEventLoop::ExcludeSocketNotifiers);
        qApp->removeEventFilter(this);
        m_outline = nullptr;
        return m_position - m_first;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            Follow(e->globalPosition().toPoint());
            if (!(e->buttons() & Qt::LeftButton))
                Finish();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                Follow(e->globalPosition().toPoint());
                Finish();
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::ApplicationDeactivate:
            Finish();
            return false;
        default:
            return false;
        }
    }

private:
    void Follow(const QPoint &global)
    {
        if (!m_window)
            return;
        const QPoint p = m_window->mapFromGlobal(global);
        const int next = m_vertical ? std::clamp(p.x() - m_grabOffset, m_min, m_max) : std::clamp(p.y(), m_min, m_max);
        if (next != m_position) {
            m_position = next;
            Place();
        }
    }

    void Place()
    {
        if (!m_outline)
            return;
        QRect r = m_divider;
        if (m_vertical)
            r.moveLeft(m_position);
        else
            r.moveTop(m_position - m_grabOffset);
        m_outline->setGeometry(r);
    }

    void Finish() { m_loop.quit(); }

    QPointer<QWidget> m_window;
    bool m_vertical;
    int m_min, m_max;
    QRect m_divider;
    int m_grabOffset = 0;
    int m_first = 0;
    int m_position = 0;
    DividerOutline *m_outline = nullptr;
    QEventLoop m_loop;
};

long Track(QWidget *window, bool vertical, const QPoint &grab, int left, int top, int width, int height, int min,
           int max)
{
    if (!window)
        return 0;
    if (vertical && top + height > window->height())
        height = window->height() - top;
    DragLoop loop(window, vertical, grab, QRect(left, top, width, std::max(height, 1)), min, max);
    return loop.Run();
}
} // namespace

long TrackVerticalDividerFrom(QWidget *window, const QPoint &grab, int left, int top, int width, int height, int min,
                              int max)
{
    return Track(window, true, grab, left, top, width, height, min, max);
}

long TrackHorizontalDividerFrom(QWidget *window, const QPoint &grab, int left, int top, int width, int height, int min,
                                int max)
{
    return Track(window, false, grab, left, top, width, height, min, max);
}

long TrackVerticalDivider(QWidget *window, int left, int top, int width, int height, int min, int max)
{
    const QPoint grab = window ? window->mapFromGlobal(QCursor::pos()) : QPoint();
    return TrackVerticalDividerFrom(window, grab, left, top, width, height, min, max);
}

long TrackHorizontalDivider(QWidget *window, int left, int top, int width, int height, int min, int max)
{
    const QPoint grab = window ? window->mapFromGlobal(QCursor::pos()) : QPoint();
    return TrackHorizontalDividerFrom(window, grab, left, top, width, height, min, max);
}
