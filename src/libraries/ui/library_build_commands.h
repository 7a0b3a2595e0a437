#pragma once
#include <QString>

// Puts the library build into the main window: the progress bar, the window's enabled
// state, the message box and the rebuild command's hook. Called once at start-up.
void InstallLibraryBuild();

// The start-up rebuild when the settings ask for it: tells the user, then runs the rebuild
// command.
void RebuildLibrariesAtStartup();
// The first start: puts the libraries in place when the libraries folder holds no whole set,
// and writes the default organizers when there are none. The cause, for the user, when the
// libraries could not be put in place ("" otherwise).
QString PrepareLibrariesOnFirstStart();
