#include "platform/gui/key_state.h"

#include "platform/gui/x_keyboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <bitset>

namespace {
std::bitset<256> KeysDown;
// Time of the last key event taken, per key and for the modifiers: an older one arrives
// late (a handler ran its own event loop and the release went by before the press did).
std::array<quint64, 256> KeyStamps{};
quint64 ModifierStamp = 0;
// Time of the press that began the key's hold.
std::array<quint64, 256> DownSince{};
// The key's X key code, from its last press (0 unknown).
std::array<quint32, 256> XCodes{};
// Time of the key's last unmarked release that may have been a repeat's (0 none): a press
// with that time is its repeat.
std::array<quint64, 256> RepeatableRelease{};
// Only the key pressed last repeats, so one release at a time waits to be known.
int SettlingKey = 0;
quint32 SettlingCode = 0; // its X key code
QElapsedTimer SettlingSince;
Qt::MouseButtons ButtonsDown;

bool ValidKey(int key) { return key > 0 && key < 256; }

class KeyStateFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            NoteKeyEvent(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ButtonsDown = static_cast<QMouseEvent *>(event)->buttons();
            break;
        case QEvent::ApplicationDeactivate:
            ResetKeyState();
            break;
        default:
            break;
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

void SetKeyDown(int virtualKey, bool down)
{
    if (virtualKey > 0 && virtualKey < 256)
        KeysDown.set(size_t(virtualKey), down);
}

void NoteKeyEvent(const QKeyEvent &k)
{
    const bool press = k.type() == QEvent::KeyPress;
    if (!press && k.type() != QEvent::KeyRelease)
        return;
    const quint64 stamp = k.timestamp();
    const int key = VirtualKeyFromQtKey(k.key());
    // The pair of a repeat comes together: another key after the release shows it was real.
    if (SettlingKey != 0 && key != SettlingKey
        && (stamp == 0 || stamp > RepeatableRelease[size_t(SettlingKey)]))
        SettlingKey = 0;
    if (ValidKey(key) && (stamp == 0 || stamp >= KeyStamps[size_t(key)])) {
        const size_t i = size_t(key);
        if (press) {
            if (!IsKeyRepeat(k))
                DownSince[i] = stamp;
            if (k.nativeScanCode() != 0)
                XCodes[i] = k.nativeScanCode();
            SetKeyDown(key, true);
            KeyStamps[i] = stamp;
            if (SettlingKey == key)
                SettlingKey = 0;
        } else if (!k.isAutoRepeat()) {
            SetKeyDown(key, false);
            KeyStamps[i] = stamp;
            // A key repeats only once it has been down for the repeat delay: a tap's release (or
            // one without a time, as synthetic events come) is taken as it stands.
            if (stamp != 0 && stamp >= DownSince[i] && stamp - DownSince[i] >= quint64(KeyRepeatDelayMs())) {
                RepeatableRelease[i] = stamp;
                // On X the server knows: a key it holds up was let go for real.
                if (XKeyHeldNow(k.nativeScanCode()) != 0) {
                    SettlingKey = key;
                    SettlingCode = k.nativeScanCode();
                    SettlingSince.start();
                } else if (SettlingKey == key) {
                    SettlingKey = 0;
                }
            }
        }
    }
    // Modifier state is known exactly with every key event that is not late.
    if (stamp == 0 || stamp >= ModifierStamp) {
        ModifierStamp = stamp;
        SetKeyDown(VK::Shift, k.modifiers() & Qt::ShiftModifier);
        SetKeyDown(VK::Control, k.modifiers() & Qt::ControlModifier);
        SetKeyDown(VK::Menu, k.modifiers() & Qt::AltModifier);
    }
}

bool IsKeyRepeat(const QKeyEvent &k)
{
    if (k.isAutoRepeat())
        return true;
    const int key = VirtualKeyFromQtKey(k.key());
    return k.type() == QEvent::KeyPress && ValidKey(key) && k.timestamp() != 0
           && k.timestamp() == RepeatableRelease[size_t(key)];
}

bool KeyReleaseSettling(int virtualKey)
{
    if (SettlingKey == 0 || virtualKey != SettlingKey)
        return false;
    if (SettlingSince.elapsed() < KeyReleaseSettleMs)
        return true;
    // A key the X server still holds down has its repeat's press on the way, however slowly
    // a busy machine reads it.
    if (XKeyHeldNow(SettlingCode) == 1) {
        SettlingSince.start();
        return true;
    }
    SettlingKey = 0;
    return false;
}

int KeyRepeatDelayMs()
{
    const int delay = XKeyRepeatDelayMs();
    return delay > 0 ? delay : ShortestKeyRepeatDelayMs;
}

long GETKEYSTATE(int virtualKey)
{
    switch (virtualKey) {
    case VK::LButton: return (ButtonsDown & Qt::LeftButton) ? 1 : 0;
    case VK::RButton: return (ButtonsDown & Qt::RightButton) ? 1 : 0;
    case VK::MButton: return (ButtonsDown & Qt::MiddleButton) ? 1 : 0;
    default: break;
    }
    if (virtualKey <= 0 || virtualKey >= 256)
        return 0;
    return KeysDown.test(size_t(virtualKey)) ? 1 : 0;
}

bool KeyStillDown(int virtualKey)
{
    if (GETKEYSTATE(virtualKey) == 0)
        return false;
    const quint32 code = ValidKey(virtualKey) ? XCodes[size_t(virtualKey)] : 0;
    return code == 0 || XKeyHeldNow(code) != 0;
}

long GETMOUSEBUTTON(int)
{
    long state = 0;
    if (ButtonsDown & Qt::LeftButton)
        state |= 1;
    if (ButtonsDown & Qt::RightButton)
        state |= 2;
    if (ButtonsDown & Qt::MiddleButton)
        state |= 4;
    return state;
}

void InstallKeyStateTracker()
{
    if (Filter || !qApp)
        return;
    Filter = new KeyStateFilter(qApp);
    qApp->installEventFilter(Filter);
}

void ResetKeyState()
{
    KeysDown.reset();
    // A reset forgets the times too, or keys stamped before it would hide later ones.
    KeyStamps.fill(0);
    ModifierStamp = 0;
    DownSince.fill(0);
    XCodes.fill(0);
    RepeatableRelease.fill(0);
    SettlingKey = 0;
    SettlingCode = 0;
    ButtonsDown = Qt::NoButton;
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
