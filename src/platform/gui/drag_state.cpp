#include "platform/gui/drag_state.h"

#include "platform/gui/input_router.h"
#include "platform/gui/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>

namespace {

struct
{
    DragState Drag;
    bool Going = false;
    // The drag had a widget: its going away ends the drag.
    bool HadWidget = false;
} S;

// The keys whose presses a drag took or kept from the windows: their releases go the same way,
// also once the drag is over. A key pressed before the drag began has its release where its
// press went.
std::map<int, InputVerdict> Pressed;

bool Installed = false;

void Finish(bool cancel);

// Where the release goes of a key whose press a drag took (Pass for any other key).
InputVerdict ReleaseOfAKeyTaken(const QKeyEvent &k)
{
    const auto pressed = Pressed.find(k.key());
    if (pressed == Pressed.end())
        return InputVerdict::Pass;
    const InputVerdict verdict = pressed->second;
    if (!IsKeyRepeat(k))
        Pressed.erase(pressed);
    return verdict;
}

InputVerdict KeyInDrag(RoutedInput &input)
{
    QEvent *event = input.Event;
    const auto &k = *static_cast<QKeyEvent *>(event);
    if (IsModifierKey(k.key())) {
        if (event->type() != QEvent::ShortcutOverride) {
            if (const auto changed = S.Drag.KeysChanged)
                changed();
        }
        return InputVerdict::Pass;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the drag: no shortcut runs for the key, and its press comes here next.
        event->accept();
        return InputVerdict::Take;
    case QEvent::KeyPress: {
        if (k.key() == Qt::Key_Escape && !IsKeyRepeat(k)) {
            Pressed[k.key()] = InputVerdict::Take;
            Finish(true);
            return InputVerdict::Take;
        }
        // Space suspends the grid snap while it is held: the drawing's keys see it, and no
        // window does. Any other key starts nothing.
        const InputVerdict verdict = k.key() == Qt::Key_Space ? InputVerdict::KeepFromWidgets : InputVerdict::Take;
        Pressed[k.key()] = verdict;
        if (const auto changed = S.Drag.KeysChanged)
            changed();
        return verdict;
    }
    case QEvent::KeyRelease: {
        const InputVerdict verdict = ReleaseOfAKeyTaken(k);
        if (const auto changed = S.Drag.KeysChanged)
            changed();
        return verdict;
    }
    default:
        return InputVerdict::Pass;
    }
}

InputVerdict DragSees(RoutedInput &input)
{
    if (!S.Going) {
        const QEvent::Type type = input.Event->type();
        if (type == QEvent::KeyRelease)
            return ReleaseOfAKeyTaken(*static_cast<QKeyEvent *>(input.Event));
        // A press after the drag is a new one; the program no longer active has none held.
        if (type == QEvent::KeyPress)
            Pressed.erase(static_cast<QKeyEvent *>(input.Event)->key());
        else if (type == QEvent::ApplicationDeactivate)
            Pressed.clear();
        return InputVerdict::Pass;
    }
    if (S.HadWidget && !S.Drag.Widget) {
        Finish(false);
        return InputVerdict::Pass;
    }
    QEvent *event = input.Event;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyInDrag(input);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press of the drag's own button is a new one: the release of the last went
        // elsewhere.
        if (static_cast<QMouseEvent *>(event)->button() == S.Drag.Button) {
            Finish(false);
            return InputVerdict::Pass;
        }
        return InputVerdict::Take;
    case QEvent::MouseButtonRelease: {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != S.Drag.Button)
            return InputVerdict::Take;
        if (const auto follow = S.Drag.Follow)
            follow(m->globalPosition().toPoint());
        Finish(false);
        return InputVerdict::Pass;
    }
    case QEvent::MouseMove: {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (!(m->buttons() & S.Drag.Button)) {
            Finish(false);
            return InputVerdict::Pass;
        }
        if (input.Target && input.Target == S.Drag.Widget) {
            if (const auto follow = S.Drag.Follow)
                follow(m->globalPosition().toPoint());
        }
        return InputVerdict::Pass;
    }
    case QEvent::ContextMenu:
        return InputVerdict::Take;
    case QEvent::Hide:
        if (input.Target && input.Target == S.Drag.Widget)
            Finish(false);
        return InputVerdict::Pass;
    case QEvent::WindowDeactivate:
        if (S.Drag.Widget && input.Target == S.Drag.Widget->window())
            Finish(false);
        return InputVerdict::Pass;
    case QEvent::ApplicationDeactivate:
        Finish(false);
        return InputVerdict::Pass;
    default:
        return InputVerdict::Pass;
    }
}

void Finish(bool cancel)
{
    if (!S.Going)
        return;
    const DragState drag = std::move(S.Drag);
    S.Drag = DragState();
    S.Going = false;
    S.HadWidget = false;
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
    if (!Installed) {
        Installed = true;
        AddInputHandler(InputSlot::Drag, DragSees);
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
