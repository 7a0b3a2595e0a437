#pragma once
#include "inventory/item_records.h"
#include "platform/vd/vd_xprop.h"

#include <QString>

#include <optional>
#include <vector>

// The stored form of a project inventory item in the project's record
// "SYMBOLDBINFOPROPERTIES": item n is kept in the text properties "<n>_1" to "<n>_6", each a
// list of values joined by Chr(1) ("," in files of version 1.0 and below). "<n>_1" holds the
// record's numbers, "<n>_2" and "<n>_3" its texts, "<n>_4" the item file's name, "<n>_5" the
// project numbers (ProjectLong1 to 10, then ProjectSingle1 to 5) and "<n>_6" the project texts.
// Files below version 1.1 keep only the first three.

// The fields of "<n>_1", "<n>_2" and "<n>_3" (property 1 to 3), in their stored order.
const std::vector<RecordField> &StoredItemFields(int property);
constexpr int StoredProjectLongs = 10;
constexpr int StoredProjectSingles = 5;
constexpr int StoredProjectTexts = 5;
// The project numbers and texts of "<n>_5" and "<n>_6", in their stored order.
inline constexpr qint32 ProjectInventoryItem::*ProjectLongs[] = {
    &ProjectInventoryItem::ProjectLong1, &ProjectInventoryItem::ProjectLong2, &ProjectInventoryItem::ProjectLong3,
    &ProjectInventoryItem::ProjectLong4, &ProjectInventoryItem::ProjectLong5, &ProjectInventoryItem::ProjectLong6,
    &ProjectInventoryItem::ProjectLong7, &ProjectInventoryItem::ProjectLong8, &ProjectInventoryItem::ProjectLong9,
    &ProjectInventoryItem::ProjectLong10};
inline constexpr float ProjectInventoryItem::*ProjectSingles[] = {
    &ProjectInventoryItem::ProjectSingle1, &ProjectInventoryItem::ProjectSingle2, &ProjectInventoryItem::ProjectSingle3,
    &ProjectInventoryItem::ProjectSingle4, &ProjectInventoryItem::ProjectSingle5};
inline constexpr FixedText<20> ProjectInventoryItem::*ProjectTexts[] = {
    &ProjectInventoryItem::ProjectText20_1, &ProjectInventoryItem::ProjectText20_2, &ProjectInventoryItem::ProjectText20_3,
    &ProjectInventoryItem::ProjectText20_4, &ProjectInventoryItem::ProjectText20_5};
static_assert(std::size(ProjectLongs) == StoredProjectLongs && std::size(ProjectSingles) == StoredProjectSingles
              && std::size(ProjectTexts) == StoredProjectTexts);

// Whether a stored number is in a form the program writes it, this version or an earlier one:
// a Long as a whole number ("250", "-1"), a Single as a decimal ("12.75", "0.2", "-3") or in
// exponent form ("1.234568E+07"); blanks around it, and nothing at all, read as 0. What no
// version writes ("0,89", "0x1", "12 ft") is read by its leading number, which is not the
// number it was meant to be.
bool IsStoredItemNumberForm(const QString &value, RecordFieldKind kind);
// A stored number as the program reads it into its field, in decimals: a Long's whole number,
// a Single's shortest decimal (Decimal::FromSingle: "999999.95" is read as 999999.94).
Decimal StoredItemNumber(const QString &value, RecordFieldKind kind);

// Item n of the project inventory record's properties as the program reads it, the values
// joined by `separator`, with the item file and project values when the form keeps six
// properties an item; none when one of its properties is missing or short of values (the
// program then keeps an empty item in its place).
std::optional<ProjectInventoryItem> ReadStoredItem(const vd::XPropList &props, long n, const QString &separator, bool six);

// How drawing objects point into the project inventory: four fields of the comma-separated
// EntityLabel of block inserts and wires.
//   15  index of the main item (empty or 0: none)
//   16  inventory category key: an item fits when its key equals or begins with it
//   19  ";" list of additional item indexes, each once, in the order added
//   20  ";" list of their quantities, parallel by position
// The project's own items are two such lists of its version record ("INVENTORYINDEXSTRING",
// "INVENTORYQUANTITYSTRING").
constexpr int MainInventoryField = 15;
constexpr int InventoryCategoryField = 16;
constexpr int AdditionalInventoryField = 19;
constexpr int AdditionalQuantityField = 20;
inline QString InventoryListDelimiter() { return QStringLiteral(";"); }

// A quantity of a linked item: a whole number from 1 to this.
constexpr long MostItemQuantity = 99999;
// A class of the inventory's (1 to ItemClassCount), a version not 0, and no NUL in the item's
// texts (Text2_1 aside).
bool IsValidSymbolDBInfoRecord(const ProjectInventoryItem &item);
// Why item n of the record cannot be read as an item (the program keeps an empty item in its
// place); empty when it reads as one or is that empty item.
QString StoredItemFault(const vd::XPropList &props, long n, const QString &separator, bool six);
// Item n made the empty item the program keeps in the place of one it cannot read, in the form
// given (every value empty); a key it lacks stays missing.
void WriteEmptyStoredItem(vd::XPropList &props, long n, const QString &separator, bool six);
