#pragma once
#include <QPoint>

#include <functional>

class QWidget;

// Divider drags shared by the resizable windows. The press on a divider starts a drag state
// (platform/gui/drag_state.h): an outline of the divider follows the mouse within [min, max]
// and the release hands `moved` the distance it went (0 when unchanged); Escape leaves the
// divider where it was and calls nothing. Keys and other presses do nothing meanwhile. The
// divider widget grabs the mouse; the rectangle, the limits and where the mouse grabbed it
// are in client pixels of window.

// Vertical divider: its left edge is kept within [min, max]; the distance is horizontal.
void TrackVerticalDivider(QWidget *divider, QWidget *window, const QPoint &grab, int left, int top, int width,
                          int height, int min, int max, std::function<void(long moved)> moved);
// Horizontal divider: the mouse's vertical position is kept within [min, max]; the distance
// is vertical.
void TrackHorizontalDivider(QWidget *divider, QWidget *window, const QPoint &grab, int left, int top, int width,
                            int height, int min, int max, std::function<void(long moved)> moved);
