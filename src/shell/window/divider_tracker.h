#pragma once
#include <QPoint>

class QWidget;

// Divider drags shared by the resizable windows. While the left mouse button stays down an
// outline of the divider follows the mouse within [min, max]; nothing else of the window
// takes input meanwhile. The rectangle and limits are in client pixels of window.

// Vertical divider: its left edge is kept within [min, max]. Returns the horizontal
// distance moved (0 when unchanged).
long TrackVerticalDivider(QWidget *window, int left, int top, int width, int height, int min, int max);
// Horizontal divider: the mouse's vertical position is kept within [min, max]. Returns the
// vertical distance moved.
long TrackHorizontalDivider(QWidget *window, int left, int top, int width, int height, int min, int max);

// The same, starting from where the mouse grabbed the divider (client pixels) instead of
// the cursor's current position.
long TrackVerticalDividerFrom(QWidget *window, const QPoint &grab, int left, int top, int width, int height, int min,
                              int max);
long TrackHorizontalDividerFrom(QWidget *window, const QPoint &grab, int left, int top, int width, int height, int min,
                                int max);
