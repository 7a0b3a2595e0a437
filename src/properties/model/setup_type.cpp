/*
 * Turns a tree node plus a selection summary into the properties setup type.
 * GetPropertiesSetupType takes the caller's category, or when that is 0 the first main-category
 * bit in a fixed priority, then dispatches: Floor Plans to FloorPlans, the rulers to an inline
 * check, categories 2 to 6 to OtherCategory. In both FloorPlans and OtherCategory, selections made
 * only of plain drawing objects go to PlainObjects. Floor Plans item selections go to
 * FloorPlanItems, which chooses by sub-category, by one object versus several, and for
 * sub-categories 4 and 5 by whether a single item kind is selected. Unrecognised combinations give
 * 0.
 */
#include "properties/model/setup_type.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "platform/qvl/qvl_text.h"

namespace {
bool IsHomeRun(long t) { return t >= 701 && t <= 799; }

// One and several codes of the plain drawing objects by tool number; 0 outside the table.
long PlainObjectCode(long tool, bool one)
{
    // Tool 2 gives 106 for one object and 107 for several; tool 11 breaks the step of three and
    // gives 137 or 138.
    if (tool < 1 || tool > 11)
        return 0;
    const long base = 100 + 3 * tool; // 103 line, 106 polyline, ... 133 dimension, 136 box
    if (tool == 11)
        return one ? 137 : 138;
    return one ? base : base + 1;
}

long PlainObjects(const SelectionInfo &info, long objectCount, bool floorPlans)
{
    // Several tool types mixed in the selection share the single code 101.
    if (GETTOTALBITSSET(info.ToolTypeBits) > 1)
        return 101;
    const int tool = GETFIRSTBITSET(info.ToolTypeBits, 0, 20);
    const bool one = objectCount == 1;
    // Tools 8 and 10 are recognised only in Floor Plans; elsewhere they give the empty window.
    if (!floorPlans && (tool == 8 || tool == 10))
        return 0;
    if (tool == 10) {
        // Several tool-10 objects whose mode bits hold other than exactly one mode give 135; one
        // object always goes on to the mode check.
        if (!one && GETTOTALBITSSET(info.ToolModeBits) != 1)
            return 135;
        // The first mode bit among 1 to 10 decides: mode 7 gives 133, any other (or none) gives
        // 130.
        return GETFIRSTBITSET(info.ToolModeBits, 1, 10) == 7 ? 133 : 130;
    }
    return PlainObjectCode(tool, one);
}

long WireCode(long kind, long curved)
{
    // Only kinds 1 to 3 map, onto the base and the two codes after it: WireCode(2, 1203) is 1204.
    return kind >= 1 && kind <= 3 ? curved + kind - 1 : 0;
}

long FloorPlanItems(long sub, const SelectionInfo &info, long objectCount)
{
    // The first item type decides, since items are kept in order of first appearance.
    const long i = ItemAt(info.ItemTypes, 1);
    const int types = ItemCount(info.ItemTypes);
    // Several item types in one sub-category collapse into that sub-category's mixture code.
    if (types > 1) {
        switch (sub) {
        case 1: return 1018;
        case 2: return 1039;
        case 3: return 1050;
        case 4: return 1216;
        case 5: return 1352;
        default: return 0;
        }
    }
    const long kind = ItemAt(info.ItemKinds, 1);
    const bool oneKind = ItemCount(info.ItemKinds) == 1;
    // One object: each sub-category has its own code for item types 10101 and 10201 and a default
    // for the rest.
    if (objectCount == 1) {
        switch (sub) {
        case 0: return i == 10101 ? 1007 : i == 10201 ? 1009 : 0;
        case 1:
            switch (i) {
            case 1: return 1020;
            case 2: return 1026;
            case 3: return 1023;
            case 4: return 1029;
            case 10101: return 1031;
            case 10201: return 1033;
            default: return 0;
            }
        case 2: return i == 10101 ? 1040 : i == 10201 ? 1042 : 1037;
        case 3: return i == 10101 ? 1051 : i == 10201 ? 1053 : 1048;
        case 4:
            if (i == 254)
                return WireCode(kind, 1203);
            if (IsHomeRun(i))
                return 1210;
            return i == 10101 ? 1219 : i == 10201 ? 1223 : 1213;
        case 5:
            if (i == 254)
                return WireCode(kind, 1342);
            return i == 10101 ? 1355 : i == 10201 ? 1359 : 1349;
        default: return 0;
        }
    }
    // Zero objects with item types present gives the empty window.
    if (objectCount < 2)
        return 0;
    switch (sub) {
    case 0: return i == 10101 ? 1008 : i == 10201 ? 1010 : 0;
    case 1:
        switch (i) {
        case 1: return 1021;
        case 2: return 1027;
        case 3: return 1024;
        case 4: return 1030;
        case 10101: return 1032;
        case 10201: return 1034;
        default: return 0;
        }
    case 2: return i == 10101 ? 1041 : i == 10201 ? 1043 : 1038;
    case 3: return i == 10101 ? 1052 : i == 10201 ? 1054 : 1049;
    case 4:
        // Several objects of sub-categories 4 and 5 are split further by whether they share one
        // item kind; mixed kinds get one code per wire or other group.
        if (oneKind) {
            if (i == 254)
                return WireCode(kind, 1206);
            if (IsHomeRun(i))
                return 1211;
            return i == 10101 ? 1220 : i == 10201 ? 1224 : 1214;
        }
        if (i == 254)
            return 1209;
        return IsHomeRun(i) ? 1212 : 1215;
    case 5:
        if (oneKind) {
            if (i == 254)
                return WireCode(kind, 1345);
            return i == 10101 ? 1356 : i == 10201 ? 1360 : 1350;
        }
        return i == 254 ? 1348 : 1351;
    default: return 0;
    }
}

long FloorPlans(long sub, long circuitMarker, long newItemType, const SelectionInfo &info, long objectCount)
{
    const int types = ItemCount(info.ItemTypes);
    // A summary that has tool bits but no item types holds only plain drawing objects.
    if (info.ToolTypeBits > 0 && types == 0)
        return PlainObjects(info, objectCount, true);
    // The mixture checks come before any single-item code, with objects and items mixed together
    // across sub-categories given its own code.
    if (info.MixedSubCategories)
        return info.MixedObjectsAndItems ? 1003 : 1004;
    if (info.MixedObjectsAndItems)
        return 1005;
    // No items selected: the code names the sub-category page, or the symbol riding on the cursor
    // when newItemType is set.
    if (types == 0) {
        if (sub < 1)
            return 1001;
        if (newItemType != 0) {
            switch (sub) {
            case 1:
                switch (newItemType) {
                case 1: return 1019;
                case 2: return 1025;
                case 3: return 1022;
                case 4: return 1028;
                default: return 0;
                }
            case 2: return 1035;
            case 3: return 1046;
            case 4: return IsHomeRun(newItemType) ? 1202 : 1201;
            case 5: return 1341;
            default: return 0;
            }
        }
        // A current circuit node gives its own page only in sub-categories 4 and 5; elsewhere it
        // yields 0.
        if (circuitMarker < 0)
            return sub == 4 ? 1217 : sub == 5 ? 1353 : 0;
        switch (sub) {
        case 1: return 1017;
        case 2: return 1036;
        case 3: return 1047;
        case 4: return 1200;
        case 5: return 1340;
        default: return 0;
        }
    }
    // The sub-category comes from the summary's first sub-category bit, not from the node's
    // subCategory.
    return FloorPlanItems(GETFIRSTBITSET(info.SubCategoryBits, 0, 20), info, objectCount);
}

long OtherCategory(long c, const SelectionInfo &info, long objectCount)
{
    const int types = ItemCount(info.ItemTypes);
    if (info.ToolTypeBits > 0 && types == 0)
        return PlainObjects(info, objectCount, false);
    // Category c gives c001 to c006: e.g. Labels (6) with objects and items mixed is 6006.
    if (info.MixedObjectsAndItems)
        return c * 1000 + 6;
    if (types != 1)
        return c * 1000 + 1;
    const long i = ItemAt(info.ItemTypes, 1);
    const bool one = objectCount == 1;
    // A single item type 10101 gives c002 for one object and c003 for several; 10201 gives c004 or
    // c005; other single types give 0.
    if (i == 10101)
        return c * 1000 + (one ? 2 : 3);
    if (i == 10201)
        return c * 1000 + (one ? 4 : 5);
    return 0;
}
} // namespace

long GetPropertiesSetupType(long category, long subCategory, long circuitMarker, long newItemType,
                            const SelectionInfo &info, long objectCount)
{
    if (category == 0 && info.MainCategoryBits > 0) {
        // When the node leaves the choice open, the first set bit in this priority wins: bits 2
        // and 6 both set pick category 6.
        for (long c : {1, 6, 2, 3, 5, 4, 7}) {
            if (EXAMINEBIT(info.MainCategoryBits, int(c)) != 0) {
                category = c;
                break;
            }
        }
    }
    if (category < 1 || category > 7)
        return 0;
    if (category == 1)
        return FloorPlans(subCategory, circuitMarker, newItemType, info, objectCount);
    if (category == 7) {
        // Rulers apply only when the first sub-category bit is 1 and an item type exists; item
        // type 0 gives 7002 and 1 gives 7003.
        if (GETFIRSTBITSET(info.SubCategoryBits, 0, 20) != 1 || ItemCount(info.ItemTypes) < 1)
            return 0;
        const long i = ItemAt(info.ItemTypes, 1);
        return i == 0 ? 7002 : i == 1 ? 7003 : 0;
    }
    return OtherCategory(category, info, objectCount);
}

long GetPropertiesSetupType(long category, long subCategory, long circuitMarker, long newItemType,
                            const SelectionInfo &info)
{
    // The object count comes from the working set "0" of the main drawing.
    return GetPropertiesSetupType(category, subCategory, circuitMarker, newItemType, info,
                                  CountSelectionObjects(MainDrawing(), QStringLiteral("0")));
}
