#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// Select All, Select All On Current Layer and Select All By Object Type: a crossing window
// over the whole drawing into the working selection "0", limited to the layers of the
// project tree's current category and, for a kind of object, filtered by type.

// One kind of object present in a category. Drawing-tool objects are item type 249 with
// their tool as kind, wires item type 254 with their wire kind.
struct ObjectTypeRecord
{
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    long Kind = 0;
    QString Name;
    // The group the kind belongs to (the first word of its entries); "" gives no entry.
    QString GroupName;
};

// Selects every object of the current category (of its current floor-plan sub-category
// when onCurrentLayer), or with a type key ("main,sub,item type,kind,name", kind 0 every
// kind) the objects of that kind; then the selection summary, the tree, the Edit commands
// and the properties window follow.
void SelectAllProcedure(bool onCurrentLayer, const QString &typeKey);

// The kinds of objects of a main category whose sub-category or circuit is visible and
// not locked, in the drawing's order, each once. Returns their number.
long GetObjectTypeList(long mainCategory, std::vector<ObjectTypeRecord> &records);
// Records that match every non-zero main category, sub-category, item type and kind given
// and, with a group name, whose group name is that name (any case).
long CountObjectTypeGroup(const std::vector<ObjectTypeRecord> &records, long mainCategory, long subCategory, long itemType,
                          long kind, const QString &groupName);
// Index of the record with all five values equal (the name exactly), -1 when none.
long FindObjectTypeRecord(const std::vector<ObjectTypeRecord> &records, long mainCategory, long subCategory,
                          long itemType, long kind, const QString &name);

// The entries of the "Select All By Object Type" list for a main category, sorted by their
// texts, and their keys joined with ";" in the same order. The remembered last choice
// (LastSelectByTypeText) is forgotten when it is no longer among them.
void GetSelectSpecificTypeEntries(long mainCategory, QStringList &texts, QString &keys);

// Names of the kinds: a drawing tool's description ("Line", "Rectangle", ...), a wire
// kind's ("Curved Wire", "Straight Wire", "Sweeping Wire"); "" for an unknown number.
QString GetDescriptionForDrawingToolType(long tool);
QString GetDescriptionForWireType(long kind);
