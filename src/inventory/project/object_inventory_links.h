#pragma once
#include "document/model/stored_fields.h"
#include "inventory/project_item_array.h"
#include "inventory/stored_item_form.h"
#include "platform/vd/vd_entity.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// How drawing objects point into the project inventory: the label fields of block inserts
// and wires (inventory/stored_item_form.h). The operations below edit those fields over a
// named selection set of the main drawing; a missing or empty set changes nothing. They
// change labels only and add no undo step.

constexpr int MaxObjectAdditionalItems = 40;

// ---- label fields
QString GetEntityLabelField(const vd::Entity &entity, int n);
// Sets field n (padding a short label with empty fields) and updates the entity.
void SetEntityLabelField(vd::Entity &entity, int n, const QString &value);
// A number field: its leading number rounded (empty or not a number: 0).
long LabelFieldValue(const QString &field);

// Whether the entity can carry inventory: a block insert or a wire whose item type (label
// field 3) is above 0 and is neither a smart block (10101) nor a graphic object (10201).
bool IsInventoryLinkable(const vd::Entity &entity);
// A wire takes its default inventory when it enters the plan, while it is still being drawn
// (item type -12 to -14): InventoryItemType reads it as the finished wire (254) it becomes, and
// HoldsInventoryLinks keeps its links used and numbered with the others' (a save in the middle
// of a wire), though reports price it only once it is finished.
long InventoryItemType(const vd::Entity &entity);
bool HoldsInventoryLinks(const vd::Entity &entity);

// ---- ";" lists
// 1-based position of the element in the list (elements compared trimmed); 0 when absent.
int FindListElement(const QString &list, const QString &element);
// The list with the element added at the end (the element alone for an empty list).
QString AppendListElement(const QString &list, const QString &element);

// ---- operations over a selection set (all return the number of entities as stated)
long SetMainInventoryOfSelectionSet(long index, const QString &setName);
long ClearMainInventoryOfSelectionSet(const QString &setName);
long AddAdditionalInventoryToSelectionSet(long index, long quantity, const QString &setName);
long SetAdditionalInventoryQuantityOfSelectionSet(long index, long quantity, const QString &setName);
// index -2 empties the lists of every entity; index above 0 removes that item where held.
long RemoveAdditionalInventoryOfSelectionSet(long index, const QString &setName);
// The most additional items any entity of the set would hold after the items at 2 to n of
// the array were added (its own items equal to one of 1 to n not counted twice).
long GetMaxAdditionalItemsAfterAdd(const ProjectItemArray &items, const QString &setName);
// -2 missing or empty set or an entity without a category key; else 1 when the key fits every
// entity (equals or begins with its field 16), 0 when it fits none, -1 when mixed.
long CompareSelectionSetInventoryCategory(const QString &categoryKey, const QString &setName);
// The additional lists of objects merged one object at a time, in set order, as
// GetCommonAdditionalInventory merges a set's (the properties window reads each object once).
class CommonAdditionalInventory
{
public:
    // An object's label fields 16, 19 and 20; false once the merge has its answer (an object
    // without a category key, or an error).
    bool Take(QStringView category, QStringView items, QStringView itemQuantities);
    // The lists and the status, as GetCommonAdditionalInventory gives them.
    QString Finish(QString &common, QString &quantities, QString &others);

private:
    void Merge(const QString &list, const QString &listQuantities);
    QString m_status = QStringLiteral("1");
    bool m_first = true;
    QString m_common, m_quantities, m_others;
    std::vector<std::pair<QString, QString>> m_unchanging; // lists that left the common lists as they were
};

// Merges the additional lists of the set: the items all objects hold (with a blank quantity
// where the quantities differ) and the others. Status "1", "254" an object without a
// category key, "0" missing or empty set, "-2" stopped by an error.
QString GetCommonAdditionalInventory(QString &common, QString &quantities, QString &others, const QString &setName);
