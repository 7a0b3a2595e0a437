#pragma once
#include "inventory/item_records.h"

#include <QList>

// An array of project items as groups, the project inventory and the windows hold them:
// element 0 is a placeholder (a blank item meaning "no item"), the items stand at 1 to the
// upper bound.
using ProjectItemArray = QList<ProjectInventoryItem>;

inline long ItemArrayUpperBound(const ProjectItemArray &items) { return long(items.size()) - 1; }

// A cleared item (blanks, zeros, RecordId 0).
ProjectInventoryItem BlankProjectItem();

// The first index from start (at least 1) up to the upper bound whose item is the same as
// the given one (IsSameInventoryItem); 0 when none.
long FindProjectInventoryItem(const ProjectInventoryItem &item, const ProjectItemArray &items, long start);
