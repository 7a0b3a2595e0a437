#include "app/startup/subsystem_installs.h"

#include "libraries/model/text_boxes.h"

// Each subsystem puts its hooks and command handlers in place here (one include and one
// call each), after the main window, the canvas and the project services stand.

void InstallSubsystems()
{
    InstallTextBoxServices();
}
