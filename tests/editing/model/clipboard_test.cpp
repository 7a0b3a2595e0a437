/*
 * Tests copying a selection into the clipboard drawing and the rule that refuses copies spanning
 * categories. A copy writes a MAINPROPERTIES record first, then the selected objects in selection
 * order, then a LINKEDITEMSPROPERTIES record. The styles and blocks those objects use come along.
 * A refused copy shows one message and keeps the earlier content. A copy of a missing or empty set
 * leaves only the record. The fixture resets the clipboard and ProjectInfo around each test, and
 * its message hook records text and answers 1.
 */
#include "editing/model/clipboard.h"

#include "document/model/project_info.h"
#include "document/model/property_records.h"

#include "selection_fixture.h"

namespace {
using namespace sel;

// These labels put otherwise alike objects into different categories for the spanning rule.
const QString ApplianceLabel = QStringLiteral("1,2,5,1,0,0,0,0,0,100,0,0,Range,Ranges,0,,Appliances");
const QString DimensionLabel = QStringLiteral("1,0,-10,0,0,0,0,0,0,100,0,0,Dimension,Dimensions,0,,Floor Plans");
const QString DocRectLabel = QStringLiteral("2,0,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Documents");
const QString FloorRectLabel = QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Floor Plans");

class ClipboardTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        ClipboardDrawing().clear();
        ProjectInfo = ProjectInfoRecord();
        // Records each message as "title: prompt" so a test can check both parts.
        ProjectServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            Q_UNUSED(flags)
            return 1L;
        };
    }
    void TearDown() override
    {
        ClipboardDrawing().clear();
        ProjectInfo = ProjectInfoRecord();
        SelectionTest::TearDown();
    }
    void Select(std::initializer_list<vd::EntityPtr> objects)
    {
        for (const vd::EntityPtr &e : objects)
            Add(e);
    }
    // Copies set "0", the set Select fills, into the clipboard drawing; the result is the number
    // of objects copied, 0 when refused or when there is nothing to copy.
    long Copy() { return CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("0")); }
    QStringList messages;
};
} // namespace

TEST(IsBuiltInObjectType, DrawingToolItemTypesOnly)
{
    struct Case
    {
        const char *label;
        bool expected;
    };
    // Only labels whose second field is 0 and whose third is from -1 to -11 are expected true,
    // except -8; a negative type in the second field, empty labels and record names are false.
    const Case cases[] = {
        {"1,0,-1", true},   {"1,0,-2,0", true},  {"1,0,-3", true},  {"1,0,-4", true},   {"1,0,-5", true},
        {"1,0,-6", true},   {"1,0,-7", true},    {"1,0,-8", false}, {"1,0,-9", true},   {"1,0,-10,x,y", true},
        {"1,0,-11", true},  {"1,0,-12", false},  {"1,4,254", false}, {"1,4,3", false},  {"1,-3", false},
        {"", false},        {"MAINPROPERTIES", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsBuiltInObjectType(QString::fromLatin1(c.label)), c.expected) << c.label;
}

TEST_F(ClipboardTest, CategoryRuleCountsLayerAndCircuitButSkipsDrawingTools)
{
    const auto kitchenWire = Polyline({{0, 0}, {1, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto garageWire = Polyline({{0, 1}, {1, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Garage")));
    const auto outlet = Insert({2, 2}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    const auto floorRect = Rect({0, 0}, 1, 1, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    const auto docRect = Rect({0, 0}, 1, 1, QStringLiteral("DOCUMENT"), DocRectLabel);
    const auto range = Insert({5, 5}, QStringLiteral("RANGE"), QStringLiteral("APPLIANCES"), ApplianceLabel);
    const auto dimension = Line({0, 0}, {3, 0}, QStringLiteral("FLOORPLAN"), DimensionLabel);
    const auto bare = Line({0, 0}, {1, 1}, QStringLiteral("POWER"), QStringLiteral("1,4,3"));

    struct Case
    {
        const char *what;
        std::vector<vd::EntityPtr> objects;
        bool skip;
        bool spans;
    };
    // With skip true, built-in types such as the two rectangles and the dimension are left out of
    // the count. So two rectangle categories do not span until skip is false. Plain objects and
    // one appliance also stay within one category, and a label-less object is not counted. Two
    // circuits, or an appliance with a power symbol, still span.
    const Case cases[] = {
        {"wire and symbol of one circuit", {kitchenWire, outlet}, true, false},
        {"wires of two circuits", {kitchenWire, garageWire}, true, true},
        {"rectangles of two categories", {floorRect, docRect}, true, false},
        {"rectangles of two categories counted", {floorRect, docRect}, false, true},
        {"rectangles and one appliance", {floorRect, docRect, range}, true, false},
        {"dimension and an appliance", {dimension, range}, true, false},
        {"label-less object and a wire", {bare, kitchenWire, bare}, true, false},
        {"appliance and a power symbol", {range, outlet}, true, true},
    };
    for (const Case &c : cases) {
        // Set "t" is reused and cleared for every case, so objects never carry over from the one
        // before.
        vd::SelectionSet *set = Doc().sets().open(QStringLiteral("t"));
        set->clear();
        for (const vd::EntityPtr &e : c.objects)
            set->add(e);
        EXPECT_EQ(SelectionSpansCategories(Doc(), QStringLiteral("t"), c.skip), c.spans) << c.what;
    }
    // A set name that was never opened counts as not spanning.
    EXPECT_FALSE(SelectionSpansCategories(Doc(), QStringLiteral("missing"), true));
}

TEST_F(ClipboardTest, CopyHoldsRecordStylesBlocksAndObjectsInOrder)
{
    // The record stores both ratio entries as the point (1, 48, 0) of its SCALERATIO property.
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = 48;
    Doc().textStyles().add(vd::TextStyle(QStringLiteral("Label Font"), QStringLiteral("Courier"), 0, 1024));
    Doc().dimStyles().add(QStringLiteral("Dims"));
    const auto a = Insert({0, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    const auto b = Insert({3, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel);
    const auto wire = Polyline({{0, 0}, {3, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    wire->setUrl(QStringLiteral("0.5,0.5"));
    Select({a, wire, b});

    EXPECT_EQ(Copy(), 3);
    const vd::Document &clip = ClipboardDrawing();
    // The record, the objects, then the items they link to (none here).
    ASSERT_EQ(clip.count(), 5);
    EXPECT_EQ(clip.entityAt(4)->label(), QStringLiteral("LINKEDITEMSPROPERTIES"));
    const vd::EntityPtr record = clip.entityAt(0);
    EXPECT_EQ(record->label(), QStringLiteral("MAINPROPERTIES"));
    EXPECT_EQ(record->layerName(), QStringLiteral("PROPERTIES"));
    ASSERT_NE(clip.layers().find(QStringLiteral("PROPERTIES")), nullptr);
    EXPECT_TRUE(clip.layers().find(QStringLiteral("PROPERTIES"))->frozen());
    const vd::XProp *ratio = record->xprops().find(QStringLiteral("SCALERATIO"));
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->code(), 1010);
    EXPECT_EQ(ratio->toPoint(), (vd::Pt3{1, 48, 0}));

    EXPECT_EQ(clip.entityAt(1)->label(), a->label());
    EXPECT_EQ(clip.entityAt(2)->url(), QStringLiteral("0.5,0.5"));
    EXPECT_EQ(clip.entityAt(2)->layerName(), QStringLiteral("POWER"));
    EXPECT_EQ(clip.entityAt(3)->bbox().xmin, b->bbox().xmin);
    // Both outlets insert the same block, so it is copied once.
    EXPECT_EQ(clip.blocks().namedCount(), 1);
    EXPECT_NE(clip.blocks().find(QStringLiteral("OUTLET")), nullptr);
    EXPECT_NE(clip.textStyles().find(QStringLiteral("Label Font")), nullptr);
    EXPECT_NE(clip.dimStyles().find(QStringLiteral("Dims")), nullptr);
    EXPECT_EQ(ClipboardObjectCount(), 3);
    EXPECT_TRUE(messages.isEmpty());

    // A second copy replaces the content and remembers the ratio of its own time.
    ProjectInfo.ScaleRatio[1] = 96;
    ClearSelection(0);
    Select({wire});
    EXPECT_EQ(Copy(), 1);
    // Record, wire and linked-items record: the old three objects are gone.
    ASSERT_EQ(clip.count(), 3);
    EXPECT_EQ(clip.entityAt(0)->xprops().find(QStringLiteral("SCALERATIO"))->toPoint(), (vd::Pt3{1, 96, 0}));
    EXPECT_EQ(clip.entityAt(1)->kind(), vd::EntityKind::Polyline);
}

TEST_F(ClipboardTest, RefusedCopyKeepsTheClipboardAndSaysWhy)
{
    const auto kitchenWire = Polyline({{0, 0}, {1, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto garageWire = Polyline({{0, 1}, {1, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Garage")));
    Select({kitchenWire});
    ASSERT_EQ(Copy(), 1);
    // Select adds to the set, so it now holds wires of two circuits.
    Select({garageWire});

    EXPECT_EQ(Copy(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral(
        "Copying: Except for drawing tools, you cannot copy items from multiple categories.\r\n\r\nFor Example:")));
    EXPECT_EQ(ClipboardObjectCount(), 1);
    EXPECT_EQ(ClipboardDrawing().entityAt(1)->label(), kitchenWire->label());
    // The refusal leaves the selection as it was, with both wires.
    EXPECT_EQ(Working()->count(), 2);
}

TEST_F(ClipboardTest, EmptyOrMissingSetLeavesTheRecordAlone)
{
    Line({0, 0}, {1, 1});
    Select({Line({0, 0}, {2, 2})});
    ASSERT_EQ(Copy(), 1);

    // The earlier content is cleared even though nothing is copied; only the MAINPROPERTIES record
    // stays.
    EXPECT_EQ(CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("nothing")), 0);
    ASSERT_EQ(ClipboardDrawing().count(), 1);
    EXPECT_EQ(ClipboardDrawing().entityAt(0)->label(), QStringLiteral("MAINPROPERTIES"));
    EXPECT_EQ(ClipboardObjectCount(), 0);

    Doc().sets().open(QStringLiteral("empty"));
    EXPECT_EQ(CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("empty")), 0);
    EXPECT_EQ(ClipboardDrawing().count(), 1);
}
