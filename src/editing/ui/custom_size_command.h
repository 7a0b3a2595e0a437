#pragma once
#include <QString>

// The properties window's value buttons reach the custom size command here
// (CustomeSizeProcedure, editing/model/custom_size.h).

// A value button: its tag holds the command number, its index is the sub-command (0 the
// first value, 1 the second). The keyboard focus goes back to the drawing afterwards.
void ctcmdPropertiesLabelButton(const QString &tag, int index);
// The preset buttons beside the first and second value: the tag holds "command,value";
// only the wall commands use the value, the others ask.
void ctcmdPropertiesLabelButtonExtra0(const QString &tag);
void ctcmdPropertiesLabelButtonExtra1(const QString &tag);

// Puts the screen's part behind the command: redraw, message box, hourglass. The
// neighbours above the editing windows (selection summary, file browser, PDF pages) come
// from InstallCustomSizeNeighbours() in app/startup/custom_size_install.h.
void InstallCustomSizeCommand();
