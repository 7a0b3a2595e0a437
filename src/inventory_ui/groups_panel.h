#pragma once
#include "inventory/project_item_array.h"

#include <QString>

class frmDatabaseManager;

// The inventory manager's groups panel: the group list, the chosen group's main item and
// additional items, the three group toolbars and the two drop operations. The panel keeps no
// group in memory: every operation reads the chosen group's file, changes it and writes it
// back whole.

// Fills the hooks of InventoryManagerServices that belong to the panel.
void InstallGroupsPanel();

// Shows a group (element 1 the main item, 2.. the additional items).
void ShowInventoryGroup(frmDatabaseManager &window, const ProjectItemArray &items);
// Reads the chosen group; false (items emptied) when none is chosen or the file cannot be read.
bool ReadChosenGroup(const frmDatabaseManager &window, ProjectItemArray &items);

void SetMainItemToolbarState(frmDatabaseManager &window);
void SetAdditionalItemsToolbarState(frmDatabaseManager &window);

// Toolbar 0 (1 new, 2 rename, 3 duplicate, 4 delete), 1 (1 go to, 2 delete the main item),
// 2 (1 go to, 2 change the quantity, 3 delete, -2 delete after a quantity of zero).
void RunGroupCommand(frmDatabaseManager &window, int toolbar, int button);

// The selected item-list row becomes the chosen group's main item, or is added to its
// additional items (an equal item's quantity goes up by one).
void SetGroupMainItem(frmDatabaseManager &window);
void AddGroupAdditionalItem(frmDatabaseManager &window);

// The drag format of an item-list row dropped on the panel (the main item box sets the main
// item, the additional items list adds one).
QString InventoryItemDragFormat();
