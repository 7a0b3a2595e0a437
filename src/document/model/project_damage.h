#pragma once
// What opening a project found damaged and did about it: the project's records and the
// numbers of its objects' labels repaired (project_check.h) and the objects the drawing's
// check dropped or repaired (vd_damage.h). The open tells all of it once, when it ends: one
// message on screen, the whole list in the activity log, and the project marked modified, so
// that the user decides whether to save; the file stays as it was until then. None of it is
// an undo step: it is no action of the user's. `vdftool validate` and `fromjson` tell the
// same list, found by the same check (JudgeProjectFile).
#include "document/model/stored_keys.h"
#include "platform/error_info.h"
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_xprop.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct ProjectDamage
{
    QString Object; // in the user's words: "Wall on Floor Plans, Walls (handle 2F)"
    QString Done;   // "dropped: corner 1 is not a number"
};

// Starts an open's list.
void ClearProjectDamage();
// Judges a drawing read with its damage kept (vd::ReadDamage::Keep) and notes what it
// repaired or dropped: its records (CheckProjectRecords), its objects (vd::repairDamage, held
// to the reach of its judged pages and scale ratio, ProjectReach), its objects' labels
// (CheckProjectObjectLabels; its links against `itemCount` items when given). A drawing about
// to be shown has every object's box measured and kept (vd::ExtentJudge::Measure).
void JudgeProjectFile(vd::Document &doc, std::optional<long> itemCount = std::nullopt,
                      vd::ExtentJudge extents = vd::ExtentJudge::Bound);
// A drawing that comes into the project from a file other than a project (a graphic object,
// a smart block; a snippet through JudgeSnippetFile), read with its damage kept, judged as a
// project is (JudgeProjectFile). Records other than its own never come in: they are taken
// out first (RemoveForeignRecords), unjudged.
void JudgeInsertedDrawing(vd::Document &doc, const QStringList &ownRecords);
void RemoveForeignRecords(vd::Document &doc, const QStringList &ownRecords);
// A snippet file read with its damage kept, judged as Insert A Snippet judges it before
// anything of it comes in: records other than its own ("MAINPROPERTIES" and the items it
// carries) taken out, its scale ratio (one the Scale Ratio window gives; another is repaired,
// or taken as the project's, ProjectInfo), then the rest as a project's (JudgeProjectFile). Its
// objects' links are into the items it carries (LinkedItemsRecordName), whose items are judged
// as the project inventory's; a snippet without them (written before snippets carried their
// items, or elsewhere) links into the inventory of the project it goes into, of
// `projectItems` items (without a count its links are not judged). Last, a sound ratio that
// would rescale its objects beyond the drawing's bounds at the project's ratio is taken as
// the project's.
void JudgeSnippetFile(vd::Document &snippet, std::optional<long> projectItems);
// What came into a drawing by a door other than the open (a paste, a snippet, a smart block,
// a graphic object), judged where it landed by the open's own judge of objects
// (vd::repairObjects): the given objects, and the blocks they brought (by name), at the reach
// of the project they came into (ProjectReach: its pages and its scale ratio), so that nothing
// comes in that its next open would repair. The blocks that came in are those `into` holds
// from `firstNewBlock` on (its block count before the door copied any). What was repaired or
// dropped is noted with the rest of the door's findings; the dropped objects are taken out of
// the drawing and of `objects`. `into` is the project, or a drawing whose blocks go into it
// (the reports' preview).
void JudgeLandedObjects(vd::Document &into, std::vector<vd::EntityPtr> &objects, int firstNewBlock);
// The same at the reach given.
void JudgeLandedObjects(vd::Document &into, std::vector<vd::EntityPtr> &objects, int firstNewBlock,
                        const vd::DrawingReach &reach);
// Where `vdftool validate` lands a file that goes into a project, having none to land it in:
// a project of one Letter page at `site` (OnePageProjectReach). A snippet's objects land as
// they are (judged where they lie in the file), with its blocks but those `into` (a project it
// goes into at its own ratio) already has: those are replaced in `file` by the project's, which
// draw its symbols there. A graphic object's or smart block's land as one
// symbol at scale 1 of a block of them (those on the layers `leftOut` stay behind): they are
// judged where they lie as the objects of a block, then the symbol of them as a whole, told as
// `kind` ("Graphic object") placed.
void JudgeLandingInPlace(vd::Document &file, const vd::DrawingReach &site, const vd::Document *into = nullptr);
void JudgeLandingAsSymbol(vd::Document &file, const QStringList &leftOut, const vd::DrawingReach &site, const QString &kind);
inline QString SnippetRecordName() { return QString::fromLatin1(StoredKey::ObjectFileRecord); }
inline QString SnippetScaleRatioKey() { return QString::fromLatin1(StoredKey::ScaleRatio); }
// The reader's findings, in the user's words; each named with its file when one door reads
// several (a library build).
void NoteDrawingDamage(const std::vector<vd::Damage> &found, const QString &file = QString());
void NoteProjectDamage(const QString &object, const QString &done);
const std::vector<ProjectDamage> &ProjectDamageFound();

// An object in the user's words: its kind, the category (or block, layer, record) it
// belongs to and its handle.
QString DamagedObjectText(const vd::EntityPtr &object, const QString &block = QString());

// The doors a file from elsewhere comes in by. Each is judged by the same checks and tells
// what they found the same way; only its title and what became of the file differ.
enum class FileDoor {
    Project,       // File > Open, a recent project, the start
    Template,      // a new project from a template, the default new project
    Snippet,       // Insert A Snippet
    SmartBlock,    // a smart block from the menu, its panel or a smart block's symbol place
    GraphicObject, // a graphic object from the menu, its panel or a smart block's symbol place
    HeaderBlock,   // the reports' header block
    SymbolLibrary, // a symbol library file, its cache or a symbol drawing built into one
    InventoryFile, // an inventory file listed in the inventory manager
    WallSnapFile,  // "owsi.dat", read at the start
    Paste,         // Paste: the program's own clipboard, told as what was pasted
};

// The message of a door whose file `fileName` was found damaged: at most `shown` objects,
// then how many more the activity log lists, and what became of the file.
QString FileDamageMessage(FileDoor door, const QString &fileName, size_t shown = 8);
// Writes the whole list to the activity log.
void LogFileDamage(FileDoor door, const QString &fileName);
// Tells the list once, when it is not empty: the activity log, then one message with the
// door's title ("Damaged Snippet"). True when something was told.
bool TellFileDamage(FileDoor door, const QString &fileName);
// The same for a file read again and again as it is used (a symbol library's cache at each
// symbol placed, an inventory file at each listing): told once in a run while what is found
// in the file is the same.
bool TellFileDamageOnce(FileDoor door, const QString &path);
// The title of a door's message: "Damaged Project", "Damaged Snippet", ...
QString FileDamageTitle(FileDoor door);

// A project file made by a newer program: the open refuses it with "Newer File Format"
// before it tells any damage, and so does `vdftool`. The version record is read as the open
// reads it.
bool IsNewerFileFormat(const vd::Document &doc);
// The same for any file by the version ("FILEVERSION") its own record keeps, read as a Single
// as the readers read it: a project's ("VERSIONINFOPROPERTIES") above CurrentFileVersion (a
// number beyond any float, 1e300, among them); a snippet's or graphic object's
// ("MAINPROPERTIES") and a smart block's ("BUILDINGBLOCKFILEPROPERTIES") from
// NewerObjectFileVersion. A file without the record or its version, or a version that is no
// number or is infinite, is none: that is the file's damage, told by its door.
constexpr float NewerObjectFileVersion = 2;
bool IsNewerFileFormat(const vd::Document &doc, const QString &recordName);
QString NewerFileFormatTitle();
QString NewerFileFormatText();
// Why the open refuses a project file read whole, in the words it refuses it with, judged
// before anything of it is taken and before the open project is closed: a version record that
// lacks a key its reading needs (MissingVersionKeyText), then a newer file format
// (NewerFileFormatText: `newer` is set, as that message has a title of its own), then no
// project inventory record (MissingProjectInventoryText). Success when none refuses it.
// `vdftool validate` refuses by the same a drawing that holds a project's records.
ErrorInfo ProjectFileRefusal(const vd::Document &doc, bool &newer);
// Whether a drawing holds a record only a project or a template keeps (StoredRecord::projectOnly):
// a project that lost one record is still told from a symbol's drawing, which holds none.
bool HoldsProjectRecords(const vd::Document &doc);

// The open's message and log lines.
QString ProjectDamageMessage(const QString &fileName, size_t shown = 8);
void LogProjectDamage(const QString &fileName);
