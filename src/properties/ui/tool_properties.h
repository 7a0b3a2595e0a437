#pragma once
#include <QString>

struct DrawingToolInfo;

// The properties pane for the active drawing tool: the pen, fill, text, size and wall
// settings the next object is drawn with. The pane tag becomes "<tool type>,<tool mode>"; a
// second call for the same tool and mode changes nothing.
void SetupDrawingToolProperties(long toolType, const DrawingToolInfo &tool);

// The title's tool name ("New Line", ...); empty for a type outside 1 to 15.
QString DrawingToolTitleName(long toolType, long toolMode);

// Registers the pen, fill and font sections for the hide-all list and puts the tool
// properties behind the canvas's and the commands' hooks (the tools' text input included).
void InstallToolProperties();
