#pragma once
#include <QString>

#include <array>

#include "platform/error_info.h"

namespace vd {
class Document;
}

// Opening, creating and clearing projects. A project is the main drawing with the global
// records read from it; a template opens as a new, unnamed project.

constexpr const char *DefaultNewProjectFileName = "Default New Project.vdf";
constexpr const char *BlankProjectFileName = "_Blank_Project.vdf";

// Per project password slot 1 to 4: entered, set or changed since the project opened.
extern std::array<bool, 5> PasswordUnlocked;

// Opens a .vdf file as the project (isTemplate false) or as a template. The open dialog is
// shown when the name is blank or forceDialog is set; cancelling it leaves the open
// project as it was and returns Number 0. On success a template gives back an empty name
// and the folder unchanged, a project its folder and name. The file is read and judged
// whole before the open project is closed: one it refuses (unreadable, a version record
// lacking a key, a newer format, no project inventory) leaves that project as it was, with
// its undo history, mark, caption and tree. A failure after the close leaves no project (every
// record erased). With showErrors the "Error Loading File" message says why; a file of a newer
// format shows "Newer File Format" whatever showErrors says.
ErrorInfo LoadFileProcedure(bool isTemplate, QString &folder, QString &fileName, bool showErrors, bool forceDialog);
// Whether the last LoadFileProcedure ended at a cancelled dialog (nothing was opened).
bool LoadFileWasCancelled();
// Whether the last load left the open project as it was: cancelled, or the file was refused
// before the open project was closed.
bool LoadFileKeptProject();
// Whether the last load that failed showed its own message (its cause, or "Newer File Format").
bool LoadFileToldUser();
// Reads a file into the main drawing: -1 no path, -2 no file, -3 unreadable.
ErrorInfo LoadVDFileProcedure(const QString &fullPath, long logNumber);
// The same for a file already read whole into `read`: the main drawing takes its contents
// (a swap; `read` is left with the main drawing's emptied ones).
ErrorInfo LoadVDFileProcedure(vd::Document &read, const QString &fullPath, long logNumber);
// Opens "Default New Project.vdf" of the templates folder as a template; a failure shows
// its report and clears the project.
ErrorInfo LoadDefaultNewProject();
// Leaves no project open.
void ClearProject();
// Resets all project state to an empty, hidden document.
void EraseProjectInfo();
