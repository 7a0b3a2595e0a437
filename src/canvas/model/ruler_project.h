#pragma once

// The rulers' part in the life of a project: built when a project opens, their settings
// written back when it is saved, cleared or the program ends, and rebuilt when what they
// are drawn from changes (the category shown, the scale ratio, the measurement system).

// Opening: both rulers from the settings file ([Ruler_n] "URL String"), the one of the
// visible-ruler setting shown, so that the project's first view takes it in.
void BuildRulersForProject();
// After opening: each ruler to the back of the draw order (just before the pages), the
// ruler of the visible-ruler setting shown without a redraw, grid snap off.
void ShowRulersAfterOpen();
// Each ruler's position into its settings string, and the strings into the settings file
// (saving and exit).
void StoreRulerSettings();
// The same, then the rulers are forgotten (the project is cleared).
void StoreAndForgetRulers();
// Another category is shown: the rulers with auto size on take its paper.
void RebuildAutoSizeRulers();
// The scale ratio changed (the floor-plan ruler only) or the measurement system did (both).
void RebuildRulersForScaleChange(bool floorPlanOnly);

// Puts the routines above into the project's hooks: opening (BuildRulers, ShowRulers),
// clearing (StoreRulers) and saving (StoreRulerSettings).
void InstallRulerProjectServices();
