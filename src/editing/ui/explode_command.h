#pragma once

// Command 142 "Explode Graphic Object": the one selected graphic object is taken apart into
// the entities of its block, which become the selection in the category of the project
// tree's selected node; the properties window and the Edit commands follow.
void ExplodeGraphicObjectCommand();

// Puts the command behind CommandServices.ExplodeGraphicObject (the shell's handler of 142).
void InstallExplodeCommand();
