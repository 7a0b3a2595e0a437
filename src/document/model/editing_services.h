#pragma once
#include <QString>

#include "platform/vd/vd_document.h"

// What opening and saving need of the editing operations, in their minimal form until the
// editing subsystem completes them: the working selection set "0" of the main drawing,
// the draw order of a selection, the reset of the undo history and the commands that
// follow the selection.

// The working selection set of the main drawing (made when missing).
vd::SelectionSet &WorkingSelection();

// Empties the undo history and resets the captions of Undo and Redo.
void ClearUndo();
// Adds an object to a named set of a drawing; returns the set's count.
long AddObjectToSelectionSet(vd::Document &drawing, vd::EntityPtr &object, const QString &setName);
void RemoveObjectFromSelectionSet(vd::Document &drawing, const vd::EntityPtr &object, const QString &setName);
// Returns the set's objects to their normal display and empties the set; the number it
// held (0 for a set that does not exist). For "0" the selection summary is reset first.
long RemoveAllObjectsFromSelectionSet(const QString &setName, bool repaint);
// With an empty handle list the working set's objects go to the back (toBack) or the front
// of the draw order, the page rectangles back behind them again; with a comma list of
// handles those objects move.
void ChangeSelectionSetOrder(vd::Document &drawing, bool toBack, const QString &handleList);
// Index of the object in the set, -1 when absent or when the set does not exist.
long FindObjectInSelectionSet(const QString &handle, const QString &setName);
long CountSelectionObjects(vd::Document &drawing, const QString &setName);
bool GetDrawingModifiedFlag();
// Cut, Copy, Delete, Paste and the rest follow the selection (the window layer's part).
void UpdateToolbarButtonsForSelectionSet();
void CreateEditMenuSelectSpecificType();
