#include "platform/gui/drag_state.h"

#include "platform/gui/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

struct
{
    DragState Drag;
    bool Going = false;
    // The drag had a widget: its going away ends the drag.
    bool HadWidget = false;
} S;

void Finish(bool cancel);

class DragFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!S.Going)
            return false;
        if (S.HadWidget && !S.Drag.Widget) {
            Finish(false);
            return false;
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken by the drag: no shortcut runs for the key, and its press comes here next.
            if (IsModifierKey(static_cast<QKeyEvent *>(event)->key()))
                return false;
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto &k = *static_cast<QKeyEvent *>(event);
            NoteKeyEvent(k);
            if (event->type() == QEvent::KeyPress && k.key() == Qt::Key_Escape && !IsKeyRepeat(k)) {
                Finish(true);
                return true;
            }
            if (const auto changed = S.Drag.KeysChanged)
                changed();
            return !IsModifierKey(k.key());
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press of the drag's own button is a new one: the release of the last went
            // elsewhere.
            if (static_cast<QMouseEvent *>(event)->button() == S.Drag.Button) {
                Finish(false);
                return false;
            }
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() != S.Drag.Button)
                return true;
            if (const auto follow = S.Drag.Follow)
                follow(m->globalPosition().toPoint());
            Finish(false);
            return false;
        }
        case QEvent::MouseMove: {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (!(m->buttons() & S.Drag.Button)) {
                Finish(false);
                return false;
            }
            if (watched == S.Drag.Widget) {
                if (const auto follow = S.Drag.Follow)
                    follow(m->globalPosition().toPoint());
            }
            return false;
        }
        case QEvent::ContextMenu:
            return true;
        case QEvent::Hide:
            if (watched == S.Drag.Widget)
                Finish(false);
            return false;
        case QEvent::WindowDeactivate:
            if (S.Drag.Widget && watched == S.Drag.Widget->window())
                Finish(false);
            return false;
        case QEvent::ApplicationDeactivate:
            Finish(false);
            return false;
        default:
            return false;
        }
    }
};

DragFilter *Filter = nullptr;

void Finish(bool cancel)
{
    if (!S.Going)
        return;
    const DragState drag = std::move(S.Drag);
    S.Drag = DragState();
    S.Going = false;
    S.HadWidget = false;
    if (Filter && qApp)
        qApp->removeEventFilter(Filter);
    if (drag.Widget && QWidget::mouseGrabber() == drag.Widget)
        drag.Widget->releaseMouse();
    const std::function<void()> &step = cancel && drag.Cancel ? drag.Cancel : drag.Release;
    if (step)
        step();
}

} // namespace

void StartDrag(DragState drag)
{
    Finish(false);
    S.Drag = std::move(drag);
    S.Going = true;
    S.HadWidget = !S.Drag.Widget.isNull();
    if (qApp) {
        if (!Filter)
            Filter = new DragFilter(qApp);
        // The newest filter sees an event first: in front of every handler of keys.
        qApp->installEventFilter(Filter);
    }
    if (S.Drag.Widget && S.Drag.Widget->isVisible())
        S.Drag.Widget->grabMouse();
}

bool DragGoing() { return S.Going; }

void DragMoved()
{
    if (!S.Going)
        return;
    if (const auto moved = S.Drag.Moved)
        moved();
}

void EndDrag() { Finish(false); }

void CancelDrag() { Finish(true); }
