#pragma once
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/undo_steps.h"
#include "platform/error_info.h"
#include "platform/vd/vd_document.h"

// The undo history of the main drawing. Every edit records a pair of entries: a snapshot of
// what it touches before the change and one after it (a creation records both after the
// objects exist, a deletion both around the erase). A step is one such pair, or the pairs
// recorded while a group was open (UndoGroup, undo_steps.h: one user action, such as a door
// with the walls it cuts). Undo restores the "before" entries of the last step, its last pair
// first; redo the "after" entries of the next one, its first pair first.
//
// Entries are kept in an array whose element 0 is never used, so the numbers callers and
// captions work with start at 1: entry 2k - 1 is the "before" snapshot of pair k, entry 2k its
// "after" snapshot. Each entry keeps its items packed (undo_pack.h); items are numbered from 1
// across the entries in order, and carry their entry's step id. An entry that holds the same
// objects as the entry before it, alike bit for bit (the "after" of one nudge and the "before"
// of the next), shares that entry's items instead of keeping them twice.
//
// A step changes the history only once it is complete (its last pair recorded, or its group
// closed): then it discards what Redo offered, and past the limit of steps or the memory
// budget (the setting "Undo Memory Limit MB") the oldest steps are dropped, the last step
// always kept. Until then Undo and Redo pass it by, and a step dropped before it is complete
// (a drag taken back) leaves the history as it was. A pair of changes whose "after" entry
// holds its objects as the "before" entry holds them, bit for bit, is no step: it goes as
// soon as it is recorded. Any other difference, however small, is a change.
//
// Other subsystems record through document/model/undo_steps.h (AddUndoStepForObject,
// AddUndoStepForSelectionSet); the circuit routines append their own items with
// CaptureUndoItem and AddUndoItem right after such a call.

// Item kinds.
constexpr long UndoKindEntity = 1;       // a drawing entity
constexpr long UndoKindCircuitEntry = 2; // a circuit's extended property on its circuit record
constexpr long UndoKindCircuitName = 3;  // the name of that extended property
constexpr long UndoKindTreeNodeText = 4; // the caption of the circuit's project tree node
constexpr long UndoKindScaleRatio = 5;   // the project's scale ratio 1:n (n in PenColor)
constexpr long UndoKindProjectData = 6;  // project data beside the objects: its keeper (StyleName),
                                         // the part (Label) and its state (Text), undo_steps.h

class UndoItemPack;

struct UndoStep
{
    QString Description; // "<desc> (<category description>)"
    long Action = 0;     // 0 change, 1 creation, -1 deletion
    long FirstItem = -1; // index in UndoItems, -1 while the entry has none
    long StepId = 0;
    std::shared_ptr<UndoItemPack> Items; // none while the entry has no items
    bool Joined = false; // the entry's pair belongs to the step of the pair before it
    QString StepName;    // a group's first entry: the step's name, "<desc> (<category description>)"
};

// A drawing handle kept as its number (the engine writes it as upper-case hex), so that a
// snapshot needs no text of its own for it; 0 for none.
struct UndoHandle
{
    quint64 Value = 0;
    UndoHandle() = default;
    explicit UndoHandle(quint64 value) : Value(value) {}
    QString toString() const;
    bool operator==(const UndoHandle &) const = default;
    bool operator==(const QString &text) const { return toString() == text; }
};

// One snapshot. The first block of fields is the classic record; the second keeps what the
// drawing engine holds beyond it, so a restore gives back the object exactly.
struct UndoItem
{
    long Kind = 0;
    long StepId = 0;
    long PointCount = 0;
    QString LayerName;
    long PenColor = 0;    // palette index; kind 2: value of an integer property
    long FillColor = 0;   // palette index
    long FillMode = 0;    // kinds 2 to 4: the sub-category
    long FillBkColor = 0; // palette index
    double HatchScale = 0;
    double HatchAngle = 0; // kind 2: value of a double property
    long PenStyle = 0;
    double PenWidth = 0;
    double Rotation = 0; // rectangles, texts, dimensions, images, inserts
    double Scale = 0;    // Xscale of an insert
    double Radius = 0;   // circles and arcs
    double MajorLength = 0;
    double MinorLength = 0;
    double MajorAngle = 0;
    // Row i holds point i + 1: x, y and the bulge (polylines) or z (a point property).
    std::vector<std::array<double, 3>> Points;
    QString TypeName;
    UndoHandle CapturedHandle; // the handle at capture; never changed
    UndoHandle Handle;         // follows the entity when it is re-created
    double Width = 0;       // rectangles and images; DimLength of a dimension
    double Height = 0;      // rectangles, images and texts
    QString URL;
    QString Label;
    QString Text;      // texts, dimensions; kind 2: a text value; kind 3: the name at capture; kind 4: the caption at capture
    QString StyleName; // texts, dimensions; kind 2: the property's name; kinds 3, 4: the name looked up at restore
    QString HatchBlock;
    QString BlockName;
    QString ImageFileName;
    long HighLight = 0; // of a text-box background
    long HorJustify = 0;
    long DimType = 0; // kind 2: the property's type code

    vd::Color PenColorValue;
    vd::Color FillColorValue;
    vd::Color FillBkColorValue;
    QString ToolTip;
    long LineWeight = 0;
    double StartAngle = 0; // arcs and ellipses
    double EndAngle = 0;
    double YScale = 0; // inserts
    long VerJustify = 0;
    long TextFlag = 0;
    long Display = 9; // images
    // An image's picture, or the pictures a state of kind 6 names: what the image table held
    // at capture, put back by the replay whatever was purged since.
    std::vector<UndoPicture> Pictures;
    vd::XPropList XProps;
    vd::XProp Property; // kind 2: the whole extended property

    bool operator==(const UndoItem &) const = default;
};

// The items of the history as one list numbered from 1 (element 0 an empty placeholder): a
// view of the entries' packed items, each read as a snapshot.
class UndoItemStore
{
public:
    size_t size() const;
    UndoItem operator[](size_t i) const;
    UndoItem back() const { return (*this)[size() - 1]; }
    // Puts another snapshot in place of item i (with every entry that shares it).
    void replace(size_t i, const UndoItem &item);
};

// The history. Element 0 of the entries is a placeholder.
extern std::vector<UndoStep> UndoSteps;
extern UndoItemStore UndoItems;
// Number of the step undo would restore; 0 when there is nothing to undo.
extern long UndoPosition;
// Steps kept at most (start-up sets it from the program's limit, 25).
extern long UndoHistoryLimit;
extern long LastUniqueTick;

// The bytes the history keeps (an entry's items once however many entries share them, a
// text buffer or a picture once, and only while nothing outside the history holds it: a
// picture the image table dropped counts in full).
size_t UndoHistoryMemoryBytes();
// The budget in bytes, from the setting "Undo Memory Limit MB".
size_t UndoHistoryMemoryBudget();

// Upper bounds of the entries and the items (0 for an empty history).
long UndoStepsUpperBound();
long UndoItemsUpperBound();
// The steps recorded, as Undo and Redo count them (a step still being recorded is not counted),
// and the first and last entry of step `step` (both 0 when there is no such step).
long UndoStepCount();
std::pair<long, long> UndoStepEntries(long step);
// The name Undo and Redo show for step `step` ("" when there is no such step).
QString UndoStepName(long step);

// The group of undo_steps.h: the pairs recorded until the outermost group closes make one
// step named by the outermost description. An undo or a redo meanwhile ends the step, and
// what follows begins another.
void OpenUndoGroup(const QString &description);
void CloseUndoGroup();

// The captions of Undo (command 124) and Redo (125) as last set.
QString UndoCommandCaption();
QString RedoCommandCaption();

// ---- recording (what AddUndoStepForObject and AddUndoStepForSelectionSet reach)
// Appends one entry and captures the object: a primary text as its background, boundary
// and text (each only after the previous one was captured), any other text-box part or
// none as an entry without items. Returns the entry's step id.
long RecordUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object);
// The same for every object of a named set of the main drawing, in set order, secondary
// text-box lines left out; a missing set gives an entry without items.
long RecordUndoStepForSelectionSet(const QString &description, long action, const QString &setName);
// The same for a list of objects.
long RecordUndoStepForObjects(const QString &description, long action, const std::vector<vd::EntityPtr> &objects);
// Appends an item of kind 5 to the entry `stepId`: the scale ratio 1:ratioNumber, which a
// replay of the entry gives back once its objects are restored.
long AddScaleRatioUndoItem(long stepId, long ratioNumber);

// One entry of project data (what ProjectDataUndoStep records): the entry without objects and
// an item of kind 6 per state. Returns the step id.
long RecordUndoStepForProjectData(const QString &description, const std::vector<ProjectDataState> &states);

// Fills one item from an entity (kind 1).
ErrorInfo CaptureUndoItem(const vd::EntityPtr &object, long stepId, UndoItem &item);
// Kinds 2 and 3: a circuit's extended property (kind 2 keeps the whole property, kind 3 its
// name, looked up again under lookupName when it is restored).
ErrorInfo CaptureUndoItem(const vd::XProp *property, long stepId, UndoItem &item, long kind, long subCategory,
                          const QString &lookupName);
// Kind 4: the caption of a circuit's tree node.
struct UndoTreeNode
{
    QString Text;
};
ErrorInfo CaptureUndoItem(const UndoTreeNode &node, long stepId, UndoItem &item, long subCategory,
                          const QString &lookupName);
// One entry for a circuit's entry on its record, as the circuit routines record it: the
// entry without objects and an item of kind 2 capturing the circuit's extended property
// (none when the record or the circuit is missing). Returns the step id.
long AddCircuitEntryUndoStep(const QString &description, long action, long subCategory, const QString &name);
// Appends a copy and returns its index. When the item carries the step id of the last
// entry and that entry has no items yet, the entry's first item becomes this index.
long AddUndoItem(UndoItem item);

// ---- replay
// direction 0 undoes step `step` (the menu passes UndoPosition), 1 redoes it (UndoPosition + 1):
// every pair of the step, one replay.
void UndoRedo(long step, long direction);
// Re-creates, erases or restores in place one item: kind 1 the entity (none for a
// re-creation), kind 3 the circuit record holding the property; nothing for kinds 2, 4, 5.
ErrorInfo RestoreUndoItem(UndoItem &item, const vd::EntityPtr &object, long direction, long action);

// ---- table operations
// Both tables emptied, the position 0, the captions "Undo" and "Redo".
void ClearUndoTables();
long GetUniqueTickCount();
long GetUndoStepItemCount(long entry);
// Whether the history holds the entry `stepId` (false once its pair changed nothing).
bool UndoHistoryHolds(long stepId);
// Drops the last entry: the "before" entry of a step that is not to be (a drag taken back).
void DropLastUndoStep();
void DropLastUndoStepItems();
// Takes back what the step being recorded holds past `upperBound` (UndoStepsUpperBound() when
// it was taken): its "before" entries replayed, the last pair first, and the entries dropped,
// so the history is as it was then (a move that failed part way, inside its open group).
void TakeBackEntriesPast(long upperBound);
void ReplaceUndoItemHandle(const QString &oldHandle, const QString &newHandle);
// Field n (Chr(127)-separated) of the stored URL of every item with that handle.
void SetUndoEntryDataField(const QString &handle, int n, const QString &value);

// ---- selection and text boxes
// Comma list of the handles of a named set of the main drawing, in set order; "" when the
// set does not exist.
QString GetSelectionHandles(const QString &setName);
// Objects held from before an edit join the named set (AddObjectsToSelectionSet): each one
// still in the drawing, or the one that now has its handle.
void ReselectEntities(vd::Document &drawing, const std::vector<vd::EntityPtr> &entities, const QString &setName);
// For a primary text: erases the secondary lines named in its URL field 6; their number.
long DeleteTextBoxParts(const vd::EntityPtr &text);

// What the replay needs of the windows, the project tree, circuits and text boxes. The
// defaults suit a program without those parts (headless: nothing shown, unwired hooks logged);
// the owners replace their entries when they start.
struct UndoHistoryServiceTable
{
    // ---- main window
    std::function<void(long commandId, const QString &caption)> SetCommandCaption;
    // A step was recorded, undone or redone, or the history emptied: what Undo and Redo
    // offer follows at once, not only when the Edit menu opens.
    std::function<void()> HistoryChanged;
    std::function<void(bool enabled)> EnableMainWindow;
    std::function<void()> LetMessagesRun;
    std::function<void(const QString &caption, double step)> ShowProgress;
    std::function<void()> AdvanceProgress;
    std::function<void()> HideProgress;
    std::function<void()> RedrawMainDrawing;
    std::function<void()> RefreshMouseCursor;
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    // ---- drawing tool, selection, properties window
    // Ends an active drawing tool or a symbol riding on the cursor.
    std::function<void()> EndActiveTool;
    std::function<void()> ClearSelection;
    std::function<void()> RefreshPropertiesForSelectedNode;
    // Objects were selected again after a replay: summary, command enabling, properties.
    std::function<void()> SelectionRestored;

    // ---- project tree and circuits
    // (main category, sub-category) of the tree's selected node.
    std::function<std::pair<long, long>()> SelectedCategory;
    // Adds the circuit (record entry and tree node) without recording undo.
    std::function<void(long subCategory, const QString &name)> AddCircuit;
    // Removes the circuit's tree node; when it was selected, its next sibling, else its
    // previous sibling, else its parent becomes selected.
    std::function<void(long subCategory, const QString &name)> RemoveCircuitTreeNode;
    std::function<void(long subCategory, const QString &name, const QString &text)> SetCircuitTreeNodeText;

    // ---- text boxes
    // Writes the cross references of the three parts into their URLs.
    std::function<void(const vd::EntityPtr &primary, const vd::EntityPtr &boundary, const vd::EntityPtr &background)>
        LinkTextBoxParts;
    // Lays the box out again (rebuilds its secondary lines).
    std::function<void(const vd::EntityPtr &primary)> UpdateTextBox;

    UndoHistoryServiceTable();
};
extern UndoHistoryServiceTable UndoHistoryServices;
void ResetUndoHistoryServices();

// Puts the history behind AddUndoStepForObject, AddUndoStepForSelectionSet, UndoGroup and ClearUndo.
void InstallUndoHistory();
