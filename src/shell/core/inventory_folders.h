#pragma once
#include <QString>

// InventoryPath, and the folders the inventory keeps in it (DatabasePath, InventoryGroupsPath,
// DatabaseTempPath) as they are spelled there, whatever the case of their letters.
void SetInventoryPath(const QString &folder);
