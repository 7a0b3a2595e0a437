#pragma once
#include <Qt>

// The pointer's buttons as the X server's own events give them, when the program runs on one
// (the xcb platform): every press and release the server sends the program, whichever of its
// windows it went to. Qt drops a release that went to a window it has done away with since
// (a menu closed by that very click and deleted at once), and its own button state then stays
// down; these events are seen before Qt hands them on.

// Starts watching on Qt's own connection (one round trip, at start-up); false when not on X.
bool WatchXPointerButtons();
// The buttons held; none while not watched.
Qt::MouseButtons XPointerButtons();
