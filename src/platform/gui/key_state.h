#pragma once
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

// True key and mouse-button state, tracked by an application-wide event filter, for the
// polling loops that ask "is the key still down?" between events.

// Virtual key codes as the rest of the program names keys (letters and digits are their
// ASCII codes).
namespace VK {
constexpr int LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E;
constexpr int F1 = 0x70;
} // namespace VK

// 1 while the key is down, else 0.
long GETKEYSTATE(int virtualKey);
// Whether the key is down for a loop that repeats while it is: GETKEYSTATE, and on X the
// server holds it down too (a release not yet read by a busy program counts already).
bool KeyStillDown(int virtualKey);
// Buttons held: 1 left, 2 right, 4 middle, 0 none.
long GETMOUSEBUTTON(int unused = 0);

// Maps a Qt key to the virtual key code (0 when it has none).
int VirtualKeyFromQtKey(int qtKey);

// Installs the filter on the application once; safe to call again.
void InstallKeyStateTracker();
// Forgets every held key and button (focus lost, tests).
void ResetKeyState();
// Marks a key as held or released, as the filter does (tests and synthetic input).
void SetKeyDown(int virtualKey, bool down);
// Takes a key event into the state, as the filter does; an event older than the last one
// taken for its key is ignored. A handler that polls the key calls it before it runs.
void NoteKeyEvent(const QKeyEvent &event);

// A held key repeats as a release and a press made at the same time, once it has been down
// for the repeat delay. The window system marks the pair as a repeat only when the press is
// already waiting behind the release, which on a busy machine it often is not: such a release
// looks real until its press comes.

// True for a repeat's press or release: marked as one, or the unmarked press that follows a
// repeat's release with its time.
bool IsKeyRepeat(const QKeyEvent &event);
// True while the key's last release, unmarked, may still be a repeat's: the key had been down
// for the repeat delay and (on X) the server still holds it down. It lasts until its press
// comes, another key comes, or KeyReleaseSettleMs pass (on X: and the server holds the key up).
// A tap's release never settles. GETKEYSTATE gives 0 meanwhile; a loop that runs while a key
// is held neither ends nor repeats until the release is known.
bool KeyReleaseSettling(int virtualKey);
constexpr int KeyReleaseSettleMs = 200;
// The delay (ms) after which a held key repeats: the X server's, else the shortest a desktop
// offers (a window system other than X marks every repeat).
int KeyRepeatDelayMs();
constexpr int ShortestKeyRepeatDelayMs = 250;

// A key event goes to the widget with the focus, then up its parents while none takes it.
// A filter that acts on a key at its first delivery notes it there and knows it again on its
// way up (a handler that ran its own event loop may have left the focus anywhere meanwhile).
class KeyDelivery
{
public:
    void Note(const QKeyEvent &event, QWidget *to);
    bool GoingUp(const QKeyEvent &event, const QWidget *at) const;

private:
    // Two events made within one millisecond may share an address: type, time and key tell
    // them apart.
    const QEvent *m_event = nullptr;
    QEvent::Type m_type = QEvent::None;
    quint64 m_stamp = 0;
    int m_key = 0;
    QPointer<QWidget> m_widget;
};
