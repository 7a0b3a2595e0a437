#pragma once
#include <QString>

#include <functional>

class QWidget;

#include "platform/vd/vd_geom.h"

// Dragging the working selection with the left mouse button: moving it with the cursor
// (Shift at the press keeps the first movement's axis), or with Ctrl+R at the press turning
// it about its centre. A single symbol turns to a wall it is dragged near and is put against
// one when dropped; a single wall snaps to the walls near it when dropped. Each drag that
// changes something is one undo step. The Edit menu is disabled while a drag runs.
//
// Each drag is a drag state (platform/gui/drag_state.h) started at the press: it follows the
// canvas's moves, the release ends it, and Escape takes it back (the objects go back where
// they were and no undo step stays). A drag dropped where it began (a move at its press
// point, a turn pointing where it pointed at the press) is taken back the same way: the
// rounding its passes left is no change of the user's.

// The drag from the press at (x, y); with `recordUndo` the move is one undo step
// ("<kind> Move" / "Group Move").
void MoveSelectionSetWithMouse(double x, double y, bool recordUndo);
// Turns the named set about its box centre following the cursor's direction; one undo step
// ("<kind> Rotate" / "Group Rotate").
void RotateSelectionSetWithMouse(const QString &setName);

// The turn (degrees) from one direction to another the shortest way round, at most
// `limit` degrees either way.
double GETOFFSETFROMANGLES(double fromDegrees, double toDegrees, double limit);

// What the drags need of the mouse and the window. The defaults read the main drawing's
// canvas; tests script them (`MouseDragServices.CursorPoint = ...`) and drive the drag with
// DragMoved() and EndDrag().
struct MouseDragHooks
{
    // The cursor in drawing units.
    std::function<vd::Pt()> CursorPoint;
    std::function<bool()> ShiftDown;
    // The main menu's Edit menu (control 2).
    std::function<void(bool enabled)> EnableEditMenu;
    // The widget that grabs the mouse for a drag: the main drawing's view (none: no grab).
    std::function<QWidget *()> Widget;

    MouseDragHooks();
};
extern MouseDragHooks MouseDragServices;
void ResetMouseDragServices();

// The "before" entry a drag recorded is taken off again: the history is as it was.
void DropPendingUndoStep();
// The drop's "after" entry: the step, or none when the objects are bit for bit as they were
// (a wall the snap put back on its place), which leaves the project's modified mark as it was.
void RecordDropUndoStep(const QString &description, const QString &setName, bool wasModified);

// Puts the mouse drags and the grip reshaping behind the canvas input.
void InstallMouseDrag();
