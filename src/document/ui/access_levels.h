#pragma once
#include <QString>

struct VersionInfoRecord;

// The project's access levels and passwords in the main window. The levels decide what
// the window offers for the project (the drawing and the tree, the Edit menu, printing,
// each export format); the passwords decide which owner-information and access-level
// commands can be used. A password entered, set or changed stays unlocked until another
// project is opened (PasswordUnlocked). All of it is advisory: the file is not encrypted.

// Applies the three levels to the main window.
void SetAccessLevelEffectedControls(const VersionInfoRecord &version);
// Enables 180, 184, 185 and 186 for the open password slots 1 to 4.
void SetAccessMenuLevel(const VersionInfoRecord &version);
// The captions of the password commands 187 to 190: "Set", "Change" or "Enter".
void SetPasswordMenu(const VersionInfoRecord &version);

// A slot (1 to 4) is open when it has no password or it was unlocked.
bool IsPasswordSlotOpen(const VersionInfoRecord &version, int slot);
// The caption of a slot's password command: state 0 set, 1 change, 2 enter.
QString PasswordCommandCaption(int slot, int state);

// Commands 184 to 186: the access-level face of frmVersionInfo for the level.
void AccessLevelCommand(long id);
// Commands 187 to 190: by the first word of the item's caption, enter, set or change
// password id - 186.
void PasswordCommand(long id);

// What opening a project applies: old clear passwords hashed (so the next save stores
// hashes), then the password captions, the access commands and the levels.
void ApplyProjectAccessLevels();
