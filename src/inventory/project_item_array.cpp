/*
 * Builds cleared project items and finds an item in a ProjectItemArray by IsSameInventoryItem,
 * searching from index 1 so the placeholder never matches.
 */
#include "inventory/project_item_array.h"

#include <algorithm>

ProjectInventoryItem BlankProjectItem()
{
    ProjectInventoryItem item;
    ClearProjectItem(item);
    item.RecordId = 0;
    return item;
}

long FindProjectInventoryItem(const ProjectInventoryItem &item, const ProjectItemArray &items, long start)
{
    for (long i = std::max(1L, start); i <= ItemArrayUpperBound(items); ++i) {
        if (IsSameInventoryItem(item, items[qsizetype(i)]))
            return i;
    }
    return 0;
}
