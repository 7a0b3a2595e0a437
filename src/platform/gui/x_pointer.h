#pragma once
#include <Qt>

#include <functional>

// The pointer's buttons as the X server's own events give them, when the program runs on one
// (the xcb platform): every press and release the server sends the program, whichever of its
// windows it went to, and the buttons every move, entry and exit of the pointer carries. Qt
// drops a release that went to a window it has done away with since (a menu closed by that
// very click and deleted at once), and its own button state then stays down; these events are
// seen before Qt hands them on. A release that went to no window of the program (its window
// hidden while the button was down) is made good by the next move or entry, or by the server
// asked when the program or a window of it is activated again.

// Starts watching on Qt's own connection (one round trip, at start-up); false when not on X.
// `changed` is called when the buttons held change.
bool WatchXPointerButtons(std::function<void()> changed = {});
// The buttons held; none while not watched.
Qt::MouseButtons XPointerButtons();
// Asks the server for the buttons held now (one round trip).
void ReadXPointerButtons();
