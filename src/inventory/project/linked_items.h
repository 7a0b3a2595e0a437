#pragma once
#include "inventory/project_item_array.h"
#include "platform/vd/vd_document.h"

#include <QString>

#include <optional>
#include <vector>

// What a user moves from one project to another keeps its items, and a project holds one price
// for each product. Save As Snippet and Copy write the project items their objects link to (main
// and linked items, as the project keeps them, its costs among them) into a record of their own
// beside the file's "MAINPROPERTIES" (LinkedItemsRecordName, document/model/project_inventory.h)
// with the identity of the project they came from (project_identity.h), and number the copies'
// links into it; the quantities stay in the labels. Insert A Snippet and Paste take each item
// into the project inventory: where the project holds the same inventory record (record id and
// item file, in any letter case) the objects link to the project's own item and take its costs,
// as a job's price list does; an item the project lacks is added with the costs it came with.
// Objects from another project whose carried costs differ from the project's are told once.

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
// Adds the record of the carried items to a snippet or the clipboard (after its objects), with
// the open project's identity.
void AddCarriedItemsRecord(vd::Document &file, const ProjectItemArray &items);

// The items a snippet or the clipboard carries, as its record keeps them; none without the
// record (a snippet written before snippets carried their items, or elsewhere).
std::optional<ProjectItemArray> ReadCarriedItems(const vd::Document &file);
// Whether a carried item is one of the project's: the same inventory record (record id and
// item file, in any letter case); an item of no record (none of the inventory's) only when it
// is the same item, costs included.
bool IsSameCarriedRecord(const ProjectInventoryItem &carried, const ProjectInventoryItem &own);
// Whether two items cost the same: the my cost and the retail cost entered of each one's class.
bool HasSameCosts(const ProjectInventoryItem &a, const ProjectInventoryItem &b);

// What taking a file's carried items into the project did.
struct CarriedItemsTaken
{
    LinkNumbers Numbers;         // the number of each carried item in the project
    bool FromThisProject = false; // the file came from the open project
    // Carried items linked to a project item of other costs: the carried one, the project's number.
    std::vector<std::pair<ProjectInventoryItem, long>> OtherCosts;
};
// Takes the file's carried items into the project inventory: each one the project's own item
// of its inventory record, else appended (one record appended once). The items appended are a
// part of the undo step open (the insertion's), which takes them off again. None when the file
// carries no items.
std::optional<CarriedItemsTaken> TakeCarriedItems(const vd::Document &file);
// What the user is told of it: the items whose carried costs the project's own replaced, when
// the objects came from another project; empty when there is nothing to tell. `objects` names
// them ("The pasted objects").
QString CarriedCostsMessage(const CarriedItemsTaken &taken, const QString &objects);
QString CarriedCostsTitle();
// Tells it, once, when there is something to tell.
void TellCarriedCosts(const std::optional<CarriedItemsTaken> &taken, const QString &objects);

// A file that carries no items (a snippet written before snippets carried their items, or
// elsewhere) links into the project by number: each link keeps its number where the project has
// such an item, else it goes with its quantity.
LinkNumbers ProjectItemNumbers();
// What the user is told when such a file's objects come in: that it carries no items, that its
// objects were linked by number, the items of the project they now name and the links that went;
// empty when its objects link to nothing.
QString LinkedByNumberMessage(const std::vector<vd::EntityPtr> &objects, const QString &fileName);
QString LinkedByNumberTitle();
void TellLinkedByNumber(const std::vector<vd::EntityPtr> &objects, const QString &fileName);
// Whether any of the objects links to an item; what `vdftool validate` says of a file without
// items whose objects do, as the insert would.
bool LinksToItems(const std::vector<vd::EntityPtr> &objects);
QString CarriesNoItemsText();
