#pragma once
#include <QtGlobal>

#include <functional>
#include <vector>

struct xcb_connection_t;

// Qt's own connection to the X server; none when the program does not run on one.
xcb_connection_t *XConnection();

// What the X server does with the keyboard, when the program runs on one (the xcb platform).
// Each of the first three calls is one round trip: start-up asks once.

// Asks the server for detectable auto-repeat on Qt's own connection: a held key then gives
// its presses and one release, with no release between the repeats. False when not on X or
// when the server cannot.
bool XSetDetectableKeyRepeat();
// The delay (ms) after which a held key starts to repeat; 0 when not on X.
int XKeyRepeatDelayMs();
// The keys down now, by the server's key map, as Qt names them: the keys the program tells
// apart (letters, digits, function keys, modifiers, Space, Enter, the arrows and the editing
// keys). False when not on X.
bool XKeysDown(std::vector<int> &qtKeys);

// Watches the keys as the server sends them on Qt's own connection, before Qt hands them on (a
// native event filter). False when not on X.
bool WatchXKeys();
// Whether the key of a key code (a key event's native scan code) is down by the server's
// events read so far.
bool XKeyCodeDown(quint32 code);
// Where the server's input stands now, behind all it has sent the program: once the events the
// server sent before are read (before Qt hands them on), `read` is called, and then `then` from
// the event loop with what `read` gave. Nothing waits for a reply: the server's word is an event
// (a property of a window of the program's own, appended with nothing). False when not on X or
// not watched.
bool XAfterInputSoFar(std::function<bool()> read, std::function<void(bool)> then);
