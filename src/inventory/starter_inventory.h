#pragma once
#include "inventory/item_records.h"
#include "platform/error_info.h"

#include <QString>
#include <QStringList>

// The starter inventory the program ships: a "Database" folder (category, item and
// selection list files and "QuickLink.dat") and an "Inventory Groups" folder, generated at
// build time from a readable source by BuildStarterInventory and installed in the
// application-data program folder under StarterInventoryFolderName().

QString StarterInventoryFolderName(); // "Default Inventory"

// Copies the starter inventory (the folder holding "Database" and "Inventory Groups") into
// the user's inventory folder when its "Database" folder holds no category, item or list
// file yet. Existing files are never replaced; the database files appear together (they
// are gathered beside the folder first and then moved in); when any file, a group's too,
// cannot be copied none is put in place, with the cause. A missing starter is an error
// (53) the caller may log; a database already there is success with nothing copied.
ErrorInfo CopyStarterInventoryIfMissing(const QString &installedFolder, const QString &inventoryPath,
                                        long *filesCopied = nullptr);

// Writes the starter inventory described by the JSON source into outputFolder ("Database"
// and "Inventory Groups" below it), replacing the inventory files a former run left there.
// Record ids come from a fixed seed so every build gives the same files. Problems in the
// source (an unknown category or field, a text too long for its field, an item without a
// cost, a link or group item that names no item) are errors listed in problems.
bool BuildStarterInventory(const QString &sourceJson, const QString &outputFolder, QStringList &problems);

// The group file of a group: signature, version 1.0, the number of additional items, then
// the main item (blank for none) and the additional items.
QByteArray StarterGroupFileBytes(const QList<ProjectInventoryItem> &items);

// Writes the default inventory of the starter symbols (SymbolDefaultInventoryFile entries)
// from its readable source: for each symbol source drawing, named "<folder>/<name>" under
// symbolsFolder, its main item and additional items with quantities, looked up by item file
// and name in the starter inventory built into starterFolder. The symbol's key comes from
// its drawing. Problems (a missing symbol or item, a shared key, a symbol of the trade
// folders without defaults) are listed and nothing is written.
bool BuildStarterSymbolDefaults(const QString &sourceJson, const QString &symbolsFolder, const QString &starterFolder,
                                const QString &outputFile, QStringList &problems);
// One entry of that file.
QByteArray SymbolDefaultEntryBytes(qint32 subCategory, qint32 itemType, qint32 mode, qint32 kind, qint32 quantity,
                                   const ProjectInventoryItem &item);
