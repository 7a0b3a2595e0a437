#include "platform/gui/key_state.h"

#include "platform/gui/input_router.h"
#include "platform/gui/key_run.h"
#include "platform/gui/x_keyboard.h"
#include "platform/gui/x_pointer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <array>
#include <bitset>
#include <functional>
#include <vector>

namespace {
std::bitset<256> KeysDown;
// Time of the last key event taken, per key and for the modifiers: an older one arrives
// late (a modal window's loop ran between a press and its handler).
std::array<quint64, 256> KeyStamps{};
quint64 ModifierStamp = 0;
// Time of the press that began the key's hold.
std::array<quint64, 256> DownSince{};
// The window system's code of the key's last press (X: its key code).
std::array<quint32, 256> NativeCode{};
// Without detectable auto-repeat: time of the key's last unmarked release that may have been
// a repeat's (0 none); a press with that time is its repeat.
std::array<quint64, 256> RepeatableRelease{};
// Keys found down when a window of the program was activated: pressed while another window had
// the keyboard. The next press of such a key may be one made just after, its event still on its
// way behind the activation: it is taken as a press, not as a repeat. A key keeps its mark until
// that press comes or it is found up: a busy program may take two activations (a closing menu's
// window, then the main window) before the keys typed meanwhile.
std::bitset<256> PressedElsewhere;
bool Detectable = false;
bool XButtonsWatched = false;
bool Installed = false;
int RepeatDelayMs = ShortestKeyRepeatDelayMs;

// The press last taken at its shortcut check: Qt gives a press its shortcut check first and then,
// when no shortcut takes it, its key event, which is that same press and gets the same answer.
struct
{
    quint64 Stamp = 0;
    int Key = 0;
    bool Repeat = false;
    bool Pending = false;
} Checked;

// Steps waiting for the pointer's buttons to be let go.
std::vector<std::function<void()>> &WaitingForButtonsUp()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

bool ValidKey(int key) { return key > 0 && key < 256; }

// Whether a press (or its shortcut check) is a repeat, by the state before it is taken.
bool PressIsRepeat(const QKeyEvent &k, int key)
{
    if (k.isAutoRepeat())
        return true;
    if (!ValidKey(key))
        return false;
    if (Detectable)
        return KeysDown.test(size_t(key)) && !PressedElsewhere.test(size_t(key));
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
    PressedElsewhere.reset();
    Checked = {};
}

// The keys held as the X server has them: a key pressed or let go while another window had
// the keyboard never came to the program.
void ReadXKeysDown()
{
    std::vector<int> down;
    if (!XKeysDown(down))
        return;
    std::bitset<256> held;
    for (const int key : down)
        if (const int vk = VirtualKeyFromQtKey(key); ValidKey(vk))
            held.set(size_t(vk));
    PressedElsewhere = (PressedElsewhere | (held & ~KeysDown)) & held;
    KeysDown = held;
}

// Takes a key event into the state, once, as the router hands it over, and gives the input its
// answer: a repeat or not, a release that may be a repeat's.
void Note(const QKeyEvent &k, RoutedInput &input)
{
    const bool check = k.type() == QEvent::ShortcutOverride;
    const bool press = check || k.type() == QEvent::KeyPress;
    const quint64 stamp = k.timestamp();
    const int key = VirtualKeyFromQtKey(k.key());
    // The key event of a press its shortcut check has taken already.
    const bool checked = !check && press && Checked.Pending && Checked.Stamp == stamp && Checked.Key == k.key();
    Checked.Pending = check;
    if (checked) {
        input.KeyRepeat = Checked.Repeat;
        NoteModifiers(k);
        return;
    }
    if (ValidKey(key) && (stamp == 0 || stamp >= KeyStamps[size_t(key)])) {
        const size_t i = size_t(key);
        if (press) {
            input.KeyRepeat = PressIsRepeat(k, key);
            PressedElsewhere.reset(i);
            if (!input.KeyRepeat)
                DownSince[i] = stamp;
            NativeCode[i] = k.nativeScanCode();
            SetKeyDown(key, true);
            KeyStamps[i] = stamp;
        } else if (k.isAutoRepeat()) {
            input.KeyRepeat = true;
        } else {
            SetKeyDown(key, false);
            KeyStamps[i] = stamp;
            // A key repeats only once it has been down for the repeat delay: a tap's release (or
            // one without a time, as synthetic events come) is taken as it stands.
            if (!Detectable && stamp != 0 && stamp >= DownSince[i]
                && stamp - DownSince[i] >= quint64(RepeatDelayMs)) {
                RepeatableRelease[i] = stamp;
                input.KeyMayRepeat = true;
            }
        }
    } else {
        input.KeyRepeat = k.isAutoRepeat() || (press && PressIsRepeat(k, key));
    }
    NoteModifiers(k);
    if (check)
        Checked = {stamp, k.key(), input.KeyRepeat, true};
}

// The pointer's buttons may have been let go: the steps waiting for that run once the event
// that showed it has been handled.
void ButtonsMayBeUp()
{
    if (WaitingForButtonsUp().empty() || GETMOUSEBUTTON() != 0)
        return;
    QTimer::singleShot(0, qApp, [] {
        if (GETMOUSEBUTTON() != 0)
            return;
        const std::vector<std::function<void()>> steps = std::move(WaitingForButtonsUp());
        WaitingForButtonsUp().clear();
        for (const auto &step : steps)
            step();
    });
}

InputVerdict KeysSee(RoutedInput &input)
{
    QEvent *event = input.Event;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A press goes to the shortcuts first, and one they take reaches no widget: it is
        // the press the key state knows. A window a modal one blocks gets no key at all.
        const auto &k = *static_cast<QKeyEvent *>(event);
        if (!BlockedByModal(input.Target ? static_cast<QObject *>(input.Target) : input.Receiver))
            Note(k, input);
        else
            input.KeyRepeat = PressIsRepeat(k, VirtualKeyFromQtKey(k.key()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        Note(*static_cast<QKeyEvent *>(event), input);
        break;
    case QEvent::WindowBlocked:
        // The releases of keys held now may go to the blocked window, which never gets them.
        ForgetHeldKeys();
        break;
    case QEvent::ApplicationDeactivate:
        ResetKeyState();
        break;
    case QEvent::WindowActivate:
        // A window of the program active again (the program itself among them): the buttons
        // and the keys are asked of the server once, as a release may have gone elsewhere
        // meanwhile, and a key may have been pressed there.
        if (XButtonsWatched && input.Target && input.Target->isWindow()) {
            ReadXPointerButtons();
            ReadXKeysDown();
        }
        ButtonsMayBeUp();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        ButtonsMayBeUp();
        break;
    default:
        break;
    }
    if (input.Notice) {
        KeyRunSees(*event);
        return InputVerdict::Pass;
    }
    // The key's run sees every input before any handler does. A repeat of a key already down
    // runs no shortcut: it goes to the widget with the focus as a key (a box types or takes
    // it; the drawing leaves repeats alone). A shortcut check accepted is no shortcut.
    const bool repeatCheck = event->type() == QEvent::ShortcutOverride && input.KeyRepeat;
    if (KeyRunSees(*event) || repeatCheck) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return InputVerdict::Take;
    }
    return InputVerdict::Pass;
}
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

bool IsKeyRepeat(const QKeyEvent &k)
{
    if (const RoutedInput *input = RoutedNow(k))
        return input->KeyRepeat;
    return k.isAutoRepeat();
}

bool ReleaseMayBeRepeat(const QKeyEvent &k)
{
    const RoutedInput *input = RoutedNow(k);
    return k.type() == QEvent::KeyRelease && input && input->KeyMayRepeat;
}

bool DetectableKeyRepeat() { return Detectable; }

bool AfterKeyInputSoFar(int virtualKey, std::function<void(bool down)> then)
{
    if (!then)
        return false;
    if (virtualKey == VK::LButton)
        return XButtonsWatched && XAfterInputSoFar([] { return (XPointerButtons() & Qt::LeftButton) != 0; }, std::move(then));
    const quint32 code = ValidKey(virtualKey) ? NativeCode[size_t(virtualKey)] : 0;
    return code != 0 && XAfterInputSoFar([code] { return XKeyCodeDown(code); }, std::move(then));
}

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
    if (!qApp || Installed)
        return;
    Installed = true;
    AddInputHandler(InputSlot::Keys, KeysSee);
    Detectable = XSetDetectableKeyRepeat();
    WatchXKeys();
    XButtonsWatched = WatchXPointerButtons([] { ButtonsMayBeUp(); });
    const int delay = XKeyRepeatDelayMs();
    RepeatDelayMs = delay > 0 ? delay : ShortestKeyRepeatDelayMs;
}

void WhenMouseButtonsUp(std::function<void()> step)
{
    if (!step)
        return;
    if (GETMOUSEBUTTON() == 0) {
        step();
        return;
    }
    WaitingForButtonsUp().push_back(std::move(step));
}

void ResetKeyState()
{
    KeysDown.reset();
    PressedElsewhere.reset();
    // A reset forgets the times too, or keys stamped before it would hide later ones.
    KeyStamps.fill(0);
    ModifierStamp = 0;
    DownSince.fill(0);
    RepeatableRelease.fill(0);
    Checked = {};
}
