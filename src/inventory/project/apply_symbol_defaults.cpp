/*
 * Looks up the symbol default database by the entity's key (label fields 2 and 4 and its inventory
 * item type) and writes the project inventory indexes of the main entry and the additional entries
 * into the entity's label. Each entry is read and then found in SymbolDBInfo, or added to it,
 * before any label field is written, so a failed read returns -1 with the label as it was. Any
 * std::exception thrown on the way also becomes -1.
 */
#include "inventory/project/apply_symbol_defaults.h"

#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/symbol_default_inventory.h"
#include "platform/qvl/qvl_text.h"

#include <exception>

namespace {

// The project inventory index of an entry's item, added when the list lacks it; 0 when the
// entry cannot be read.
long ProjectIndexOfEntry(DatabaseFile &file, long entry)
{
    SymbolDefaultInventoryHeader header;
    ProjectInventoryItem item;
    if (ReadSymbolDefaultInventoryRecord(&file, entry, header, item) != 0)
        return 0;
    // A positive result is the index of the matching project item; otherwise the item is appended
    // and its new index is used.
    const long found = FindProjectInventoryItem(item, SymbolDBInfo, 1);
    return found > 0 ? found : AddProjectInventoryItem(item);
}

} // namespace

long ApplySymbolDefaultInventory(vd::Entity &entity)
{
    try {
        const long sub = LabelFieldValue(GetEntityLabelField(entity, 2));
        const long type = InventoryItemType(entity);
        const long mode = LabelFieldValue(GetEntityLabelField(entity, 4));
        DatabaseFile file = OpenSymbolDefaultDBFile(FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways);
        if (!file)
            return -1;
        // -1 means the file holds nothing for this key, which counts as success with the label
        // untouched. 0 means there is no main entry: mainIndex stays 0 and field 15 is not
        // written.
        const long mainEntry = FindSymbolDefaultInventoryRecord(&file, sub, type, mode, 0, 1);
        if (mainEntry == -1)
            return 0;
        long mainIndex = 0;
        if (mainEntry > 0) {
            mainIndex = ProjectIndexOfEntry(file, mainEntry);
            if (mainIndex == 0)
                return -1;
        }
        QString entries, quantities, indexes;
        bool additional = false;
        // The additional lists are used only when they are read without error and neither list is
        // empty. The quantities are copied into field 20 as they stand, so they stay paired with
        // the entries by position.
        if (GetSymbolDefaultAdditionalLists(&file, sub, type, mode, entries, quantities) == 0 && !entries.isEmpty()
            && !quantities.isEmpty()) {
            additional = true;
            for (const QString &entry : entries.split(InventoryListDelimiter())) {
                const long index = ProjectIndexOfEntry(file, LabelFieldValue(entry));
                // One unreadable entry abandons the whole symbol, and nothing is written.
                if (index == 0)
                    return -1;
                indexes = AppendListElement(indexes, QString::number(index));
            }
        }
        // The label changes only once every entry was read.
        if (mainIndex > 0)
            SetEntityLabelField(entity, MainInventoryField, QString::number(mainIndex));
        if (additional) {
            SetEntityLabelField(entity, AdditionalInventoryField, indexes);
            SetEntityLabelField(entity, AdditionalQuantityField, quantities);
        }
        return 0;
    } catch (const std::exception &) {
        return -1;
    }
}
