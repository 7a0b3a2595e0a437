#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "plan/model/circuits.h"

// The circuits of Power (4) and Structured (5): one text field per circuit on the record
// GetCircuitPropertiesID(sub), named after the circuit, in the order they were added (a
// circuit's position is its 0-based index there). The record comes with the project's
// template; nothing here creates it. The number of circuits is limited by the commands
// that add them (CircuitLimits), not here.

// Circuits of the sub-category; 0 when its record is missing.
long GetTotalCircuits(long subCategory);
// The names in record order (empty without a record).
QStringList GetCircuitNames(long subCategory);
// 0-based position of the circuit of that name, any letter case, the name compared as given
// (not trimmed); -1 when there is none or no record.
long GetCircuitIndex(long subCategory, const QString &name);
// The value of a new circuit: no wires, no symbols, flags 5 (visible, wires shown), the
// organizer code, strip position 0 and a blank ID text.
QString NewCircuitRecordValue(const QString &organizerCode);

// Creates a circuit: its tree node under Power or Structured (checked), then its value on
// the record; with recordUndo, the creation as an undoable step "Add Circuit". The caller
// passes a trimmed name that is free (GetCircuitIndex -1) and has checked the limit.
// Nothing is added when the tree has no node for the sub-category.
void AddCircuit(long subCategory, const QString &name, const QString &organizerCode, bool recordUndo);

// counts[t] becomes the number of the circuit's wires and symbols (polylines and inserts
// of the sub-category's layer whose label field 17, in upper case, is the name in upper
// case) of item type t, for 0 < t < 255; every other element is 0. The vector keeps its
// size (at least 255 elements are needed to count every type).
void CountCircuitItemsByType(long subCategory, const QString &name, std::vector<long> &counts);
// The same for several circuits of the sub-category in one walk of its layer: counts[i] (of
// 255 elements) for names[i].
void CountCircuitsItemsByType(long subCategory, const QStringList &names, std::vector<std::vector<long>> &counts);

// What the circuit routines need of the project tree and of the undo history. The project
// tree (plan/ui) and the editing operations replace the entries when they start; each
// default suits a program without that part.
struct PlanCircuitServices
{
    // ---- project tree
    // Adds a checked circuit node with the caption and tag under the node of Power or
    // Structured and expands that node; false when the tree has no such node. The default
    // (no tree) logs and answers true.
    std::function<bool(long subCategory, const QString &caption, const QString &tag)> AddCircuitTreeNode;
    // Removes the circuit's node; when it was the selected node, its next sibling, else its
    // previous sibling, else its parent becomes selected. False when there is no such node.
    std::function<bool(long subCategory, const QString &name)> RemoveCircuitTreeNode;
    // Gives the circuit's node a new caption; false when there is no such node.
    std::function<bool(long subCategory, const QString &name, const QString &caption)> SetCircuitTreeNodeText;
    // The tag of the tree's selected node; "" when none is selected.
    std::function<QString()> SelectedTreeNodeTag;

    // ---- undo history
    // One undo step for a circuit entry: AddUndoStepForObject (description, action, no
    // object) followed by an item of kind 2 (the circuit's entry on its record) captured
    // with the sub-category and the name. Called twice per change (before and after; a
    // creation twice after). The default records the step without the item.
    std::function<void(const QString &description, long action, long subCategory, const QString &name)> AddCircuitUndoStep;

    PlanCircuitServices();
};
extern PlanCircuitServices CircuitServices;
// Back to the defaults (tests).
void ResetPlanCircuitServices();
