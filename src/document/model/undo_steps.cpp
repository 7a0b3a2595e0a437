/*
 * Holds the process-wide recorders through which every edit reports its undo steps, and the gate
 * checks that come before them. Each recorder lives in a function-local static, starts as a
 * default that only logs through UnwiredHook, and is replaced by the matching Set... function;
 * ResetUndoStepRecorder puts all of them back and drops the clearer and group hooks. The Open...
 * functions ask RefusedByAccessLevel first and only then call the Add... functions. Project data
 * kept outside the drawing's objects goes through keepers registered per kind: ProjectDataUndoStep
 * captures each part as text before and after an edit, RecordProjectDataChange hands the changed
 * pairs to the data recorder, and RestoreProjectData replays a state after putting back the
 * image-table pictures it names.
 */
#include "document/model/undo_steps.h"

#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {
// Without the history the recorders only log what they were given.
UndoStepRecorder UnwiredStepRecorder()
{
    // The default never writes stepId, so AddUndoStepForObject then returns whatever the caller
    // passed in (0 from the three-argument overload); an absent object is logged as "none".
    return UnwiredDefault([](const QString &description, long action, const vd::EntityPtr &object, long &) {
        UnwiredHook(QStringLiteral("AddUndoStepForObject (\"%1\", %2, %3)")
                        .arg(description)
                        .arg(action)
                        .arg(object ? object->typeName() + QLatin1Char(' ') + object->handle() : QStringLiteral("none")));
    });
}
UndoSetRecorder UnwiredSetRecorder()
{
    // The selection-set default reports 0 as the step id.
    return UnwiredDefault([](const QString &description, long action, const QString &setName) {
        UnwiredHook(QStringLiteral("AddUndoStepForSelectionSet (\"%1\", %2, %3)").arg(description).arg(action).arg(setName));
        return 0L;
    });
}

// Built on first use, so a Set... call made before any Add... call still finds an initialised
// recorder; the installed recorder stays until the next Set... or ResetUndoStepRecorder.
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
UndoObjectsRecorder UnwiredObjectsRecorder()
{
    return UnwiredDefault([](const QString &description, long action, const std::vector<vd::EntityPtr> &objects) {
        UnwiredHook(QStringLiteral("AddUndoStepForObjects (\"%1\", %2, %3 objects)").arg(description).arg(action).arg(objects.size()));
        return 0L;
    });
}
UndoObjectsRecorder &ObjectsRecorder()
{
    static UndoObjectsRecorder recorder = UnwiredObjectsRecorder();
    return recorder;
}
UndoDataRecorder UnwiredDataRecorder()
{
    return UnwiredDefault([](const QString &description, const std::vector<ProjectDataState> &states) {
        QStringList parts;
        for (const ProjectDataState &s : states)
            parts << s.Kind + QLatin1Char(' ') + s.Part;
        UnwiredHook(QStringLiteral("Undo step \"%1\" of project data (%2)").arg(description, parts.join(QStringLiteral(", "))));
    });
}
UndoDataRecorder &DataRecorder()
{
    static UndoDataRecorder recorder = UnwiredDataRecorder();
    return recorder;
}
// Keepers by kind; setting a kind again replaces its keeper, since QHash::insert overwrites an
// existing key.
QHash<QString, ProjectDataKeeper> &Keepers()
{
    static QHash<QString, ProjectDataKeeper> keepers;
    return keepers;
}
QHash<QString, std::function<QStringList(const QString &)>> &PictureNamers()
{
    static QHash<QString, std::function<QStringList(const QString &)>> namers;
    return namers;
}
// The same bytes: a buffer shared with the table is not read through.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // Sizes first, then the buffer pointer: a QByteArray copied from the table shares its buffer,
    // so two views of one picture compare equal without reading the bytes; only distinct buffers
    // of equal size fall through to a full comparison.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
// Empty until the history installs one; every caller checks for emptiness before calling.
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

// The gate is asked once, at construction, and shows its message there when it refuses. A refused
// group never calls the opener, and the destructor then skips the closer as well, so open and
// close calls stay paired.
UndoGroup::UndoGroup(const QString &description) : m_refused(RefusedByAccessLevel())
{
    if (!m_refused && GroupOpener())
        GroupOpener()(description);
}

UndoGroup::~UndoGroup()
{
    if (!m_refused && GroupCloser())
        GroupCloser()();
}

// Either hook may be empty; UndoGroup skips an empty opener or closer.
void SetUndoGroupRecorder(std::function<void(const QString &description)> open, std::function<void()> close)
{
    GroupOpener() = std::move(open);
    GroupCloser() = std::move(close);
}

void SetUndoSetRecorder(UndoSetRecorder recorder) { SetRecorder() = std::move(recorder); }

// A recorder set empty yields 0 instead of throwing std::bad_function_call.
long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName)
{
    return SetRecorder() ? SetRecorder()(description, action, setName) : 0L;
}

void SetUndoStepRecorder(UndoStepRecorder recorder) { Recorder() = std::move(recorder); }

// Reinstalls the logging defaults for all four recorders and drops the clearer and group hooks, so
// a later ClearUndoHistory or UndoGroup does nothing.
void ResetUndoStepRecorder()
{
    Recorder() = UnwiredStepRecorder();
    SetRecorder() = UnwiredSetRecorder();
    DataRecorder() = UnwiredDataRecorder();
    ObjectsRecorder() = UnwiredObjectsRecorder();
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

// The recorder writes the id into stepId, and the return value is stepId as it stands afterwards;
// with no recorder or the logging default, that is the caller's incoming value.
long AddUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId, long newId)
{
    (void)newId;
    if (Recorder())
        Recorder()(description, action, object, stepId);
    return stepId;
}

// The gate runs before anything is recorded; on refusal stepId is left untouched and the caller is
// expected to abandon the change.
bool OpenUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object, long &stepId)
{
    if (RefusedByAccessLevel())
        return false;
    AddUndoStepForObject(description, action, object, stepId);
    return true;
}

bool OpenUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object)
{
    long stepId = 0;
    return OpenUndoStepForObject(description, action, object, stepId);
}

// stepId is optional; when it is given, it receives the recorder's id, which is 0 from the
// default.
bool OpenUndoStepForSelectionSet(const QString &description, long action, const QString &setName, long *stepId)
{
    if (RefusedByAccessLevel())
        return false;
    const long id = AddUndoStepForSelectionSet(description, action, setName);
    if (stepId)
        *stepId = id;
    return true;
}

bool OpenUndoStepForObjects(const QString &description, long action, const std::vector<vd::EntityPtr> &objects,
                            long *stepId)
{
    if (RefusedByAccessLevel())
        return false;
    const long id = AddUndoStepForObjects(description, action, objects);
    if (stepId)
        *stepId = id;
    return true;
}

// The picture bytes are compared through SameBytes, so copies sharing one buffer are equal without
// a byte-by-byte comparison.
bool UndoPicture::operator==(const UndoPicture &o) const
{
    return Name == o.Name && FileName == o.FileName && Quality == o.Quality && SameBytes(Data, o.Data);
}

UndoPicture KeepPicture(const vd::Document &drawing, const QString &name)
{
    // An empty name skips the lookup; a missing image gives a default UndoPicture, whose empty
    // Name tells callers there is nothing to keep.
    const vd::ImageDef *def = name.isEmpty() ? nullptr : drawing.images().find(name);
    if (!def)
        return {};
    return {def->name(), def->fileName(), def->data(), def->quality()};
}

// Tried in order: the entry under the kept name if it still holds the same bytes; otherwise, when
// that name is taken by other bytes, any entry with the same bytes; otherwise a free name.
// Example: "logo" holds another image and "logo_2" is taken too, so the picture is added as
// "logo_3".
QString PutBackPicture(vd::Document &drawing, const UndoPicture &picture)
{
    vd::ImageTable &table = drawing.images();
    const vd::ImageDef *named = table.find(picture.Name);
    if (named && SameBytes(named->data(), picture.Data))
        return named->name();
    QString name = picture.Name;
    if (named) {
        for (const auto &def : table) {
            if (SameBytes(def->data(), picture.Data))
                return def->name();
        }
        // Each pass rebuilds the name from the original, so suffixes never stack (logo_3 follows
        // logo_2, never logo_2_3).
        for (int n = 2; table.find(name); ++n)
            name = picture.Name + QStringLiteral("_%1").arg(n);
    }
    if (vd::ImageDef *def = table.add(name, picture.Data, picture.FileName))
        def->setQuality(picture.Quality);
    return name;
}

void SetProjectDataKeeper(const QString &kind, ProjectDataKeeper keeper) { Keepers().insert(kind, std::move(keeper)); }

void SetProjectDataPictures(const QString &kind, std::function<QStringList(const QString &state)> names)
{
    PictureNamers().insert(kind, std::move(names));
}

// A kind without a keeper, or without Capture, still yields a state with an empty State text (and
// a log line), so the before and after lists keep one entry per datum and stay aligned by index.
ProjectDataState CaptureProjectData(const ProjectDatum &datum)
{
    const auto it = Keepers().constFind(datum.Kind);
    ProjectDataState state{datum.Kind, datum.Part, QString(), {}};
    if (it != Keepers().constEnd() && it->Capture)
        state.State = it->Capture(datum.Part);
    else
        LogLine(QStringLiteral("    - No keeper of project data \"%1\"").arg(datum.Kind));
    // Picture names are resolved against the main drawing's table; names the table no longer holds
    // are dropped from the state.
    if (const auto names = PictureNamers().constFind(datum.Kind); names != PictureNamers().constEnd()) {
        for (const QString &name : (*names)(state.State)) {
            if (UndoPicture picture = KeepPicture(MainDrawing(), name); !picture.Name.isEmpty())
                state.Pictures.push_back(std::move(picture));
        }
    }
    return state;
}

// Without a keeper or a Restore function nothing is restored and the project is not marked
// modified.
void RestoreProjectData(const ProjectDataState &state)
{
    const auto it = Keepers().constFind(state.Kind);
    if (it == Keepers().constEnd() || !it->Restore) {
        LogLine(QStringLiteral("    - No keeper of project data \"%1\": %2 not restored").arg(state.Kind, state.Part));
        return;
    }
    // The pictures the state names come back under those names.
    for (const UndoPicture &picture : state.Pictures) {
        const vd::ImageDef *named = MainDrawing().images().find(picture.Name);
        if (!named)
            PutBackPicture(MainDrawing(), picture);
        else if (!SameBytes(named->data(), picture.Data))
            LogLine(QStringLiteral("    - The picture \"%1\" of %2 is another picture now").arg(picture.Name, state.Kind));
    }
    it->Restore(state.Part, state.State);
    // The data is written with the project.
    MainDrawing().setModified(true);
}

bool ProjectDataUndoStep(const QString &description, const std::vector<ProjectDatum> &parts,
                         const std::function<void()> &edit)
{
    // The !parts.empty() test matters because all_of is true on an empty range; without it, an
    // empty parts list would bypass the gate.
    const bool ownPasswords = !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const ProjectDatum &d) {
        const auto it = Keepers().constFind(d.Kind);
        return it != Keepers().constEnd() && it->BehindItsOwnPassword;
    });
    if (!ownPasswords && RefusedByAccessLevel())
        return false;
    std::vector<ProjectDataState> before;
    before.reserve(parts.size());
    for (const ProjectDatum &d : parts)
        before.push_back(CaptureProjectData(d));
    // The edit runs between the two captures, and states are compared only as text, so a change
    // that the keeper's Capture does not reflect is not recorded.
    edit();
    std::vector<ProjectDataState> after;
    after.reserve(parts.size());
    for (const ProjectDatum &d : parts)
        after.push_back(CaptureProjectData(d));
    return RecordProjectDataChange(description, before, after);
}

// Pairs are matched by index, up to the shorter list. Example: three parts of which only the
// second changed give one-element lists. The recorder receives the whole "was" list and then the
// whole "is" list, in two calls. When nothing changed there is no recording, no modified mark, and
// the result is false.
bool RecordProjectDataChange(const QString &description, const std::vector<ProjectDataState> &before,
                             const std::vector<ProjectDataState> &after)
{
    // Only the parts that changed are kept, in the order given.
    std::vector<ProjectDataState> was, is;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (after[i].State != before[i].State) {
            was.push_back(before[i]);
            is.push_back(after[i]);
        }
    }
    if (was.empty())
        return false;
    // With an empty data recorder the project is still marked modified.
    if (DataRecorder()) {
        DataRecorder()(description, was);
        DataRecorder()(description, is);
    }
    MainDrawing().setModified(true);
    return true;
}

void SetUndoDataRecorder(UndoDataRecorder recorder) { DataRecorder() = std::move(recorder); }

void SetUndoObjectsRecorder(UndoObjectsRecorder recorder) { ObjectsRecorder() = std::move(recorder); }

// An empty objects recorder yields 0, as the selection-set form does.
long AddUndoStepForObjects(const QString &description, long action, const std::vector<vd::EntityPtr> &objects)
{
    return ObjectsRecorder() ? ObjectsRecorder()(description, action, objects) : 0L;
}
