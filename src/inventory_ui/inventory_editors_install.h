#pragma once
// Header-only: the record editor reaches the project inventory and the properties window,
// which its library does not link. Only start-up, which links every window, includes this
// and calls InstallInventoryEditors() once after InstallInventoryManager().
#include "inventory/project/project_inventory.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/inventory_editors.h"
#include "properties/ui/properties_window.h"

inline void InstallInventoryEditors()
{
    InstallInventoryEditorCommands();
    RecordEditorServices.GetProjectItem = [](long index, ProjectInventoryItem &item) {
        if (index < 1 || index > ItemArrayUpperBound(SymbolDBInfo))
            return false;
        item = SymbolDBInfo[index];
        return true;
    };
    RecordEditorServices.RefreshPropertiesWindow = [] { RefreshPropertiesWindow(); };
}
