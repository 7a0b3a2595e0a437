/*
 * Turns an item's category path into one of 64 item classes. For a class and a field id 1..65, it
 * also works out which DbItemRecord field holds the value and how that value is read.
 * GetItemClassFromCategoryPath, or ItemFileClass for file names, produces the class that
 * GetInventoryFieldPlacement takes. Every reader and writer here resolves through that placement
 * first: GetInventoryFieldValue and GetInventoryAmount read through it, and SetInventoryItemField
 * converts a QVariant and writes through it. The two cost ids take their slots from
 * GetClassCostPair, and reading Retail Cost combines the stored-retail slot with the class's
 * my-cost slot. All tables are constant; only MainCategoryNames changes, and it stays empty until
 * InitInventoryCategoryNames fills it.
 */
#include "inventory/item_classes.h"

#include "inventory/retail_pricing.h"
#include "inventory/text_forms.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

// Filled from kMainCategoryNames by InitInventoryCategoryNames; until then every entry is an empty
// QString. GetItemClassFromCategoryPath does not read it.
std::array<QString, MainCategoryCount + 1> MainCategoryNames;

namespace {

using RF = RecordField;

// ---- main categories ----

// Index 56 is unused; other code addresses the names by these indexes.
const char *const kMainCategoryNames[MainCategoryCount + 1] = {
    "",
    "Air Conditioning Units", // 1
    "Cameras",
    "Audio",
    "Cable",
    "Circuit Breakers", // 5
    "Conduit",
    "Conduit Fittings",
    "Control Systems",
    "Detectors",
    "Fans", // 10
    "Grounding",
    "Hardware",
    "Heat Pumps",
    "Heaters",
    "Intercoms", // 15
    "Junction Boxes",
    "Junction Box Hardware",
    "Labor",
    "Lights",
    "Load Centers", // 20
    "Load Center Hardware",
    "Alarms",
    "Miscellaneous",
    "Network",
    "Outlet Boxes", // 25
    "Pumps",
    "Receptacles",
    "Security",
    "Service Entrance",
    "Battery Backups (UPS)", // 30
    "Switches",
    "Telephone",
    "Tools",
    "Video",
    "Wall Plates", // 35
    "Wire",
    "Hot Tubs",
    "Thermostats",
    "Ranges",
    "Refrigerators", // 40
    "Dryers",
    "Washers",
    "Hot Water Heaters",
    "Furnaces",
    "Dish Washers", // 45
    "Trash Compactors",
    "Garbage Disposals",
    "Central Vacuums",
    "Motors",
    "Doors", // 50
    "Surge Protectors",
    "Sensors",
    "Transformers",
    "Generators",
    "Meters", // 55
    "",
    "Relays",
    "Motor Starters",
    "Permits", // 59
};

// ---- class of a category path ----

// A rule matches when element 1 of the path is one of `first` and, when `second` is not
// empty, element 2 is one of `second`. Sub-category texts compare exactly.
struct SubCategoryRule
{
    // Allowed texts for path element 1. They are compared exactly, so only an upper-cased path
    // element can match these upper-case texts.
    std::vector<const char *> first;
    // Allowed texts for path element 2. When empty, element 2 is not checked. Doors lists its DOOR
    // OPENERS rule before the rule with the same first texts and no second list, so a path ending
    // in DOOR OPENERS gives 55 rather than 32.
    std::vector<const char *> second;
    int itemClass;
};

// Class choice for one main category. Its rules are tried in order and the first match wins;
// otherwise is used when none match.
struct MainCategoryRule
{
    // Index into kMainCategoryNames; path element 0 is compared with that name upper-cased.
    int mainIndex;
    // Class for a matched main category when no sub-rule matches, including a path that stops at
    // element 0.
    int otherwise;
    std::vector<SubCategoryRule> rules;
};

// Searched from the top and stopped at the first entry whose main name matches. Each main index
// 1..59 other than 56 has exactly one entry, so indexes 0 and 56 never yield a class.
const std::vector<MainCategoryRule> kClassRules = {
    {1, 1, {}},   // Air Conditioning Units
    {22, 29, {}}, // Alarms
    {3, 11, {{{"JACKS", "CONNECTORS"}, {}, 13}, {{"SPEAKERS"}, {}, 12}, {{"MICROPHONES"}, {}, 58}}}, // Audio
    {30, 34, {}}, // Battery Backups (UPS)
    {4, 13, {}},  // Cable
    {2, 38, {}},  // Cameras
    {48, 10, {}}, // Central Vacuums
    {5, 14, {}},  // Circuit Breakers
    {6, 15, {}},  // Conduit
    {7, 15, {}},  // Conduit Fittings
    {8, 11, {{{"PUMP CONTROLS"}, {}, 37}}}, // Control Systems
    {9, 16, {}},  // Detectors
    {45, 10, {}}, // Dish Washers
    {50, 54, {{{"LOW VOLTAGE ELECTRICAL", "LINE VOLTAGE ELECTRICAL"}, {"DOOR OPENERS"}, 55},
              {{"LOW VOLTAGE ELECTRICAL", "LINE VOLTAGE ELECTRICAL"}, {}, 32}}}, // Doors
    {41, 3, {{{"ELECTRIC"}, {}, 2}, {{"GAS"}, {}, 4}}}, // Dryers
    {10, 17, {}}, // Fans
    {44, 8, {{{"ELECTRIC"}, {}, 9}, {{"GAS"}, {}, 4}}}, // Furnaces
    {47, 10, {}}, // Garbage Disposals
    {54, 59, {}}, // Generators
    {11, 18, {{{"RODS"}, {}, 19}, {{"CHEMICALS"}, {}, 20}}}, // Grounding
    {12, 21, {}}, // Hardware
    {13, 1, {}},  // Heat Pumps
    {14, 9, {}},  // Heaters
    {37, 39, {}}, // Hot Tubs
    {43, 5, {{{"ELECTRIC"}, {}, 6}, {{"GAS"}, {}, 7}}}, // Hot Water Heaters
    {15, 11, {{{"JACKS"}, {}, 13}, {{"CONNECTORS"}, {}, 23}}}, // Intercoms
    {17, 23, {}}, // Junction Box Hardware
    {16, 23, {}}, // Junction Boxes
    {18, 24, {}}, // Labor
    {19, 25, {}}, // Lights
    {21, 26, {{{"HANDLE ATTACHMENTS"}, {}, 13}, {{"FILLER PLATES", "GROUND BAR KITS"}, {}, 18},
              {{"HUBS"}, {}, 27}}}, // Load Center Hardware
    {20, 26, {}}, // Load Centers
    {55, 60, {}}, // Meters
    {23, 15, {}}, // Miscellaneous
    {58, 61, {}}, // Motor Starters
    {49, 28, {}}, // Motors
    {24, 32, {{{"JACKS", "CONNECTORS"}, {}, 13}, {{"SWITCHES", "HUBS", "ROUTERS"}, {}, 33},
              {{"MODEMS"}, {}, 56}}}, // Network
    {25, 22, {}}, // Outlet Boxes
    {59, 64, {}}, // Permits
    {26, 35, {}}, // Pumps
    {39, 3, {{{"ELECTRIC"}, {}, 2}, {{"GAS"}, {}, 4}}}, // Ranges
    {27, 36, {}}, // Receptacles
    {40, 3, {{{"ELECTRIC"}, {}, 2}, {{"GAS"}, {}, 4}}}, // Refrigerators
    {57, 63, {}}, // Relays
    {28, 37, {{{"ALARM CONTROL PANELS"}, {}, 11}, {{"KEYPADS"}, {}, 13}}}, // Security
    {52, 62, {}}, // Sensors
    {29, 40, {{{"METER BASES"}, {}, 41}, {{"WEATHER HEADS"}, {}, 42}, {{"ROOF FLASHING"}, {}, 15}}}, // Service Entrance
    {51, 34, {}}, // Surge Protectors
    {31, 44, {}}, // Switches
    {32, 46, {{{"JACKS", "CONNECTORS"}, {}, 13}, {{"JUNCTION BOXES"}, {}, 23}, {{"CLAMPS"}, {}, 18},
              {{"STAPLES"}, {}, 21}, {{"TELEPHONES"}, {}, 47}, {{"PBX SYSEMS"}, {}, 48},
              {{"ANSWERING SYSTEMS"}, {}, 49}, {{"LIGHTENING ARRESTERS"}, {}, 34},
              {{"TERMINALS"}, {}, 57}}}, // Telephone
    {38, 45, {}}, // Thermostats
    {33, 27, {{{"GLUES"}, {}, 23}, {{"CHEMICALS"}, {}, 20}}}, // Tools
    {53, 31, {}}, // Transformers
    {46, 10, {}}, // Trash Compactors
    {34, 11, {{{"JACKS", "CONNECTORS"}, {}, 13}, {{"TELEVISION", "MONITORS"}, {}, 51}}}, // Video
    {35, 52, {}}, // Wall Plates
    {42, 10, {}}, // Washers
    {36, 53, {}}, // Wire
};

// Case-sensitive, exact comparison with each choice; an empty choice list never matches.
bool IsOneOf(const QString &text, const std::vector<const char *> &choices)
{
    for (const char *c : choices) {
        if (text == QLatin1String(c))
            return true;
    }
    return false;
}

// ---- field ids ----

struct FieldException
{
    // Classes that take this placement instead of the definition's default. A class named by two
    // exceptions gets the first one, because GetInventoryFieldPlacement stops at the first match.
    std::vector<int> classes;
    RecordField field;
    // Only the Volts exception for classes 14 and 26 sets a mode other than Plain.
    FieldReadMode mode = FieldReadMode::Plain;
};

// One field id: its caption, its default record field and read mode, and the per-class exceptions
// that move it to another record field.
struct FieldDefinition
{
    int id;
    const char *caption;
    RecordField field; // for every class not named by an exception; None: nothing backs it
    FieldReadMode mode;
    std::vector<FieldException> exceptions;
};

constexpr FieldReadMode P = FieldReadMode::Plain;

// Must list ids 1..65 in order with no gaps, because DefinitionOf indexes it by id minus one.
// Example: Height (11) is Text20_1 by default and Text20_2 for classes 17 and 58. Diameter has
// default None and no exception, so no class backs it.
const std::vector<FieldDefinition> kFieldDefinitions = {
    {1, "Name", RF::ItemName, P, {}},
    {2, "Manufacturer", RF::Text30_1, P, {}},
    {3, "Model", RF::Text30_2, P, {}},
    {4, "Color", RF::Text15_1, P, {}},
    {5, "Type", RF::Text25_1, P, {}},
    {6, "SEER Rating", RF::Long1, P, {}},
    {7, "BTU's", RF::Long1, P, {{{1}, RF::Long2}}},
    {8, "Volts", RF::Single1, P,
     {{{14, 26}, RF::Text10_1, FieldReadMode::VoltsText}, {{28, 55, 63}, RF::Single2}, {{39}, RF::Single3}}},
    {9, "Amps", RF::Single2, P, {{{28, 55, 63}, RF::Single3}, {{39}, RF::Single4}}},
    {10, "Watts", RF::Single3, P, {{{12}, RF::Single1}, {{55, 63}, RF::Single4}, {{39}, RF::Single5}}},
    {11, "Height", RF::Text20_1, P, {{{17, 58}, RF::Text20_2}}},
    {12, "Width", RF::Text20_2, P, {{{17, 58}, RF::Text20_3}}},
    {13, "Length", RF::Text20_3, P, {{{17, 58}, RF::Text20_4}, {{19, 21}, RF::Text20_1}}},
    {14, "My Cost", RF::None, FieldReadMode::MyCost, {}},
    {15, "Retail Cost", RF::None, FieldReadMode::RetailCost, {}},
    {16, "Description", RF::Description, P, {}},
    {17, "Size", RF::Text25_2, P,
     {{{15, 19, 21, 22, 23, 27, 40, 42}, RF::Text25_3}, {{43}, RF::Text25_1}, {{51}, RF::Text15_4}}},
    {18, "Decibels", RF::Long1, P, {}},
    {19, "Display Type", RF::Text15_2, P, {{{48, 49}, RF::Text15_1}}},
    {20, "Sensitivity", RF::Text15_2, P, {}},
    {21, "Output", RF::Text15_3, P, {}},
    {22, "Diameter", RF::None, P, {}},
    {23, "VA", RF::Long1, P, {}},
    {24, "Resolution", RF::Text15_2, P, {{{51}, RF::Text15_3}}},
    {25, "Capacity", RF::Text15_2, P, {{{39}, RF::Long1}}},
    {26, "Poles", RF::Long1, P, {}},
    {27, "Interrupting Capacity", RF::Single1, P, {}},
    {28, "Material", RF::Text25_2, P, {}},
    {29, "Rating", RF::Text10_1, P, {}},
    {30, "HP", RF::Single1, P, {}},
    {31, "Gas Type", RF::Text10_1, P, {}},
    {32, "Flow Rate", RF::None, P, {{{17}, RF::Text15_2}, {{30, 35}, RF::Text15_1}}},
    {33, "Speed", RF::None, P, {{{17}, RF::Text20_1}}},
    {34, "KVA", RF::Long1, P, {}},
    {35, "Gallons", RF::Single2, P, {}},
    {36, "# Of Nozzles", RF::Long2, P, {}},
    {37, "Phase", RF::Long1, P, {{{28}, RF::Long2}}},
    {38, "Range", RF::Text25_2, P, {}},
    {39, "RPM", RF::Long1, P, {}},
    {40, "Frame", RF::Text10_1, P, {}},
    {41, "Number Of Ports", RF::Long1, P, {}},
    {42, "Baud Rate", RF::Long1, P, {}},
    {43, "Cubic Volume", RF::Text20_1, P, {}},
    {44, "Number Of Holes", RF::Long1, P, {}},
    {45, "Number Of Lines", RF::Long1, P, {}},
    {46, "# Of Terminals", RF::Long1, P, {}},
    {47, "# Of Rows", RF::Long2, P, {}},
    {48, "# Of Pairs", RF::Long3, P, {}},
    {49, "Temperature Range", RF::Text20_1, P, {}},
    {50, "Number Of Conductors", RF::Long1, P, {}},
    {51, "Conductor Type", RF::Text15_2, P, {}},
    {52, "Conductor Material", RF::Text25_3, P, {}},
    {53, "Insulation Color", RF::None, P, {{{53}, RF::Text15_1}}},
    {54, "Depth", RF::Text20_1, P, {}},
    {55, "Number Of Phones", RF::Long2, P, {}},
    {56, "Thickness", RF::Text20_4, P, {}},
    {57, "Noise", RF::Text15_4, P, {}},
    {58, "Coil Volts", RF::None, P, {{{63}, RF::Single1}}},
    {59, "Issue Date", RF::Text30_2, P, {}},
    {60, "Expiration Date", RF::Text20_1, P, {}},
    {61, "Number", RF::Text30_1, P, {}},
    {62, "Status", RF::Text20_5, P, {}},
    {63, "Contact Name", RF::Text20_3, P, {}},
    {64, "Contact Phone", RF::Text20_4, P, {}},
    {65, "Location", RF::Text20_2, P, {}},
};

// Gives a pointer into kFieldDefinitions, or null outside 1..InventoryFieldCount; every caller
// treats null as an unknown id.
const FieldDefinition *DefinitionOf(int fieldId)
{
    if (fieldId < 1 || fieldId > InventoryFieldCount)
        return nullptr;
    return &kFieldDefinitions[size_t(fieldId - 1)];
}

// ---- field lists of the classes ----

const std::vector<int> kClassFieldLists[ItemClassCount + 1] = {
    /*  0 */ {},
    /*  1 */ {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /*  2 */ {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /*  3 */ {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16},
    /*  4 */ {1, 2, 3, 4, 5, 7, 31, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /*  5 */ {1, 2, 3, 4, 5, 25, 11, 12, 13, 14, 15, 16},
    /*  6 */ {1, 2, 3, 4, 5, 25, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /*  7 */ {1, 2, 3, 4, 5, 25, 7, 31, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /*  8 */ {1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 16},
    /*  9 */ {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 10 */ {1, 2, 3, 4, 25, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 11 */ {1, 2, 3, 4, 5, 19, 17, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 12 */ {1, 2, 3, 4, 5, 10, 14, 15, 16},
    /* 13 */ {1, 2, 3, 4, 5, 17, 14, 15, 16},
    /* 14 */ {1, 2, 3, 5, 26, 27, 8, 9, 14, 15, 16},
    /* 15 */ {1, 2, 3, 4, 5, 28, 17, 14, 15, 16},
    /* 16 */ {1, 2, 3, 4, 5, 29, 8, 9, 14, 15, 16},
    /* 17 */ {1, 2, 3, 4, 5, 32, 33, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 18 */ {1, 2, 3, 5, 17, 14, 15, 16},
    /* 19 */ {1, 2, 3, 5, 28, 17, 13, 14, 15, 16},
    /* 20 */ {1, 2, 3, 5, 14, 15, 16},
    /* 21 */ {1, 2, 3, 5, 28, 17, 13, 14, 15, 16},
    /* 22 */ {1, 2, 3, 4, 5, 28, 17, 43, 14, 15, 16},
    /* 23 */ {1, 2, 3, 4, 5, 28, 17, 11, 12, 13, 14, 15, 16},
    /* 24 */ {1, 14, 15, 16},
    /* 25 */ {1, 2, 3, 4, 5, 8, 9, 10, 14, 15, 16},
    /* 26 */ {1, 2, 3, 4, 5, 17, 37, 27, 8, 9, 11, 12, 13, 14, 15, 16},
    /* 27 */ {1, 2, 3, 5, 28, 17, 14, 15, 16},
    /* 28 */ {1, 2, 3, 4, 5, 30, 39, 40, 37, 8, 9, 11, 12, 13, 14, 15, 16},
    /* 29 */ {1, 2, 3, 4, 5, 17, 18, 8, 9, 10, 14, 15, 16},
    /* 30 */ {1, 2, 3, 5, 17, 32, 8, 9, 10, 14, 15, 16},
    /* 31 */ {1, 2, 3, 5, 23, 8, 9, 14, 15, 16},
    /* 32 */ {1, 2, 3, 4, 5, 8, 9, 10, 14, 15, 16},
    /* 33 */ {1, 2, 3, 4, 5, 41, 8, 9, 10, 14, 15, 16},
    /* 34 */ {1, 2, 3, 4, 5, 23, 8, 9, 10, 14, 15, 16},
    /* 35 */ {1, 2, 3, 5, 17, 32, 8, 9, 14, 15, 16},
    /* 36 */ {1, 2, 3, 4, 5, 8, 9, 14, 15, 16},
    /* 37 */ {1, 2, 3, 4, 5, 17, 8, 9, 10, 14, 15, 16},
    /* 38 */ {1, 2, 3, 4, 5, 24, 8, 9, 14, 15, 16},
    /* 39 */ {1, 2, 3, 4, 5, 28, 30, 25, 35, 36, 8, 9, 10, 54, 12, 13, 14, 15, 16},
    /* 40 */ {1, 2, 3, 5, 28, 17, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 41 */ {1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    /* 42 */ {1, 2, 3, 5, 28, 17, 44, 14, 15, 16},
    /* 43 */ {1, 2, 3, 4, 5, 17, 8, 9, 10, 54, 12, 13, 14, 15, 16},
    /* 44 */ {1, 2, 3, 4, 5, 26, 8, 9, 10, 14, 15, 16},
    /* 45 */ {1, 2, 3, 4, 5, 26, 49, 8, 9, 10, 14, 15, 16},
    /* 46 */ {1, 2, 3, 4, 5, 28, 8, 9, 10, 54, 12, 13, 14, 15, 16},
    /* 47 */ {1, 2, 3, 4, 5, 45, 14, 15, 16},
    /* 48 */ {1, 2, 3, 5, 19, 45, 55, 8, 9, 10, 14, 15, 16},
    /* 49 */ {1, 2, 3, 5, 19, 45, 8, 9, 10, 14, 15, 16},
    /* 50 */ {1, 2, 3, 5, 14, 15, 16},
    /* 51 */ {1, 2, 3, 4, 5, 19, 24, 17, 8, 9, 10, 54, 12, 13, 14, 15, 16},
    /* 52 */ {1, 2, 3, 4, 5, 28, 14, 15, 16},
    /* 53 */ {1, 2, 3, 53, 5, 29, 17, 50, 51, 52, 8, 9, 14, 15, 16},
    /* 54 */ {1, 2, 3, 4, 5, 28, 54, 12, 13, 56, 14, 15, 16},
    /* 55 */ {1, 2, 3, 4, 5, 30, 8, 9, 10, 14, 15, 16},
    /* 56 */ {1, 2, 3, 4, 5, 42, 8, 9, 10, 14, 15, 16},
    /* 57 */ {1, 2, 3, 4, 5, 46, 47, 48, 54, 12, 13, 14, 15, 16},
    /* 58 */ {1, 2, 3, 4, 5, 20, 21, 57, 8, 9, 54, 11, 12, 13, 14, 15, 16},
    /* 59 */ {1, 2, 3, 5, 34, 8, 9, 14, 15, 16},
    /* 60 */ {1, 2, 3, 4, 5, 38, 8, 9, 10, 14, 15, 16},
    /* 61 */ {1, 2, 3, 5, 17, 29, 26, 8, 9, 10, 14, 15, 16},
    /* 62 */ {1, 2, 3, 5, 29, 8, 9, 10, 14, 15, 16},
    /* 63 */ {1, 2, 3, 5, 26, 58, 8, 9, 10, 14, 15, 16},
    /* 64 */ {1, 5, 61, 59, 60, 65, 63, 64, 62, 14, 15, 16},
};

// ---- selection lists ----

const QList<SelectionListInfo> kSelectionLists = {
    {QStringLiteral("Manufacturer"), 30, 2},
    {QStringLiteral("Color"), 15, 4},
    {QStringLiteral("Gas Type"), 10, 31},
    {QStringLiteral("Material"), 25, 28},
    {QStringLiteral("Temperature Range"), 15, 49},
    {QStringLiteral("Display Type"), 15, 19},
    {QStringLiteral("Rating"), 10, 29},
    {QStringLiteral("Conductor Material"), 25, 52},
    {QStringLiteral("Conductor Type"), 15, 51},
    {QStringLiteral("Status"), 20, 62},
};

// ---- value conversion ----

constexpr long kTypeMismatch = 13;
// Error numbers carried by the failures built below; SetInventoryItemField hands them back to its
// caller.
constexpr long kOverflow = 6;

ErrorInfo TypeMismatch() { return ErrorInfo::failure(kTypeMismatch, QStringLiteral("Type mismatch")); }
ErrorInfo Overflow() { return ErrorInfo::failure(kOverflow, QStringLiteral("Overflow")); }

bool IsFloatType(const QVariant &v)
{
    return v.typeId() == QMetaType::Float;
}

bool IsDoubleType(const QVariant &v)
{
    return v.typeId() == QMetaType::Double;
}

// A value as text, as a value of any type converts to a text.
QString ValueToText(const QVariant &value)
{
    // Invalid and null variants both give an empty text, so storing either one clears a text
    // field.
    if (!value.isValid() || value.isNull())
        return {};
    // Floats and doubles go through the shared general-number formatting rather than
    // QVariant::toString.
    if (IsFloatType(value))
        return SingleGeneralText(value.toFloat());
    if (IsDoubleType(value))
        return DoubleGeneralText(value.toDouble());
    // Booleans become True or False, not the lower-case words QVariant::toString gives.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// A value as a number; an empty value is 0, true is -1.
std::optional<double> ValueToNumber(const QVariant &value)
{
    // An empty variant counts as 0, so writing one into a Long or Single field stores zero instead
    // of failing.
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (value.typeId()) {
    // True is -1 and false is 0.
    case QMetaType::Bool: return value.toBool() ? -1.0 : 0.0;
    // Texts, and byte arrays read as Latin-1, are parsed by ParseNumberText, and its result is
    // returned as it stands.
    case QMetaType::QString: return ParseNumberText(value.toString());
    case QMetaType::QByteArray: return ParseNumberText(QString::fromLatin1(value.toByteArray()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    // Every listed built-in numeric type converts straight to double.
    case QMetaType::Double: return value.toDouble();
    default: break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Nearest integer, halves to the even one.
double RoundHalfEven(double v)
{
    // Works on the distance above floor(v), so negatives round the same way. For -2.5 the floor is
    // -3 and the difference is 0.5; fmod(-3, 2) is -1, which is not 0, so the result is -2.
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// Converts a value to a 32-bit integer the way a Long field stores it; out is written only on
// success.
ErrorInfo ToLong(const QVariant &value, qint32 &out)
{
    const std::optional<double> d = ValueToNumber(value);
    if (!d || std::isnan(*d))
        return TypeMismatch();
    // Rounding comes before the range test. So 2147483647.4 fits, but 2147483647.5 rounds to
    // 2147483648 and overflows. An infinite value also comes out infinite and is reported as an
    // overflow.
    const double r = RoundHalfEven(*d);
    if (r < -2147483648.0 || r > 2147483647.0)
        return Overflow();
    out = qint32(r);
    return {};
}

// Converts a value to a float the way a Single field stores it; out is written only on success.
ErrorInfo ToSingle(const QVariant &value, float &out)
{
    const std::optional<double> d = ValueToNumber(value);
    if (!d || std::isnan(*d))
        return TypeMismatch();
    // Infinity and magnitudes above FLT_MAX overflow. Smaller values are cast, which rounds them
    // to a nearby float and can turn very small values into 0.
    if (std::isinf(*d) || std::fabs(*d) > double(FLT_MAX))
        return Overflow();
    out = float(*d);
    return {};
}

} // namespace

// Converts each Latin-1 name into MainCategoryNames; calling it again rewrites the same values.
void InitInventoryCategoryNames()
{
    for (int i = 0; i <= MainCategoryCount; ++i)
        MainCategoryNames[size_t(i)] = QString::fromLatin1(kMainCategoryNames[i]);
}

// Path element 0 is compared without regard to case, since both sides are upper-cased; elements 1
// and 2 are compared exactly. Example: {"dryers", "GAS"} matches Dryers (41) and its GAS rule,
// giving 4. {"dryers"} alone gives 3, and so does {"dryers", "gas"}, because sub-category texts
// are not upper-cased here.
int GetItemClassFromCategoryPath(const QStringList &path)
{
    if (path.isEmpty())
        return 0;
    // Built once, on the first call, from the raw names, so it works whether or not
    // InitInventoryCategoryNames has run.
    static const std::array<QString, MainCategoryCount + 1> upperNames = [] {
        std::array<QString, MainCategoryCount + 1> names;
        for (int i = 0; i <= MainCategoryCount; ++i)
            names[size_t(i)] = QString::fromLatin1(kMainCategoryNames[i]).toUpper();
        return names;
    }();
    const QString main = path[0].toUpper();
    // Counts the elements after element 0; the checks on it keep path[1] and path[2] from being
    // read past the end.
    const qsizetype levels = path.size() - 1;
    for (const MainCategoryRule &mainRule : kClassRules) {
        if (main != upperNames[size_t(mainRule.mainIndex)])
            continue;
        for (const SubCategoryRule &rule : mainRule.rules) {
            if (levels < 1 || !IsOneOf(path[1], rule.first))
                continue;
            if (!rule.second.empty() && (levels < 2 || !IsOneOf(path[2], rule.second)))
                continue;
            return rule.itemClass;
        }
        // A matched main category always yields a class, even when no sub-rule matched.
        return mainRule.otherwise;
    }
    // Element 0 named no main category. An empty element 0 also lands here, because indexes 0 and
    // 56 have no rule.
    return 0;
}

// Example: " Dryers_GAS.zqi " is trimmed, loses .zqi, is upper-cased and split on '_' into
// {"DRYERS", "GAS"}, giving class 4. Upper-casing the whole name is what lets the exact
// sub-category comparison match file names typed in any case.
int ItemFileClass(const QString &itemFileName)
{
    const QString name = itemFileName.trimmed();
    // The extension is checked without regard to case; any other name gives class 0.
    if (!name.endsWith(QLatin1String(".zqi"), Qt::CaseInsensitive))
        return 0;
    return GetItemClassFromCategoryPath(name.chopped(4).trimmed().toUpper().split(QLatin1Char('_')));
}

QList<int> GetItemClassFields(int itemClass)
{
    if (itemClass < 1 || itemClass > ItemClassCount)
        return {};
    // Row 0 of kClassFieldLists is never read, because class 0 is rejected above.
    const std::vector<int> &ids = kClassFieldLists[itemClass];
    return QList<int>(ids.begin(), ids.end());
}

// Joins the ids with commas and no spaces; a class outside 1..64 gives an empty text.
QString GetItemClassFieldList(int itemClass)
{
    QStringList parts;
    for (int id : GetItemClassFields(itemClass))
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

// Returns the caption from the definition table; an unknown id gives a null QString.
QString GetInventoryFieldCaption(int fieldId)
{
    const FieldDefinition *def = DefinitionOf(fieldId);
    return def ? QString::fromLatin1(def->caption) : QString();
}

// Resolves in three steps. An unknown id gives the default placement, whose field is None, so
// isValid fails. The two cost ids take the class's cost pair. Any other id takes the first
// exception naming the class, or else its default field.
InventoryFieldPlacement GetInventoryFieldPlacement(int itemClass, int fieldId)
{
    const FieldDefinition *def = DefinitionOf(fieldId);
    if (!def)
        return {};
    // My Cost and Retail Cost name no record field in the table; their slots come from
    // GetClassCostPair, so they follow the class.
    if (def->mode == FieldReadMode::MyCost || def->mode == FieldReadMode::RetailCost) {
        CostPair pair = GetClassCostPair(itemClass);
        // For class 0, a class above 64, or any class whose pair is not valid, Single4 and Single5
        // are used.
        if (!pair.isValid())
            pair = CostPair{RecordField::Single4, RecordField::Single5};
        return {def->mode == FieldReadMode::MyCost ? pair.myCost : pair.storedRetail, def->mode};
    }
    for (const FieldException &e : def->exceptions) {
        for (int c : e.classes) {
            if (c == itemClass)
                return {e.field, e.mode};
        }
    }
    // An id whose default is None and that has no exception for this class comes out invalid, and
    // every reader returns empty for it.
    return {def->field, def->mode};
}

QVariant GetInventoryFieldValue(const DbItemRecord &item, int itemClass, int fieldId)
{
    const InventoryFieldPlacement p = GetInventoryFieldPlacement(itemClass, fieldId);
    // An id that no record field backs in this class gives an invalid QVariant.
    if (!p.isValid())
        return {};
    switch (p.mode) {
    // Volts kept as text (classes 14 and 26) is returned as the number LeadingValue reads from the
    // start of the text.
    case FieldReadMode::VoltsText: return LeadingValue(RecordText(item, p.field).value());
    case FieldReadMode::MyCost: return *RecordSingle(item, p.field);
    case FieldReadMode::RetailCost: {
        // The retail value is built from two slots: the class's my-cost Single and the
        // stored-retail Single, combined by GetRetailCost.
        const InventoryFieldPlacement myCost = GetInventoryFieldPlacement(itemClass, InventoryFieldId::MyCost);
        return GetRetailCost(*RecordSingle(item, myCost.field), *RecordSingle(item, p.field));
    }
    case FieldReadMode::Plain: break;
    }
    switch (GetRecordFieldInfo(p.field).kind) {
    case RecordFieldKind::Text: return RecordText(item, p.field).trimmed();
    case RecordFieldKind::Long: return int(*RecordLong(item, p.field));
    case RecordFieldKind::Single: return *RecordSingle(item, p.field);
    case RecordFieldKind::None: break;
    }
    return {};
}

Decimal GetInventoryAmount(const DbItemRecord &item, int itemClass, int fieldId)
{
    const InventoryFieldPlacement p = GetInventoryFieldPlacement(itemClass, fieldId);
    // Only Single fields give an amount. Long fields give Decimal() even though they hold numbers,
    // and so do text fields and Volts kept as text.
    if (!p.isValid() || p.mode == FieldReadMode::VoltsText || GetRecordFieldInfo(p.field).kind != RecordFieldKind::Single)
        return Decimal();
    const Decimal stored = Decimal::FromSingle(*RecordSingle(item, p.field));
    // My Cost and every other Single come back as stored; only Retail Cost is recomputed.
    if (p.mode != FieldReadMode::RetailCost)
        return stored;
    const InventoryFieldPlacement myCost = GetInventoryFieldPlacement(itemClass, InventoryFieldId::MyCost);
    // The retail amount comes from GetRetailPrice, given the my-cost amount and the stored retail
    // amount, both converted from their floats with FromSingle.
    return GetRetailPrice(Decimal::FromSingle(*RecordSingle(item, myCost.field)), stored);
}

ErrorInfo SetInventoryItemField(DbItemRecord &item, int itemClass, int fieldId, const QVariant &value)
{
    const InventoryFieldPlacement p = GetInventoryFieldPlacement(itemClass, fieldId);
    if (!p.isValid())
        return {};
    // Volts kept as text stores the value's text as is, without the TrimBlanks that plain text
    // fields get.
    if (p.mode == FieldReadMode::VoltsText) {
        RecordText(item, p.field).set(ValueToText(value));
        return {};
    }
    switch (GetRecordFieldInfo(p.field).kind) {
    // Any value is accepted for a text field: it becomes text through ValueToText and loses
    // surrounding blanks before it is set.
    case RecordFieldKind::Text: RecordText(item, p.field).set(TrimBlanks(ValueToText(value))); return {};
    case RecordFieldKind::Long: {
        qint32 v = 0;
        // The conversion finishes before anything is written, so a rejected value leaves the old
        // number in place.
        const ErrorInfo e = ToLong(value, v);
        if (e.ok())
            *RecordLong(item, p.field) = v;
        return e;
    }
    case RecordFieldKind::Single: {
        float v = 0;
        const ErrorInfo e = ToSingle(value, v);
        if (e.ok())
            *RecordSingle(item, p.field) = v;
        return e;
    }
    case RecordFieldKind::None: break;
    }
    return {};
}

// The ten lists in a fixed order; the reference refers to a namespace-scope constant, so it stays
// valid for the life of the program.
const QList<SelectionListInfo> &SelectionLists()
{
    return kSelectionLists;
}

int GetSelectionListWidth(const QString &listName)
{
    // Blanks are trimmed and letters upper-cased on both sides, so " color " finds Color and gives
    // 15.
    const QString key = TrimBlanks(listName).toUpper();
    for (const SelectionListInfo &list : kSelectionLists) {
        if (key == list.name.toUpper())
            return list.width;
    }
    return 0;
}
