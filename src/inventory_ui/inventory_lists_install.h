#pragma once
// Header-only: the project inventory window reaches the project inventory and the
// properties window, which its library does not link. Only start-up, which links every
// window, includes this and calls InstallInventoryLists() once after InstallInventoryEditors().
#include "inventory/project/project_inventory.h"
#include "inventory_ui/frm_project_inventory.h"
#include "properties/ui/properties_window.h"

inline void InstallInventoryLists()
{
    InstallInventoryListCommands();
    ProjectInventoryServices.Items = []() -> ProjectItemArray & { return SymbolDBInfo; };
    ProjectInventoryServices.RefreshPropertiesWindow = [] { RefreshPropertiesWindow(); };
}
