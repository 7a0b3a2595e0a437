// Placing library symbols: the block brought from the library's cache file, the cursor
// insert and its label, and what a placed copy does to walls, circuits and undo.
#include "libraries/model/symbol_placement.h"
#include "plan/model/object_wall_snap.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "libraries/model/dynamic_symbols.h"
#include "library_fixtures.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads field n of an entity's comma-separated label; fields count from 1, so in the cursor label
// checked below field 17 is the circuit name "Kitchen".
QString Field(const vd::EntityPtr &e, int n) { return GetDelimitedField(e->label(), n, QStringLiteral(",")); }

// Fixture: each test starts from an emptied main drawing with the WALLS and POWER layers, a
// temporary library folder holding "Lib_cache.vdf" and "Lib.dat", one circuit properties record,
// an undo recorder that logs into undo, and a fresh placement state. TearDown puts the global
// option, the undo recorder, the wall snap table and the placement state back.
class SymbolPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainDrawing().clear();
        for (const char *layer : {"WALLS", "POWER"})
            MainDrawing().layers().add(QString::fromLatin1(layer));
        // The cache: "Block 1" a 2 x 1 box at (3, 5), "Block 2" a door 10 x 6 at the origin.
        vd::Document cache;
        AddBox(cache, "Block 1", {3, 5}, 2, 1);
        AddBox(cache, "Block 2", {0, 0}, 10, 6);
        ASSERT_TRUE(cache.saveAs(dir.filePath("Lib_cache.vdf")));
        SymbolInfo outlet = libfix::Entry(1); // dynamic, Power
        SymbolInfo door = libfix::Entry(2);   // static; made a door of the Walls sub-category
        door.SubCategory = 1;
        door.ItemType = 3;
        // Request names the library "Lib", which matches these two files; the missing-cache test
        // gives another name and gets -1.
        ASSERT_TRUE(WriteLibraryDataFile(dir.filePath("Lib.dat"), {outlet, door}, 0, 0, libfix::Layout()).ok());

        circuits = std::make_shared<vd::RectEnt>();
        circuits->setLayerName(PropertiesLayerName());
        circuits->setLabel(GetCircuitPropertiesID(4));
        MainDrawing().add(circuits);
        const QString sep = RecordPartDelimiter();
        // The circuit "Kitchen" is stored as six parts; the second, "3", is the value read back
        // through index 2 below, which stays 3 for a wall piece and rises to 4 and then 5 as power
        // symbols are counted in.
        SetObjectXProperty(circuits, QStringLiteral("Kitchen"),
                           QStringList{"0", "3", "5", "", "0", "K-1"}.join(sep));
        // Each undo step the placement code records is logged as "description/action", so a test
        // can compare the whole sequence at once.
        SetUndoStepRecorder([this](const QString &description, long action, const vd::EntityPtr &, long &) {
            undo.push_back(description + QStringLiteral("/") + QString::number(action));
        });
        // The ID text box option is a global: it is saved here, forced off so a copy adds only the
        // symbol, and restored in TearDown.
        m_option = AddCircuitIdTextBoxOption;
        AddCircuitIdTextBoxOption = 0;
        SymbolPlacementState = SymbolPlacementStateRecord();
        ResetSymbolPlacementModelServices();
    }
    void TearDown() override
    {
        AddCircuitIdTextBoxOption = m_option;
        ResetUndoStepRecorder();
        ResetWallSnapTable();
        SymbolPlacementState = SymbolPlacementStateRecord();
        MainDrawing().clear();
    }

    static void AddBox(vd::Document &doc, const char *name, vd::Pt at, double w, double h)
    {
        vd::Block *block = doc.blocks().add(QString::fromLatin1(name));
        auto r = std::make_shared<vd::RectEnt>();
        r->setInsertionPoint(at);
        r->setWidth(w);
        r->setHeight(h);
        block->add(r);
    }

    LoadSymbolRequest Request(const char *block, bool cursor = false) const
    {
        // Each request asks for a 2.5 x 4 size on circuit Kitchen at scale 0.25; the size gives
        // the dynamic block its name "Block 1(2_5x4)" and the scale becomes the cursor insert's x
        // scale.
        LoadSymbolRequest r;
        r.LibrariesFolder = dir.path();
        r.LibraryName = QStringLiteral("Lib");
        r.BlockName = QString::fromLatin1(block);
        r.CursorMode = cursor;
        r.Width = 2.5;
        r.Height = 4;
        r.CircuitName = QStringLiteral("Kitchen");
        r.ScaleRatio = 0.25;
        return r;
    }

    // The cursor for an entry of the library, as placement makes it.
    void MakeCursor(const char *block, long main, long sub, long itemType, long mode, long dynamic)
    {
        // Fills the shared placement state that AddSymbolCopy reads, so the category numbers given
        // here decide what the copy becomes.
        SymbolPlacementStateRecord &s = SymbolPlacementState;
        s.LibraryName = QStringLiteral("Lib");
        s.BlockName = QString::fromLatin1(block);
        s.MainCategory = main;
        s.SubCategory = sub;
        s.ItemType = itemType;
        s.Mode = mode;
        s.Dynamic = dynamic;
        s.Width = 2.5;
        s.Height = 4;
        s.Placing = true;
        vd::EntityPtr cursor;
        // On failure this ASSERT only leaves the helper; the calling test goes on with
        // CursorInsert left as it was.
        ASSERT_EQ(LoadLibrarySymbol(MainDrawing(), Request(block, true), nullptr, &cursor), 0);
        s.CursorInsert = cursor;
    }

    QTemporaryDir dir;
    vd::EntityPtr circuits;
    std::vector<QString> undo;
    // Holds the option value from before the test; the 1 is replaced in SetUp.
    long m_option = 1;
};

} // namespace

// Fields 1,1,3 make a door key and 1,1,2 a window key; fields after the third don't matter and
// blanks around fields are ignored. A second field of 4, or fewer than three fields, makes
// neither.
TEST(SymbolKeys, DoorsWindowsAndBlockSearch)
{
    struct Case
    {
        const char *label;
        bool door, window;
    };
    const Case cases[] = {
        {"1,1,3,7,1", true, false}, {"1,1,2", false, true}, {"1, 1, 3", true, false},
        {"1,1", false, false},      {"1,4,3", false, false}, {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsDoorKey(QString::fromLatin1(c.label)), c.door) << c.label;
        EXPECT_EQ(IsWindowKey(QString::fromLatin1(c.label)), c.window) << c.label;
    }

    vd::Document doc;
    doc.blocks().add(QStringLiteral("Outlet"));
    // Added after the built-in blocks, "Outlet" is found at index 2 with the name matched in any
    // case; 0 means not found.
    EXPECT_EQ(FindBlockIndexByName(doc, QStringLiteral("OUTLET")), 2);
    EXPECT_EQ(FindBlockIndexByName(doc, QStringLiteral("Switch")), 0);
    // The built-in blocks are only found from the first, and a match at 0 counts as none.
    EXPECT_EQ(FindBlockIndexByName(doc, QStringLiteral("*Paper_Space")), 0);
    EXPECT_EQ(FindBlockIndexByNameFromFirst(doc, QStringLiteral("*Paper_Space")), 1);
    EXPECT_EQ(FindBlockIndexByNameFromFirst(doc, QStringLiteral("*Model_Space")), 0);
}

// Each block is loaded twice. The static "Block 2" comes in under its own name and the dynamic
// "Block 1" under "Block 1(2_5x4)", and the repeats add no blocks, so two named blocks remain.
TEST_F(SymbolPlacementTest, BlocksComeOnceWithTheirBaseAtTheLowerLeftCorner)
{
    vd::Document &doc = MainDrawing();
    const int entities = doc.count();
    // A static symbol keeps its name; a dynamic one is built under its sized name.
    ASSERT_EQ(LoadLibrarySymbol(doc, Request("Block 2")), 0);
    ASSERT_EQ(LoadLibrarySymbol(doc, Request("Block 2")), 0);
    ASSERT_EQ(LoadLibrarySymbol(doc, Request("Block 1")), 0);
    ASSERT_EQ(LoadLibrarySymbol(doc, Request("Block 1")), 0);
    EXPECT_EQ(doc.blocks().namedCount(), 2);
    const vd::Block *sized = doc.blocks().find(QStringLiteral("Block 1(2_5x4)"));
    ASSERT_TRUE(sized);
    // Block 1's box sits at (3, 5) in the cache; once loaded, the block's base point equals the
    // lower left corner of its bounding box.
    EXPECT_EQ(sized->basePoint().x, sized->bbox().xmin);
    EXPECT_EQ(sized->basePoint().y, sized->bbox().ymin);
    // Outside cursor mode no insert is made.
    EXPECT_EQ(doc.count(), entities);
}

// The cursor insert stays out of the document (free, count unchanged), uses the shared cursor
// block and takes the scale 0.25. Its rotation stays 0 while the request's 1.5 appears twice in
// its label.
TEST_F(SymbolPlacementTest, TheCursorIsAFreeInsertWithTheSymbolLabel)
{
    vd::Document &doc = MainDrawing();
    const int entities = doc.count();
    LoadSymbolRequest r = Request("Block 1", true);
    r.Rotation = 1.5;
    vd::EntityPtr cursor;
    ASSERT_EQ(LoadLibrarySymbol(doc, r, nullptr, &cursor), 0);
    const auto insert = vd::entityCast<vd::InsertEnt>(cursor);
    ASSERT_TRUE(insert);
    EXPECT_TRUE(insert->isFree());
    EXPECT_EQ(doc.count(), entities);
    EXPECT_EQ(insert->blockName(), TempCursorSymbolBlockName());
    EXPECT_DOUBLE_EQ(insert->xScale(), 0.25);
    EXPECT_EQ(insert->rotation(), 0); // the label carries the turn; the caller applies it
    EXPECT_FALSE(insert->bbox().isEmpty());
    EXPECT_EQ(insert->label(), QStringLiteral("1,4,7,1,1,1,1,1.5,1.5,100,2.5,4,Duplex Outlet 1,Outlets,0,Note 1,Kitchen,0,"));

    // A second cursor replaces the cursor block instead of adding another.
    ASSERT_EQ(LoadLibrarySymbol(doc, Request("Block 2", true), nullptr, &cursor), 0);
    EXPECT_EQ(doc.blocks().namedCount(), 1);
    // Block 2 is 10 wide in the cache, so the single cursor block now holds that geometry instead
    // of Block 1's.
    EXPECT_NEAR(doc.blocks().find(TempCursorSymbolBlockName())->bbox().width(), 10, 1e-9);
}

// Neither a library without a cache file nor a block absent from the cache returns a cursor or
// adds a block; both return -1 with an error text, and the second error names the block.
TEST_F(SymbolPlacementTest, AMissingCacheOrBlockAddsNothing)
{
    vd::Document &doc = MainDrawing();
    QString error;
    LoadSymbolRequest r = Request("Block 1", true);
    r.LibraryName = QStringLiteral("Nothing");
    vd::EntityPtr cursor;
    EXPECT_EQ(LoadLibrarySymbol(doc, r, &error, &cursor), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(cursor);
    error.clear();
    EXPECT_EQ(LoadLibrarySymbol(doc, Request("Block 9", true), &error, &cursor), -1);
    EXPECT_TRUE(error.contains("Block 9"));
    EXPECT_FALSE(cursor);
    EXPECT_EQ(doc.blocks().namedCount(), 0);
}

TEST_F(SymbolPlacementTest, APowerSymbolCountsInItsCircuitWithOneUndoStep)
{
    // Main 1, sub 4, item 7, mode 1 and dynamic 1 are the numbers that open the cursor label
    // checked earlier.
    MakeCursor("Block 1", 1, 4, 7, 1, 1);
    const vd::EntityPtr added = AddSymbolCopy(MainDrawing(), dir.path(), QStringLiteral("Kitchen"), 0, 0);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isInDocument());
    // The copy goes into the document as an insert of the sized block, takes Kitchen into label
    // field 17 and raises the circuit's count from 3 to 4. The recorder logs "Add Duplex Outlet 1"
    // with action 1 twice for this one copy.
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(added)->blockName(), QStringLiteral("Block 1(2_5x4)"));
    EXPECT_EQ(Field(added, 17), QStringLiteral("Kitchen"));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(circuits, QStringLiteral("Kitchen"), 2).toString(), "4");
    EXPECT_EQ(undo, (std::vector<QString>{"Add Duplex Outlet 1/1", "Add Duplex Outlet 1/1"}));

    // With the option on, the circuit's ID text comes beside it.
    AddCircuitIdTextBoxOption = 1;
    const int before = MainDrawing().count();
    ASSERT_TRUE(AddSymbolCopy(MainDrawing(), dir.path(), QStringLiteral("Kitchen"), 0, 0));
    // With the option on, the copy adds more than one entity, the symbol plus the circuit ID text,
    // and the count goes on to 5.
    EXPECT_GT(MainDrawing().count(), before + 1);
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(circuits, QStringLiteral("Kitchen"), 2).toString(), "5");
}

TEST_F(SymbolPlacementTest, AWallPieceIsStoredAsAWall)
{
    // Main 1, sub 1, item 1, mode 4: this entry is stored as a polyline on WALLS instead of an
    // insert. Its first edge is Block 2's width 10 times the scale 0.25, which gives 2.5, even
    // with the cursor turned by 0.5.
    MakeCursor("Block 2", 1, 1, 1, 4, 0);
    const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
    cursor->setRotation(0.5);
    const vd::EntityPtr added = AddSymbolCopy(MainDrawing(), dir.path(), QString(), 0, 0);
    const auto wall = vd::entityCast<vd::PolylineEnt>(added);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->layerName(), QStringLiteral("WALLS"));
    EXPECT_EQ(wall->vertexCount(), 5);
    EXPECT_NEAR(vd::distance(wall->vertexAt(0).pt(), wall->vertexAt(1).pt()), 10 * 0.25, 1e-9);
    // Not a Power or Structured symbol: the circuit is not counted.
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(circuits, QStringLiteral("Kitchen"), 2).toString(), "3");
}

TEST_F(SymbolPlacementTest, ADoorOverAWallCutsIt)
{
    // A ScaleRatio of 1 over 4 gives the project scale 0.25, the same as the requests; the old
    // value is put back at the end.
    ProjectMeasurementInfo saved = ProjectMeasurement;
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 4; // 0.25
    // The snap index comes from main 1, sub 1, item 3, mode 2, the same categories the door cursor
    // is made with below. The table grows if needed so that the entry can be written, and the
    // validity mark makes the entry count.
    const long index = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 3, 2);
    ASSERT_GT(index, 0);
    if (long(WallSnapTable.size()) <= index)
        WallSnapTable.resize(size_t(index) + 1);
    ObjectWallSnapRecord &snap = WallSnapTable[size_t(index)];
    snap.ValidityMark = WallSnapValidityMark;
    snap.DetectionDistance = 12;
    snap.PlacementKind = 2;

    // A 100 x 6 wall (real inches) from the origin; the door sits across its middle.
    auto body = std::make_shared<vd::RectEnt>();
    // 100 by 6 real units at scale 0.25 gives 25 by 1.5 drawing units.
    body->setWidth(100 * 0.25);
    body->setHeight(6 * 0.25);
    body->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,0,0,6,100,Stud Wall,Walls,0,KEY,Walls,0,"));
    const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
    MainDrawing().add(wall);
    // Counts the polylines on WALLS, which is the form a wall takes after
    // ConvertWallRectToPolyline.
    const auto walls = [] {
        size_t n = 0;
        for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("WALLS")))
            n += vd::entityCast<vd::PolylineEnt>(e) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(walls(), 1u);

    MakeCursor("Block 2", 1, 1, 3, 2, 0);
    const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
    // The door starts at x = 40 * 0.25 = 10 and is 10 * 0.25 = 2.5 wide, so it covers 10 to 12.5
    // of the 25-long wall. Placing it leaves two wall pieces and shortens the original to less
    // than 25.
    cursor->setInsertionPoint({40 * 0.25, 0});
    const vd::EntityPtr door = AddSymbolCopy(MainDrawing(), dir.path(), QString(), 0, 0);
    ASSERT_TRUE(door);
    EXPECT_EQ(walls(), 2u);
    EXPECT_LT(wall->bbox().width(), 100 * 0.25);
    ProjectMeasurement = saved;
}
