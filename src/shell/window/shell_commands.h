#pragma once
#include <QString>

// The commands of the main window that the shell carries out itself or hands to the
// subsystem that owns the work (through CommandServices): print and export, the Edit
// commands, reports, library organizers and rebuild, background images, the option
// toggles, the inventory manager, the retail cost percentage and the Help menu. Called
// once at start-up, after the main window's menus are built. The commands that work on
// the project's own records (owner information, access levels, passwords, measurement
// settings, smart blocks) are installed by the project document's window layer.
void InstallShellCommands();

// The snippet file chosen last (Insert A Snippet...); empty at start.
extern QString LastSnippetFileName;

// The commands with steps of their own (also used by tests through MainMenuExecute).
void RebuildSymbolLibrariesCommand();
void RetailCostPercentageCommand();
// 260 Contents and 279 Display Shortcut Key Reference: opens the help file, or says it
// cannot be found.
void OpenHelpFile(const QString &baseName);
