#pragma once
#include "libraries/model/symbol_records.h"
#include "platform/error_info.h"
#include "platform/vd/vd_geom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vd {
class Block;
class Document;
class InsertEnt;
} // namespace vd

// The library build: turns the installed symbol source drawings (the "Symbols" folder, one
// sub-folder per category) into the library files of the "Libraries" folder: per sub-library
// an icon file, a cache file and a data file, and, when the strip first needs it, a
// category's main library. Everything is done on drawing documents of its own; the main
// library is built into the strip's document the caller passes.

// What the build needs of the window system. Every entry has a default that is right for a
// program without windows (tests): nothing is shown, messages answer OK.
struct LibraryBuildServicesT
{
    std::function<void(const QString &caption, double step)> ShowProgressBar;
    std::function<void()> AdvanceProgressBar; // one step further
    std::function<void()> HideProgressBar;
    std::function<void()> LetMessagesRun;
    std::function<bool()> IsMainWindowEnabled;
    std::function<void(bool enabled)> SetMainWindowEnabled;
    std::function<void(bool busy)> SetBusyPointer; // hourglass on or off
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The measurement system of the size lists (0 US standard, other metric).
    std::function<long()> MeasurementSystem;

    LibraryBuildServicesT();
};
extern LibraryBuildServicesT LibraryBuildServices;
void ResetLibraryBuildServices();

// The file every build writes its lines to, in the "Program Files" data folder. The rebuild
// starts it afresh; main library builds append to it. The activity log only gets headlines.
QString LibraryBuildLogPath();

// The whole rebuild: builds every sub-library of every category beside the libraries folder
// and, when every category was written, puts the set in its place in one step with the stamp
// of the drawings it comes from (InstalledLibrariesStampName), which marks a whole set.
// 0 on success; -1 "No symbols were found."; -2 (no description) when a symbol was rejected
// and the set went into place; otherwise the error of the last category that failed (the
// folder stays as it was).
ErrorInfo BuildSymbolLibraries();
// What a rebuild keeps of the old libraries folder (a name relative to it): everything but
// its own library files ("*.dat", "*.vdf").
bool KeptOverLibraryRebuild(const QString &name);

// Builds the sub-libraries of (main, sub) from the "*.vdf" drawings of folder into the
// libraries folder. The document is the build's work drawing (left empty); progressValue
// goes up by progressStep per symbol and pass; rejected symbols are appended to errorList.
// 0 when everything was written or the folder does not exist. extension is not used: the
// pattern is always "*.vdf".
// Tells what reading a library file (a library, its cache) repaired, once in a run: the same
// file read again unchanged, at each symbol placed from it, is not told again.
void TellLibraryFileDamage(const QString &path, const vd::Document &read);

ErrorInfo BuildCategoryLibraries(vd::Document &control, const QString &folder, long mainCategory, long subCategory,
                                 double iconFactor, double cellSize, const QString &extension,
                                 const QString &librariesFolder, double progressStep, double &progressValue,
                                 QStringList &errorList);

// Builds "<main library>_lib.vdf" into the main strip's document from the icon files
// ("*" & suffix) of the sub-libraries of a comma list of one or two pairs of main and
// sub-category ("1,4,1,0"); the name comes from the first pair. Shows its own messages.
ErrorInfo BuildMainLibrary(vd::Document &mainStrip, const QString &librariesFolder, const QString &categoryPairs,
                           const QString &suffix, long iconColor);

// [Settings] "Rebuild Libraries Flag" of the settings file.
void SetRebuildLibrariesFlag(long n);

// ---- block operations the build shares with placement, smart blocks and graphic objects

// A free copy of the block (same name, base point and entities), for adding it to another
// document. Inserts inside it keep referring to their blocks by name.
std::unique_ptr<vd::Block> GetInsertBlock(const vd::Block &block);
// The decimal text of the tick count, taken again until no block of the document has it.
QString GetUniqueBlockName(const vd::Document &control);
// Deletes, last to first, every entity whose layer is none of the comma list (any case,
// trimmed); an empty list deletes nothing.
void RemoveBlockItemsNotOnLayers(vd::Block &block, const QString &layerList);
// Freezes every layer whose name is none of the comma list; returns how many it froze.
long FreezeLayersNotInList(vd::Document &control, const QString &layerList);
// Adds the layers the block's entities name and the document lacks.
void AddMissingBlockLayers(vd::Document &control, const vd::Block &block);
// Box of the block's entities on the layer (any case): in block coordinates without an
// insert, else as placed by the insert (its point, scales and rotation).
vd::Box GetBlockLayerExtents(const vd::Block &block, const vd::InsertEnt *insert, const QString &layer);
// Moves the rectangles, polylines, lines, circles, ellipses, arcs and texts of the block by
// (half width - centre x of the extents, half height - centre y); other kinds stay.
void MoveBlockEntitiesToOrigin(vd::Block &block, const vd::Box &extents, double halfWidth, double halfHeight);
// n above 0: the entities on layer "0" are replaced by copies of those on layer n & "VIEW",
// each with pen colour 256 (by layer) on layer "0".
void ApplySymbolView(vd::Block &block, long n);
