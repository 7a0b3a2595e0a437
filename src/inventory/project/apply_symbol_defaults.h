#pragma once
#include "platform/vd/vd_entity.h"

// Gives a symbol being placed its default inventory (symbol_default_inventory.h): the main
// entry of its key (label fields 2, 3, 4) into field 15 and its additional entries into
// fields 19 and 20, each item found in or added to the project inventory. A wire still being
// drawn (item type -12 to -14) is keyed as the finished wire (254) it becomes. 0 on success
// (also when the file holds nothing for the symbol: the label is left as it was), -1 when
// the file cannot be opened or read.
long ApplySymbolDefaultInventory(vd::Entity &entity);
