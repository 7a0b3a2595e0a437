#pragma once

// The rulers on the main window: the commands 240 "Show Page Ruler" and 241 "Show Floor
// Plan Ruler" (toolbar buttons 31 and 32 run them), toolbar button 33 (ruler properties),
// their check marks, the snap status box, the grid re-evaluation of the zoom buttons, and
// the rulers' hooks in opening, clearing, saving and exit. Called once at start-up, after
// the main window's menus are built.
void InstallRulerCommands();

// Check marks of buttons 31 and 32 and menu items 240 and 241 from the visible-ruler
// setting; button 33 is enabled while a checked ruler button is enabled.
void UpdateRulerMenuChecks();

// 240 (r = 0) and 241 (r = 1): hides the other ruler when it is shown, then hides ruler r
// when it is shown (grid snap off) or shows it.
void ShowRulerCommand(long id);
// Toolbar button 33: selects the shown ruler (the floor-plan ruler first) so that the
// properties window shows it.
void RulerPropertiesCommand();
