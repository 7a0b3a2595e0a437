#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_geom.h"

// Dragging the working selection with the left mouse button: moving it with the cursor
// (Shift at the press keeps the first movement's axis), or with Ctrl+R at the press turning
// it about its centre. A single symbol turns to a wall it is dragged near and is put against
// one when dropped; a single wall snaps to the walls near it when dropped. Each drag that
// changes something is one undo step. The Edit menu is disabled while a drag runs.

// The drag from the press at (x, y) until every mouse button is up; with `recordUndo` the
// move is one undo step ("<kind> Move" / "Group Move").
void MoveSelectionSetWithMouse(double x, double y, bool recordUndo);
// Turns the named set about its box centre following the cursor's direction until every
// mouse button is up; one undo step ("<kind> Rotate" / "Group Rotate").
void RotateSelectionSetWithMouse(const QString &setName);

// The turn (degrees) from one direction to another the shortest way round, at most
// `limit` degrees either way.
double GETOFFSETFROMANGLES(double fromDegrees, double toDegrees, double limit);

// What the drags need of the mouse and the window. The defaults read the main drawing's
// canvas and the real buttons; tests script them (`MouseDragServices.CursorPoint = ...`).
struct MouseDragHooks
{
    // The cursor in drawing units.
    std::function<vd::Pt()> CursorPoint;
    // Buttons held: 1 left, 2 right, 4 middle.
    std::function<long()> MouseButtons;
    std::function<bool()> ShiftDown;
    // Runs `pass` once, then again and again while a mouse button stays down, letting the
    // window messages run between passes.
    std::function<void(const std::function<void()> &pass)> Track;
    std::function<void()> LetMessagesRun;
    // The main menu's Edit menu (control 2).
    std::function<void(bool enabled)> EnableEditMenu;

    MouseDragHooks();
};
extern MouseDragHooks MouseDragServices;
void ResetMouseDragServices();

// Puts the mouse drags and the grip reshaping behind the canvas input.
void InstallMouseDrag();
