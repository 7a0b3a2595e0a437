#pragma once
#include <QSet>
#include <QString>

#include <functional>

#include "platform/vd/vd_document.h"

// The working selection and the named selection sets of the drawings: adding and removing
// objects with the rules of what may be selected together (a text box always as a whole, a
// ruler only alone, a curved wire opened for editing while selected), counting with each
// text box once, the draw order of a selection, and the reset of the undo history. They sit
// with the project document because opening, saving, the canvas and the rulers below the
// editing operations use them; what they need of the layers above reaches them through
// SelectionServices.

// The working selection set of the main drawing (made when missing).
vd::SelectionSet &WorkingSelection();

// Empties the undo history and resets the captions of Undo and Redo.
void ClearUndo();

// Adds an object to a named set of a drawing; returns the set's count (a text box: the
// count before it plus one). A text-box part brings its whole box; a ruler comes with its
// grid and only into an empty selection, and while one is selected nothing else is added.
// A single object shows the set's grips when it is a drawing-tool object, a wall or a wire.
long AddObjectToSelectionSet(vd::Document &drawing, vd::EntityPtr &object, const QString &setName);
// The same for many objects in turn (a selection put back after an undo), logged once.
long AddObjectsToSelectionSet(vd::Document &drawing, const std::vector<vd::EntityPtr> &objects, const QString &setName);
// Takes an object (a text box as a whole) out of a named set; the count that remains. The
// set is deleted when it is left empty; a single remaining object gets its grips back.
long RemoveObjectFromSelectionSet(vd::Document &drawing, const vd::EntityPtr &object, const QString &setName);
// Returns the set's objects to their resting display (curved wires rounded again) and
// empties the set; the number it held (0 for a set that does not exist). For "0" the
// selection summary is reset first. With `invalidate` each object's area is drawn again.
long RemoveAllObjectsFromSelectionSet(const QString &setName, bool invalidate);
// The look a selected object (HighLight 1) has at rest: a text box's boundary is hidden (2),
// its background hidden when transparent, anything else shown (0). The selection's look is
// no part of the project: it neither marks the project modified nor goes into its file.
int RestingHighLight(const vd::Entity &object);
// While one lives, emptying a selection leaves these curved wires open instead of rounding
// them: an undo that restores them from their snapshots straight after would only take the
// rounding back again.
class CurvedWiresLeftOpen
{
public:
    explicit CurvedWiresLeftOpen(QSet<const vd::Entity *> wires);
    ~CurvedWiresLeftOpen();
    CurvedWiresLeftOpen(const CurvedWiresLeftOpen &) = delete;
    CurvedWiresLeftOpen &operator=(const CurvedWiresLeftOpen &) = delete;
};
// Empties the working selection: mode 1 invalidates its objects on screen first, mode 2
// redraws the main drawing afterwards. The Edit commands follow. Returns the number removed.
long ClearSelection(long mode);
// With an empty handle list the working set's objects, else those of the comma list, go in
// their drawing order to the back (toBack; the page papers, background images and property
// records back behind them again) or to the front of the draw order.
void ChangeSelectionSetOrder(vd::Document &drawing, bool toBack, const QString &handleList);
// Index of the object in the set of the main drawing, -1 when absent or when the set does
// not exist.
long FindObjectInSelectionSet(const QString &handle, const QString &setName);
// Objects of the set, a text box counting once; 0 when the set does not exist.
long CountSelectionObjects(vd::Document &drawing, const QString &setName);
bool GetDrawingModifiedFlag();
// Cut, Copy, Delete, Paste and the rest follow the selection (the window layer's part).
void UpdateToolbarButtonsForSelectionSet();
void CreateEditMenuSelectSpecificType();

// What a press at `at` picks in the drawing: the topmost object within `tolerance` of it (on a
// thawed, unlocked layer, not hidden), except that inside the box of a library symbol (a
// device, a door, a fixture) a wire gives way: a wire ending at the symbol or passing through
// it is picked on its line away from the box, the symbol by its body. Text boxes, walls, a
// symbol under another and the rest keep the topmost. Graphic objects, smart blocks and the
// rulers are no library symbols: a wire across them stays the topmost. None when nothing is
// there. Every press on the drawing picks through it.
vd::EntityPtr PickObjectAt(const vd::Document &drawing, vd::Pt at, double tolerance);

// Ruler and grid inserts by their block names "RULER_n" / "RULERGRID_n": 0 the page
// ruler, 1 the floor-plan ruler, -1 anything else.
long RulerIndexOfObject(const vd::EntityPtr &object);
// The one selected object (set grips) gets its grips and highlight: grips for drawing-tool
// objects (label item type below 0), walls and wires; HighLight 0 for a filled and hatched
// closed shape, else 1.
bool ShowsGripsWhenSelected(const vd::Entity &object);
bool IsFilledHatchedClosedShape(const vd::Entity &object);
// Draws an object's area again after its selection look changed (through
// SelectionServices.InvalidateObject; nothing without it).
void ShowSelectionLook(const vd::Entity &object);
// "VDRECT", "VDBOX", "VDCIRCLE", "VDELLIPSE", "VDPOLYLINE", "VDARC" (any case): the kinds
// with fill and hatch.
bool IsClosedShapeType(const QString &typeName);

// What the selection operations need of the layers above the project document. Each entry
// has a default right for a program without that part; the owners replace them when they
// start (`SelectionServices.SmoothCurvedWire = ...`).
struct SelectionNeighbourServices
{
    // ---- text boxes: the default works on the parts' links (URL fields) directly
    // A secondary line, boundary or background replaced by its primary; none when it is gone.
    std::function<vd::EntityPtr(const vd::Document &drawing, const vd::EntityPtr &part)> ResolveTextBoxPrimary;
    // The box into a named set of the main drawing (first: the box is the only object, its
    // boundary shows the grips); the number of entities the set gained.
    std::function<long(const QString &setName, const vd::EntityPtr &primary, bool firstInSet)> AddTextBoxToSelection;
    // The box out of the set, boundary and background back at rest; the number it lost.
    std::function<long(vd::SelectionSet &set, const vd::EntityPtr &primary)> RemoveTextBoxFromSelection;

    // ---- curved wires (walls, circuits): the default leaves the wire as it is
    // The sharp corners back for grip editing; the corners rounded again.
    std::function<void(const vd::EntityPtr &wire)> RestoreCurvedWireVertices;
    std::function<void(const vd::EntityPtr &wire)> SmoothCurvedWire;

    // ---- rulers (canvas): the default finds the inserts by block name on their layers
    std::function<vd::EntityPtr(long ruler)> RulerInsert;
    std::function<vd::EntityPtr(long ruler)> RulerGridInsert;

    // ---- the screen: one object's area drawn again. Unset (the default), the main drawing
    // is redrawn once the operation is done instead.
    std::function<void(const vd::Entity &object)> InvalidateObject;

    SelectionNeighbourServices();
};
extern SelectionNeighbourServices SelectionServices;
// Back to the defaults (tests).
void ResetSelectionServices();

// A copy of `original` leaving the screen (a saved file, a printed or exported page, the
// clipboard, a snippet): a curved wire the working selection of `source` holds open with its
// sharp corners is rounded in the copy, as at rest; the original stays open for editing.
void RoundHeldOpenWireCopy(const vd::Document &source, const vd::Entity &original, const vd::EntityPtr &copy);
