/*
 * Builds the texts that show inventory items: a one-line description per item class, made from a
 * table of captioned record fields, and the newline-separated cells of an item list row with its
 * columns and widths. The class tables are laid out as rows of classes sharing entries, and
 * DescriptionEntriesOf flattens them once into an array indexed by class. GetItemListText and
 * GetItemListColumns both walk the class's field list from GetItemClassFields. Every value reaches
 * the text through RecordFieldDisplayText, which reads any record field by its kind.
 */
#include "inventory/item_texts.h"

#include "inventory/item_classes.h"
#include "inventory/retail_pricing.h"
#include "inventory/text_forms.h"

#include <array>
#include <vector>

namespace {

using RF = RecordField;

// ---- one-line description ----

struct DescriptionEntry
{
    const char *caption; // nullptr: the name, written without a caption
    RecordField field;
};

using Entries = std::vector<DescriptionEntry>;

// The four leading entries most classes share: the name, then Text30_1 as manufacturer, Text30_2
// as model and Text25_1 as type; classes 10, 24 and 64 spell out their own entries instead.
const Entries kStartD = {
    {nullptr, RF::ItemName}, {"Manufacturer: ", RF::Text30_1}, {"Model: ", RF::Text30_2}, {"Type: ", RF::Text25_1}};

// Appends a class's own entries after the shared start, in order: D({{"Watts: ", RF::Single1}})
// gives five entries with watts last.
Entries D(const Entries &more = {})
{
    Entries e = kStartD;
    e.insert(e.end(), more.begin(), more.end());
    return e;
}

struct DescriptionRow
{
    std::vector<int> classes;
    Entries entries;
};

// Built on first call as a function-local static; each class should appear in one row only, since
// DescriptionEntriesOf copies rows in order and a later row would overwrite an earlier one.
const std::vector<DescriptionRow> &DescriptionRows()
{
    static const std::vector<DescriptionRow> rows = {
        {{1, 2, 4, 6, 7, 9, 17}, D({{"Volts: ", RF::Single1}})},
        {{10},
         {{nullptr, RF::ItemName}, {"Manufacturer: ", RF::Text30_1}, {"Model: ", RF::Text30_2}, {"Volts: ", RF::Single1}}},
        {{3, 5, 8, 11, 13, 16, 20, 32, 50}, D()},
        {{12}, D({{"Watts: ", RF::Single1}})},
        {{14, 26}, D({{"Volts: ", RF::Text10_1}, {"Amps: ", RF::Single2}, {"Interrupting Capacity: ", RF::Single1}})},
        {{15, 22, 27}, D({{"Size: ", RF::Text25_3}, {"Material: ", RF::Text25_2}})},
        {{18}, D({{"Size: ", RF::Text25_2}})},
        {{19}, D({{"Material: ", RF::Text25_2}, {"Length: ", RF::Text20_1}})},
        {{21, 23}, D({{"Material: ", RF::Text25_2}, {"Size: ", RF::Text25_3}})},
        {{24}, {{nullptr, RF::ItemName}}},
        {{25}, D({{"Volts: ", RF::Single1}, {"Watts: ", RF::Single3}})},
        {{29}, D({{"Size: ", RF::Text25_2}, {"Decibels: ", RF::Long1}, {"Volts: ", RF::Single1}})},
        {{30}, D({{"Size: ", RF::Text25_2}, {"Volts: ", RF::Single1}})},
        {{31}, D({{"VA: ", RF::Long1}, {"Volts: ", RF::Single1}})},
        {{33}, D({{"Ports: ", RF::Long1}})},
        {{34}, D({{"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{35}, D({{"Flow Rate: ", RF::Text15_1}, {"Volts: ", RF::Single1}})},
        {{36}, D({{"Color: ", RF::Text15_1}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{37},
         D({{"Color: ", RF::Text15_1}, {"Size: ", RF::Text25_2}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2},
            {"Watts: ", RF::Single3}})},
        {{38},
         D({{"Color: ", RF::Text15_1}, {"Resolution: ", RF::Text15_2}, {"Volts: ", RF::Single1},
            {"Amps: ", RF::Single2}})},
        {{40},
         D({{"Material: ", RF::Text25_2}, {"Size: ", RF::Text25_3}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{41}, D({{"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}, {"Watts: ", RF::Single3}})},
        {{42}, D({{"Material: ", RF::Text25_2}, {"Size: ", RF::Text25_3}, {"Holes: ", RF::Long1}})},
        // Class 43 keeps its size where the record editor stores it, beside its type.
        {{43}, D({{"Size: ", RF::Text25_1}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{44}, D({{"Color: ", RF::Text15_1}, {"Poles: ", RF::Long1}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{45},
         D({{"Color: ", RF::Text15_1}, {"Poles: ", RF::Long1}, {"Temperature Range: ", RF::Text20_1},
            {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2}})},
        {{46},
         D({{"Color: ", RF::Text15_1}, {"Material: ", RF::Text25_2}, {"Volts: ", RF::Single1},
            {"Amps: ", RF::Single2}})},
        {{47}, D({{"Color: ", RF::Text15_1}, {"Lines: ", RF::Long1}})},
        {{48},
         D({{"Display Type: ", RF::Text15_1}, {"Lines: ", RF::Long1}, {"Phones: ", RF::Long2},
            {"Volts: ", RF::Single1}})},
        {{49}, D({{"Display Type: ", RF::Text15_1}, {"Lines: ", RF::Long1}, {"Volts: ", RF::Single1}})},
        {{51}, D({{"Display Type: ", RF::Text15_2}, {"Resolution: ", RF::Text15_3}, {"Volts: ", RF::Single1}})},
        {{52}, D({{"Color: ", RF::Text15_1}, {"Material: ", RF::Text25_2}})},
        {{53},
         D({{"Rating: ", RF::Text10_1}, {"Size: ", RF::Text25_2}, {"Number Of Conductors: ", RF::Long1},
            {"Conductor Type: ", RF::Text15_2}, {"Material: ", RF::Text25_3}})},
        {{54}, D({{"Material: ", RF::Text25_2}, {"Width: ", RF::Text20_2}, {"Length: ", RF::Text20_3}})},
        {{55}, D({{"HP: ", RF::Single1}, {"Volts: ", RF::Single2}, {"Amps: ", RF::Single3}})},
        {{56}, D({{"Baud Rate: ", RF::Long1}, {"Volts: ", RF::Single1}})},
        {{57}, D({{"Terminals: ", RF::Long1}, {"Rows: ", RF::Long2}, {"Pairs: ", RF::Long3}})},
        {{58}, D({{"Sensitivity: ", RF::Text15_2}})},
        {{59}, D({{"KVA: ", RF::Long1}, {"Volts: ", RF::Single1}})},
        {{60},
         D({{"Color: ", RF::Text15_1}, {"Range: ", RF::Text25_2}, {"Volts: ", RF::Single1}, {"Amps: ", RF::Single2},
            {"Watts: ", RF::Single3}})},
        // A permit is known by its name, type, number and status; without them its line
        // would say only "PERMITS".
        {{64},
         {{nullptr, RF::ItemName}, {"Type: ", RF::Text25_1}, {"Number: ", RF::Text30_1}, {"Status: ", RF::Text20_5}}},
        // Classes 28, 39 and 61 to 63 have no entries.
    };
    return rows;
}

const Entries &DescriptionEntriesOf(int itemClass)
{
    // Index 0 and every class without a row keep an empty Entries, so their description holds only
    // the category part.
    static const std::array<Entries, 65> byClass = [] {
        std::array<Entries, 65> t;
        for (const DescriptionRow &row : DescriptionRows()) {
            for (int c : row.classes)
                t[size_t(c)] = row.entries;
        }
        return t;
    }();
    static const Entries none;
    // A class outside 1..64, such as 0 for none, gets the shared empty list rather than indexing
    // past the array.
    return (itemClass >= 1 && itemClass <= 64) ? byClass[size_t(itemClass)] : none;
}

// ---- item list columns ----

struct WidthRow
{
    int width;
    std::vector<int> fieldIds;
};

// Each field id 1 to 65 appears in exactly one row; GetItemListColumnWidth returns the width of
// the row that lists it.
const std::vector<WidthRow> kColumnWidths = {
    {60, {7, 8, 9, 10, 18, 23, 26, 29, 30, 31, 34, 35, 37, 39, 40}},
    {75, {4, 6, 11, 12, 13, 14, 15, 17, 19, 20, 21, 22, 24, 25, 28, 32, 33, 36, 42, 43, 46, 47, 48, 54, 56, 57, 58}},
    {100, {2, 3, 5, 38, 41, 44, 45, 53, 62}},
    {110, {55}},
    {120, {27, 49, 50, 51, 52, 59, 60}},
    {150, {1, 61, 63, 64}},
    {200, {65}},
    {250, {16}},
};

// These three are skipped among the value cells because GetItemListText writes both costs and the
// description itself, after the other cells.
bool IsCostOrDescription(int fieldId)
{
    return fieldId == InventoryFieldId::MyCost || fieldId == InventoryFieldId::RetailCost
           || fieldId == InventoryFieldId::Description;
}

// Description of the list row: blanks trimmed, each CR LF pair one blank.
QString RowDescription(const DbItemRecord &item)
{
    // A lone CR or LF is left as it is; only the CR LF pair becomes one blank, keeping a
    // multi-line description on one list line.
    QString text = item.Description.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

} // namespace

// Texts are trimmed, whole numbers written in decimal and singles through SingleGeneralText;
// RecordField::None, of kind None, gives an empty text. The pointer reads cannot be null here,
// since the kind was checked first.
QString RecordFieldDisplayText(const DbItemRecord &item, RecordField field)
{
    switch (GetRecordFieldInfo(field).kind) {
    case RecordFieldKind::Text: return RecordText(item, field).trimmed();
    case RecordFieldKind::Long: return QString::number(*RecordLong(item, field));
    case RecordFieldKind::Single: return SingleGeneralText(*RecordSingle(item, field));
    case RecordFieldKind::None: break;
    }
    return {};
}

// Cells are joined by newlines: the value cells, then the cost text, then the description last.
// priceStatus is only written when the class has a valid cost pair; otherwise the caller's value
// is left as it was.
QString GetItemListText(int itemClass, const DbItemRecord &item, int &priceStatus)
{
    const CostPair pair = GetClassCostPair(itemClass);
    if (!pair.isValid())
        return QLatin1Char('\n') + RowDescription(item);

    // The value columns are the class's fields before the costs, each read from the
    // record field the class keeps it in.
    QString text;
    for (int id : GetItemClassFields(itemClass)) {
        if (IsCostOrDescription(id))
            continue;
        // The placement names the record field that holds this field id for this class, so the
        // same id can read different fields in different classes.
        const InventoryFieldPlacement p = GetInventoryFieldPlacement(itemClass, id);
        text += RecordFieldDisplayText(item, p.field) + QLatin1Char('\n');
    }
    const float myCost = *RecordSingle(item, pair.myCost);
    const float storedRetail = *RecordSingle(item, pair.storedRetail);
    text += FormatCostAndRetail(myCost, storedRetail);
    text += QLatin1Char('\n') + RowDescription(item);
    // Both costs are read as the record holds them, including a 0 left by a number the read set
    // aside.
    priceStatus = GetPriceStatusIndex(myCost, storedRetail);
    return text;
}

// Starts with the first category part and " - ", then adds "caption value, " for each entry whose
// value is not blank; a nullptr caption adds the value alone. For example, class 12 with name BULB
// and Single1 of 60 yields "Lamps - BULB, Watts: 60".
QString GetItemDescription(const DbItemRecord &item, const QStringList &categoryParts)
{
    const QString main = categoryParts.isEmpty() ? QString() : categoryParts[0];
    QString text = TrimBlanks(main) + QStringLiteral(" - ");
    for (const DescriptionEntry &entry : DescriptionEntriesOf(item.ItemClass)) {
        const QString value = TrimBlanks(RecordFieldDisplayText(item, entry.field));
        if (value.isEmpty())
            continue;
        if (entry.caption)
            text += QLatin1String(entry.caption);
        text += value + QStringLiteral(", ");
    }
    // TrimBlanks drops the blank of the final ", " and chop then drops its comma.
    text = TrimBlanks(text);
    text.chop(1);
    return text;
}

// One column per field id of the class within 1..InventoryFieldCount, with its caption and width;
// ids out of range are skipped.
QList<ItemListColumn> GetItemListColumns(int itemClass)
{
    QList<ItemListColumn> columns;
    for (int id : GetItemClassFields(itemClass)) {
        if (id < 1 || id > InventoryFieldCount)
            continue;
        columns.append({id, GetInventoryFieldCaption(id), GetItemListColumnWidth(id)});
    }
    return columns;
}

// Linear search over the rows; field id 16 gives 250, and an id in no row gives 0.
int GetItemListColumnWidth(int fieldId)
{
    for (const WidthRow &row : kColumnWidths) {
        for (int id : row.fieldIds) {
            if (id == fieldId)
                return row.width;
        }
    }
    return 0;
}
