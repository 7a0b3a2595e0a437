/*
 * Tests the per-sub-category circuit list and the node helpers used around it. AddCircuit asks for
 * a tree node first, then stores the circuit as a text property on the sub-category's circuit
 * record, then may capture undo steps. The fixture replaces both CircuitServices callbacks with
 * recorders, so each test can see which tree nodes and undo steps an addition asked for. The tests
 * also cover case-insensitive lookup, counting a circuit's objects by item type, node tag parsing,
 * the category node table and merging node infos.
 */
#include "plan/model/circuit_store.h"

#include "plan/ui/plan_records_fixture.h"

#include <gtest/gtest.h>

namespace {
// One recorded AddCircuitTreeNode call: sub-category, caption and tag.
struct TreeCall
{
    long sub;
    QString caption, tag;
};
// One recorded AddCircuitUndoStep call.
struct UndoCall
{
    QString description;
    long action, sub;
    QString name;
};

class CircuitStoreTest : public PlanRecordsTest
{
protected:
    void SetUp() override
    {
        PlanRecordsTest::SetUp();
        // Records every tree-node request and answers with treeAnswer. A false answer makes
        // AddCircuit stop before anything is stored.
        CircuitServices.AddCircuitTreeNode = [this](long sub, const QString &caption, const QString &tag) {
            treeCalls.push_back({sub, caption, tag});
            return treeAnswer;
        };
        CircuitServices.AddCircuitUndoStep = [this](const QString &description, long action, long sub, const QString &name) {
            // The entry exists when its undo item is captured.
            EXPECT_GE(GetCircuitIndex(sub, name), 0);
            undoCalls.push_back({description, action, sub, name});
        };
    }

    std::vector<TreeCall> treeCalls;
    std::vector<UndoCall> undoCalls;
    // Set to false to simulate a tree node that could not be added.
    bool treeAnswer = true;
};
} // namespace

TEST_F(CircuitStoreTest, FirstCircuitOfAnEmptySubCategory)
{
    // The last argument asks for undo steps. With it set, this one addition captures two of them.
    AddCircuit(4, "Kitchen", "AB", true);

    ASSERT_EQ(GetTotalCircuits(4), 1);
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen"), 0);
    ASSERT_EQ(treeCalls.size(), 1u);
    EXPECT_EQ(treeCalls[0].sub, 4);
    EXPECT_EQ(treeCalls[0].caption, "Kitchen");
    EXPECT_EQ(treeCalls[0].tag, "1,4,0,2,1"); // count before the addition plus two

    // The circuit is a Text property named after the circuit, and its fields are separated by the
    // character 255.
    const vd::XProp *p = Record(GetCircuitPropertiesID(4))->xprops().find("Kitchen");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->code(), vd::XCode::Text);
    const QStringList parts = p->toText().split(QChar(255));
    EXPECT_EQ(parts, (QStringList{"0", "0", "5", "AB", "0", " "}));

    ASSERT_EQ(undoCalls.size(), 2u);
    for (const UndoCall &c : undoCalls) {
        EXPECT_EQ(c.description, "Add Circuit");
        EXPECT_EQ(c.action, UndoActionCreation);
        EXPECT_EQ(c.sub, 4);
        EXPECT_EQ(c.name, "Kitchen");
    }
}

TEST_F(CircuitStoreTest, LaterCircuitsKeepTheirOrderAndTagsCountOn)
{
    AddCircuit(5, "Data", "", false);
    AddCircuit(5, "Phone", "", false);
    AddCircuit(5, "Video", "", false);
    EXPECT_EQ(GetCircuitNames(5), (QStringList{"Data", "Phone", "Video"}));
    EXPECT_EQ(GetCircuitIndex(5, "video"), 2);
    ASSERT_EQ(treeCalls.size(), 3u);
    // Two circuits exist before Video, so its tag index field is 2 + 2 = 4.
    EXPECT_EQ(treeCalls[2].tag, "1,5,0,4,1");
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(CircuitStoreTest, NoTreeNodeNoCircuit)
{
    // A refused tree node means no entry and no undo step.
    treeAnswer = false;
    AddCircuit(4, "Kitchen", "", true);
    EXPECT_EQ(GetTotalCircuits(4), 0);
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(CircuitStoreTest, MissingRecordAddsOnlyTheNode)
{
    // The tree node is still requested, but with the record erased there is nowhere to store the
    // circuit. Nothing is counted or found and no undo step is taken.
    MainDrawing().erase(Record(GetCircuitPropertiesID(4)));
    AddCircuit(4, "Kitchen", "", true);
    EXPECT_EQ(treeCalls.size(), 1u);
    EXPECT_EQ(GetTotalCircuits(4), 0);
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen"), -1);
    EXPECT_TRUE(GetCircuitNames(4).isEmpty());
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(CircuitStoreTest, LookupIgnoresCaseButNotBlanks)
{
    PutCircuit(4, "Den");
    PutCircuit(4, "Kitchen");
    // Lookup ignores case but does not trim, so a leading or trailing blank, or a mere prefix,
    // misses.
    EXPECT_EQ(GetCircuitIndex(4, "kitchen"), 1);
    EXPECT_EQ(GetCircuitIndex(4, "KITCHEN"), 1);
    EXPECT_EQ(GetCircuitIndex(4, " Kitchen"), -1);
    EXPECT_EQ(GetCircuitIndex(4, "Kitchen "), -1);
    EXPECT_EQ(GetCircuitIndex(4, "Kitch"), -1);
    // Power and Structured keep separate lists: the same name is free in the other one.
    EXPECT_EQ(GetCircuitIndex(5, "Kitchen"), -1);
    AddCircuit(5, "Kitchen", "", false);
    EXPECT_EQ(GetCircuitIndex(5, "Kitchen"), 0);
    EXPECT_EQ(GetTotalCircuits(4), 2);
}

TEST_F(CircuitStoreTest, CountsWiresAndSymbolsByItemType)
{
    struct Object
    {
        const char *layer;
        long sub, type;
        const char *circuit;
        vd::EntityKind kind;
    };
    const vd::EntityKind poly = vd::EntityKind::Polyline, insert = vd::EntityKind::Insert, rect = vd::EntityKind::Rect;
    // Only polylines and inserts on the circuit's layer whose item type and name match are
    // counted. The two differently cased "Kitchen" wires of type 254 give counts[254] == 2.
    for (const Object &o : {Object{"POWER", 4, 254, "Kitchen", poly}, Object{"POWER", 4, 254, "KITCHEN", poly},
                            Object{"POWER", 4, 250, "kitchen", poly}, Object{"POWER", 4, 12, "Kitchen", insert},
                            Object{"POWER", 4, 1, "Kitchen", insert}, Object{"POWER", 4, 244, "Kitchen", insert},
                            // not counted: smart block and graphic object, another circuit, a
                            // blank-padded name, another layer, a rectangle, a drawing object
                            Object{"POWER", 4, 10101, "Kitchen", insert}, Object{"POWER", 4, 10201, "Kitchen", insert},
                            Object{"POWER", 4, 254, "Den", poly}, Object{"POWER", 4, 254, " Kitchen", poly},
                            Object{"STRUCTURED", 5, 254, "Kitchen", poly}, Object{"POWER", 4, 12, "Kitchen", rect},
                            Object{"POWER", 4, -14, "Kitchen", poly}, Object{"POWER", 4, 255, "Kitchen", poly},
                            Object{"POWER", 4, 0, "Kitchen", poly}})
        AddObject(o.layer, Label(o.sub, o.type, 1, o.circuit), o.kind);
    // Too short to hold a circuit name, so it adds to no slot.
    AddObject("POWER", "1,4,254"); // a label without the circuit field

    // Every slot starts at 7, which shows the counter clears all slots first. Only the six counted
    // objects remain, so the total is 6 and slots 0 and 255 end at 0.
    std::vector<long> counts(300, 7);
    CountCircuitItemsByType(4, "Kitchen", counts);
    ASSERT_EQ(counts.size(), 300u);
    EXPECT_EQ(counts[254], 2);
    EXPECT_EQ(counts[250], 1);
    EXPECT_EQ(counts[12], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[244], 1);
    long total = 0;
    for (long c : counts)
        total += c;
    EXPECT_EQ(total, 6);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[255], 0);
}

TEST(NodeTags, ParseAndMake)
{
    struct Case
    {
        const char *tag;
        long main, sub, x, index, type;
    };
    // Fields are read by position. A missing or non-numeric field reads as 0, a negative number is
    // kept, and fields after the fifth are ignored.
    for (const Case &c : {Case{"1,4", 1, 4, 0, 0, 0}, Case{"", 0, 0, 0, 0, 0}, Case{"1,4,0,3,1", 1, 4, 0, 3, 1},
                          Case{"1,5,0,4,1,,,,,", 1, 5, 0, 4, 1}, Case{"6,0,0,0,0,9,9", 6, 0, 0, 0, 0},
                          Case{"1,x,0,-2,1", 1, 0, 0, -2, 1}}) {
        const NodeTagInfo t = ParseNodeTag(QString::fromLatin1(c.tag));
        EXPECT_EQ(t.MainCategory, c.main) << c.tag;
        EXPECT_EQ(t.SubCategory, c.sub) << c.tag;
        EXPECT_EQ(t.X, c.x) << c.tag;
        EXPECT_EQ(t.Index, c.index) << c.tag;
        EXPECT_EQ(t.Type, c.type) << c.tag;
    }
    EXPECT_EQ(MakeNodeTag(1, 5, 0, 2, 1), "1,5,0,2,1");
}

TEST(CategoryNodeTableRows, CaptionsAndTypes)
{
    // The table is filled first. Unused rows and arguments outside the table give an empty caption
    // or type 0.
    InitCategoryNodeTable();
    EXPECT_EQ(CategoryNodeCaption(0, 0, 1), "Floor Plans");
    EXPECT_EQ(CategoryNodeCaption(0, 0, 6), "Labels");
    EXPECT_EQ(CategoryNodeType(0, 0, 3), NodeTypeCategory);
    EXPECT_EQ(CategoryNodeCaption(0, 4, 1), "Power");
    EXPECT_EQ(CategoryNodeType(0, 5, 1), NodeTypeSubCategory);
    EXPECT_EQ(CategoryNodeCaption(1, 4, 1), "Circuit");
    EXPECT_EQ(CategoryNodeType(1, 5, 1), NodeTypeCircuit);
    // Unused rows and places outside the table.
    EXPECT_EQ(CategoryNodeCaption(0, 3, 2), "");
    EXPECT_EQ(CategoryNodeCaption(1, 1, 1), "");
    EXPECT_EQ(CategoryNodeCaption(2, 0, 1), "");
    EXPECT_EQ(CategoryNodeCaption(0, 0, 7), "");
    EXPECT_EQ(CategoryNodeType(0, -1, 1), 0);
}

TEST(CommonNodeInfo, KeepsFieldsUpToTheFirstDisagreement)
{
    const NodeInfo kitchen{1, 4, 0, 254, "Kitchen"}, kitchenSymbol{1, 4, 0, 12, "Kitchen"}, den{1, 4, 0, 254, "Den"},
        wall{1, 1, 0, 1, ""}, page{2, 0, 0, -3, ""};
    struct Case
    {
        std::vector<NodeInfo> infos;
        NodeInfo expected;
    };
    // Element 0 of each list is never compared, so a lone kitchen after it comes back whole.
    // Fields are compared in order: main category, sub-category, item, name. The first field that
    // differs and every later one are cleared, so kitchen and page share nothing, while kitchen
    // and den keep everything but the name.
    for (const Case &c : {Case{{NodeInfo(), kitchen}, kitchen}, Case{{NodeInfo(), kitchen, den}, {1, 4, 0, 254, ""}},
                          Case{{NodeInfo(), kitchen, kitchenSymbol}, {1, 4, 0, 0, ""}},
                          Case{{NodeInfo(), kitchen, wall}, {1, 0, 0, 0, ""}}, Case{{NodeInfo(), kitchen, page}, NodeInfo()},
                          Case{{NodeInfo()}, NodeInfo()}}) {
        const NodeInfo n = GetCommonNodeInfo(c.infos);
        EXPECT_EQ(n.MainCategory, c.expected.MainCategory);
        EXPECT_EQ(n.SubCategory, c.expected.SubCategory);
        EXPECT_EQ(n.Item, c.expected.Item);
        EXPECT_EQ(n.Name, c.expected.Name);
    }
    // IsSameNodeInfo ignores the item type but compares the sub-category, and compares the name
    // case-sensitively.
    EXPECT_TRUE(IsSameNodeInfo(kitchen, kitchenSymbol));
    EXPECT_FALSE(IsSameNodeInfo(kitchen, NodeInfo{1, 4, 0, 254, "KITCHEN"}));
    EXPECT_FALSE(IsSameNodeInfo(kitchen, NodeInfo{1, 5, 0, 254, "Kitchen"}));
}
