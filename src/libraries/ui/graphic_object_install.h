#pragma once
// The graphic object commands, the two library panels and the file browser they share with
// the snippet commands. Kept in the header: the file browser's library stands beside this
// one, and only the program's start-up links both.
#include "editing/ui/snippet_browser.h"
#include "libraries/ui/graphic_object_commands.h"
#include "libraries/ui/graphic_object_panels.h"

inline void InstallGraphicObjects()
{
    InstallGraphicObjectCommands();
    InstallGraphicObjectPanels();
    GraphicObjectWindows.BrowseForFile = BrowseSnippetFile;
}
