#pragma once

// Commands 133 to 136 (Align Left, Right, Top, Bottom) on the working selection.
void InstallAlignCommands();
