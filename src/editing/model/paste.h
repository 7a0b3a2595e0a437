#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

#include "platform/vd/vd_document.h"

// Paste: the clipboard drawing's objects are merged into the main drawing, into the category
// shown and the node selected in the project tree (a circuit in Power and Structured), by the
// move that Insert A Snippet shares (move_in.h). The merge steps here (admission by category,
// text and dimension style reconciliation, text box relinking, circuit recounts) are shared
// with snippet insertion.

// Item types that may be pasted outside the floor plan: rectangle, box, circle, ellipse,
// arc, line, polyline, text box, image, smart block.
extern const QVector<long> PasteAllowedTypes;

// Pastes the clipboard's objects into the main drawing (category and sub-category given;
// the node text and circuit come from the project tree's selected node). They become the
// working selection, are rescaled from the clipboard's scale ratio to the project's, moved
// so that their lower-left corner lies on the cursor and recorded as one undo step "Paste". A
// paste that fails part way leaves everything as it was and says why, once.
void PasteProcedure(vd::Document &clipboard, vd::Document &mainDrawing, long mainCategory, long subCategory);

// The category description of the first clipboard object whose layer is not the destination
// layer; "Circuit" for the first object of a circuit while the destination has none; "" when
// every object fits. Labels of fewer than 17 fields are skipped, and with skipDrawingTools
// the drawing tools' objects too.
QString GetIncompatiblePasteCategory(const vd::Document &clipboard, const QString &destinationLayer,
                                     const QString &destinationCircuit, bool skipDrawingTools);

// 1 for an empty list; 2 when an entity with at least three label fields has an item type
// that the list lacks; else 0.
int HasObjectTypeNotInList(const vd::Document &drawing, const QVector<long> &itemTypes);

// Copies elements 0, 1, ... while both have them.
void CopyValuesToLongArray(QVector<long> &target, const QVector<long> &values);

// A smart block insert (label item type 10101): its id (label field 8, rounded) and label
// fields 13 and 14; anything else: 0 and two empty texts.
long GetSmartBlockInsertInfo(const vd::EntityPtr &insert, QString &firstText, QString &secondText);

// The sum of the entries an index list selects: "n", or "first To last" parts separated by
// commas; indexes outside the array are left out.
long SumByIndexList(const std::vector<long> &values, const QString &indexes);

// ---- the merge steps that snippet insertion shares

// The name of a text style of the main drawing with the look of the source's style of that
// name: an equal one found by font and flags, else a copy (under a new name when the name is
// taken by another look). The source is left as it is.
QString ReconcileTextStyle(vd::Document &mainDrawing, const vd::Document &source, const QString &styleName);
// The same for a dimension style of the source (with the style's text style).
QString ReconcileDimensionStyleName(vd::Document &mainDrawing, const vd::Document &source, const QString &styleName);
// A dimension of the main drawing (inside a block copied from the source) set to that style.
void ReconcileDimensionStyle(vd::Document &mainDrawing, const vd::Document &source, vd::DimensionEnt &dim);
// Links the parts of every text box among the newly added objects (in the order a selection
// holds a box: background, boundary, primary, lines) to each other by their new handles.
void RelinkPastedTextBoxes(const std::vector<vd::EntityPtr> &pasted);
// Writes the circuit's wire and symbol counts from a fresh count of its objects; nothing for
// a circuit the record does not hold.
void RecountCircuit(long subCategory, const QString &circuit);
// The same for every "sub-category,circuit" key given (any case, once each), counting each
// sub-category's objects in one walk.
void RecountCircuits(const QStringList &circuitKeys);
// Writes a circuit's display flags into its sub-category's circuit record.
void WriteCircuitFlags(long subCategory, const QString &circuit, long flags);
// Says that floor-plan objects cannot go into the categories outside the floor plan.
void ShowFloorPlanObjectsRefused();
// Copies the source's blocks the main drawing lacks (a block of the same name there is
// kept as it is); the names of those copied.
QStringList CopyMissingBlocks(vd::Document &mainDrawing, const vd::Document &source);
// Adds "sub-category,circuit" of a merged Power or Structured object (item types 1 to
// 254) to the circuits to recount, once (any case).
void NoteCircuitToRecount(const QString &label, QStringList &circuitKeys);
// That key of an object's label; "" for an object outside the circuits.
QString CircuitKeyOfLabel(const QString &label);
// After a merge: text boxes relinked, the objects given (`selected`) made the working
// selection in one batch, the selection rescaled from the source's scale ratio (x over y) to the project's,
// what was merged (and the blocks copied with it, from `firstNewBlock` on) judged there as the
// project's open judges it (JudgeLandedObjects, its findings noted for the caller to tell) and
// the noted circuits recounted.
void SelectAndRescaleMerged(vd::Document &mainDrawing, const std::vector<vd::EntityPtr> &merged,
                            const std::vector<vd::EntityPtr> &selected, const QStringList &circuitKeys, const vd::Pt3 &sourceRatio,
                            int firstNewBlock);

// What the paste needs of the windows above it. Each default suits a program without that
// part; the owners replace them (`PasteServices.CursorPoint = ...`).
struct PasteNeighbourServices
{
    // The trimmed text of the project tree's selected node. The default reads the drawing
    // tools' view of the selected node.
    std::function<QString()> SelectedNodeText;
    // The cursor over the main drawing in drawing units. The default asks the tools' canvas.
    std::function<vd::Pt()> CursorPoint;
    // Redraws the main drawing (before the hidden-destination question).
    std::function<void()> RedrawMainDrawing;

    PasteNeighbourServices();
};
extern PasteNeighbourServices PasteServices;
// Back to the defaults (tests).
void ResetPasteServices();
