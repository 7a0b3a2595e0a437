#pragma once
#include <QString>

#include <functional>
#include <vector>

// Delete: every object of a selection set of the main drawing is erased as one undoable
// step (a text box with all its parts), the stored wire and symbol counts of the circuits
// it touched are counted again, and nothing is left selected.

// Erases the objects of the named set (the working selection "0" for every caller). An
// empty or missing set erases nothing and records no undo step; the closing steps run in
// any case. A step that fails is skipped.
void DeleteProcedure(const QString &setName);

// The undo description of a deletion of the working selection: "<kind> Delete" for a single
// object (a text box counts as one), "Group Delete" otherwise.
QString DeleteUndoDescription();

// Sum of counts[first..last] (indexes outside the array are left out).
long SumCountRange(const std::vector<long> &counts, long first, long last);

// What the deletion needs of the windows and of the circuit store. Each entry has a
// default right for a program without that part; the owners replace them
// (`DeleteServices.CountCircuitItemsByType = ...`).
struct DeleteNeighbourServices
{
    // The circuit's objects by item type: counts[t] for t from 0 to 254. False when they
    // could not be counted; the circuit's stored counts are then left as they are. The
    // default logs and answers false.
    std::function<bool(long subCategory, const QString &circuit, std::vector<long> &counts)> CountCircuitItemsByType;
    // The main window's progress bar (caption and step in percent); defaults do nothing.
    std::function<void(const QString &caption, double step)> ShowProgressBar;
    std::function<void()> AdvanceProgressBar;
    std::function<void()> HideProgressBar;

    DeleteNeighbourServices();
};
extern DeleteNeighbourServices DeleteServices;
// Back to the defaults (tests).
void ResetDeleteServices();
