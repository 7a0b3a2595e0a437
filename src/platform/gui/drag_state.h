#pragma once
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

// A drag of the mouse is a state of the event loop, not a loop of its own: the press's handler
// starts it, each move updates what it shows, and the release of its button ends it. Its
// widget grabs the mouse, so the release comes to the program wherever the pointer is let go.
// Losing the window or the keyboard (the widget hidden, its window deactivated, the program no
// longer active) ends it as a release would, and so does a move or a press that shows its
// button up (its release went elsewhere).
//
// While it runs, its handler in the input router sees every input after the key state and a
// hold (platform/gui/input_router.h): keys other than modifiers and Space start nothing (no
// later handler, no widget and no shortcut gets them; the key state has taken them), Escape
// takes the drag back, and presses of the other buttons are swallowed. Modifiers go where they
// go, so Shift, Ctrl and Alt keep doing what they do in a drag; Space goes to the drawing's keys
// (it suspends the grid snap while held) and to no window. A key's release goes where its press
// went: one pressed before the drag began is let go where it was pressed. One drag at a time.

struct DragState
{
    // Grabs the mouse while the drag runs (none: no grab); its hiding or its window's
    // deactivation ends the drag.
    QPointer<QWidget> Widget;
    Qt::MouseButton Button = Qt::LeftButton;
    // A move of the pointer (its place on the screen), before any widget has it.
    std::function<void(QPoint global)> Follow;
    // A move, once the drag's widget has taken it (the widget calls DragMoved()).
    std::function<void()> Moved;
    // A key went down or up (a modifier, a key held at the press); the key state has it.
    std::function<void()> KeysChanged;
    // The end: the button let go, or what counts as that.
    std::function<void()> Release;
    // Escape: what the drag did is taken back. Without it Escape ends the drag as the release.
    std::function<void()> Cancel;
};

// Starts the drag (one going ends first, as by its release).
void StartDrag(DragState drag);
bool DragGoing();
// The drag's widget took a move.
void DragMoved();
// Ends the drag going as its release does; nothing without one.
void EndDrag();
// Takes the drag going back as Escape does.
void CancelDrag();
