// The Graphic Objects and Smart Blocks panels (cells, scroll bar, listing with thumbnails,
// dropping on the drawing) and the graphic object commands around the file browser.
#include "libraries/ui/graphic_object_panels.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/ui/graphic_object_commands.h"
#include "platform/vd/vd.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/window/command_services.h"
#include "shell/window/window_test_util.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// FloorLabel and PageLabel differ in a single field only; selecting one entity of each makes the
// save command refuse with a Scale Reference Type message (see SaveRefusesMixedScaleReferences).
const QString FloorLabel = QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,1,Rectangle,Rectangles,0,,Floor Plans,25,");
const QString PageLabel = QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,0,Rectangle,Rectangles,0,,Floor Plans,25,");

// Columns are 100 wide and the point maps to the column whose cell owns it. For example, (250,150)
// falls in column 3 of row 2, so it is item 3 + 3 = 6. Item 8 at (150,250) does not exist, so the
// result is 0. A point past the third column also gives 0. A point with y = 0 gives -2, which is
// pinned here as its own value.
TEST(LibraryPanelLayout, ItemAtPoint)
{
    struct Case
    {
        long x, y, item;
    };
    // Three columns of 100, seven items: a cell owns its right and bottom pixel rows.
    const Case cases[] = {{50, 50, 1},   {100, 100, 1}, {101, 50, 2},  {250, 150, 6}, {50, 250, 7},
                          {150, 250, 0}, {350, 50, 0},  {50, 0, -2},   {0, 50, 0},    {300, 200, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(GetLibraryItemAtPoint(100, 3, 7, c.x, c.y), c.item) << c.x << "," << c.y;
}

// The arguments read as item count, cell size, width, height, scroll bar room, scroll value and
// previous column count. The expected numbers follow from those roles.
TEST(LibraryPanelLayout, ScrollBarAppearsOnlyWhenTheCellsDoNotFit)
{
    // 320 x 400 holds 3 columns; 12 items need 4 rows (400): they fit without the bar.
    LibraryListLayout fit = ComputeLibraryListLayout(12, 100, 320, 400, 20, 0, 1);
    EXPECT_EQ(fit.Columns, 3);
    EXPECT_EQ(fit.ScrollRoom, 0);
    EXPECT_EQ(fit.Value, 0);
    // In 310 wide, the bar's room leaves 2 columns.
    LibraryListLayout tight = ComputeLibraryListLayout(13, 100, 310, 400, 20, 0, 1);
    EXPECT_EQ(tight.ScrollRoom, 20);
    EXPECT_EQ(tight.Columns, 2);
    EXPECT_EQ(tight.TotalHeight, 700);
    // A page step is the visible height (400) and a line step is one cell (100). Maximum is 700 -
    // 400 = 300.
    EXPECT_EQ(tight.LargeChange, 400);
    EXPECT_EQ(tight.SmallChange, 100);
    EXPECT_EQ(tight.Maximum, 300);
}

// The value is kept so the first visible item stays in view, rather than being kept as a pixel
// offset.
TEST(LibraryPanelLayout, FirstVisibleItemStaysInViewAcrossAColumnChange)
{
    // Scrolled to row 4 of 2 columns: item 7 first. With 4 columns it sits in row 2.
    const LibraryListLayout wide = ComputeLibraryListLayout(40, 100, 430, 300, 20, 300, 2);
    EXPECT_EQ(wide.Columns, 4);
    EXPECT_EQ(wide.Value, 100);
    // Never beyond the end.
    const LibraryListLayout end = ComputeLibraryListLayout(10, 100, 230, 300, 20, 5000, 2);
    EXPECT_EQ(end.Value, end.Maximum);
}

class GraphicObjectWindowsTest : public ::testing::Test
{
protected:
    // Each test starts from an empty drawing and selection sets, a FLOORPLAN layer, reset service
    // tables and a 1:96 scale. Message boxes and the properties display are replaced by recorders,
    // so tests can assert on what would have been shown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        MainDrawing().layers().add(QStringLiteral("FLOORPLAN"));
        ResetProjectServices();
        ResetCommandServices();
        ResetGraphicObjectServices();
        ResetGraphicObjectWindowServices();
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = 96;
        ProjectInfo.ScaleRatioValue = 1.0 / 96;
        VersionInfo.EditLockLevel = 2; // the project open for editing
        // Messages are stored as "title: prompt" and answered with 1, so no dialog blocks the
        // test.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        CommandServices.ShowSelectionProperties = [this](long c, long s, long t) {
            shown << QStringLiteral("%1,%2,%3").arg(c).arg(s).arg(t);
        };
        // The drag and drop code asks this hook for the selected node. Tests change `node` to
        // steer it, as NoDragWithoutACategory does with MainCategory.
        GraphicObjectWindows.SelectedNode = [this] { return node; };
        // GraphicObjectPath is global and the browse commands rewrite it, so it is restored in
        // TearDown.
        savedPath = GraphicObjectPath;
    }
    // Undoes SetUp in roughly reverse order and also resets ProjectInfo, so the scale set here
    // does not leak into later tests.
    void TearDown() override
    {
        GraphicObjectPath = savedPath;
        ProjectInfo = ProjectInfoRecord();
        ResetGraphicObjectWindowServices();
        ResetGraphicObjectServices();
        ResetCommandServices();
        ResetProjectServices();
        MainDrawing().sets().clearAll();
        MainDrawing().clear();
    }

    // Rectangles go on layer "0". The label defaults to FloorLabel, so saved objects carry that
    // scale reference.
    static std::shared_ptr<vd::RectEnt> Rect(double w, double h, const QString &label = FloorLabel)
    {
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(w);
        r->setHeight(h);
        r->setLayerName(QStringLiteral("0"));
        r->setLabel(label);
        return r;
    }
    // A graphic object file of one w x h rectangle.
    static QString GraphicObject(const QString &path, double w, double h)
    {
        vd::Document file;
        // Without this record a file is not listed; other.vdf in the listing test shows this.
        AddGraphicObjectRecord(file, 1.0 / 96);
        file.add(Rect(w, h));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(file.saveAs(path));
        return path;
    }
    // Adds the entity to the working selection set named "0", which the drop and insert tests
    // later read back.
    void Select(vd::EntityPtr e) { AddObjectToSelectionSet(MainDrawing(), e, QStringLiteral("0")); }

    QTemporaryDir dir;
    QStringList messages, shown;
    // The node starts with MainCategory 1, which allows dragging from the panel.
    GraphicObjectTarget node{1, 0, QStringLiteral("Floor Plans")};
    QString savedPath;
};

// The listing returns paths without the .vdf extension, sorted, and only for files one folder
// below the root. It writes a missing <name>_Thumbnail.bmp for each listed file.
TEST_F(GraphicObjectWindowsTest, ListingTakesSubFoldersOnlyAndDrawsMissingThumbnails)
{
    const QString root = dir.filePath(QStringLiteral("Graphic Objects"));
    GraphicObject(root + QStringLiteral("/loose.vdf"), 4, 2);      // directly in the folder: left out
    GraphicObject(root + QStringLiteral("/Kitchen/wide.vdf"), 4, 2); // landscape
    GraphicObject(root + QStringLiteral("/Kitchen/tall.vdf"), 2, 4); // portrait
    vd::Document other;
    other.add(Rect(1, 1));
    ASSERT_TRUE(other.saveAs(root + QStringLiteral("/Kitchen/other.vdf"))); // no record: not listed
    // A file whose thumbnail exists is listed without being opened.
    QFile bogus(root + QStringLiteral("/Signs/broken.vdf"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Signs")));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("damaged");
    bogus.close();
    QImage stamp(10, 10, QImage::Format_RGB32);
    stamp.fill(Qt::blue);
    ASSERT_TRUE(stamp.save(root + QStringLiteral("/Signs/broken_Thumbnail.bmp")));

    // With a cell of 100 the longer side of a thumbnail is 90. So the 4x2 object gives 90x45, and
    // the 2x4 object is 90 high.
    const QStringList listed = ScanGraphicObjectFolder(root, 100);
    EXPECT_EQ(listed, QStringList({root + "/Kitchen/tall", root + "/Kitchen/wide", root + "/Signs/broken"}));
    // Left-out files get no thumbnail, which shows the thumbnail is drawn only for files that are
    // listed.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/loose_Thumbnail.bmp")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/Kitchen/other_Thumbnail.bmp")));
    const QImage wide(root + QStringLiteral("/Kitchen/wide_Thumbnail.bmp"));
    const QImage tall(root + QStringLiteral("/Kitchen/tall_Thumbnail.bmp"));
    EXPECT_EQ(wide.height(), 45);
    EXPECT_EQ(wide.width(), 90);
    EXPECT_EQ(tall.height(), 90);
    // White ground.
    EXPECT_EQ(QColor(wide.pixel(wide.width() / 2, 1)).lightness(), 255);

    // A deleted thumbnail is drawn again at the next listing.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/Kitchen/wide_Thumbnail.bmp")));
    EXPECT_EQ(ScanGraphicObjectFolder(root, 100).size(), 3);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Kitchen/wide_Thumbnail.bmp")));
}

// Only files saved with SaveSmartBlockFile are listed here; a graphic object file in the same
// folder is skipped.
TEST_F(GraphicObjectWindowsTest, SmartBlockListingTakesOnlySmartBlockFiles)
{
    const QString root = dir.filePath(QStringLiteral("Smart Blocks"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Forms")));
    vd::Document block;
    block.add(Rect(3, 1));
    ASSERT_TRUE(SaveSmartBlockFile(block, root + QStringLiteral("/Forms/title.vdf"), QStringLiteral("Title")).ok());
    GraphicObject(root + QStringLiteral("/Forms/graphic.vdf"), 4, 2);
    EXPECT_EQ(ScanSmartBlockFolder(root, 100), QStringList({root + "/Forms/title"}));
    // The paper frame stays out: the picture is as wide as the block is, not letter size.
    const QImage thumb(root + QStringLiteral("/Forms/title_Thumbnail.bmp"));
    EXPECT_EQ(thumb.width(), 90);
    EXPECT_EQ(thumb.height(), 30);
}

// Odd indices are 4x2 and even indices are 2x4, so the listing mixes landscape and portrait
// thumbnails.
TEST_F(GraphicObjectWindowsTest, PanelLaysOutCellsAndHighlightsTheHoveredOne)
{
    const QString root = dir.filePath(QStringLiteral("Graphic Objects"));
    for (int i = 0; i < 9; ++i)
        GraphicObject(root + QStringLiteral("/Set/item%1.vdf").arg(i), i % 2 ? 4 : 2, i % 2 ? 2 : 4);
    LibraryPanel panel(GraphicObjectsTab);
    panel.resize(330, 250);
    panel.show();
    panel.ListFolder(root);
    ASSERT_EQ(panel.ItemCount(), 9);
    // 9 items do not fit 3 x 2: the bar takes its room and 3 columns remain.
    EXPECT_TRUE(panel.ScrollBar()->isVisible());
    EXPECT_EQ(panel.Columns(), 3);
    // Item 5 is row 2, column 2. Its frame starts one pixel before the cell at 100 and is 101
    // wide, so neighbouring frames share their border lines.
    EXPECT_EQ(panel.CellFrame(5), QRect(99, 99, 101, 101));
    EXPECT_FALSE(panel.InitializingLabel()->isVisible());

    panel.HoverItem(5, QPoint());
    EXPECT_EQ(panel.HighlightedItem(), 5);
    // The highlight is the frame inset by 2 on each side: 99+2 = 101, and 101-4 = 97.
    EXPECT_EQ(panel.HighlightRect(), QRect(101, 101, 97, 97));
    // Items are numbered from 1 over the sorted files item0..item8, so item 5 is item4.
    EXPECT_EQ(panel.ToolTipName(), QStringLiteral("item4"));
    panel.EndHover();
    EXPECT_EQ(panel.HighlightedItem(), 0);
    EXPECT_EQ(panel.ToolTipName(), QString());

    // Scrolling moves the cells up.
    EXPECT_EQ(panel.ScrollBar()->maximum(), 50);
    panel.ScrollBar()->setValue(50);
    EXPECT_EQ(panel.Cells()->y(), -50);

    panel.HoverItem(1, QPoint());
    // A picture for a look at it only when asked for (QUORVEL_SHOTS names the folder).
    if (const QByteArray folder = qgetenv("QUORVEL_SHOTS"); !folder.isEmpty())
        panel.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("graphic_objects_panel.png")));
}

// When the folder has no items, the label explains the Save As Graphic Object... command and names
// the folder. Listing again after a file appears hides the label.
TEST_F(GraphicObjectWindowsTest, AnEmptyPanelSaysHowToAddOne)
{
    const QString root = dir.filePath(QStringLiteral("Graphic Objects"));
    QDir().mkpath(root);
    LibraryPanel panel(GraphicObjectsTab);
    panel.resize(330, 400);
    panel.show();
    panel.ListFolder(root);
    EXPECT_EQ(panel.ItemCount(), 0);
    ASSERT_TRUE(panel.InitializingLabel()->isVisible());
    EXPECT_TRUE(panel.InitializingLabel()->text().contains(QStringLiteral("Save As Graphic Object...")));
    EXPECT_TRUE(panel.InitializingLabel()->text().contains(root));
    EXPECT_GT(panel.InitializingLabel()->height(), 100);

    GraphicObject(root + QStringLiteral("/Set/one.vdf"), 2, 2);
    panel.ListFolder(root);
    EXPECT_EQ(panel.ItemCount(), 1);
    EXPECT_FALSE(panel.InitializingLabel()->isVisible());
}

// With MainCategory 0 a press starts no drag, and the item is not highlighted.
TEST_F(GraphicObjectWindowsTest, NoDragWithoutACategory)
{
    const QString root = dir.filePath(QStringLiteral("Graphic Objects"));
    GraphicObject(root + QStringLiteral("/Set/a.vdf"), 2, 2);
    LibraryPanel panel(GraphicObjectsTab);
    panel.resize(200, 200);
    panel.ListFolder(root);
    node.MainCategory = 0;
    panel.PressItem(1);
    EXPECT_EQ(panel.HighlightedItem(), 0);
}

// A drop inserts the file with its bounding box centred on the drop point. The inserted entity
// becomes the whole working selection, and the properties display is shown once.
TEST_F(GraphicObjectWindowsTest, DroppingPlacesTheFileCentredAndSelectsIt)
{
    const QString root = dir.filePath(QStringLiteral("Graphic Objects"));
    GraphicObject(root + QStringLiteral("/Set/sign.vdf"), 4, 2);
    ASSERT_TRUE(DropLibraryItem(GraphicObjectsTab, root + QStringLiteral("/Set/sign"), 30, 40));
    const vd::SelectionSet *working = MainDrawing().sets().find(QStringLiteral("0"));
    ASSERT_TRUE(working);
    ASSERT_EQ(working->count(), 1);
    const vd::Box box = working->at(0)->bbox();
    EXPECT_NEAR((box.xmin + box.xmax) / 2, 30, 1e-9);
    EXPECT_NEAR((box.ymin + box.ymax) / 2, 40, 1e-9);
    // The recorder turns the ShowSelectionProperties arguments into "c,s,t". This pins the exact
    // call the drop makes.
    EXPECT_EQ(shown, QStringList({"1,0,10201"}));

    // A smart block: its box centred on the drop point.
    const QString blocks = dir.filePath(QStringLiteral("Smart Blocks/Forms"));
    ASSERT_TRUE(QDir().mkpath(blocks));
    vd::Document block;
    block.add(Rect(6, 2));
    ASSERT_TRUE(SaveSmartBlockFile(block, blocks + QStringLiteral("/title.vdf"), QStringLiteral("Title")).ok());
    ASSERT_TRUE(DropLibraryItem(SmartBlocksTab, blocks + QStringLiteral("/title"), -5, 7));
    const vd::EntityPtr last = MainDrawing().entityAt(MainDrawing().count() - 1);
    const vd::Box sb = last->bbox();
    EXPECT_NEAR((sb.xmin + sb.xmax) / 2, -5, 1e-9);
    EXPECT_NEAR((sb.ymin + sb.ymax) / 2, 7, 1e-9);
    // After the second drop the working set still holds one entity, so each drop replaces the
    // selection instead of adding to it.
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("0"))->count(), 1);

    // A file that is gone inserts nothing and says nothing.
    const int count = MainDrawing().count();
    EXPECT_FALSE(DropLibraryItem(GraphicObjectsTab, root + QStringLiteral("/Set/gone"), 0, 0));
    EXPECT_FALSE(DropLibraryItem(GraphicObjectsTab, QStringLiteral("  "), 0, 0));
    EXPECT_EQ(MainDrawing().count(), count);
    EXPECT_TRUE(messages.isEmpty());
}

// The refusal happens before the file browser is asked, and the result Number is -1.
TEST_F(GraphicObjectWindowsTest, SaveRefusesMixedScaleReferences)
{
    auto floor = Rect(1, 1, FloorLabel), page = Rect(1, 1, PageLabel);
    MainDrawing().add(floor);
    MainDrawing().add(page);
    Select(floor);
    Select(page);
    bool browsed = false;
    GraphicObjectWindows.BrowseForFile = [&](const SnippetBrowseRequest &, QString &, QString &) {
        browsed = true;
        return false;
    };
    EXPECT_EQ(SaveGraphicObjectCommand(dir.path(), true, true).Number, -1);
    EXPECT_FALSE(browsed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Scale Reference Type: Please select either 'Page Scale'")));
}

// Saving writes <chosen folder>/<name>.vdf and moves GraphicObjectPath to the folder picked in the
// browser.
TEST_F(GraphicObjectWindowsTest, SaveAndInsertThroughTheFileBrowser)
{
    auto rect = Rect(4, 2);
    MainDrawing().add(rect);
    Select(rect);
    const QString folder = dir.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SnippetBrowseRequest asked;
    GraphicObjectWindows.BrowseForFile = [&](const SnippetBrowseRequest &request, QString &path, QString &name) {
        asked = request;
        path = folder;
        name = QStringLiteral("door");
        return true;
    };
    // The path is set to something else first, so the update to `folder` after the browse is
    // visible.
    GraphicObjectPath = dir.path();
    ASSERT_TRUE(SaveGraphicObjectCommand(GraphicObjectPath, true, true).ok());
    EXPECT_EQ(asked.Caption, QStringLiteral("Save Graphic Object"));
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.Filter, QStringLiteral("Graphic Object Files (*.vdf)|*.vdf"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/door.vdf")));
    EXPECT_EQ(GraphicObjectPath, folder);

    // It is reset again so the insert command can be seen to move it to the browsed folder as
    // well.
    GraphicObjectPath = dir.path();
    InsertGraphicObjectCommand();
    EXPECT_EQ(asked.Caption, QStringLiteral("Insert A Graphic Object"));
    EXPECT_EQ(asked.Flags, 4096);
    EXPECT_EQ(GraphicObjectPath, folder);
    const vd::SelectionSet *working = MainDrawing().sets().find(QStringLiteral("0"));
    ASSERT_TRUE(working);
    ASSERT_EQ(working->count(), 1);
    // The object comes in as an insert entity, is selected alone, and triggers the same properties
    // call as a drop.
    EXPECT_EQ(working->at(0)->kind(), vd::EntityKind::Insert);
    EXPECT_EQ(shown, QStringList({"1,0,10201"}));
}

// The third argument decides whether a load failure is reported. In both cases the result is
// GraphicObjectCannotOpen. The message title is "Error Loading File" and the prompt names the file
// with .vdf added.
TEST_F(GraphicObjectWindowsTest, LoadFailuresAreShownOnlyWhenAsked)
{
    QString folder = dir.path(), name = QStringLiteral("missing");
    EXPECT_EQ(LoadGraphicObjectProcedure(folder, name, false, false, 0, 0).Number, GraphicObjectCannotOpen);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(LoadGraphicObjectProcedure(folder, name, true, false, 0, 0).Number, GraphicObjectCannotOpen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Error Loading File: The following error occurred while trying to load the "
                                          "graphic object file 'missing.vdf':\r\n\r\nThe graphic object file could not "
                                          "be loaded.\r\n"));
    // A cancelled browser ends silently with -1.
    EXPECT_EQ(LoadGraphicObjectProcedure(folder, name, true, true, 0, 0).Number, -1);
    EXPECT_EQ(messages.size(), 1);
}

class GraphicObjectMainWindowTest : public MainWindowTest
{
};

// Installing the panels lists nothing. A panel lists its folder the first time its tab is shown,
// and it does not list again when shown later.
TEST_F(GraphicObjectMainWindowTest, PanelsListTheirFoldersWhenTheirTabIsFirstShown)
{
    DocumentsProgramFolder = home.file(QStringLiteral("Documents"));
    const QString root = AppendToPath(DocumentsProgramFolder, QStringLiteral("Graphic Objects"));
    for (int i = 0; i < 7; ++i) {
        vd::Document file;
        AddGraphicObjectRecord(file, 1.0 / 96);
        auto r = std::make_shared<vd::RectEnt>();
        r->setWidth(i % 2 ? 4 : 2);
        r->setHeight(i % 2 ? 2 : 4);
        file.add(r);
        auto c = std::make_shared<vd::CircleEnt>();
        c->setCenterPoint({r->width() / 2, r->height() / 2});
        c->setRadius(0.8);
        file.add(c);
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Signs")));
        ASSERT_TRUE(file.saveAs(root + QStringLiteral("/Signs/sign%1.vdf").arg(i)));
    }
    InstallGraphicObjectPanels();
    ASSERT_TRUE(GraphicObjectsPanel() && SmartBlocksPanel());
    EXPECT_EQ(GraphicObjectsPanel()->ItemCount(), 0);
    ASSERT_TRUE(ShowActive());
    ShowSecondWindowTab(GraphicObjectsTab);
    // Lets queued events run, so the listing triggered by showing the tab has happened before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(GraphicObjectsPanel()->ItemCount(), 7);
    EXPECT_TRUE(MainForm->picGraphicObjectsLibrary()->isVisible());
    EXPECT_FALSE(MainForm->picProperties()->isVisible());
    EXPECT_GE(GraphicObjectsPanel()->Columns(), 1);
    // Files saved later appear only after the next start.
    ShowSecondWindowTab(0);
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("/Signs/sign0.vdf"), root + QStringLiteral("/Signs/late.vdf")));
    ShowSecondWindowTab(GraphicObjectsTab);
    EXPECT_EQ(GraphicObjectsPanel()->ItemCount(), 7);

    // Saves a picture of the main window only when this variable names a folder.
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        GraphicObjectsPanel()->HoverItem(2, QPoint());
        QCoreApplication::processEvents();
        MainForm->grab().save(AppendToPath(out, QStringLiteral("graphic_objects_main.png")));
    }
}

} // namespace
