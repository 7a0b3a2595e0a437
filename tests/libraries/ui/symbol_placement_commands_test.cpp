// Starting a placement from the sub-library pop-up: what each kind of entry starts, the
// stored size index, the symbol cursor, placing copies and ending.
#include "libraries/ui/symbol_placement_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/measure_tools.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/library_files.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One set of sizes for both measurement systems: option, caption, values, suffixes,
// format, threshold, kind.
QString Sizes(const char *entry) { return QStringLiteral("1,0,0,0,%1,%1").arg(QString::fromLatin1(entry)); }

// Makes a data-file entry whose size list comes from Sizes and whose text starts with "KEY" padded
// to SymbolTextWidth. The tool tests read that key back as the placement inventory key.
SymbolInfo Entry(long main, long sub, long itemType, long mode, const char *block, const char *sizes, long dynamic = 0)
{
    SymbolInfo s;
    s.Version = 1;
    s.MainCategory = qint32(main);
    s.SubCategory = qint32(sub);
    s.ItemType = qint32(itemType);
    s.Mode = qint32(mode);
    s.BlockName = QString::fromLatin1(block);
    s.SymbolName = QStringLiteral("Symbol ") + QString::fromLatin1(block);
    s.TypeName = QStringLiteral("Type");
    s.Dynamic = qint32(dynamic);
    s.LabelValue5 = 1;
    s.LabelValue6 = 1;
    s.SizeList = Sizes(sizes);
    s.MinValue1 = 6; // a measured size is used exchanged
    s.Text = FixedWidthText(QStringLiteral("KEY"), SymbolTextWidth);
    return s;
}

// Each test gets LibrariesPath pointed at a temporary folder holding "Lib_cache.vdf" and
// "Lib.dat". The cache has four blocks, each a 4 by 2 rectangle. The data file holds symbols 1 to
// 4: Outlet, Wall, Wire and the dynamic Fan.
class SymbolPlacementCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedPath = LibrariesPath;
        LibrariesPath = dir.path();
        MainDrawing().clear();
        vd::Document cache;
        for (const char *name : {"Outlet", "Wall", "Wire", "Fan"}) {
            vd::Block *block = cache.blocks().add(QString::fromLatin1(name));
            auto r = std::make_shared<vd::RectEnt>();
            r->setWidth(4);
            r->setHeight(2);
            block->add(r);
        }
        // The cache file name goes with the sub-library name "Lib" that Open sets.
        ASSERT_TRUE(cache.saveAs(dir.filePath("Lib_cache.vdf")));
        // Symbol 1's "Std" size (2, 4) sets the cursor's width and height. Symbol 2 has mode 253
        // and symbol 3 has item type 254, which start tools instead of a cursor. Symbol 4's
        // "Measure" size starts the measuring tool.
        const QVector<SymbolInfo> entries = {
            Entry(1, 4, 7, 1, "Outlet", "0,Std,2,4,in,in,0,0,0"),
            Entry(1, 1, 1, 253, "Wall", "0,Std,6,120,in,in,0,0,0"),
            Entry(1, 4, 254, 2, "Wire", "5,Std,0,0,,,0,0,0"),
            Entry(1, 4, 7, 3, "Fan", "0,Measure,-1,0,,,0,0,2", 1),
        };
        ASSERT_TRUE(WriteLibraryDataFile(dataPath(), entries, 0, 0, LibraryStripLayoutRecord()).ok());
        ResetLoadedLibraryState();
        SymbolPlacementState = SymbolPlacementStateRecord();
        ActiveDrawingTool = DrawingToolInfo();
        // Setting up placement also fills the StartSymbolPlacement hook that the first test calls.
        InstallSymbolPlacement();
    }
    void TearDown() override
    {
        ClearSymbolCursor();
        ActiveDrawingTool = DrawingToolInfo();
        ResetCanvasServices();
        ResetToolServices();
        ResetNudgeRotateServices();
        ResetMeasuringToolServices();
        ResetLibraryStripHooks();
        ResetLoadedLibraryState();
        LibrariesPath = savedPath;
        MainDrawing().clear();
    }

    QString dataPath() const { return dir.filePath("Lib.dat"); }
    // Sets the loaded state the way an open pop-up leaves it: category, item type, sub-library
    // "Lib" and the hovered symbol number.
    void Open(long main, long sub, long itemType, long hovered)
    {
        LoadedLibraryState.LibMain = main;
        LoadedLibraryState.LibSub = sub;
        LoadedLibraryState.LibItemType = itemType;
        LoadedLibraryState.SubLibraryName = QStringLiteral("Lib");
        LoadedLibraryState.HoveredSymbol = hovered;
    }
    // Reads symbol n back from the data file so tests can check the LastSizeIndex that placement
    // stored.
    SymbolInfo Stored(long n) const
    {
        SymbolInfo s;
        ReadLibrarySymbolRecord(dataPath(), n, s);
        return s;
    }

    QTemporaryDir dir;
    QString savedPath;
};

} // namespace

TEST_F(SymbolPlacementCommandsTest, ASymbolRidesOnTheCursorAndIsPlacedUntilEnded)
{
    Open(1, 4, 7, 1);
    // Size 0 with an empty caption uses the "Std" entry, giving a width of 2, a height of 4 and a
    // stored index of 0.
    LibraryStripHooks.StartSymbolPlacement(dataPath(), 1, 0, QString());
    const SymbolPlacementStateRecord &s = SymbolPlacementState;
    ASSERT_TRUE(s.Placing);
    ASSERT_TRUE(s.CursorInsert);
    EXPECT_TRUE(CanvasServices.SymbolOnCursor());
    EXPECT_EQ(s.SymbolIndex, 1);
    EXPECT_EQ(s.Width, 2);
    EXPECT_EQ(s.Height, 4);
    EXPECT_EQ(Stored(1).LastSizeIndex, 0);
    EXPECT_TRUE(MainDrawing().blocks().find(TempCursorSymbolBlockName()));
    const int before = MainDrawing().count();
    EXPECT_EQ(before, 0); // the cursor is not part of the drawing

    // Each click places a copy where the cursor is; placement goes on.
    MoveNewSymbol(false);
    ASSERT_TRUE(s.CursorDrawn);
    // Each call inserts one more copy of the Outlet block, and placement goes on after each one.
    CanvasServices.AddNewSymbolProcedure(0, 0, QStringLiteral("Kitchen"));
    CanvasServices.AddNewSymbolProcedure(0, 0, QStringLiteral("Kitchen"));
    EXPECT_EQ(MainDrawing().count(), 2);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(MainDrawing().entityAt(0))->blockName(), QStringLiteral("Outlet"));
    EXPECT_TRUE(s.Placing && s.CursorDrawn);

    // R turns the cursor and keeps its box corner where it was.
    const vd::Box box = s.CursorInsert->bbox();
    NudgeRotateServices.RotateCursorSymbol(90);
    EXPECT_NEAR(s.CursorInsert->bbox().xmin, box.xmin, 1e-9);
    EXPECT_NEAR(s.CursorInsert->bbox().ymin, box.ymin, 1e-9);

    ToolServices.ClearSymbolCursor();
    EXPECT_FALSE(s.Placing);
    EXPECT_FALSE(s.CursorInsert);
    EXPECT_EQ(s.SymbolIndex, 0);
    EXPECT_FALSE(MainDrawing().blocks().find(TempCursorSymbolBlockName()));
}

// A caption not found in the size list is stored as -1, and the width and height stay 0.
TEST_F(SymbolPlacementCommandsTest, AnUnknownSizeCaptionIsStoredAsMinusOne)
{
    Open(1, 4, 7, 1);
    StartSymbolPlacement(dataPath(), 1, 0, QStringLiteral("Huge"));
    EXPECT_EQ(Stored(1).LastSizeIndex, -1);
    EXPECT_EQ(SymbolPlacementState.Width, 0);
    EXPECT_EQ(SymbolPlacementState.Height, 0);
}

TEST_F(SymbolPlacementCommandsTest, WallAndWireEntriesStartTheirTools)
{
    struct Case
    {
        long sub, itemType, symbol;
        long tool, mode;
    };
    const Case cases[] = {
        {1, 1, 2, ToolWall, 0},
        {4, 254, 3, ToolStraightWire, 5},
    };
    for (const Case &c : cases) {
        ActiveDrawingTool = DrawingToolInfo();
        Open(1, c.sub, c.itemType, c.symbol);
        StartSymbolPlacement(dataPath(), c.symbol, 0, QString());
        EXPECT_EQ(ActiveDrawingTool.ToolType, c.tool) << c.symbol;
        EXPECT_EQ(ActiveDrawingTool.ToolMode, c.mode) << c.symbol;
        EXPECT_FALSE(SymbolPlacementState.Placing);
        EXPECT_FALSE(SymbolPlacementState.CursorInsert);
        EXPECT_EQ(ToolServices.PlacementInventoryKey(), QStringLiteral("KEY"));
        // Resets the tool between cases so the next case starts with no tool active.
        ResetDrawingToolState(true);
    }
}

TEST_F(SymbolPlacementCommandsTest, AMeasuredSizeStartsTheMeasuringToolThenPlaces)
{
    // Symbol 4 is dynamic and sized by measuring, so it starts ToolSymbolSizeMeasure in mode 6 and
    // no cursor yet. The saved entry has SwapValues set, which goes with MinValue1 being 6.
    Open(1, 4, 7, 4);
    StartSymbolPlacement(dataPath(), 4, 0, QString());
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolSymbolSizeMeasure);
    EXPECT_EQ(ActiveDrawingTool.ToolMode, 6);
    EXPECT_FALSE(SymbolPlacementState.Placing);
    const SavedSymbolEntry saved = MeasuringServices.SavedSymbolPlacement();
    EXPECT_EQ(saved.SubCategory, 4);
    EXPECT_EQ(saved.Mode, 3);
    EXPECT_TRUE(saved.SwapValues);

    // The measurement gives the size; the cursor comes at its first point.
    MeasuringServices.ResumeSymbolPlacement(3, 5, 10, 20);
    ASSERT_TRUE(SymbolPlacementState.Placing);
    ASSERT_TRUE(SymbolPlacementState.CursorInsert);
    EXPECT_EQ(SymbolPlacementState.Width, 3);
    EXPECT_NEAR(SymbolPlacementState.CursorInsert->bbox().xmin, 10, 1e-9);
    EXPECT_NEAR(SymbolPlacementState.CursorInsert->bbox().ymin, 20, 1e-9);
}
