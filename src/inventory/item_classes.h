#pragma once
#include "inventory/item_records.h"
#include "platform/decimal.h"
#include "platform/error_info.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// The item model on top of DbItemRecord: the main inventory categories, the item class
// (1..64, 0 none) that a category path selects, the field ids 1..65 with their captions,
// the record field that holds each field id in each class, the ordered field list of each
// class, and the selection lists. Every table here is data; the functions only look up.

constexpr int MainCategoryCount = 59; // indexes 1..59; 56 is unused
constexpr int ItemClassCount = 64;
constexpr int InventoryFieldCount = 65;

// Field ids the rest of the program addresses by number.
namespace InventoryFieldId {
constexpr int Name = 1;
constexpr int Manufacturer = 2;
constexpr int Model = 3;
constexpr int Type = 5;
constexpr int MyCost = 14;
constexpr int RetailCost = 15;
constexpr int Description = 16;
} // namespace InventoryFieldId

// Main category names by index 1..59 (0 and 56 empty); filled by InitInventoryCategoryNames.
extern std::array<QString, MainCategoryCount + 1> MainCategoryNames;
void InitInventoryCategoryNames();

// Item class of a category path (names root first; sub-categories upper-cased by the
// caller): 1..64, or 0 when element 0 is not one of the main categories.
int GetItemClassFromCategoryPath(const QStringList &path);
// The class of the items an item file holds: its category's, which its name spells (the
// category key, the path's names joined by "_", then ".zqi"); 0 when it names no category.
int ItemFileClass(const QString &itemFileName);

// Field ids of a class in display order: "1,14,15,16"; empty outside 1..64.
QString GetItemClassFieldList(int itemClass);
QList<int> GetItemClassFields(int itemClass);

// Caption of a field id; empty outside 1..65.
QString GetInventoryFieldCaption(int fieldId);

// How a field id is read in a class.
enum class FieldReadMode {
    Plain,      // the record field in its own kind
    VoltsText,  // a text read as the number at its start (Volts of classes 14 and 26)
    MyCost,     // the my-cost Single of the class
    RetailCost, // the stored-retail Single; reading gives the retail price
};

struct InventoryFieldPlacement
{
    RecordField field = RecordField::None; // None: no record field backs the id
    FieldReadMode mode = FieldReadMode::Plain;
    bool isValid() const { return field != RecordField::None; }
};

// The one placement of item values: the record field of a field id in a class. For a
// class outside 1..64 "My Cost" and "Retail Cost" are Single4 and Single5.
InventoryFieldPlacement GetInventoryFieldPlacement(int itemClass, int fieldId);

// Value of a field: QString (trimmed text), int (Long), float (Single, money), double
// (Volts of classes 14 and 26) or an invalid QVariant when nothing backs the id.
QVariant GetInventoryFieldValue(const DbItemRecord &item, int itemClass, int fieldId);
// The exact amount of a money field (my cost, the retail price) or of any Single; 0 for a
// field that holds no number.
Decimal GetInventoryAmount(const DbItemRecord &item, int itemClass, int fieldId);

// Stores a value into the field that backs the id for the class. A value that cannot
// be converted leaves the record unchanged and gives Number 13 ("Type mismatch") or 6
// ("Overflow"); an id without a record field changes nothing and succeeds.
ErrorInfo SetInventoryItemField(DbItemRecord &item, int itemClass, int fieldId, const QVariant &value);

// Selection lists: name, record width and the field whose choices they carry.
struct SelectionListInfo
{
    QString name;
    int width;
    int fieldId;
};
const QList<SelectionListInfo> &SelectionLists();

// Record width of a selection list by name (blanks around and letter case ignored); 0
// when it is not one of the ten.
int GetSelectionListWidth(const QString &listName);
