/*
 * Checks the selection-set operations that edit object labels. They set and clear field 15, the
 * main inventory link. They add, requantify and remove entries in the paired fields 19 and 20, the
 * linked items and their quantities. They compare a category key across objects and summarize the
 * additional items the objects share. Each case builds objects in the main drawing through the
 * fixture, puts some into set "0" with Select, calls one operation and reads the label fields
 * back, so objects outside the set show what must stay untouched.
 */
#include "inventory/project/inventory_fixture.h"

namespace {

using ObjectLinks = InventoryTest;

TEST_F(ObjectLinks, MainItemOverTheSelection)
{
    vd::EntityPtr a = AddObject(SymbolLabel(""));
    vd::EntityPtr b = AddObject("1,4,3"); // a short label is padded
    vd::EntityPtr outside = AddObject(SymbolLabel("2"));
    // Set "0" has not been opened yet, so nothing is changed and the count is 0.
    EXPECT_EQ(SetMainInventoryOfSelectionSet(4, "0"), 0); // no set yet
    Select({a, b});
    EXPECT_EQ(SetMainInventoryOfSelectionSet(4, "0"), 2);
    EXPECT_EQ(Field(a, 15), "4");
    // b's three-field label is padded with empty fields until field 15 exists to hold the link.
    EXPECT_EQ(b->label(), "1,4,3,,,,,,,,,,,,4");
    EXPECT_EQ(Field(outside, 15), "2");
    // Both selected objects are counted as cleared; the unselected one is left alone.
    EXPECT_EQ(ClearMainInventoryOfSelectionSet("0"), 2);
    EXPECT_EQ(Field(a, 15), "");
    // A set name that was never opened changes nothing and counts 0.
    EXPECT_EQ(ClearMainInventoryOfSelectionSet("missing"), 0);
}

TEST_F(ObjectLinks, AddingRemovingAndQuantities)
{
    vd::EntityPtr held = AddObject(SymbolLabel("", "Power", "3;5", "2;1"));
    vd::EntityPtr empty = AddObject(SymbolLabel(""));
    Select({held, empty});

    // Item 7 with quantity 1 is appended to both lists of each object: "3;5" becomes "3;5;7" and
    // "2;1" becomes "2;1;1", while the empty object gets its first entries.
    EXPECT_EQ(AddAdditionalInventoryToSelectionSet(7, 1, "0"), 2);
    EXPECT_EQ(Field(held, 19), "3;5;7");
    EXPECT_EQ(Field(held, 20), "2;1;1");
    EXPECT_EQ(Field(empty, 19), "7");
    EXPECT_EQ(Field(empty, 20), "1");

    // held already links 5, so its quantity grows from 1 to 3 in place instead of a second 5 being
    // appended; the empty object gains a new "5" with quantity 2.
    EXPECT_EQ(AddAdditionalInventoryToSelectionSet(5, 2, "0"), 2);
    EXPECT_EQ(Field(held, 20), "2;3;1");
    EXPECT_EQ(Field(empty, 19), "7;5");
    EXPECT_EQ(Field(empty, 20), "1;2");

    // Only objects holding item 3 change; every object of the set counts.
    EXPECT_EQ(SetAdditionalInventoryQuantityOfSelectionSet(3, 9, "0"), 2);
    EXPECT_EQ(Field(held, 20), "9;3;1");
    EXPECT_EQ(Field(empty, 20), "1;2");

    // Only held links 3, so only it changes: its item and its quantity 9 come out together,
    // leaving "5;7" and "3;1".
    EXPECT_EQ(RemoveAdditionalInventoryOfSelectionSet(3, "0"), 1);
    EXPECT_EQ(Field(held, 19), "5;7");
    EXPECT_EQ(Field(held, 20), "3;1");
    EXPECT_EQ(RemoveAdditionalInventoryOfSelectionSet(42, "0"), 0);
    EXPECT_EQ(Field(held, 19), "5;7");
    EXPECT_EQ(RemoveAdditionalInventoryOfSelectionSet(0, "0"), 0);
    // Unlike 42 or 0 above, -2 empties both lists on both selected objects, so both count.
    EXPECT_EQ(RemoveAdditionalInventoryOfSelectionSet(-2, "0"), 2);
    EXPECT_EQ(Field(held, 19), "");
    EXPECT_EQ(Field(held, 20), "");
    EXPECT_EQ(Field(empty, 19), "");
}

TEST_F(ObjectLinks, QuantityListShorterThanTheItems)
{
    vd::EntityPtr e = AddObject(SymbolLabel("", "Power", "3;5;8", "2"));
    Select({e});
    EXPECT_EQ(SetAdditionalInventoryQuantityOfSelectionSet(8, 4, "0"), 1);
    // The quantity list has one entry for three items; setting the third item's quantity pads the
    // missing second entry with an empty one.
    EXPECT_EQ(Field(e, 20), "2;;4");
}

TEST_F(ObjectLinks, CategoryComparison)
{
    struct Case
    {
        QStringList keys;
        long expected;
    };
    // The expected codes are 1, 0 and -1 for the first three key mixes, and -2 whenever a key is
    // empty or the set holds no object.
    const Case cases[] = {
        {{"lighting", "LIGHTING_RECESSED"}, 1},
        {{"switch"}, 0},
        {{"lighting", "switch"}, -1},
        {{"lighting", ""}, -2},
        {{"", "switch", "lighting"}, -2},
        {{}, -2},
    };
    for (const Case &c : cases) {
        // Objects from earlier cases stay in the drawing; clearing the set keeps them out of this
        // comparison.
        MainDrawing().sets().open("0")->clear();
        for (const QString &key : c.keys) {
            vd::EntityPtr e = AddObject(SymbolLabel("", key));
            MainDrawing().sets().open("0")->add(e);
        }
        EXPECT_EQ(CompareSelectionSetInventoryCategory("lighting_recessed", "0"), c.expected) << c.keys.join('|').toStdString();
    }
}

TEST_F(ObjectLinks, MostAdditionalItemsAfterAddingAGroup)
{
    // Project items 1 .. 45; the group is items 1 (main) and 2, 3, 4.
    for (int i = 1; i <= 45; ++i)
        AddProjectInventoryItem(Item(QStringLiteral("p%1").arg(i)));
    // Index 0 is blank so the group is 1-based like SymbolDBInfo, with item 1 as the group's main
    // item.
    ProjectItemArray group{BlankProjectItem(), SymbolDBInfo[1], SymbolDBInfo[2], SymbolDBInfo[3], SymbolDBInfo[4]};
    QStringList thirtyEight, thirtyNine;
    for (int i = 6; i < 6 + 38; ++i)
        thirtyEight << QString::number(i);
    thirtyNine = thirtyEight;
    thirtyNine << "44";
    vd::EntityPtr a = AddObject(SymbolLabel("", "Power", thirtyEight.join(';'), ""));
    vd::EntityPtr b = AddObject(SymbolLabel("", "Power", thirtyNine.join(';') + ";2;1", ""));
    Select({a, b});
    // b holds items 6..44 (39) plus 2 and 1. The expected 42 fits those 39, plus item 2 already
    // held, plus new items 3 and 4, with the group's main item 1 not counted. a only reaches 38 +
    // 3 = 41.
    EXPECT_EQ(GetMaxAdditionalItemsAfterAdd(group, "0"), 42);
    EXPECT_EQ(GetMaxAdditionalItemsAfterAdd(group, "none"), 0);
    // An index past the list counts as another item.
    vd::EntityPtr c = AddObject(SymbolLabel("", "Power", thirtyNine.join(';') + ";99", ""));
    Select({c});
    // c holds 6..44 and 99, so 40 items plus 2, 3 and 4 gives 43.
    EXPECT_EQ(GetMaxAdditionalItemsAfterAdd(group, "0"), 43);
}

TEST_F(ObjectLinks, CommonAdditionalInventory)
{
    vd::EntityPtr a = AddObject(SymbolLabel("", "Power", "1;2;3", "1;2;3"));
    vd::EntityPtr b = AddObject(SymbolLabel("", "Power", "3;2;4", "3;5;1"));
    vd::EntityPtr c = AddObject(SymbolLabel("", "Power", "2;3;5", "7;3;1"));
    QString common, quantities, others;

    Select({a, b, c});
    EXPECT_EQ(GetCommonAdditionalInventory(common, quantities, others, "0"), "1");
    EXPECT_EQ(common, "2;3");
    // Item 2's quantities differ (2, 5, 7), so a space stands in its place; item 3 has 3 in all
    // three objects. Items not held by every object go to others.
    EXPECT_EQ(quantities, " ;3");
    EXPECT_EQ(others, "4;1;5");

    // An object whose lists repeat one before it changes nothing.
    vd::EntityPtr b2 = AddObject(SymbolLabel("", "Power", "3;2;4", "3;5;1"));
    Select({a, b, b2, c});
    EXPECT_EQ(GetCommonAdditionalInventory(common, quantities, others, "0"), "1");
    EXPECT_EQ(common, "2;3");
    EXPECT_EQ(quantities, " ;3");
    EXPECT_EQ(others, "4;1;5");

    Select({a});
    EXPECT_EQ(GetCommonAdditionalInventory(common, quantities, others, "0"), "1");
    EXPECT_EQ(common, "1;2;3");
    EXPECT_EQ(quantities, "1;2;3");
    EXPECT_EQ(others, "");

    vd::EntityPtr noKey = AddObject(SymbolLabel("", ""));
    Select({a, noKey, b});
    // common still shows "1;2;3" from the call before, so with an object lacking a key the outputs
    // are left as they were and only the code "254" is given.
    EXPECT_EQ(GetCommonAdditionalInventory(common, quantities, others, "0"), "254");
    EXPECT_EQ(common, "1;2;3");

    // A missing set gives "0" and empties the outputs.
    EXPECT_EQ(GetCommonAdditionalInventory(common, quantities, others, "missing"), "0");
    EXPECT_EQ(common, "");
}

} // namespace
