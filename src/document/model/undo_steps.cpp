#include "document/model/undo_steps.h"

#include "shell/core/unwired_hooks.h"

namespace {
UndoStepRecorder &Recorder()
{
    static UndoStepRecorder recorder;
    return recorder;
}
UndoSetRecorder &SetRecorder()
{
    static UndoSetRecorder recorder;
    return recorder;
}
std::function<void()> &Clearer()
{
    static std::function<void()> clearer;
    return clearer;
}
} // namespace

void SetUndoSetRecorder(UndoSetRecorder recorder) { SetRecorder() = std::move(recorder); }

long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName)
{
    if (SetRecorder())
        return SetRecorder()(description, action, setName);
    UnwiredHook(QStringLiteral("AddUndoStepForSelectionSet (\"%1\", %2, %3)").arg(description).arg(action).arg(setName));
    return 0;
}

void SetUndoStepRecorder(UndoStepRecorder recorder) { Recorder() = std::move(recorder); }

void ResetUndoStepRecorder()
{
    Recorder() = nullptr;
    SetRecorder() = nullptr;
    Clearer() = nullptr;
}

void SetUndoHistoryClearer(std::function<void()> clearer) { Clearer() = std::move(clearer); }

void ClearUndoHistory()
{
    if (Clearer())
        Clearer()();
}

long AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object)
{
    long stepId = 0;
    return AddUndoStepForObject(description, action, object, stepId, 0);
}

long AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId, long newId)
{
    (void)newId;
    if (Recorder()) {
        Recorder()(description, action, object, stepId);
        return stepId;
    }
    UnwiredHook(QStringLiteral("AddUndoStepForObject (\"%1\", %2, %3)")
                .arg(description)
                .arg(action)
                .arg(object ? object->typeName() + QLatin1Char(' ') + object->handle() : QStringLiteral("none")));
    return 0;
}
