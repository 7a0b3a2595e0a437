#pragma once
#include <functional>

// The project document's part of the main window: the desktop services the project model
// uses (message box, open dialog, pointer, caption, the view of the main drawing), the
// MainServices entries it owns, and the File commands that open projects: 101 Default New
// Project, 102 Blank Project, 103 to 107 recent templates, 108 Browse For New Project
// Template, 109 Open Project and 119 to 122 recent projects. Called once at start-up,
// after the main window's menus are built.
void InstallProjectDocumentUi();

// The save-changes question before a project is loaded: true to go on. The recent-file
// commands ask the variant whose failed save shows no message. Replaceable (the save
// subsystem brings its own).
extern std::function<bool(bool recentFileVariant)> SaveChangesBeforeLoading;

// The commands (also used by tests through MainMenuExecute).
void DefaultNewProjectCommand();
void BlankProjectCommand();
void RecentTemplateCommand(long entry);   // 1 to 5
void BrowseForTemplateCommand();
void OpenProjectCommand();
void RecentProjectCommand(long entry);    // 1 to 4
