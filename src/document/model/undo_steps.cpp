#include "document/model/undo_steps.h"

#include "shell/core/standins.h"

namespace {
UndoStepRecorder &Recorder()
{
    static UndoStepRecorder recorder;
    return recorder;
}
} // namespace

void SetUndoStepRecorder(UndoStepRecorder recorder) { Recorder() = std::move(recorder); }

void ResetUndoStepRecorder() { Recorder() = nullptr; }

void AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId, long newId)
{
    (void)newId;
    if (Recorder()) {
        Recorder()(description, action, object, stepId);
        return;
    }
    StandIn(QStringLiteral("AddUndoStepForObject (\"%1\", %2, %3)")
                .arg(description)
                .arg(action)
                .arg(object ? object->typeName() + QLatin1Char(' ') + object->handle() : QStringLiteral("none")));
}
