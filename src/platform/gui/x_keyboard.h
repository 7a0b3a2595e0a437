#pragma once

// What the X server does with the keyboard, when the program runs on one (the xcb platform).
// Each call is one round trip: start-up asks once.

// Asks the server for detectable auto-repeat on Qt's own connection: a held key then gives
// its presses and one release, with no release between the repeats. False when not on X or
// when the server cannot.
bool XSetDetectableKeyRepeat();
// The delay (ms) after which a held key starts to repeat; 0 when not on X.
int XKeyRepeatDelayMs();
