#pragma once
#include "inventory/file_access.h"
#include "inventory/project_item_array.h"
#include "platform/error_info.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Inventory groups: named, reusable sets of one main item and additional items with
// quantities, one file "<group name>.dbg" in InventoryGroupsPath each.
//
// File: the signature "QVL Inventory Group " (20 bytes), the format version (Single, 1.0),
// N the number of additional items (Long), then N + 1 ProjectInventoryItem records of 920
// bytes: item 1 the main item (blank when the group has none), items 2 to N + 1 the
// additional items, whose Long9 is the quantity in the group. A rewrite keeps any bytes past
// the new end, so readers take the number of items from N, never from the file size.
// In memory a group is a ProjectItemArray (items at 1 to N + 1).

constexpr int GroupFileHeaderSize = 28;
constexpr int MinGroupFileSize = GroupFileHeaderSize + ProjectInventoryItemSize; // 948
constexpr int MaxGroupAdditionalItems = 999;
QByteArray InventoryGroupSignature(); // "QVL Inventory Group "

// Opens "<name>" in InventoryGroupsPath (made when missing: -1 "Unable to create the
// inventory groups folder." when that fails). The name is trimmed and must be a plain
// "*.dbg" file name: anything naming another folder gives 53, file not found.
DatabaseFile OpenInventoryGroupFile(const QString &name, FileAccess access, FileShare share, FileCreation creation,
                                    ErrorInfo &error);

// Reads a group; wanted 0 reads all N + 1 items, else the first `wanted`. 0 on success;
// -1 for a wrong signature, a short header or fewer items than wanted (the items read so
// far stay in the array).
long ReadInventoryGroupFile(const QString &path, ProjectItemArray &items, long wanted = 0);

// Writes items 1 to the upper bound as a group (an array without item 1 gets a blank main
// item). 0 on success, -1 when the file could not be written, -2 when the groups folder
// could not be made.
long WriteInventoryGroupFile(const QString &path, const ProjectItemArray &items);

// Whether a file of this length can be a group: at least 948 bytes, whole items after the
// header.
bool IsValidGroupFileLength(qint64 length);

// The group names (base names) that pass the filters, in folder-listing order, in elements
// 1 upward; element 0 is "". With a filter, a group is kept when its main item's category key
// (the base name of its ItemFileName) equals or begins with the filter, any case; a group
// without a main item only with includeWithoutMain. With maxAdditional above 0 a group with
// more additional items is left out.
QStringList GetInventoryGroupNames(const QString &filter, bool includeWithoutMain, long maxAdditional);

// Removes the listed positions from a group in memory: position 1 becomes a blank main item,
// every other listed item is removed and the rest close up. Returns the number of positions
// found.
long DeleteDBItemRecordInArray(ProjectItemArray &items, const QVector<long> &positions);

// The category key of an item: the base name of its item file ("Lighting_Recessed.zqi" ->
// "Lighting_Recessed"); "" for an item without a file.
QString ItemCategoryKey(const ProjectInventoryItem &item);
