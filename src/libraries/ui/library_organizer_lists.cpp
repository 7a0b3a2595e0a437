/*
 * Fills organizer combos and list widgets with the organizers of one category, and finds a combo
 * row again by its code string. Each fill clears the control first, so it can be called again when
 * the category changes; a read error comes back in the returned ErrorInfo, and any entries
 * returned are still added.
 */
#include "libraries/ui/library_organizer_lists.h"

#include "libraries/model/library_organizer_file.h"
#include "shell/window/list_lookups.h"

#include <QComboBox>
#include <QListWidget>

ErrorInfo FillLibraryOrganizerList(long mainCategory, long subCategory, QComboBox *combo)
{
    combo->clear();
    ErrorInfo error;
    for (const LibraryOrganizerEntry &e : ReadLibraryOrganizers(mainCategory, subCategory, error)) {
        // InsertSortedComboItem reports where the name landed, so the data goes on that row rather
        // than on the last one.
        const int row = InsertSortedComboItem(combo, e.Name);
        combo->setItemData(row, qlonglong(e.RecordNumber), OrganizerRecordRole);
        combo->setItemData(row, e.Codes, OrganizerCodeStringRole);
    }
    return error;
}

ErrorInfo FillLibraryOrganizerList(long mainCategory, long subCategory, QListWidget *list)
{
    list->clear();
    ErrorInfo error;
    for (const LibraryOrganizerEntry &e : ReadLibraryOrganizers(mainCategory, subCategory, error)) {
        auto *item = new QListWidgetItem(e.Name.trimmed());
        item->setData(OrganizerRecordRole, qlonglong(e.RecordNumber));
        item->setData(OrganizerCodeStringRole, e.Codes);
        list->addItem(item);
    }
    // Sorted once after every item is in; names are trimmed here but not in the combo.
    list->sortItems();
    return error;
}

long FindOrganizerListRow(const QComboBox *combo, const QString &code, bool fallBackToAll)
{
    long all = -1;
    for (int row = 0; row < combo->count(); ++row) {
        // Only the first "All" row is remembered, case and outer spaces ignored; the loop goes on,
        // so an exact code match anywhere still wins over it.
        if (fallBackToAll && all < 0 && combo->itemText(row).trimmed().toUpper() == QLatin1String("ALL"))
            all = row;
        if (combo->itemData(row, OrganizerCodeStringRole).toString() == code)
            return row;
    }
    return all;
}
