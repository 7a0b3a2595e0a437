#pragma once
#include "inventory/file_access.h"
#include "inventory/project_item_array.h"

#include <QString>

#include <array>

// The default inventory of library symbols, SymbolDefaultInventoryFile ("Default Inventory
// Database.dat"): 952-byte entries without a file header, entry n at (n - 1) x 952, each a
// 32-byte header and one ProjectInventoryItem. An entry belongs to a symbol by the key
// (sub-category, item type, mode) = EntityLabel fields 2, 3 and 4; kind 0 is the symbol's
// main item, kind 1 an additional item with its quantity.
//
// Every routine takes the open file as its first argument; nullptr makes it open the file
// itself (read and write, not shared, made empty when missing) and close it again. Results
// are codes only: -1 for every failure.

constexpr int SymbolDefaultHeaderSize = 32;
constexpr int SymbolDefaultEntrySize = SymbolDefaultHeaderSize + ProjectInventoryItemSize; // 952

struct SymbolDefaultInventoryHeader
{
    float EntryVersion = 1.0f;
    qint32 SymbolSubCategory = 0; // 0 only while an entry is being deleted
    qint32 SymbolItemType = 0;
    qint32 SymbolMode = 0;
    qint32 EntryKind = 0;     // 0 main item, 1 additional item
    qint32 EntryQuantity = 0; // 1 for a main item
    std::array<char, 8> Reserved{};
};
QByteArray SymbolDefaultHeaderToBytes(const SymbolDefaultInventoryHeader &header);
bool SymbolDefaultHeaderFromBytes(QByteArrayView bytes, SymbolDefaultInventoryHeader &header);

// Opens SymbolDefaultInventoryFile; a closed file when it cannot be opened (no folder is
// made).
DatabaseFile OpenSymbolDefaultDBFile(FileAccess access, FileShare share, FileCreation creation);

long GetSymbolDefaultEntryCount(DatabaseFile *file); // -1 when the size cannot be read

long ReadSymbolDefaultInventoryRecord(DatabaseFile *file, long n, SymbolDefaultInventoryHeader &header,
                                      ProjectInventoryItem &item);
// Writes entry n (0 or below appends, and n is given back); an n past count + 1 is refused.
// Returns the entry number written or -1.
long WriteSymbolDefaultInventoryRecord(DatabaseFile *file, long &n, long subCategory, long itemType, long mode,
                                       long kind, long quantity, const ProjectInventoryItem &item);
// The first entry from start on with the key and kind; 0 when none; -1 for a start below 1,
// a file without entries or a failed read.
long FindSymbolDefaultInventoryRecord(DatabaseFile *file, long subCategory, long itemType, long mode, long kind,
                                      long start);
// As above, the entry's item also the same as the given one (IsSameInventoryItem).
long FindSymbolDefaultInventoryItem(DatabaseFile *file, long subCategory, long itemType, long mode, long kind,
                                    long start, const ProjectInventoryItem &item);
// The symbol's additional entries: their numbers and quantities as ";" lists.
long GetSymbolDefaultAdditionalLists(DatabaseFile *file, long subCategory, long itemType, long mode,
                                     QString &entries, QString &quantities);
// (upper bound of items) - 1, plus one for every entry of the symbol (main and additional)
// whose item is not in items at 1 to the upper bound.
long CountSymbolDefaultAdditionalItems(DatabaseFile *file, long subCategory, long itemType, long mode,
                                       const ProjectItemArray &items);
// Removes every entry of the symbol with the kind (with matchItem only those whose item is
// the same as the given one); the rest keep their order and the file is cut to them.
long DeleteSymbolDefaultDBItemRecord(DatabaseFile *file, long subCategory, long itemType, long mode, long kind,
                                     bool matchItem, const ProjectInventoryItem &item);
