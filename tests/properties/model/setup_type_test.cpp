// The setup-type classifier over hand-made summaries, and with the summary of a real
// selection where the count of objects matters (a text box counts once).
#include "properties/model/setup_type.h"
#include "summary_fixture.h"

#include "platform/qvl/qvl_text.h"

using namespace summary;

namespace {
// Wraps SETBIT on a zero value, so rows can name a category, tool or mode by its number.
long Bit(int n)
{
    long v = 0;
    SETBIT(v, n);
    return v;
}

// A summary of items of one sub-category (or plain objects with `tools`).
SelectionInfo Items(long main, long sub, std::initializer_list<long> types, std::initializer_list<long> kinds = {},
                    long tools = 0, long modes = 0)
{
    SelectionInfo s;
    s.MainCategoryBits = Bit(int(main));
    s.SubCategoryBits = Bit(int(sub));
    for (long t : types)
        AppendItem(s.ItemTypes, t);
    for (long k : kinds)
        AppendItem(s.ItemKinds, k);
    s.ToolTypeBits = tools;
    s.ToolModeBits = modes;
    // Marks the summary mixed only when plain-object tools and item types are both present, as the
    // analysis does for a line next to a smart block.
    s.MixedObjectsAndItems = tools > 0 && !s.ItemTypes.isEmpty();
    return s;
}
} // namespace

TEST(SetupType, CodesByCase)
{
    struct Case
    {
        const char *what;
        long category, sub, circuit, newItem;
        SelectionInfo info;
        long count;
        long code;
    };
    // Sub-categories 4 and 5 under main 1 give 1004. Analysed Power and Structured symbols get the
    // same code.
    SelectionInfo mixedPowerStructured = Items(1, 4, {3});
    mixedPowerStructured.SubCategoryBits = Bit(4) | Bit(5);
    mixedPowerStructured.MixedSubCategories = true;
    SelectionInfo labelsAndDocuments = Items(6, 0, {10101});
    labelsAndDocuments.MainCategoryBits = Bit(6) | Bit(2);

    // Each row passes category, sub-category, circuit, new-item value, summary and object count.
    // Category 0 takes the category from the summary's main bits, so labels and documents together
    // (6 and 2) give 6002.
    const Case cases[] = {
        {"nothing at all", 0, 0, 0, 0, SelectionInfo(), 0, 0},
        {"category from the selection, mixed sub-categories", 0, 0, 0, 0, mixedPowerStructured, 2, 1004},
        {"labels win over documents", 0, 0, 0, 0, labelsAndDocuments, 1, 6002},
        {"one line", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(1)), 1, 103},
        {"a line and a rectangle", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(1) | Bit(3)), 2, 101},
        {"one rotatable dimension", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(10), Bit(7)), 1, 133},
        {"two rotatable dimensions", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(10), Bit(7)), 2, 133},
        {"rotatable and mode-2 dimensions", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(10), Bit(7) | Bit(2)), 2, 135},
        {"one box", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(11)), 1, 137},
        {"a label on Floor Plans", 1, 0, 0, 0, Items(1, 0, {}, {}, Bit(8)), 1, 124},
        {"a label on Documents", 2, 0, 0, 0, Items(2, 0, {}, {}, Bit(8)), 1, 0},
        {"a straight and a curved wire", 1, 4, 0, 0, Items(1, 4, {254}, {2, 1}), 2, 1209},
        {"two straight wires", 1, 4, 0, 0, Items(1, 4, {254}, {2}), 2, 1207},
        {"one sweeping wire", 1, 4, 0, 0, Items(1, 4, {254}, {3}), 1, 1205},
        {"one home run", 1, 4, 0, 0, Items(1, 4, {701}, {1}), 1, 1210},
        {"home-run type on Structured is a symbol", 1, 5, 0, 0, Items(1, 5, {701}, {1}), 1, 1349},
        {"several Power symbols of one kind", 1, 4, 0, 0, Items(1, 4, {3}, {1}), 2, 1214},
        {"door on the cursor over Walls", 1, 1, 0, 3, SelectionInfo(), 0, 1022},
        {"door on the cursor over Floor Plans", 1, 0, 0, 3, SelectionInfo(), 0, 1001},
        {"home run on the cursor", 1, 4, 0, 750, SelectionInfo(), 0, 1202},
        {"circuit node, nothing selected", 1, 4, -2, 0, SelectionInfo(), 0, 1217},
        {"circuit node, a symbol selected", 1, 4, -2, 0, Items(1, 4, {3}, {1}), 1, 1213},
        {"Structured circuit node", 1, 5, -1, 0, SelectionInfo(), 0, 1353},
        {"Walls page", 1, 1, 0, 0, SelectionInfo(), 0, 1017},
        {"walls and windows", 1, 1, 0, 0, Items(1, 1, {1, 2}), 3, 1018},
        {"plain objects with items of one sub-category", 1, 0, 0, 0, Items(1, 4, {3}, {}, Bit(1)), 2, 1005},
        {"several graphic objects on Appliances", 1, 2, 0, 0, Items(1, 2, {10201}, {1}), 2, 1043},
        {"one smart block on Invoices", 3, 0, 0, 0, Items(3, 0, {10101}), 1, 3002},
        {"graphic objects on Estimates", 4, 0, 0, 0, Items(4, 0, {10201}), 2, 4005},
        {"mixed on Labels", 6, 0, 0, 0, Items(6, 0, {10101}, {}, Bit(1)), 2, 6006},
        {"Inventory page", 5, 0, 0, 0, SelectionInfo(), 0, 5001},
        {"page ruler", 7, 0, 0, 0, Items(7, 1, {0}), 1, 7002},
        {"floor-plan ruler", 7, 0, 0, 0, Items(7, 1, {1}), 1, 7003},
        {"ruler category without items", 7, 0, 0, 0, SelectionInfo(), 0, 0},
        {"one wire of an unknown kind", 1, 4, 0, 0, Items(1, 4, {254}, {9}), 1, 0},
    };
    // Some rows differ in one input only. One line gives 103, while a line with a rectangle gives
    // 101. One or two rotatable dimensions give 133, and adding mode 2 gives 135. Wire kinds 2 and
    // 1 give 1209, kind 2 alone 1207, kind 3 gives 1205 and unknown kind 9 gives 0. Type 701 is a
    // home run on sub 4 (1210) but a symbol on sub 5 (1349).
    for (const Case &c : cases)
        EXPECT_EQ(GetPropertiesSetupType(c.category, c.sub, c.circuit, c.newItem, c.info, c.count), c.code) << c.what;
}

TEST_F(SummaryTest, SingleTextBoxCountsAsOneObject)
{
    // The text box is four selected objects but counts as one, so the call without a count gives
    // 121. A second text box gives 122.
    TextBox(QStringLiteral("four parts"));
    Analyze();
    EXPECT_EQ(GetPropertiesSetupType(1, 0, 0, 0, CurrentSelectionInfo), 121);
    TextBox(QStringLiteral("another"));
    Analyze();
    EXPECT_EQ(GetPropertiesSetupType(1, 0, 0, 0, CurrentSelectionInfo), 122);
}

TEST_F(SummaryTest, PowerAndStructuredSymbolsFromTheSelection)
{
    // Symbols on sub-categories 4 and 5 leave category 0 to the summary, which yields 1004.
    Insert(Label(1, 4, 3, 1));
    Insert(Label(1, 5, 3, 1));
    Analyze();
    EXPECT_EQ(GetPropertiesSetupType(0, 0, 0, 0, CurrentSelectionInfo), 1004);
}
