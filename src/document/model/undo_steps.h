#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

// Undo steps as every edit records them. The editing subsystem keeps the history and puts
// its recorders in place with SetUndoStepRecorder and SetUndoSetRecorder; without them
// (tests of the layers below) a step is only logged.

// Actions of a step.
constexpr long UndoActionChange = 0;
constexpr long UndoActionCreation = 1;

// Records one step: the object as it is now, under "<description> (<category>)". Callers
// record twice per edit, before and after the change (for a creation both times after the
// object is in the document). The recorder keeps the step's id in stepId; newId is 0.
using UndoStepRecorder = std::function<void(const QString &description, long action, const vd::EntityPtr &object, long &stepId)>;
void SetUndoStepRecorder(UndoStepRecorder recorder);
// Back to the logging default (tests); also forgets the history's clearer.
void ResetUndoStepRecorder();

// Returns the step's id (as stepId holds it afterwards; 0 from the logging default).
long AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId,
                          long newId = 0);
long AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object);

// The same for every object of a named selection set of the main drawing, in the set's
// order; returns the step's id (0 from the logging default).
using UndoSetRecorder = std::function<long(const QString &description, long action, const QString &setName)>;
void SetUndoSetRecorder(UndoSetRecorder recorder);
long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName);

// One user action is one undo step: the pairs recorded while a group is open (a door, the
// walls it cuts and the section a split leaves) make one step, which undo takes back whole
// and redo makes again, shown as "Undo <description>". A group opened inside another joins
// the outer one. Without the history a group does nothing.
class UndoGroup
{
public:
    explicit UndoGroup(const QString &description);
    ~UndoGroup();
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;
};
void SetUndoGroupRecorder(std::function<void(const QString &description)> open, std::function<void()> close);

// Empties the history (ClearUndo: a project is cleared or saved); nothing without one.
void SetUndoHistoryClearer(std::function<void()> clearer);
void ClearUndoHistory();

// Deletion (action -1): one step before the objects are erased and one after.
constexpr long UndoActionDeletion = -1;
