#pragma once
#include <QtGlobal>

// What the X server knows of the keyboard, when the program runs on one (the xcb platform).

// The delay (ms) after which a held key starts to repeat; 0 when not on X.
int XKeyRepeatDelayMs();
// 1 while the server holds the key (its X key code, as QKeyEvent::nativeScanCode gives it on X)
// down, 0 when it is up; -1 when not on X.
int XKeyHeldNow(quint32 keyCode);
