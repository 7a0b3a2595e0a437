#pragma once
#include <QString>

// The window side of saving and choosing project files: the program's file browser for
// opening and saving projects and templates, the File commands 110 Save Project, 111 Save
// Project As and 112 Save As New Project Template, the save question asked before another
// project is loaded and at exit, and the recent-file lists fed by opening and saving.

// The browser set up to open ("Open Project", "Open Project Template") or to save ("Save
// Project", "Save Project Template") a .vdf file: folder and name in and out; false when
// nothing was chosen.
bool ChooseOpenProjectFile(bool isTemplate, QString &folder, QString &fileName);
bool ChooseSaveProjectFile(bool isTemplate, QString &folder, QString &fileName);

// "Save Changes" before another project is loaded: true to go on. Yes saves the project
// under its folder and name (asking for a name when it has none); a failed or called-off
// save stops the load. The recent-file commands ask the variant whose failed save shows
// no message of its own.
bool SaveChangesBeforeLoadingProject(bool recentFileVariant);

// The commands.
void SaveProjectCommand();
void SaveProjectAsCommand();
void SaveAsTemplateCommand();

// Puts the above in place of the logging defaults and plain dialogs: call once at start-up,
// after the project document's own window services are installed.
void InstallProjectSaving();
