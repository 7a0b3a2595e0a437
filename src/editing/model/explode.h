#pragma once
#include <QString>

#include <vector>

#include "document/model/stored_fields.h"
#include "platform/vd/vd_entity.h"

// Explode of a graphic object: the insert is replaced by the entities of its block, which
// join the category of the project tree's selected node, get their text boxes linked again
// and become the working selection. No undo step is recorded: the explode cannot be undone.

// Explodes every insert of the named set of the main drawing into its block's entities.
// Each new entity gets label fields 1 and 2 (main category, sub-category) and 17 (the
// node's trimmed text) of the tree's selected node and moves to that category's layer. An
// object that is no insert, or one whose block is missing, ends the loop. The exploded
// inserts leave the set. Returns the new entities in document order (empty for a missing
// or empty set).
std::vector<vd::EntityPtr> ExplodeSelectedInserts(const QString &setName);

// Links the text boxes among the objects of the named set of the main drawing again: the
// parts keep the block's order (background, boundary, primary, its secondary lines).
void RelinkExplodedTextBoxes(const QString &setName);

// The document half of the Explode command: the last object of the working selection "0",
// when it is a graphic object insert, is exploded; its pieces (text boxes linked) become the
// working selection. Returns the number of new entities, 0 when nothing was exploded. The
// caller refreshes the windows.
long ExplodeGraphicObject();
