#pragma once
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "platform/error_info.h"
#include "platform/vd/vd_document.h"

// Snippet files: a selection of drawing objects kept on disk as a drawing file (.vdf) that
// holds copies of the objects, what they need (blocks, styles, pictures) and the record
// "MAINPROPERTIES" with the file's version, its type and the project's scale ratio at the
// time it was saved. Inserting one merges its objects into the project like a paste, except
// that floor-plan symbols, wires and walls keep their own categories and circuits (missing
// circuits are created), hidden destinations are turned back on without a question, and
// the group is centred in the view instead of being put at the cursor.

// The record's properties.
inline QString SnippetFileVersionKey() { return QStringLiteral("FILEVERSION"); }
inline QString SnippetFileTypeKey() { return QStringLiteral("SNIPPETFILETYPE"); }
// The version this program writes; files of a higher one are not read.
constexpr double SnippetFileVersion = 1;

// Result codes of InsertSnippetFile.
constexpr long SnippetNoFile = -1;
constexpr long SnippetFileNotFound = -2;
constexpr long SnippetCannotOpen = -3;
constexpr long SnippetNoMainProperties = -4;
constexpr long SnippetNoVersion = -5;
constexpr long SnippetNoTypeOrScale = -6;
constexpr long SnippetNewer = -7; // refused with the door's message, not as an error

// A snippet file read with its damage kept, checked as every door that takes one checks it
// (Insert A Snippet, `vdftool validate`) before anything of it is read: SnippetNoMainProperties,
// SnippetNoTypeOrScale or SnippetNoVersion when it is no snippet, SnippetNewer when it is of a
// newer version (nothing judged; the description is the door's message, titled
// NewerSnippetTitle()); else it is judged (JudgeSnippetFile, project_damage.h: its links
// against the `projectItems` items of the project it goes into when it carries none of its
// own) and what was repaired or dropped is noted.
ErrorInfo CheckSnippetFile(vd::Document &snippet, std::optional<long> projectItems);
QString NewerSnippetTitle();

// Writes the named set of the main drawing as a snippet file: folder and name joined, ".vdf"
// appended unless the name has it. Success, and no file written, for a missing or empty
// set; {-1, the file error's text} when the file cannot be written.
ErrorInfo WriteSnippetFile(const QString &folder, const QString &fileName, const QString &setName);

// Reads a snippet file and merges it into the main drawing, into the category shown
// (CurrentCategory). A file of a newer version is refused with a message and counts as no
// error. Codes above for a missing file, one that cannot be opened or that is no snippet; a
// merge that failed part way (nothing merged) gives what failed.
ErrorInfo InsertSnippetFile(const QString &fullPath);

// The merge of a snippet drawing into the main drawing for the category (main category,
// sub-category) shown; the node selected in the project tree gives the circuit. False when
// nothing was merged (refused, or nothing to insert). A merge that fails part way leaves
// everything as it was and throws what failed (MoveObjectsIn, move_in.h).
bool InsertSnippetObjects(vd::Document &snippet, vd::Document &mainDrawing, long mainCategory, long subCategory);

// The distinct (sub-category, circuit) pairs a snippet brings.
struct SnippetCircuitKey
{
    long SubCategory = 0;
    QString Name;
};
// Index of the pair with the sub-category and the name (any case); -1 when none.
long FindCircuitKey(const std::vector<SnippetCircuitKey> &keys, long subCategory, const QString &name);
// Appends the pair; its index.
long AppendCircuitKey(std::vector<SnippetCircuitKey> &keys, long subCategory, const QString &name);

// Gives an image entity of the target (just copied from the source) the source's picture.
// The picture keeps its name unless the target holds another picture under that name; the
// entity is then pointed at a copy under a free name. False when the source has no picture
// of that name.
bool EmbedImagePicture(vd::Document &target, vd::ImageEnt &image, const vd::Document &source);

// What insertion needs of the windows above it. Each default suits a program without that
// part; the owners replace them (`SnippetServices.ViewCenter = ...`).
struct SnippetNeighbourServices
{
    // The trimmed text of the project tree's selected node (the default asks the paste's hook).
    std::function<QString()> SelectedNodeText;
    // The centre of the main drawing's view in drawing units.
    std::function<vd::Pt()> ViewCenter;
    // The most circuits a sub-category may hold (Power 4, Structured 5).
    std::function<long(long subCategory)> CircuitLimit;

    SnippetNeighbourServices();
};
extern SnippetNeighbourServices SnippetServices;
// Back to the defaults (tests).
void ResetSnippetServices();
