#pragma once

// Puts the library build into the main window: the progress bar, the window's enabled
// state, the message box and the rebuild command's hook. Called once at start-up.
void InstallLibraryBuild();

// The start-up rebuild when the settings ask for it: tells the user, then runs the rebuild
// command.
void RebuildLibrariesAtStartup();
