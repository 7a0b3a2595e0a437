#pragma once
#include "document/model/project_inventory.h"
#include "inventory/item_records.h"
#include "inventory/project_item_array.h"
#include "inventory/stored_item_form.h"
#include "platform/error_info.h"

#include <QString>
#include <QStringList>

// The project inventory, SymbolDBInfo: the project's own list of inventory items. Position 0
// is a blank item meaning "no item", the items stand at 1 to the count, and drawing objects
// (label fields 15 and 19) and the project (VersionInfo.InventoryIndexString) refer to them by
// that index. It lives in memory while a project is open; the record
// "SYMBOLDBINFOPROPERTIES" holds it only while the document is written.
//
// Stored form: entry n in six text properties "<n>_1" .. "<n>_6", values joined by Chr(1)
// (by "," up to file version 1.0; only "<n>_1" .. "<n>_3" below 1.1).
//
// The project document calls the list through its own entry points (LoadSymbolDBInfoArray,
// RemoveInvalidSymboldbInfoArrayIndexs, PurgeUnusedProjectInventory, SaveSymbolDBInfoArray,
// ClearSymbolDBInfo, SymbolDBInfoCount in document/model/project_inventory.h), which reach the
// list below once InstallProjectInventory has run.

extern ProjectItemArray SymbolDBInfo;

// Hands the document's project inventory entry points over to this list.
void InstallProjectInventory();

// Entries held by the record (0 without it).
long GetSymbolDBInfoCount();
// Entry n read from the record; a cleared item when it is missing or damaged.
ProjectInventoryItem LoadSymbolDBInfoRecord(long n);
// Adds the six properties of entry n to the record (nothing without the record); an item
// that is not valid is cleared in place first.
void SaveSymbolDBInfoRecord(long n, ProjectInventoryItem &item);

// Appends a copy and returns its index.
long AddProjectInventoryItem(const ProjectInventoryItem &item);
// Removes item n (links untouched); the new count, or -1 when n is outside 1 .. count.
long DeleteProjectInventoryItem(long n);
bool IsProjectInventoryItemUsed(long n);
// Every link (objects' fields 15 and 19, the project list) of start or more moves by delta.
void ShiftProjectInventoryIndexes(long start, long delta);

// A database record as a project item: record n of the item file in DatabasePath (nothing is
// read for n of 0 or less). Open and read failures come back worded for the caller.
ErrorInfo LoadDbItemAsProjectItem(const QString &fileName, long recordNumber, ProjectInventoryItem &item,
                                  DbItemRecord &record);

// The six stored values of an item, "<n>_1" to "<n>_6" (tests, the record editor).
QStringList SymbolDBInfoPropertyValues(const ProjectInventoryItem &item);
