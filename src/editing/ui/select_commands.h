#pragma once

// The "Select All By Object Type" list of the main menu's Edit menu made again for the
// current category; the entry chosen last stays chosen while it is in the list.
void FillSelectByTypeMenuList();

// Puts picking, window selection, clearing, Select All (126, 127, 137), Delete (131, the
// toolbar button and the Delete key) and the Edit commands that follow the selection in
// place of their logging defaults.
void InstallSelectionCommands();
