#pragma once
#include "document/model/stored_fields.h"
#include <QString>

#include <functional>

#include "document/model/project_damage.h"
#include "platform/error_info.h"

namespace vd {
class Document;
}

// Smart block files: a drawing saved as ".vdf" that holds the block's content, a hidden
// "BUILDINGBLOCKFILEPROPERTIES" record, a "PAGEINFOPROPERTIES" record and a letter-size
// paper frame. Loading one puts its content into another drawing as a new block with one
// insert of it (item type SmartBlockItemType, 10101, stored_fields.h).

inline QString SmartBlockPropertiesName() { return QStringLiteral("BUILDINGBLOCKFILEPROPERTIES"); }
inline QString PaperLayerName() { return QStringLiteral("PAPER"); }

// What the loader needs of the window system. Every entry has a default that is right for
// a program without windows (tests): no file is chosen, messages are logged and answer OK.
struct SmartBlockFileServicesT
{
    // The program's file browser for a smart block file: folder and name in and out; false
    // when cancelled.
    std::function<bool(const QString &caption, QString &folder, QString &fileName)> ChooseFile;
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    std::function<void(bool busy)> SetBusyPointer; // hourglass on or off

    SmartBlockFileServicesT();
};
extern SmartBlockFileServicesT SmartBlockFileServices;
void ResetSmartBlockFileServices();

// Adds the hidden "BUILDINGBLOCKFILEPROPERTIES" record (version 1.0, type 10101, style 1,
// the description, a single blank for a blank one) after the drawing's entities. A hint for
// the user (how to fill the block in) goes in a "HINT" property of its own, only when there
// is one: readers look the properties up by name, so files with and without it read alike.
void AddSmartBlockFileProperties(vd::Document &drawing, const QString &description, const QString &hint = QString());
// The file's hint for the user; "" when it has none (every file written before hints).
QString ReadSmartBlockHint(const vd::Document &drawing);
// Adds the paper frame on layer "PAPER": "PAPER" (8.5 x 11 at the origin, filled) first in
// the drawing order, "PAPERWORKRECT" (7.5 x 10 at (0.5, 0.5)) second.
void AddLetterPaperFrame(vd::Document &drawing);
// 0 read; -1 the drawing has no record; -2 the record cannot be read. Type, style,
// description and text are read only when the version is above 0.
long ReadBuildingBlockFileProperties(const vd::Document &drawing, float &version, long &type, long &style,
                                     QString &description, QString &text);

// The longest description a smart block file keeps: its record's row (stored_fields.h), which
// every writer holds to.
qsizetype SmartBlockDescriptionLength();
// The description the smart block editor saves an edited block under: " (Edited)" added once,
// the description before it cut so that the whole fits its row.
QString EditedSmartBlockDescription(const QString &description);

// A smart block file's record as its door takes it: judged first.
struct SmartBlockRecord
{
    float Version = 0;
    long Type = 0;
    long Style = 0;
    QString Description;
    QString Text;
};
// A smart block file read with its damage kept, judged as every door that takes one judges
// it (the menu, the panel, the reports' header block, `vdftool validate`) before anything of
// it is read: -3 it is no smart block file, -4 it is of a newer version (nothing judged);
// else its record and drawing are judged as a project's (JudgeInsertedDrawing: what was
// repaired or dropped is noted, project_damage.h) and `record` holds the values as judged.
ErrorInfo JudgeSmartBlockFile(vd::Document &drawing, SmartBlockRecord &record);

// Gives the target every text style of the source it lacks: a source style equal to a
// target style under another name is renamed to it in the source's texts; a source style
// whose name the target uses for a different style comes in under a new name.
void MergeSmartBlockTextStyles(vd::Document &source, vd::Document &target);

// Writes the drawing as a smart block file: the layers "PROPERTIES" and "PAPER", the two
// records and the paper frame are added, the drawing is saved, and the additions are taken
// out again (the layers only when they were not there before).
ErrorInfo SaveSmartBlockFile(vd::Document &drawing, const QString &path, const QString &description,
                             const QString &hint = QString());

// Loads a smart block file into the target as a new block and one insert of it at (0, 0)
// on the layer, the target's last entity. The scratch drawing is the work drawing (left
// empty). With ask the file browser chooses the file, else folder and name are used. On
// success folder and name hold the file read and fullPath its full name; after a failure
// with a description the name is emptied and, with showMessages, the error is shown.
// -1 cancelled (no description) or not readable, -3 not a smart block file, -4 a newer
// version. A failure leaves the target as it was. The file is judged before anything of it
// comes in (JudgeSmartBlockFile), and what was repaired or dropped is told as the door's, also
// without showMessages: at each insert of a smart block; once in a run for the reports'
// header block while its file is unchanged, under the name of `toldAs` when the file read is
// the program's own copy of it (the header sent with a report).
ErrorInfo LoadSmartBlockFile(vd::Document &target, vd::Document &scratch, const QString &caption, QString &folder,
                             QString &fileName, const QString &layer, long mainCategory, long subCategory,
                             const QString &labelText, bool basePointFlag, bool ask, QString &fullPath,
                             bool showMessages, FileDoor door = FileDoor::SmartBlock, const QString &toldAs = QString());
