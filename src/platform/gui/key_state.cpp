#include "platform/gui/key_state.h"

#include "platform/gui/key_run.h"
#include "platform/gui/x_keyboard.h"
#include "platform/gui/x_pointer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <array>
#include <bitset>

namespace {
std::bitset<256> KeysDown;
// Time of the last key event taken, per key and for the modifiers: an older one arrives
// late (a modal window's loop ran between a press and its handler).
std::array<quint64, 256> KeyStamps{};
quint64 ModifierStamp = 0;
// Time of the press that began the key's hold.
std::array<quint64, 256> DownSince{};
// Without detectable auto-repeat: time of the key's last unmarked release that may have been
// a repeat's (0 none); a press with that time is its repeat.
std::array<quint64, 256> RepeatableRelease{};
bool Detectable = false;
bool XButtonsWatched = false;
int RepeatDelayMs = ShortestKeyRepeatDelayMs;

// The key event taken last and what it was: filters and handlers see one event one after
// the other, and each must get the answer the first got.
struct
{
    const QEvent *Event = nullptr;
    QEvent::Type Type = QEvent::None;
    quint64 Stamp = 0;
    int Key = 0;
    bool Repeat = false;
    bool MayRepeat = false;
} Taken;

// The press last taken at its shortcut check: its key event, when no shortcut takes it, is the
// same press and gets the same answer.
struct
{
    quint64 Stamp = 0;
    int Key = 0;
    bool Repeat = false;
    bool Pending = false;
} Checked;

bool ValidKey(int key) { return key > 0 && key < 256; }

bool IsTaken(const QKeyEvent &k)
{
    return &k == Taken.Event && k.type() == Taken.Type && k.timestamp() == Taken.Stamp && k.key() == Taken.Key;
}

// Whether a press (or its shortcut check) is a repeat, by the state before it is taken.
bool PressIsRepeat(const QKeyEvent &k, int key)
{
    if (k.isAutoRepeat())
        return true;
    if (!ValidKey(key))
        return false;
    if (Detectable)
        return KeysDown.test(size_t(key));
    return k.timestamp() != 0 && k.timestamp() == RepeatableRelease[size_t(key)];
}

// Whether a modal window keeps the key events of the receiver's window from it.
bool BlockedByModal(const QObject *receiver)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal)
        return false;
    const QWindow *window = nullptr;
    if (const auto *widget = qobject_cast<const QWidget *>(receiver))
        window = widget->window()->windowHandle();
    else
        window = qobject_cast<const QWindow *>(receiver);
    // A window is let through when it is the modal one or one of its own.
    for (const QWindow *w = window; w; w = w->transientParent() ? w->transientParent() : w->parent())
        if (w == modal)
            return false;
    return window != nullptr;
}

// Modifier state is known exactly with every key event that is not late.
void NoteModifiers(const QKeyEvent &k)
{
    const quint64 stamp = k.timestamp();
    if (stamp != 0 && stamp < ModifierStamp)
        return;
    ModifierStamp = stamp;
    KeysDown.set(VK::Shift, k.modifiers() & Qt::ShiftModifier);
    KeysDown.set(VK::Control, k.modifiers() & Qt::ControlModifier);
    KeysDown.set(VK::Menu, k.modifiers() & Qt::AltModifier);
}

void ForgetHeldKeys()
{
    KeysDown.reset();
    Checked = {};
}

class KeyStateFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // A press goes to the shortcuts first, and one they take reaches no widget: it is
            // the press the key state knows. A window a modal one blocks gets no key at all.
            if (!BlockedByModal(watched))
                NoteKeyEvent(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            NoteKeyEvent(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::WindowBlocked:
            // The releases of keys held now may go to the blocked window, which never gets them.
            ForgetHeldKeys();
            break;
        case QEvent::ApplicationDeactivate:
            ResetKeyState();
            break;
        default:
            break;
        }
        // The key's run sees every input before any handler does. A repeat of a key already down
        // runs no shortcut: it goes to the widget with the focus as a key (a box types or takes
        // it; the drawing leaves repeats alone). A shortcut check accepted is no shortcut.
        const bool repeatCheck = event->type() == QEvent::ShortcutOverride
                                 && IsTaken(*static_cast<QKeyEvent *>(event)) && Taken.Repeat;
        if (KeyRunSees(*event) || repeatCheck) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
KeyStateFilter *Filter = nullptr;
} // namespace

int VirtualKeyFromQtKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VK::Back;
    case Qt::Key_Tab: return VK::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK::Return;
    case Qt::Key_Shift: return VK::Shift;
    case Qt::Key_Control: return VK::Control;
    case Qt::Key_Alt: return VK::Menu;
    case Qt::Key_Escape: return VK::Escape;
    case Qt::Key_Space: return VK::Space;
    case Qt::Key_PageUp: return VK::PageUp;
    case Qt::Key_PageDown: return VK::PageDown;
    case Qt::Key_End: return VK::End;
    case Qt::Key_Home: return VK::Home;
    case Qt::Key_Left: return VK::Left;
    case Qt::Key_Up: return VK::Up;
    case Qt::Key_Right: return VK::Right;
    case Qt::Key_Down: return VK::Down;
    case Qt::Key_Insert: return VK::Insert;
    case Qt::Key_Delete: return VK::Delete;
    default: return 0;
    }
}

bool IsModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

void SetKeyDown(int virtualKey, bool down)
{
    if (ValidKey(virtualKey))
        KeysDown.set(size_t(virtualKey), down);
}

void NoteKeyEvent(const QKeyEvent &k)
{
    const bool check = k.type() == QEvent::ShortcutOverride;
    const bool press = check || k.type() == QEvent::KeyPress;
    if ((!press && k.type() != QEvent::KeyRelease) || IsTaken(k))
        return;
    const quint64 stamp = k.timestamp();
    const int key = VirtualKeyFromQtKey(k.key());
    // The key event of a press its shortcut check has taken already.
    const bool checked = !check && press && Checked.Pending && Checked.Stamp == stamp && Checked.Key == k.key();
    Checked.Pending = check;
    if (checked) {
        Taken = {&k, k.type(), stamp, k.key(), Checked.Repeat, false};
        NoteModifiers(k);
        KeyRunSees(k);
        return;
    }
    Taken = {&k, k.type(), stamp, k.key(), false, false};
    if (ValidKey(key) && (stamp == 0 || stamp >= KeyStamps[size_t(key)])) {
        const size_t i = size_t(key);
        if (press) {
            Taken.Repeat = PressIsRepeat(k, key);
            if (!Taken.Repeat)
                DownSince[i] = stamp;
            SetKeyDown(key, true);
            KeyStamps[i] = stamp;
        } else if (k.isAutoRepeat()) {
            Taken.Repeat = true;
        } else {
            SetKeyDown(key, false);
            KeyStamps[i] = stamp;
            // A key repeats only once it has been down for the repeat delay: a tap's release (or
            // one without a time, as synthetic events come) is taken as it stands.
            if (!Detectable && stamp != 0 && stamp >= DownSince[i]
                && stamp - DownSince[i] >= quint64(RepeatDelayMs)) {
                RepeatableRelease[i] = stamp;
                Taken.MayRepeat = true;
            }
        }
    } else {
        Taken.Repeat = k.isAutoRepeat() || (press && PressIsRepeat(k, key));
    }
    NoteModifiers(k);
    if (check)
        Checked = {stamp, k.key(), Taken.Repeat, true};
    // A handler that notes the key before the filter has seen it acts after the run has.
    KeyRunSees(k);
}

bool IsKeyRepeat(const QKeyEvent &k)
{
    // A shortcut check the filter left alone (its window is blocked) changes no state.
    if (k.type() == QEvent::ShortcutOverride && !IsTaken(k))
        return PressIsRepeat(k, VirtualKeyFromQtKey(k.key()));
    NoteKeyEvent(k);
    return IsTaken(k) ? Taken.Repeat : k.isAutoRepeat();
}

bool ReleaseMayBeRepeat(const QKeyEvent &k)
{
    NoteKeyEvent(k);
    return k.type() == QEvent::KeyRelease && IsTaken(k) && Taken.MayRepeat;
}

bool DetectableKeyRepeat() { return Detectable; }

int KeyRepeatDelayMs() { return RepeatDelayMs; }

long GETKEYSTATE(int virtualKey)
{
    switch (virtualKey) {
    case VK::LButton: return (GETMOUSEBUTTON() & 1) ? 1 : 0;
    case VK::RButton: return (GETMOUSEBUTTON() & 2) ? 1 : 0;
    case VK::MButton: return (GETMOUSEBUTTON() & 4) ? 1 : 0;
    default: break;
    }
    if (!ValidKey(virtualKey))
        return 0;
    return KeysDown.test(size_t(virtualKey)) ? 1 : 0;
}

long GETMOUSEBUTTON(int)
{
    // The window system's own events, before they go to a widget: a release that closed a menu
    // counts too, and a press a widget hands on to another counts once, as the pointer made it.
    // On X they are read as the server sends them, as Qt may drop one on its way.
    const Qt::MouseButtons buttons = XButtonsWatched ? XPointerButtons() : QGuiApplication::mouseButtons();
    long state = 0;
    if (buttons & Qt::LeftButton)
        state |= 1;
    if (buttons & Qt::RightButton)
        state |= 2;
    if (buttons & Qt::MiddleButton)
        state |= 4;
    return state;
}

void InstallKeyStateTracker()
{
    if (!qApp)
        return;
    if (!Filter) {
        Filter = new KeyStateFilter(qApp);
        Detectable = XSetDetectableKeyRepeat();
        XButtonsWatched = WatchXPointerButtons();
        const int delay = XKeyRepeatDelayMs();
        RepeatDelayMs = delay > 0 ? delay : ShortestKeyRepeatDelayMs;
    }
    // The newest filter sees an event first.
    qApp->removeEventFilter(Filter);
    qApp->installEventFilter(Filter);
}

void ResetKeyState()
{
    KeysDown.reset();
    // A reset forgets the times too, or keys stamped before it would hide later ones.
    KeyStamps.fill(0);
    ModifierStamp = 0;
    DownSince.fill(0);
    RepeatableRelease.fill(0);
    Taken = {};
    Checked = {};
}

void KeyDelivery::Note(const QKeyEvent &k, QWidget *to)
{
    m_event = &k;
    m_type = k.type();
    m_stamp = k.timestamp();
    m_key = k.key();
    m_widget = to;
}

bool KeyDelivery::GoingUp(const QKeyEvent &k, const QWidget *at) const
{
    return at && &k == m_event && k.type() == m_type && k.timestamp() == m_stamp && k.key() == m_key && m_widget
           && at != m_widget && at->isAncestorOf(m_widget);
}
