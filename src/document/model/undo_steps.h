#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/vd/vd_document.h"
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

// ---- The gate of every change
// Every change of the project opens through the gate (RefusedByAccessLevel, version_info.h)
// before it changes anything: its "before" entry (OpenUndoStepFor...), an UndoGroup (a
// creation, an action of several pairs), a ProjectDataUndoStep, an undo or a redo. Under an
// access level that keeps the project from changes the opening is refused with the one message
// naming the level and records nothing; the caller then changes nothing and ends the action
// there (a key's run or a drag ends at once), so the history, the selection and the modified
// mark stay as they were.
// A change's "before" entry, as AddUndoStepFor... records it, once the gate lets the change go
// on; false (nothing recorded) when it does not.
[[nodiscard]] bool OpenUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object,
                                         long &stepId);
[[nodiscard]] bool OpenUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object);
[[nodiscard]] bool OpenUndoStepForSelectionSet(const QString &description, long action, const QString &setName,
                                               long *stepId = nullptr);

// The same for every object of a named selection set of the main drawing, in the set's
// order; returns the step's id (0 from the logging default).
using UndoSetRecorder = std::function<long(const QString &description, long action, const QString &setName)>;
void SetUndoSetRecorder(UndoSetRecorder recorder);
long AddUndoStepForSelectionSet(const QString &description, long action, const QString &setName);

// The same for a list of objects (a text box's secondary lines left out, as for a set); the
// objects may already be erased (a deletion recorded once it was confirmed).
using UndoObjectsRecorder = std::function<long(const QString &description, long action, const std::vector<vd::EntityPtr> &objects)>;
void SetUndoObjectsRecorder(UndoObjectsRecorder recorder);
long AddUndoStepForObjects(const QString &description, long action, const std::vector<vd::EntityPtr> &objects);
[[nodiscard]] bool OpenUndoStepForObjects(const QString &description, long action,
                                          const std::vector<vd::EntityPtr> &objects, long *stepId = nullptr);

// One user action is one undo step: the pairs recorded while a group is open (a door, the
// walls it cuts and the section a split leaves) make one step, which undo takes back whole
// and redo makes again, shown as "Undo <description>". A group opened inside another joins
// the outer one. Without the history a group does nothing. A group opens through the gate:
// a refused group opens nothing, and its action changes nothing.
class UndoGroup
{
public:
    explicit UndoGroup(const QString &description);
    ~UndoGroup();
    UndoGroup(const UndoGroup &) = delete;
    UndoGroup &operator=(const UndoGroup &) = delete;
    [[nodiscard]] bool Refused() const { return m_refused; }

private:
    bool m_refused = false;
};
void SetUndoGroupRecorder(std::function<void(const QString &description)> open, std::function<void()> close);

// Empties the history (ClearUndo: a project is cleared or saved); nothing without one.
void SetUndoHistoryClearer(std::function<void()> clearer);
void ClearUndoHistory();

// Deletion (action -1): one step before the objects are erased and one after.
constexpr long UndoActionDeletion = -1;

// A picture of a drawing's image table as a step keeps it: the bytes are shared with the table
// while it holds them, and whatever purges the table meanwhile, the replay puts it back.
struct UndoPicture
{
    QString Name;
    QString FileName; // the source file the table names
    QByteArray Data;
    int Quality = 100;
    bool operator==(const UndoPicture &o) const;
};
// The picture of that name in a drawing's table; an empty name when the table has none.
UndoPicture KeepPicture(const vd::Document &drawing, const QString &name);
// Puts a kept picture back into a drawing's table and returns its name there: its own, or, when
// that name went to another picture since, the name of one with the same bytes or a new one.
QString PutBackPicture(vd::Document &drawing, const UndoPicture &picture);

// Project data that lives beside the drawing's objects (the project inventory and its item
// list, the page setup of a category, the measurement settings, the owner's card): its
// owner puts a keeper in place for each kind, which gives the state of one part as text and
// puts a state back with whatever follows from it (a page setup's paper rectangles).
struct ProjectDataKeeper
{
    // "" for a part that does not exist.
    std::function<QString(const QString &part)> Capture;
    std::function<void(const QString &part, const QString &state)> Restore;
    // The kind is behind a password of its own, not the editing level (the owner's card and
    // logo): the gate lets its steps through where the level keeps the project from changes.
    bool BehindItsOwnPassword = false;
};
void SetProjectDataKeeper(const QString &kind, ProjectDataKeeper keeper);
// The pictures of the main drawing's image table that a state of the kind names (the owner's
// logo): a step keeps them with the state, so its replay finds them whatever was purged since.
void SetProjectDataPictures(const QString &kind, std::function<QStringList(const QString &state)> names);

// One part of the project's data, and its state as its keeper gave it.
struct ProjectDatum
{
    QString Kind;
    QString Part;
};
struct ProjectDataState
{
    QString Kind;
    QString Part;
    QString State;
    std::vector<UndoPicture> Pictures; // those the state names, as they were at its capture
    bool operator==(const ProjectDataState &) const = default;
};
ProjectDataState CaptureProjectData(const ProjectDatum &datum);
// Puts a state back through its keeper, with the pictures it names, and marks the project
// modified (the replay of a step).
void RestoreProjectData(const ProjectDataState &state);

// An edit of project data is an undo step like any other: once the gate lets it go on (it asks
// the editing level unless every part named is behind its own password), `edit` runs, and when the parts named changed, their states before and after it are recorded as one
// pair under "<description>" (within an open UndoGroup the pair joins the group's step) and the
// project is marked modified. Returns whether anything changed (false when refused).
bool ProjectDataUndoStep(const QString &description, const std::vector<ProjectDatum> &parts,
                         const std::function<void()> &edit);
// The pair itself, from states taken before and after an edit made elsewhere, which opened
// through the gate (only the parts whose state changed are kept); marks the project modified
// when one did.
bool RecordProjectDataChange(const QString &description, const std::vector<ProjectDataState> &before,
                             const std::vector<ProjectDataState> &after);
// The history's recorder of one entry of such a pair (without it the entry is only logged).
using UndoDataRecorder = std::function<void(const QString &description, const std::vector<ProjectDataState> &states)>;
void SetUndoDataRecorder(UndoDataRecorder recorder);
