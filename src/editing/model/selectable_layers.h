#pragma once
#include <QStringList>

// The layers whose objects can be selected in a category: main category 0 takes every
// category; for Floor Plans sub-category -1 takes every sub-category, any other its own
// layer ("FLOORPLAN" for 0). Order: the floor-plan layers, then "DOCUMENT", "ESTIMATE",
// "INVOICE", "LABEL", "INVENTORY".
QStringList GetSelectableLayerNames(long mainCategory, long subCategory);
