#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

#include "platform/error_info.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_file.h"

class QIODevice;

// Saving the project (or a new-project template) to a .vdf file.
//
// The file is written from a copy of the main drawing: the project's records are written
// into the drawing, the drawing is copied, and the copy loses the rulers and every text
// style, dimension style, block and picture that nothing uses before it is written to a
// temporary file beside the target, which then replaces the target. The main drawing
// itself keeps its rulers, styles, draw order and selection; a failed save puts its
// records, the project inventory and the modified flag back as they were, so nothing in
// memory changes, and the old file stays whole.

// What saving needs of the window layer and of the neighbouring subsystems. Headless
// defaults: no dialog (a save that needs a name is called off), the rest logs.
struct ProjectSaveServices
{
    // The save dialog ("Save Project" or "Save Project Template"): folder and name in and
    // out; false when cancelled or left empty.
    std::function<bool(bool isTemplate, QString &folder, QString &fileName)> ChooseSaveFile;
    // Each ruler's position into its settings string, and the strings into the settings file.
    std::function<void()> StoreRulerSettings;
    // Writes the bytes to the open temporary file; returns the bytes written (-1 on an
    // error). Tests replace it to make a write fail half-way.
    std::function<qint64(QIODevice &file, const QByteArray &bytes)> WriteBytes;

    ProjectSaveServices();
};
extern ProjectSaveServices SaveServices;
void ResetProjectSaveServices();

// Saves the project (isTemplate false) or a template. The dialog shows when the name is
// blank or forceDialog is set. Number 0 success; -1 with an empty description a save the
// user called off (dialog cancelled, or No to the older-version question); anything else
// a failure, reported as "Error Saving File" when showErrors is set. A project save gives
// back the folder and name saved to, puts the file on top of the recent projects, shows
// its name in the caption and clears the modified flag; a template save leaves folder,
// name and modified flag alone and lists the template (unless it is "Default New
// Project.vdf"). Every successful save ends the undo history.
ErrorInfo SaveFileProcedure(bool isTemplate, QString &folder, QString &fileName, bool showErrors, bool forceDialog);

// Writes the records and the file. Asks first when the project came from a file older
// than version 1.2. The project inventory record "SYMBOLDBINFOPROPERTIES" is created when
// missing. Failures: -1 with the file error's text, or a run-time error's number and text.
ErrorInfo SaveVDFile(const QString &folder, const QString &fileName);

// Removes what nothing uses from "TEXTSTYLES", "DIMSTYLES", "BLOCKS" and "IMAGES", in
// this order. Returns the number removed.
int PurgeDocumentTables(vd::Document &drawing);

// The entity's 0-based place in the main drawing's draw order, -1 when it is not there.
long GetEntityDrawOrderIndex(const vd::EntityPtr &entity);

// Takes the rulers out of a drawing: the inserts of "RULER_0", "RULER_1", "RULERGRID_0"
// and "RULERGRID_1" and those blocks. Returns the number of inserts removed.
int RemoveRulersFromDrawing(vd::Document &drawing);

// The drawing as it is stored: a copy of it without rulers and unused table items.
// Throws vd::DrawError when the copy cannot be made.
QByteArray ProjectFileBytes(const vd::Document &drawing);

// Writes bytes to path through a temporary file beside it that replaces the target only
// when every byte was written.
vd::FileResult WriteProjectFile(const QString &path, const QByteArray &bytes);
