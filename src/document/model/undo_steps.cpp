#include "document/model/undo_steps.h"

#include "shell/core/unwired_hooks.h"

namespace {
// Without the history the recorders only log what they were given.
UndoStepRecorder UnwiredStepRecorder()
{
    return UnwiredDefault([](const QString &description, long action, const vd::EntityPtr &object, long &) {
        UnwiredHook(QStringLiteral("AddUndoStepForObject (\"%1\", %2, %3)")
                        .arg(description)
                        .arg(action)
                        .arg(object ? object->typeName() + QLatin1Char(' ') + object->handle() : QStringLiteral("none")));
    });
}
UndoSetRecorder UnwiredSetRecorder()
{
    return UnwiredDefault([](const QString &description, long action, const QString &setName) {
        UnwiredHook(QStringLiteral("AddUndoStepForSelectionSet (\"%1\", %2, %3)").arg(description).arg(action).arg(setName));
        return 0L;
    });
}

UndoStepRecorder &Recorder()
{
    static UndoStepRecorder recorder = UnwiredStepRecorder();
    return recorder;
}
UndoSetRecorder &SetRecorder()
{
    static UndoSetRecorder recorder = UnwiredSetRecorder();
    return recorder;
}
std::function<void()> &Clearer()
{
    static std::function<void()> clearer;
    return clearer;
}
std::function<void(const QString &)> &GroupOpener()
{
    static std::function<void(const QString &)> open;
    return open;
}
std::function<void()> &GroupCloser()
{
    static std::function<void()> close;
    return close;
}
} // namespace

UndoGroup::UndoGroup(const QString &description)
{
    if (GroupOpener())
        GroupOpener()(description);
}

UndoGroup::~UndoGroup()
{
    if (GroupCloser())
        GroupCloser()();
}

void SetUndoGroupRecorder(std::function<void(const QString &description)> open, std::function<void()> close)
{
    GroupOpener() = std::move(open);
    GroupCloser() = std::move(close);
}

void SetUndoSetRecorder(UndoSetRecorder recorder) { SetRecorder() = std::move(recorder); }

long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName)
{
    return SetRecorder() ? SetRecorder()(description, action, setName) : 0L;
}

void SetUndoStepRecorder(UndoStepRecorder recorder) { Recorder() = std::move(recorder); }

void ResetUndoStepRecorder()
{
    Recorder() = UnwiredStepRecorder();
    SetRecorder() = UnwiredSetRecorder();
    Clearer() = nullptr;
    GroupOpener() = nullptr;
    GroupCloser() = nullptr;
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
    if (Recorder())
        Recorder()(description, action, object, stepId);
    return stepId;
}
