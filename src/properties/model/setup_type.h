#pragma once
#include "properties/model/selection_info.h"

// The properties setup type: one number that says what the properties window shows.
//   0           nothing recognised (the empty window); callers pass -1 to ask for it
//   101 - 138   plain drawing objects of any category
//   1001 - 1362 the Floor Plans category: its page, mixtures and each sub-category's items
//   c001 - c006 the pages of Documents (2) to Labels (6) and their smart blocks and
//               graphic objects
//   7002, 7003  the page ruler and the floor-plan ruler

// category: the tree node's main category (1 to 6, 7 the rulers) or 0 to let the selection
// decide; subCategory: the node's sub-category; circuitMarker: negative when a circuit
// node of Power or Structured is current; newItemType: the item type of the symbol riding
// on the cursor, 0 when none. The count of selected objects (a text box once) comes from
// the working selection of the main drawing.
long GetPropertiesSetupType(long category, long subCategory, long circuitMarker, long newItemType,
                            const SelectionInfo &info);
// The same with the object count given (tests, callers that know it).
long GetPropertiesSetupType(long category, long subCategory, long circuitMarker, long newItemType,
                            const SelectionInfo &info, long objectCount);
