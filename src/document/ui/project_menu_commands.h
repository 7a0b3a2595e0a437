#pragma once

// The commands of the main window that work on the project's own records: 180 Owner
// Information, 184 to 186 the access levels, 187 to 190 the passwords, 192 to 216 the
// measurement scale and display formats, and 144 Insert A Smart Block. Also fills what
// the shell's commands, the context menu and project opening need of the project
// (exporting bits, editing level, pages of the category, selection counts, the access
// levels and the splash). Called once at start-up, after InstallProjectDocumentUi.
void InstallProjectMenuCommands();

// Commands 192 to 216: the scale or display format of the project, then the measurement
// refresh (options menu, properties window, dimension texts, rulers for the scale).
void MeasurementCommand(long id);
// Command 144.
void InsertSmartBlockCommand();
