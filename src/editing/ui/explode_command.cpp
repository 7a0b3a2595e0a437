/*
 * Runs the explode, and only when it reports pieces refreshes the properties window for the tree's
 * selected node, the toolbar and the drawing.
 */
#include "editing/ui/explode_command.h"

#include "canvas/model/tool_services.h"
#include "editing/model/explode.h"
#include "shell/window/command_services.h"
#include "shell/window/main_setup.h"

void ExplodeGraphicObjectCommand()
{
    // Zero or less means nothing was exploded.
    if (ExplodeGraphicObject() <= 0)
        return;
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    // The pieces are plain drawn objects now: no item type to announce.
    CommandServices.ShowSelectionProperties(node.MainCategory, node.SubCategory, 0);
    CommandServices.UpdateToolbarButtonsForSelectionSet();
    RedrawMainDrawing();
}

void InstallExplodeCommand() { CommandServices.ExplodeGraphicObject = ExplodeGraphicObjectCommand; }
