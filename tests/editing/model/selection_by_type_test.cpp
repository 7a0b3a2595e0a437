// Select All, Select All On Current Layer and the "Select All By Object Type" list.
#include "selection_fixture.h"

#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/property_records.h"
#include "editing/model/selection_by_type.h"

using namespace sel;

namespace {
// Builds an outlet label: kind fills the fourth comma field, name the thirteenth and circuit the
// last. For example, Outlet(2, "GFCI Outlet") is the label that the entry list turns into key
// "1,4,3,2,GFCI Outlet".
QString Outlet(long kind, const QString &name, const QString &circuit = QStringLiteral("Kitchen"))
{
    return QStringLiteral("1,4,3,%1,0,0,0,0,0,100,0,0,%2,Outlets,0,,%3").arg(kind).arg(name, circuit);
}

// A property value made of the flag number followed by two record-part delimiters. As the case
// names below say, 5 marks a shown sub-category, 4 a hidden one and 7 a locked one.
QString Flags(long flags) { return QString::number(flags) + RecordPartDelimiter() + RecordPartDelimiter(); }

// Feeds the Select All procedures a tree node the test can change, and logs in calls which canvas
// services they invoke and in what order.
class SelectByTypeTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        // LastSelectByTypeText is global. Clearing it in both SetUp and TearDown stops a choice
        // left by one test from changing the entries another test gets.
        LastSelectByTypeText.clear();
        // The lambda captures this, so a test only has to assign node.MainCategory and
        // node.SubCategory before calling SelectAllProcedure.
        ToolServices.SelectedTreeNode = [this] { return node; };
        // Each stub appends a tag to calls, so a test can compare the whole sequence of services,
        // including the category and sub-category passed to the properties setup; the third
        // argument is ignored.
        CanvasServices.AnalyzeSelectionSet = [this] { calls << "Analyze"; };
        CanvasServices.SelectTreeNodeForSelection = [this] { calls << "Tree"; };
        CanvasServices.SetupPropertiesForCategory = [this](long c, long s, long) {
            calls << QStringLiteral("Properties %1,%2").arg(c).arg(s);
        };
        // Every floor-plan sub-category visible, the circuits of Power too.
        for (long s = 1; s <= 5; ++s)
            SetObjectXProperty(PropertyRecord(GetSubCategoryPropertiesName(1, s)), QStringLiteral("1"), Flags(5));
        // One circuit record holds both circuits, Kitchen and Den, so a case can hide one of them
        // while the other stays shown.
        circuits = PropertyRecord(GetCircuitPropertiesID(4));
        for (const char *name : {"Kitchen", "Den"})
            SetObjectXProperty(circuits, QString::fromLatin1(name), QStringLiteral("0ÿ0ÿ5ÿÿ0ÿ "));
    }
    void TearDown() override
    {
        LastSelectByTypeText.clear();
        // ActiveDrawingTool is global and one test sets it to ToolLine. Resetting it here makes
        // the next test start with no tool.
        ActiveDrawingTool = DrawingToolInfo();
        SelectionTest::TearDown();
    }

    // Lists the working set's entities in the set's own order, or returns an empty list when set
    // "0" does not exist. This lets tests compare the result with an expected vector.
    std::vector<const vd::Entity *> Selected()
    {
        std::vector<const vd::Entity *> items;
        if (vd::SelectionSet *set = Working())
            for (const vd::EntityPtr &e : set->items())
                items.push_back(e.get());
        return items;
    }

    ToolTreeNode node;
    QStringList calls;
    vd::EntityPtr circuits;
};
} // namespace

// Three outlets with two distinct kinds give exactly two Outlets kind entries, because the Den
// duplex repeats kind 1. Every group with more than one kind also gets an "(All)" entry with kind
// 0 in its key. Walls and Wires have one kind each, so neither gets an All entry.
TEST_F(SelectByTypeTest, EntriesNameEachKindAndGroupTheKindsOfOneType)
{
    Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(1, QStringLiteral("Duplex Outlet")));
    Insert({2, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(2, QStringLiteral("GFCI Outlet")));
    Insert({4, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(1, QStringLiteral("Duplex Outlet"), QStringLiteral("Den")));
    Polyline({{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}}, QStringLiteral("WALLS"), WallLabel);
    Line({0, 5}, {5, 5});
    Rect({0, 6}, 2, 2);
    // The label calls this object Wire, yet its entry reads "Straight Wire", with key kind 2 taken
    // from the kind argument of PowerWireLabel.
    Polyline({{0, 9}, {10, 9}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    // Main category 2 keeps this line out of the category 1 list, and makes it the only entry in
    // the category 2 list.
    Line({0, 9}, {5, 9}, QStringLiteral("DOCUMENT"), QStringLiteral("2,0,-1,0,0,0,0,0,0,100,0,0,Line"));

    QStringList texts;
    QString keys;
    // Drawing-tool labels with -1 or -3 in their third field appear in the keys under group 249
    // with kind 1 or 3.
    GetSelectSpecificTypeEntries(1, texts, keys);
    EXPECT_EQ(texts, (QStringList{"Drawing Tools(All)", "Drawing Tools(Line)", "Drawing Tools(Rectangle)", "Outlets(All)",
                                  "Outlets(Duplex Outlet)", "Outlets(GFCI Outlet)", "Walls(Stud Wall)", "Wires(Straight Wire)"}));
    EXPECT_EQ(keys.split(';'), (QStringList{"1,0,249,0,All", "1,0,249,1,Line", "1,0,249,3,Rectangle", "1,4,3,0,All",
                                            "1,4,3,1,Duplex Outlet", "1,4,3,2,GFCI Outlet", "1,1,1,1,Stud Wall",
                                            "1,4,254,2,Straight Wire"}));

    // Both outputs are overwritten, not appended to, so this second call leaves only the one
    // Documents entry.
    GetSelectSpecificTypeEntries(2, texts, keys);
    EXPECT_EQ(texts, QStringList{"Drawing Tools(Line)"});
    EXPECT_EQ(keys, QStringLiteral("2,0,249,1,Line"));
}

TEST_F(SelectByTypeTest, HiddenOrLockedCategoriesAndCircuitsGiveNoEntry)
{
    Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(1, QStringLiteral("Duplex Outlet")));
    Insert({2, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(2, QStringLiteral("GFCI Outlet"), QStringLiteral("Den")));
    Polyline({{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}}, QStringLiteral("WALLS"), WallLabel);
    // Both records are looked up as the main property objects of sub-categories 1 and 4, which
    // SetUp created.
    const vd::EntityPtr walls = GetMainPropertyObjectProcedure(Doc(), GetSubCategoryPropertiesName(1, 1));
    const vd::EntityPtr power = GetMainPropertyObjectProcedure(Doc(), GetSubCategoryPropertiesName(1, 4));
    struct Case
    {
        const char *what;
        std::function<void()> set;
        QStringList texts;
    };
    const Case cases[] = {
        {"all shown", [] {}, {"Outlets(All)", "Outlets(Duplex Outlet)", "Outlets(GFCI Outlet)", "Walls(Stud Wall)"}},
        {"walls hidden", [&] { SetObjectXProperty(walls, QStringLiteral("1"), Flags(4)); },
         {"Outlets(All)", "Outlets(Duplex Outlet)", "Outlets(GFCI Outlet)"}},
        {"walls locked", [&] { SetObjectXProperty(walls, QStringLiteral("1"), Flags(7)); },
         {"Outlets(All)", "Outlets(Duplex Outlet)", "Outlets(GFCI Outlet)"}},
        {"circuit Kitchen hidden", [&] { SetObjectXProperty(circuits, QStringLiteral("Kitchen"), QStringLiteral("4"), false, 3); },
         {"Outlets(GFCI Outlet)", "Walls(Stud Wall)"}},
        {"circuit Den hidden", [&] { SetObjectXProperty(circuits, QStringLiteral("Den"), QStringLiteral("6"), false, 3); },
         {"Outlets(Duplex Outlet)", "Walls(Stud Wall)"}},
        {"Power hidden", [&] { SetObjectXProperty(power, QStringLiteral("1"), Flags(4)); }, {"Walls(Stud Wall)"}},
    };
    for (const Case &c : cases) {
        // Every case starts from all sub-categories and circuits shown, so a change made by one
        // case cannot leak into the next.
        SetObjectXProperty(walls, QStringLiteral("1"), Flags(5));
        SetObjectXProperty(power, QStringLiteral("1"), Flags(5));
        for (const char *name : {"Kitchen", "Den"})
            SetObjectXProperty(circuits, QString::fromLatin1(name), QStringLiteral("5"), false, 3);
        c.set();
        QStringList texts;
        QString keys;
        GetSelectSpecificTypeEntries(1, texts, keys);
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

// The last choice survives a listing while its text is among the entries. It is cleared once no
// entry matches it; "Outlets(All)" is absent here because only a line exists.
TEST_F(SelectByTypeTest, TheLastChoiceIsForgottenOnceItsKindIsGone)
{
    Line({0, 5}, {5, 5});
    QStringList texts;
    QString keys;
    LastSelectByTypeText = QStringLiteral("Drawing Tools(Line)");
    GetSelectSpecificTypeEntries(1, texts, keys);
    EXPECT_EQ(LastSelectByTypeText, QStringLiteral("Drawing Tools(Line)"));
    LastSelectByTypeText = QStringLiteral("Outlets(All)");
    GetSelectSpecificTypeEntries(1, texts, keys);
    EXPECT_TRUE(LastSelectByTypeText.isEmpty());
}

// Main category 2 takes only the DOCUMENT line and main category 1 takes every floor-plan object.
// A sub-category with onLayer takes only that sub-category's object, and the root node takes both
// categories. Each run calls Analyze, Tree and then Properties with the node's numbers.
TEST_F(SelectByTypeTest, SelectAllTakesTheCurrentCategorysLayers)
{
    const vd::EntityPtr plan = Line({0, 0}, {5, 0});
    const vd::EntityPtr outlet = Insert({0, 2}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(1, QStringLiteral("Duplex Outlet")));
    const vd::EntityPtr wall = Polyline({{0, 4}, {10, 4}, {10, 5}, {0, 5}, {0, 4}}, QStringLiteral("WALLS"), WallLabel);
    const vd::EntityPtr document = Line({0, 8}, {5, 8}, QStringLiteral("DOCUMENT"), QStringLiteral("2,0,-1"));
    auto image = std::make_shared<vd::ImageEnt>();
    image->setWidth(30);
    image->setHeight(30);
    AddTo(image, QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"), QStringLiteral("1,0,-9"));
    // Showing a category freezes the layers of the others; here every layer stays thawed.
    struct Case
    {
        const char *what;
        long main, sub;
        bool onLayer;
        std::vector<const vd::Entity *> selected;
    };
    const Case cases[] = {
        {"Documents", 2, 0, false, {document.get()}},
        {"Floor Plans", 1, 0, false, {plan.get(), outlet.get(), wall.get()}},
        {"Power node, current layer", 1, 4, true, {outlet.get()}},
        {"Walls node, current layer", 1, 1, true, {wall.get()}},
        {"the root", 0, 0, false, {plan.get(), outlet.get(), wall.get(), document.get()}},
    };
    for (const Case &c : cases) {
        node.MainCategory = c.main;
        node.SubCategory = c.sub;
        // Cleared for each case so the expected sequence covers only this SelectAllProcedure call.
        calls.clear();
        // An empty type key makes the tree node decide what is selected.
        SelectAllProcedure(c.onLayer, QString());
        EXPECT_EQ(Selected(), c.selected) << c.what;
        EXPECT_EQ(calls, (QStringList{"Analyze", "Tree", QStringLiteral("Properties %1,%2").arg(c.main).arg(c.sub)})) << c.what;
    }
    // The background image on FLOORPLAN_BACKGROUNDIMAGE is never highlighted by any case.
    EXPECT_EQ(image->highLight(), 0);
}

TEST_F(SelectByTypeTest, ChoosingAKindSelectsItsObjectsOnly)
{
    const vd::EntityPtr duplex = Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(1, QStringLiteral("Duplex Outlet")));
    const vd::EntityPtr gfci = Insert({2, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), Outlet(2, QStringLiteral("GFCI Outlet")));
    const vd::EntityPtr line = Line({0, 3}, {5, 3}, QStringLiteral("POWER"), QStringLiteral("1,4,-1,0,0,0,0,0,0,100,0,0,Line"));
    const vd::EntityPtr rect = Rect({0, 5}, 2, 2);
    node.MainCategory = 1;
    node.SubCategory = 4;
    // A tool is set here so the test can check that choosing a kind ends it.
    ActiveDrawingTool.ToolType = ToolLine;

    // Kind 0 with "All" takes both outlets of group 3, but neither the line nor the rectangle.
    SelectAllProcedure(false, QStringLiteral("1,4,3,0,All"));
    EXPECT_EQ(Selected(), (std::vector<const vd::Entity *>{duplex.get(), gfci.get()}));
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0) << "the drawing tool is ended";
    SelectAllProcedure(false, QStringLiteral("1,4,3,2,GFCI Outlet"));
    EXPECT_EQ(Selected(), (std::vector<const vd::Entity *>{gfci.get()}));
    // Group 249 kind 1 matches the power-layer line whose label has -1 in its third field.
    SelectAllProcedure(false, QStringLiteral("1,4,249,1,Line"));
    EXPECT_EQ(Selected(), (std::vector<const vd::Entity *>{line.get()}));
    // The rectangle is on FLOORPLAN, outside the node's sub-category 4, yet it is taken: the key's
    // own category fields govern.
    SelectAllProcedure(false, QStringLiteral("1,0,249,3,Rectangle"));
    EXPECT_EQ(Selected(), (std::vector<const vd::Entity *>{rect.get()}));
    // Each choice first clears the previous selection, so the duplex outlet taken first is back at
    // rest.
    EXPECT_EQ(duplex->highLight(), 0) << "the former selection is cleared";
}

TEST(ObjectTypeRecords, CountAndFind)
{
    const std::vector<ObjectTypeRecord> records{
        {1, 4, 3, 1, "Duplex Outlet", "Outlets"},
        {1, 4, 3, 2, "GFCI Outlet", "Outlets"},
        {1, 4, 249, 1, "Line", "Drawing Tools"},
        {1, 1, 1, 1, "Stud Wall", "Walls"},
    };
    // In these cases the group name is matched without regard to case, and zero fields match
    // anything. For example, (1,4,0,0) counts the three records of 1,4, and (0,0,0,1) counts the
    // three records of kind 1.
    EXPECT_EQ(CountObjectTypeGroup(records, 1, 4, 3, 0, QStringLiteral("outlets")), 2);
    EXPECT_EQ(CountObjectTypeGroup(records, 1, 4, 0, 0, QString()), 3);
    EXPECT_EQ(CountObjectTypeGroup(records, 0, 0, 0, 1, QString()), 3);
    EXPECT_EQ(CountObjectTypeGroup(records, 1, 4, 3, 0, QStringLiteral("Walls")), 0);
    // FindObjectTypeRecord returns the record's index. Unlike the group count, it matches the kind
    // name with case, so "gfci outlet" gives -1.
    EXPECT_EQ(FindObjectTypeRecord(records, 1, 4, 3, 2, QStringLiteral("GFCI Outlet")), 1);
    EXPECT_EQ(FindObjectTypeRecord(records, 1, 4, 3, 2, QStringLiteral("gfci outlet")), -1);
}
