#pragma once
#include <functional>
#include <vector>

#include "document/model/stored_keys.h"
#include "document/model/undo_steps.h"
#include "platform/vd/vd_xprop.h"

namespace vd {
class Document;
}

// The project inventory while a project is open. The entry points below hand over to the
// inventory's item list once it has filled the project inventory hooks of ProjectServices;
// without them the keys of "SYMBOLDBINFOPROPERTIES" read at opening are kept here as they
// were stored, so a save can write them back and nothing is lost.
extern std::vector<vd::XProp> SymbolDBInfoKeys;

// Takes the keys of "SYMBOLDBINFOPROPERTIES" (six per item, three below file version
// 1.1). A drawing without the record throws vd::DrawError; the open refuses such a file
// before it is taken (MissingProjectInventoryText).
void LoadSymbolDBInfoArray();
// Why a drawing without the project inventory record is no project the open can take, in the
// words the open refuses it with; "" when it has the record.
QString MissingProjectInventoryText(const vd::Document &doc);
void RemoveInvalidSymboldbInfoArrayIndexs(long logNumber);
// Writes the kept keys back into "SYMBOLDBINFOPROPERTIES" (saving).
void SaveSymbolDBInfoArray();
// Puts back what a purge changed; empty when the purge dropped nothing.
using ProjectInventoryPutBack = std::function<void()>;
// Drops the items nothing links and numbers the links of the others again. The undo
// history holds the links as numbered before: a caller that keeps the new numbers clears
// it, one that does not (a save that failed) puts them back with the result.
ProjectInventoryPutBack PurgeUnusedProjectInventory();
// What the three above do without the inventory's list (the defaults of their hooks).
void KeepStoredSymbolDBInfo();
void KeepStoredSymbolDBInfoIndexes(long logNumber);
void KeepUnusedProjectInventory();
// Empties the project inventory (clearing a project).
void ClearSymbolDBInfo();
// Items held: the kept keys per item.
long SymbolDBInfoCount();

// The project inventory's data as the undo history names it (its keeper is the inventory's
// list, once InstallProjectInventory has run): item n, and the project item list (the
// version record's index and quantity strings).
ProjectDatum ProjectInventoryItemData(long n);
ProjectDatum ProjectItemListData();
// The items first to last that an insertion or a paste appended to the project inventory:
// its undo takes them off the end again, its redo appends them again.
ProjectDatum ProjectItemsAddedData(long first, long last);

// The record in which a snippet file and the clipboard carry the project items their objects
// link to, beside "MAINPROPERTIES": item n in "<n>_1" to "<n>_6" as the project inventory keeps
// it ("SYMBOLDBINFOPROPERTIES" of the current form), and the objects' links numbered into it.
// The record also keeps the identity of the project they came from (CarriedItemsSourceKey).
inline QString LinkedItemsRecordName() { return QString::fromLatin1(StoredKey::LinkedItemsRecord); }
inline QString CarriedItemsSourceKey() { return QString::fromLatin1(StoredKey::SourceProject); }
