#pragma once
#include "inventory/project_item_array.h"
#include "platform/vd/vd_document.h"

#include <QString>

#include <optional>
#include <vector>

// What a user moves from one project to another keeps its items. Save As Snippet and Copy
// write the project items their objects link to (main and linked items, as the project keeps
// them, its costs among them) into a record of their own beside the file's "MAINPROPERTIES"
// (LinkedItemsRecordName, document/model/project_inventory.h), and number the copies' links
// into it; the quantities stay in the labels. Insert A Snippet and Paste take each item into
// the project inventory (the project's own item when it is the same item of the same
// inventory record: record id, item file and costs; else a new one) and number the inserted
// objects' links to the project's items.

// New number of each link by its old one (0: the link goes, with its quantity).
using LinkNumbers = std::vector<long>;

// The label with its item links (field 15, the field 19 list and its field 20 quantities)
// numbered anew. Two links that come to name one item become one, their quantities added.
QString RenumberedLinks(const QString &label, const LinkNumbers &numbers);
// The same for an object that holds links (a symbol or a wire); any other is left as it is.
void RenumberLinks(vd::Entity &object, const LinkNumbers &numbers);

// The project items the objects link to, in the order they are first linked, and the number
// each project item takes among them.
struct CarriedItems
{
    ProjectItemArray Items{BlankProjectItem()};
    LinkNumbers Numbers;
};
CarriedItems GatherCarriedItems(const std::vector<vd::EntityPtr> &objects);
// Adds the record of the carried items to a snippet or the clipboard (after its objects).
void AddCarriedItemsRecord(vd::Document &file, const ProjectItemArray &items);

// The items a snippet or the clipboard carries, as its record keeps them; none without the
// record (a snippet written before snippets carried their items, or elsewhere).
std::optional<ProjectItemArray> ReadCarriedItems(const vd::Document &file);
// Whether a carried item is the project's item: the same item of the same inventory record.
bool IsSameCarriedItem(const ProjectInventoryItem &carried, const ProjectInventoryItem &own);
// Takes the file's carried items into the project inventory: each found there or appended.
// The items appended are a part of the undo step open (the insertion's), which takes them
// off again. The number of each carried item in the project; none when the file carries none.
std::optional<LinkNumbers> TakeCarriedItems(const vd::Document &file);
