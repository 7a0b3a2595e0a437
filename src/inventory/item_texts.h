#pragma once
#include "inventory/item_records.h"

#include <QList>
#include <QString>
#include <QStringList>

// Texts the inventory windows show for an item, by item class: the row of the item list,
// the one-line description, and the columns of the item list.

// A record field in its display form: a text trimmed of blanks, a Long in digits, a
// Single in its general number form.
QString RecordFieldDisplayText(const DbItemRecord &item, RecordField field);

// Row of the item list for a list showing `itemClass` (the category's class, not the
// record's): one line per value column, my cost, retail price and description, joined by
// line feeds. Sets priceStatus (1..3) for a class 1..64 and leaves it alone otherwise.
QString GetItemListText(int itemClass, const DbItemRecord &item, int &priceStatus);

// One-line description by the record's own ItemClass: "<main category> - <name>, <caption
// and value>, ...". categoryParts is the item's category key split at "_"; element 0 is
// the main category name.
QString GetItemDescription(const DbItemRecord &item, const QStringList &categoryParts);

struct ItemListColumn
{
    int fieldId;
    QString caption;
    int width;
};

// The item list's columns for a class, in order (none outside 1..64).
QList<ItemListColumn> GetItemListColumns(int itemClass);

// Column width of a field id in the item list; 0 outside 1..65.
int GetItemListColumnWidth(int fieldId);
