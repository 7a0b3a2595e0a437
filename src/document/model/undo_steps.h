#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

// Undo steps of single objects, as the drawing tools and the canvas record them. Until the
// editing subsystem brings the undo tables, a step is only logged; the editing subsystem
// puts its own recorder in place with SetUndoStepRecorder.

// Actions of a step.
constexpr long UndoActionChange = 0;
constexpr long UndoActionCreation = 1;

// Records one step: the object as it is now, under "<description> (<category>)". Callers
// record twice per edit, before and after the change (for a creation both times after the
// object is in the document). The recorder keeps the step's id in stepId; newId is 0.
using UndoStepRecorder = std::function<void(const QString &description, long action, const vd::EntityPtr &object, long &stepId)>;
void SetUndoStepRecorder(UndoStepRecorder recorder);
// Back to the logging stand-in (tests).
void ResetUndoStepRecorder();

void AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId,
                          long newId = 0);

// The same for every object of a named selection set of the main drawing, in the set's
// order; returns the step's id (0 from the stand-in).
using UndoSetRecorder = std::function<long(const QString &description, long action, const QString &setName)>;
void SetUndoSetRecorder(UndoSetRecorder recorder);
long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName);

// Deletion (action -1): one step before the objects are erased and one after.
constexpr long UndoActionDeletion = -1;
