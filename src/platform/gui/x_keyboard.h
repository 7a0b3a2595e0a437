#pragma once
#include <vector>

// What the X server does with the keyboard, when the program runs on one (the xcb platform).
// Each call is one round trip: start-up asks once.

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
