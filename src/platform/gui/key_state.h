#pragma once
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

// Key state, taken from the key events the program is given as the input router hands them
// over (first of all its handlers), and mouse-button state as the pointer has it.

// Virtual key codes as the rest of the program names keys (letters and digits are their
// ASCII codes).
namespace VK {
constexpr int LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E;
constexpr int F1 = 0x70;
} // namespace VK

// 1 while the key (or, for VK::LButton and the others, the mouse button) is down, else 0.
long GETKEYSTATE(int virtualKey);
// Buttons held: 1 left, 2 right, 4 middle, 0 none. The pointer's own state, as the window
// system's events give it, whichever window its presses and releases went to (a menu, another
// program); a mouse event one widget hands on to another, or one sent to a widget directly,
// is no press of the pointer.
long GETMOUSEBUTTON(int unused = 0);

// Maps a Qt key to the virtual key code (0 when it has none).
int VirtualKeyFromQtKey(int qtKey);
// Shift, Ctrl, Alt and the like: keys that change other keys rather than act.
bool IsModifierKey(int qtKey);

// Puts the key state in its slot of the input router, the first (a key is taken into the state
// and a run decides on it before any other handler acts on it), and on X asks the server once
// for detectable auto-repeat and starts watching the pointer's buttons.
void InstallKeyStateTracker();
// Forgets every held key (focus lost, tests). A modal window opening forgets the keys held as
// well: their releases may go to the window it blocks, which never gets them.
void ResetKeyState();
// Marks a key as held or released, as a key event does (tests and synthetic input).
void SetKeyDown(int virtualKey, bool down);
// How a key event is taken: once, as the router hands it over; an event older than the last one
// taken for its key changes nothing. A press is taken at its shortcut check (ShortcutOverride),
// as a shortcut takes the press from every widget; its key event after the check is the same
// press. A repeat of a key already down runs no shortcut: it is left to the widget with the focus.

// Runs `step` once the pointer's buttons are all up, after the event that shows it has been
// handled (at once when none is down): a release, a move or a window's entry that shows no
// button, or the server asked when the program or one of its windows is activated again.
void WhenMouseButtonsUp(std::function<void()> step);

// Repeats of a held key. On X the program asks for detectable auto-repeat: a held key gives
// presses and one release, and a press of a key already down is a repeat. Without it a held
// key repeats as a release and a press made at the same time; the window system marks the
// pair only when the press already waits behind the release, so an unmarked release of a key
// held for the repeat delay may still be a repeat's until its press comes.

// True for a repeat's press or release: the answer the key state gave the event being routed
// or delivered (an event it never had counts as Qt marks it).
bool IsKeyRepeat(const QKeyEvent &event);
// True for a release that may be a repeat's, its press still to come (never with detectable
// auto-repeat, and never for a tap: the key was not down for the repeat delay).
bool ReleaseMayBeRepeat(const QKeyEvent &event);
// Whether the key state comes from detectable auto-repeat.
bool DetectableKeyRepeat();
// Whether the key (or with VK::LButton the left button) is down by all the window system has
// sent so far, as the events read so far may lag behind it (a busy machine): `then` gets the
// answer from the event loop. False, doing nothing, where the window system cannot say (not on
// X): the key state is then the answer.
bool AfterKeyInputSoFar(int virtualKey, std::function<void(bool down)> then);
// How long a release that may be a repeat's waits for its press.
constexpr int KeyReleaseSettleMs = 200;
// The delay (ms) after which a held key repeats: the X server's, else the shortest a desktop
// offers (a window system other than X marks every repeat).
int KeyRepeatDelayMs();
constexpr int ShortestKeyRepeatDelayMs = 250;
