#pragma once
#include "document/model/stored_fields.h"
#include <QString>

#include <functional>

#include "platform/error_info.h"
#include "platform/vd/vd_document.h"

// Graphic object files: plain drawing objects (lines, shapes, texts and text boxes,
// dimensions, images) kept on disk as a drawing file (.vdf) with the record
// "MAINPROPERTIES". Inserting one places all its objects into the project as one block
// insert (item type 10201) in the category of the project tree's selected node, scaled by
// the project's scale ratio against the one the file was drawn at.

constexpr long GraphicObjectInsertItemType = GraphicObjectItemType;

inline QString GraphicObjectRecordName() { return QStringLiteral("MAINPROPERTIES"); }
inline QString GraphicObjectVersionKey() { return QStringLiteral("FILEVERSION"); }
inline QString GraphicObjectTypeKey() { return QStringLiteral("GRAPHICOBJECTTYPE"); }
inline QString GraphicObjectRatioKey() { return QStringLiteral("SCALERATIODECIMAL"); }
// The version this program writes; files of version 2 or more are not read.
constexpr double GraphicObjectFileVersion = 1;
// The ratio a file counts as drawn at when its own is missing or out of (0, 1].
constexpr double DefaultGraphicObjectRatio = 1.0 / 96.0;
// The x that asks for the centre of the category's paper.
constexpr double GraphicObjectCentreOfPaper = -9999;

// Result codes of InsertGraphicObjectFile.
constexpr long GraphicObjectCannotOpen = -2;
constexpr long GraphicObjectNoMainProperties = -4;
constexpr long GraphicObjectNoVersion = -5;
constexpr long GraphicObjectNoType = -6;
constexpr long GraphicObjectNewer = -7; // refused with the door's message, not as an error

// A graphic object file read with its damage kept, judged as every door that takes one judges
// it (the menu, the panel, a smart block's symbol place, `vdftool validate`) before anything of
// it is read: GraphicObjectNoMainProperties, GraphicObjectNoType or GraphicObjectNoVersion when
// it is no graphic object file, GraphicObjectNewer when it is of a newer version (nothing
// judged; the description is the door's message, titled NewerGraphicObjectTitle()); else its
// scale ratio, its record and its drawing are judged (what was repaired or dropped is noted,
// project_damage.h).
ErrorInfo JudgeGraphicObjectFile(vd::Document &file);
QString NewerGraphicObjectTitle();

// The record's properties, or nullptr when the drawing has no record.
vd::EntityPtr GraphicObjectRecord(const vd::Document &file);
// A drawing with the record and its "GRAPHICOBJECTTYPE" (what the panel lists).
bool IsGraphicObjectDrawing(const vd::Document &file);
// The decimal scale ratio the file was drawn at: "SCALERATIODECIMAL" when in (0, 1], else 1/96.
double EffectiveGraphicObjectRatio(const vd::Document &file);
// Adds the frozen layer "PROPERTIES" and the record rectangle with the project's ratio.
void AddGraphicObjectRecord(vd::Document &file, double projectRatio);

// Writes the named set of the main drawing as a graphic object file (folder and name
// joined, ".vdf" appended unless the name has it): each object copied in selection order
// onto layer "0", with the styles and pictures it uses. Success, and no file written, for a
// missing or empty set; {-1, the file error's text} when the file cannot be written.
ErrorInfo WriteGraphicObjectFile(const QString &folder, const QString &fileName, const QString &setName);

// Where an insertion goes: the project tree's selected node.
struct GraphicObjectTarget
{
    long MainCategory = 0;
    long SubCategory = 0;
    QString NodeText;
};

// What InsertGraphicObjectFile did.
struct GraphicObjectInsertResult
{
    ErrorInfo Error;
    // The new insert (the main drawing's last entity); none when nothing was inserted (a
    // failure, or a file of a newer version, which is refused with a message and no error).
    vd::EntityPtr Insert;
};

// Reads a graphic object file and places it in the main drawing at (x, y), or at the
// centre of the target category's paper when x is GraphicObjectCentreOfPaper. Missing
// blocks and text styles are merged first; the new insert is recorded as a creation for
// undo. Any failure leaves the project as it was.
GraphicObjectInsertResult InsertGraphicObjectFile(const QString &fullPath, const GraphicObjectTarget &target, double x,
                                                  double y);

// The 19 label fields of a new graphic object insert.
QString GraphicObjectInsertLabel(const GraphicObjectTarget &target, double width, double height, double scaleReference,
                                 double fileRatio);

// What insertion needs of the layers above. Each default suits a program without that part.
struct GraphicObjectModelServices
{
    // Gives an image just copied into the main drawing its picture from the file; the
    // default copies the picture when the main drawing lacks one of that name. The editing
    // operations put their rule in place (a name taken by another picture gets a new one).
    std::function<void(vd::Document &target, vd::ImageEnt &image, const vd::Document &source)> EmbedImagePicture;

    GraphicObjectModelServices();
};
extern GraphicObjectModelServices GraphicObjectServices;
// Back to the defaults (tests).
void ResetGraphicObjectServices();
