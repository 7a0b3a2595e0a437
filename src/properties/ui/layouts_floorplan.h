#pragma once
#include <QString>

#include "properties/model/pane_protocol.h"
#include "properties/model/selection_info.h"

// The layouts of the floor-plan setup types (1000 to 1999): the floor-plan page, mixed
// selections, the walls, appliances, plumbing, power and structured objects, wires,
// circuits and sub-categories.

void BuildFloorPlanProperties(long setupType, SelectionInfo &info, SectionStacker &stack);

// Titles of a whole sub-category (1 to 5) by its display flags (bit 0 visible, bit 1
// locked), and of a circuit by the flags of its sub-category and its own; the colour is
// the ColorTable entry (13 invisible, 26 locked) or -1.
QString SubCategoryGeneralTitle(long subCategory, long flags, long &colour);
QString CircuitPropertiesTitle(long subCategory, long subCategoryFlags, long circuitFlags, long &colour);

// Puts the builder behind the properties window's floor-plan range.
void InstallFloorPlanLayouts();
