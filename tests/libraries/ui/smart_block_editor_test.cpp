/*
 * Tests two dialogs against small drawings and libraries built in temporary folders. The symbol
 * selection form lists the floor-plan sub-libraries in a tree and shows a clicked library's
 * symbols in a strip. Pointer and timer handlers then choose or highlight a cell, and the choice
 * comes back in its PRV_ fields. The smart block editor opens a block of a calling drawing for
 * editing and moves between its text-box tab stops and places. It fills places through the
 * replaceable SmartBlockPlaceServices and SmartBlockEditorHooks, and on OK or save returns a new
 * block or file. Those service and hook tables are global, so the fixture resets them before and
 * after each test.
 */
#include "libraries/ui/frm_library_symbol_select.h"
#include "libraries/ui/smart_block_editor.h"

#include "../model/smart_block_fixtures.h"
#include "document/model/project_damage.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/smart_block_places.h"
#include "plan/model/circuits.h"
#include "platform/view/view.h"
#include "strip_fixtures.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Libraries of sub-categories 4 (three and seven symbols) and 2 (one symbol).
class SymbolSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCategoryNodeTable();
        // The last argument is the number of symbols. Codes 3 and 5 of sub-category 4 appear in
        // the tree as "Kind 3" and "Kind 5".
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 3, 3));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 5, 7));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 2, 1, 1));
        ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 2, 1, 1, 1)); // not a floor-plan library
        form.LibrariesFolder = dir.path();
        form.WindowUnderMouse = [] { return nullptr; };
        form.resize(560, 470);
    }
    QTreeWidgetItem *Library(const QString &text)
    {
        // MatchContains with MatchRecursive finds text at any depth of the tree, and the first
        // match is returned.
        const auto found = form.TreeView1()->findItems(text, Qt::MatchContains | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir dir;
    frmLibrarySymbolSelection form;
};

TEST_F(SymbolSelectionTest, ListsOnlyFloorPlanLibrariesGroupedBySubCategory)
{
    std::vector<SymbolSelectionLibrary> libs;
    ASSERT_TRUE(ListSymbolSelectionLibraries(dir.path(), libs).ok());
    // The main category 2 library is not counted. The three others make two top-level nodes, one
    // for each of sub-categories 4 and 2.
    ASSERT_EQ(libs.size(), 3u);
    ASSERT_TRUE(form.FillTree().ok());
    EXPECT_EQ(form.TreeView1()->topLevelItemCount(), 2);
    EXPECT_FALSE(form.TreeView1()->isHidden());
    EXPECT_TRUE(form.Label1()->isHidden());
    // A folder that does not exist is reported as a failure, not as an empty list.
    EXPECT_FALSE(ListSymbolSelectionLibraries(dir.filePath(QStringLiteral("missing")), libs).ok());
}

TEST_F(SymbolSelectionTest, OpensOnTheRememberedLibraryIgnoringCaseAndBlanks)
{
    // The remembered name is matched with case and surrounding blanks ignored, so "  kind 5 "
    // selects "Kind 5".
    form.Setup(4, QStringLiteral("  kind 5 "));
    ASSERT_TRUE(form.FillTree().ok());
    form.SelectInitialLibrary();
    ASSERT_NE(form.TreeView1()->currentItem(), nullptr);
    EXPECT_EQ(form.TreeView1()->currentItem()->text(0).trimmed(), QStringLiteral("Kind 5"));
    EXPECT_TRUE(form.TreeView1()->currentItem()->parent()->isExpanded());

    frmLibrarySymbolSelection other;
    other.LibrariesFolder = dir.path();
    other.Setup(4, QStringLiteral("No Such Library"));
    ASSERT_TRUE(other.FillTree().ok());
    other.SelectInitialLibrary();
    // An unknown remembered name selects nothing, yet the sub-category node is still expanded.
    EXPECT_EQ(other.TreeView1()->currentItem(), nullptr);
    QTreeWidgetItem *kind = other.TreeView1()->findItems(QStringLiteral("Kind 5"), Qt::MatchContains | Qt::MatchRecursive).first();
    EXPECT_TRUE(kind->parent()->isExpanded());
}

TEST_F(SymbolSelectionTest, ScrollButtonsOnlyForMoreThanFiveSymbolsAndWithinLimits)
{
    ASSERT_TRUE(form.FillTree().ok());
    form.TreeView1_NodeClick(Library(QStringLiteral("Kind 3")));
    EXPECT_EQ(form.lblTotalSymbols()->text(), QStringLiteral("Symbols (3)"));
    // With three symbols no scroll buttons are shown. They appear only above five symbols.
    EXPECT_TRUE(form.cmdSubLibScroll(0)->isHidden());
    EXPECT_TRUE(form.cmdSubLibScroll(1)->isHidden());

    form.TreeView1_NodeClick(Library(QStringLiteral("Kind 5")));
    EXPECT_EQ(form.lblTotalSymbols()->text(), QStringLiteral("Symbols (7)"));
    EXPECT_FALSE(form.cmdSubLibScroll(0)->isHidden());
    EXPECT_FALSE(form.cmdSubLibScroll(1)->isHidden());
    vd::ViewState &view = form.VDSubLibrary()->control().view();
    const double start = view.center().y;
    form.cmdSubLibScroll_Click(1); // at the first cells already
    EXPECT_EQ(view.center().y, start);
    form.cmdSubLibScroll_Click(0);
    form.cmdSubLibScroll_Click(0);
    form.cmdSubLibScroll_Click(0);
    // Three presses of button 0 move the centre by only two cells, so scrolling stops at the end
    // of the strip.
    EXPECT_EQ(view.center().y, start + 2 * frmLibrarySymbolSelection::StripCellSize);
}

TEST_F(SymbolSelectionTest, ADamagedLibraryLeavesTheStripHiddenWithNoSymbols)
{
    // The extra true argument builds code 9 as a damaged library.
    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 9, 3, true));
    // Opening the damaged library reports error number -3, leaves the symbol count at 0 and keeps
    // the strip hidden.
    EXPECT_EQ(form.OpenStrip(GETLIBRARYNAMEFROMCATEGORIES(1, 4, 9)).Number, -3);
    EXPECT_EQ(form.SymbolCount(), 0);
    EXPECT_TRUE(form.VDSubLibrary()->isHidden());
}

TEST_F(SymbolSelectionTest, PressChoosesAndCancelStillReturnsTheChoice)
{
    ASSERT_TRUE(form.FillTree().ok());
    form.TreeView1_NodeClick(Library(QStringLiteral("Kind 3")));
    form.VDSubLibrary_MouseDown(); // no cell under the pointer
    EXPECT_FALSE(form.Command1(0)->isEnabled());
    // With these fixtures the point (5, 15) falls in cell 2, as (5, 5) falls in cell 1 and (5, 25)
    // in cell 3 in the tests below.
    form.VDSubLibrary_MouseMove(5, 15); // cell 2
    EXPECT_EQ(form.HoveredCell(), 2);
    form.VDSubLibrary_MouseDown();
    EXPECT_TRUE(form.Command1(0)->isEnabled());
    EXPECT_EQ(form.PRV_LibraryIndex, 2);
    EXPECT_EQ(form.PRV_SymbolName, QStringLiteral("Symbol 2"));
    EXPECT_EQ(form.lblSymbolName(2)->text(), QStringLiteral("Symbol 2"));
    EXPECT_GT(form.VDPro1()->doc().count(), 0);
    // Button 1 sets PRV_Cancelled, yet categories 1/4/3 stay in the PRV_ fields. PRV_SymbolName
    // then holds the library's type name, not the symbol's.
    form.Command1_Click(1);
    EXPECT_TRUE(form.PRV_Cancelled);
    EXPECT_EQ(form.PRV_MainCat, 1);
    EXPECT_EQ(form.PRV_SubCat, 4);
    EXPECT_EQ(form.PRV_ItemType, 3);
    EXPECT_EQ(form.PRV_SymbolName, QStringLiteral("Kind 3"));
}

TEST_F(SymbolSelectionTest, CloseBoxLeavesTheCategoriesAtZero)
{
    ASSERT_TRUE(form.FillTree().ok());
    form.TreeView1_NodeClick(Library(QStringLiteral("Kind 3")));
    form.VDSubLibrary_MouseMove(5, 5);
    form.VDSubLibrary_MouseDown();
    form.show();
    form.close();
    EXPECT_TRUE(form.PRV_Cancelled);
    // Closing by the window's close box also cancels, but it leaves the main category at 0 and
    // keeps the chosen symbol's name.
    EXPECT_EQ(form.PRV_MainCat, 0);
    EXPECT_EQ(form.PRV_SymbolName, QStringLiteral("Symbol 1"));
}

TEST_F(SymbolSelectionTest, LeavingTheStripClearsTheHover)
{
    ASSERT_TRUE(form.FillTree().ok());
    form.TreeView1_NodeClick(Library(QStringLiteral("Kind 3")));
    form.VDSubLibrary_MouseMove(5, 25);
    EXPECT_EQ(form.HighlightedCell(), 3);
    // A timer tick clears the hover, so the highlighted cell goes back to 0.
    form.timerSubLib_Timer();
    EXPECT_EQ(form.HighlightedCell(), 0);
    EXPECT_EQ(form.VDSubLibrary()->doc().entityAt(0)->highLight(), 2);
}

// ---- the smart block editor

// A calling drawing with a smart block: text boxes with tab orders 1, 2 and 4, a symbol
// place and a picture place.
class SmartBlockEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSmartBlockPlaceServices();
        ResetSmartBlockEditorHooks();
        InitCategoryNodeTable();
        vd::Document work;
        // Tab orders 1, 2 and 4 leave a gap at 3, which the tab test runs into.
        const long tabs[3] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) {
            const vd::EntityPtr p = sbfix::AddBox(work, {i + 1, QStringLiteral("Box %1").arg(i + 1)}, 0.5, 4 - i);
            SetTextBoxUrlField(p, SmartBlockTabOrderField, QString::number(tabs[i]));
        }
        // The symbol place is a 2 x 2 frame at (3, 1) followed by an insert of this empty block at
        // the same point. The picking test relies on the insert coming right after its frame.
        work.blocks().add(QStringLiteral("EMPTYBLOCK"));
        auto frame = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &work));
        frame->setInsertionPoint({3, 1});
        frame->setWidth(2);
        frame->setHeight(2);
        frame->setUrl(SymbolPlaceFrameTag());
        work.add(frame);
        auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &work));
        insert->setBlockName(QStringLiteral("EMPTYBLOCK"));
        insert->setUrl(SymbolPlaceInsertTag());
        insert->setInsertionPoint({3, 1});
        work.add(insert);
        // The picture place is 2 x 2 with its corner at (0.5, 0.2). The picture test checks its
        // sizes against these numbers.
        auto image = vd::entityCast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &work));
        image->setInsertionPoint({0.5, 0.2});
        image->setWidth(2);
        image->setHeight(2);
        work.add(image);
        auto block = std::make_unique<vd::Block>(QStringLiteral("SB1"));
        for (const vd::EntityPtr &e : work.entities())
            block->add(vd::copyEntityTo(calling, *e));
        vd::copyBlockTo(calling, work, QStringLiteral("EMPTYBLOCK"), true);
        calling.blocks().add(std::move(block));
        auto use = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &calling));
        use->setBlockName(QStringLiteral("SB1"));
        calling.add(use);
        editor.TempFolder = dir.path();
        // Setup opens the calling drawing's only insert block, SB1, with "Title Block" as its
        // description.
        editor.Setup(calling, QStringLiteral("SB1"), QStringLiteral("Title Block"));
    }
    void TearDown() override
    {
        ResetSmartBlockPlaceServices();
        ResetSmartBlockEditorHooks();
    }
    vd::EntityPtr Primary(long tab)
    {
        for (const vd::EntityPtr &e : editor.EditorDrawing().entities())
            if (TextBoxRoleOf(*e) == TextBoxPrimary
                && TextBoxUrlField(*e, SmartBlockTabOrderField).trimmed() == QString::number(tab))
                return e;
        return nullptr;
    }
    long CurrentTab()
    {
        const vd::EntityPtr p = editor.CurrentPlace().TextBox;
        // A current place without a text box gives 0.
        return p ? TextBoxUrlField(*p, SmartBlockTabOrderField).toLong() : 0;
    }
    vd::EntityPtr First(vd::EntityKind kind)
    {
        for (const vd::EntityPtr &e : editor.EditorDrawing().entities())
            if (e->kind() == kind)
                return e;
        return nullptr;
    }

    TempHome home;
    QTemporaryDir dir;
    vd::Document calling;
    frmBuildingBlockItemEditor editor;
};

TEST_F(SmartBlockEditorTest, SetupExplodesTheBlockWithItsBoxesLinked)
{
    vd::Document &d = editor.EditorDrawing();
    for (long tab : {1, 2, 4}) {
        const vd::EntityPtr p = Primary(tab);
        ASSERT_NE(p, nullptr);
        const vd::EntityPtr boundary = GetTextBoxBoundary(d, p);
        ASSERT_NE(boundary, nullptr);
        // Each primary box has its boundary found in the editor drawing, with highlight 2 before
        // anything is picked.
        EXPECT_EQ(boundary->highLight(), 2);
    }
    ASSERT_NE(editor.HighlightFrame(), nullptr);
    EXPECT_EQ(editor.HighlightFrame()->highLight(), 2);
    // Command1(2) stays disabled until a place is filled, as the symbol test shows.
    EXPECT_FALSE(editor.Command1(2)->isEnabled());
}

TEST_F(SmartBlockEditorTest, TabWrapsAndStopsAtAGap)
{
    editor.MoveTabStop(1); // nothing reached yet: the last stop, then on to 1
    EXPECT_EQ(CurrentTab(), 1);
    // Going back from stop 1 wraps round to the highest stop, 4.
    editor.MoveTabStop(-1);
    EXPECT_EQ(CurrentTab(), 4);
    editor.MoveTabStop(1);
    EXPECT_EQ(CurrentTab(), 1);
    editor.MoveTabStop(1);
    EXPECT_EQ(CurrentTab(), 2);
    editor.MoveTabStop(1); // no box 3
    EXPECT_EQ(editor.CurrentPlace().TextBox, nullptr);
    EXPECT_EQ(editor.TabPosition(), 2);
    // Backtab is handled here (true is returned) and steps back from the remembered position 2 to
    // stop 1.
    EXPECT_TRUE(editor.HandleKey(Qt::Key_Backtab, true));
    EXPECT_EQ(CurrentTab(), 1);
}

TEST_F(SmartBlockEditorTest, PickingChoosesThePlaceAndTheToolbar)
{
    vd::Document &d = editor.EditorDrawing();
    const vd::EntityPtr insert = First(vd::EntityKind::Insert);
    ASSERT_NE(insert, nullptr);
    editor.PickEntity(insert);
    ASSERT_TRUE(editor.CurrentPlace().Symbol.valid());
    // The symbol place is the frame found just before the picked insert in the drawing's entity
    // order.
    EXPECT_EQ(d.indexOf(editor.CurrentPlace().Symbol.Frame.get()) + 1, d.indexOf(insert.get()));
    EXPECT_TRUE(editor.ToolButton(6)->isEnabled());
    EXPECT_FALSE(editor.ToolButton(9)->isEnabled());
    EXPECT_EQ(editor.HighlightFrame()->highLight(), 0);
    // Picking a place sets the frame's highlight to 0 and the highlight colour to 152. Picking
    // nothing below sets the frame back to 2.
    EXPECT_EQ(editor.HighlightColour(), 152);

    editor.PickEntity(First(vd::EntityKind::Image));
    EXPECT_TRUE(editor.ToolButton(8)->isEnabled());
    EXPECT_FALSE(editor.ToolButton(6)->isEnabled());

    editor.PickEntity(Primary(2));
    EXPECT_TRUE(editor.ToolButton(9)->isEnabled());
    EXPECT_EQ(editor.TabPosition(), 2);

    editor.PickEntity(nullptr);
    EXPECT_FALSE(editor.ToolButton(10)->isEnabled());
    EXPECT_EQ(editor.HighlightFrame()->highLight(), 2);
}

TEST_F(SmartBlockEditorTest, ZoomStopsAtTheExtentsAndAtTheSmallestPixel)
{
    editor.resize(600, 600);
    editor.show();
    vd::DrawingControl &ctl = editor.vdPro1()->control();
    const double extents = editor.ExtentsViewHeight();
    editor.ToolButton_Click(1);
    // Button 1 zooms to the extents, so the view size equals the extents height.
    EXPECT_EQ(ctl.view().viewSize(), extents);
    for (int i = 0; i < 200; ++i)
        editor.ToolButton_Click(2);
    // Two hundred presses of button 2 stop zooming at a pixel size of 0.0022 or just under, within
    // 15% of it, and never further.
    EXPECT_LE(ctl.pixelSize(), 0.0022);
    EXPECT_GT(ctl.pixelSize() * 1.15, 0.0022);
    editor.close();
}

TEST_F(SmartBlockEditorTest, LibrarySymbolGoesIntoThePlaceAndFits)
{
    ASSERT_TRUE(stripfix::MakeSubLibrary(dir.path(), 1, 4, 3, 3));
    editor.LibrariesFolder = dir.path();
    // The stub stands for the library chooser and returns symbol 2 of library 1/4/3 without
    // showing a dialog.
    SmartBlockPlaceServices.ChooseLibrarySymbol = [](long, const QString &) {
        LibrarySymbolChoice c;
        c.Cancelled = false;
        c.MainCategory = 1;
        c.SubCategory = 4;
        c.ItemType = 3;
        c.LibraryIndex = 2;
        c.TypeName = QStringLiteral("Kind 3");
        return c;
    };
    editor.PickEntity(First(vd::EntityKind::Insert));
    editor.vdPro1_DblClick();
    const auto insert = editor.CurrentPlace().Symbol.Insert;
    EXPECT_EQ(insert->blockName(), QStringLiteral("Block 3 2"));
    EXPECT_TRUE(editor.Command1(2)->isEnabled());
    const vd::Box b = insert->bbox();
    // The frame spans x 3 to 5. The symbol is fitted at a width of 1.95 centred on x 4, leaving
    // 0.025 on each side.
    EXPECT_NEAR(b.xmin, 3.025, 1e-9); // 8 x 6 symbol across the 2 x 2 frame
    EXPECT_NEAR(b.xmax, 4.975, 1e-9);
}

TEST_F(SmartBlockEditorTest, PictureShrinksIntoItsFrameAndKeepsTheFrame)
{
    QImage wide(384, 192, QImage::Format_RGB32); // 4 x 2 inches at 96 per inch
    wide.fill(Qt::blue);
    const QString widePath = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    QImage tiny(10, 10, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    const QString tinyPath = dir.filePath(QStringLiteral("tiny.png"));
    ASSERT_TRUE(tiny.save(tinyPath));
    QString next = widePath;
    // The stub returns whatever next holds when it is called, so changing next switches the
    // picture the following double click loads.
    SmartBlockPlaceServices.PickPictureFile = [&next](const QString &, QString &) { return next; };
    QStringList messages;
    SmartBlockPlaceServices.ShowMessage = [&messages](const QString &, long, const QString &title) {
        messages.append(title);
        return 1L;
    };
    const auto image = vd::entityCast<vd::ImageEnt>(First(vd::EntityKind::Image));
    editor.PickEntity(image);
    editor.vdPro1_DblClick();
    EXPECT_NEAR(image->width(), 2, 1e-9);
    EXPECT_NEAR(image->height(), 1, 1e-9);
    // The 4 x 2 picture is halved to 2 x 1 to fit the 2 x 2 frame and centred vertically: 0.2 + (2
    // - 1) / 2 = 0.7.
    EXPECT_NEAR(image->insertionPoint().y, 0.2 + 0.5, 1e-9);
    // A second picture uses the first frame again.
    editor.vdPro1_DblClick();
    EXPECT_NEAR(image->width(), 2, 1e-9);
    // The second picture is fitted to the original 2 x 2 frame, not to the 2 x 1 size left by the
    // first, so it keeps width 2 and x 0.5.
    EXPECT_NEAR(image->insertionPoint().x, 0.5, 1e-9);
    next = tinyPath;
    editor.vdPro1_DblClick();
    // The 10 x 10 picture is refused with a single message and leaves the first picture's size as
    // it was.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid Image Size")});
    EXPECT_NEAR(image->width(), 2, 1e-9);
}

TEST_F(SmartBlockEditorTest, OkWithoutChangesMakesANewBlockAndDropsTheUnusedOne)
{
    ASSERT_FALSE(calling.entities().empty());
    // The old block is still used by the calling drawing's insert, so it stays.
    editor.Command1_Click(0);
    // Button 0 is OK. PRV_Cancel 0 and a new block name are returned.
    EXPECT_EQ(editor.PRV_Cancel, 0);
    ASSERT_FALSE(editor.PRV_RetBlockName.isEmpty());
    const vd::Block *block = calling.blocks().find(editor.PRV_RetBlockName);
    ASSERT_NE(block, nullptr);
    EXPECT_GT(block->count(), 5);
    EXPECT_NE(calling.blocks().find(QStringLiteral("SB1")), nullptr);
    // OK writes no .vdf file into the temporary folder.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.vdf")}).isEmpty());
}

TEST_F(SmartBlockEditorTest, SaveAsAppendsTheExtensionAndEditedOnce)
{
    SmartBlockEditorHooks.ChooseSaveFile = [this](QString &folder, QString &name) {
        folder = dir.path();
        name = QStringLiteral("edited");
        return true;
    };
    ASSERT_TRUE(editor.SaveModifiedSmartBlock(false).ok());
    // The hook's name "edited" gets the .vdf extension appended.
    EXPECT_EQ(editor.PRV_RetNewSavePath, dir.filePath(QStringLiteral("edited.vdf")));
    ASSERT_TRUE(editor.SaveModifiedSmartBlock(false).ok());
    // Saving twice still adds " (Edited)" only once.
    EXPECT_EQ(editor.Description(), QStringLiteral("Title Block (Edited)"));
    vd::Document &d = editor.EditorDrawing();
    EXPECT_EQ(d.layers().find(QStringLiteral("PAPER")), nullptr);
    // The PAPER and PROPERTIES layers and the properties entity are not left in the editor
    // drawing, while the saved file does have the PAPER layer.
    EXPECT_EQ(d.layers().find(QStringLiteral("PROPERTIES")), nullptr);
    for (const vd::EntityPtr &e : d.entities())
        EXPECT_NE(e->label(), QStringLiteral("BUILDINGBLOCKFILEPROPERTIES"));
    EXPECT_NE(editor.HighlightFrame(), nullptr);
    vd::Document saved;
    ASSERT_TRUE(saved.open(editor.PRV_RetNewSavePath));
    EXPECT_NE(saved.layers().find(QStringLiteral("PAPER")), nullptr);
}

// A block saved by the editor comes back in by its door with nothing to tell, whatever the
// length of its description: " (Edited)" is added once, the description before it cut so that
// the whole stays within the 255 characters a smart block file keeps.
TEST_F(SmartBlockEditorTest, AnEditedBlockComesBackInWithNothingToTellWhateverItsDescription)
{
    const struct
    {
        int length;
        int kept; // of the description, before " (Edited)"
    } cases[] = {{10, 10}, {246, 246}, {247, 246}, {255, 246}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const QString description(c.length, QLatin1Char('D'));
        frmBuildingBlockItemEditor edited;
        edited.TempFolder = dir.path();
        edited.Setup(calling, QStringLiteral("SB1"), description);
        SmartBlockEditorHooks.ChooseSaveFile = [this, &c](QString &folder, QString &name) {
            folder = dir.path();
            name = QStringLiteral("described %1").arg(c.length);
            return true;
        };
        // The save button is enabled by hand, because an unchanged block leaves it disabled.
        edited.Command1(2)->setEnabled(true);
        edited.Command1(2)->click();
        ASSERT_TRUE(QFileInfo::exists(edited.PRV_RetNewSavePath));

        vd::Document target, scratch;
        QString folder = dir.path(), name = QFileInfo(edited.PRV_RetNewSavePath).fileName(), full;
        ASSERT_TRUE(LoadSmartBlockFile(target, scratch, QString(), folder, name, QStringLiteral("0"), 2, 0, QString(), true,
                                       false, full, false)
                        .ok());
        QStringList told;
        for (const ProjectDamage &d : ProjectDamageFound())
            told << d.Object + QStringLiteral(": ") + d.Done;
        // Loading the saved block must record no project damage at all.
        EXPECT_EQ(told, QStringList());
        ASSERT_GT(target.count(), 0);
        // The description is the thirteenth comma-separated field of the last entity's label. A
        // description made only of 'D' has no commas to shift it.
        EXPECT_EQ(target.entityAt(target.count() - 1)->label().section(QLatin1Char(','), 12, 12),
                  description.left(c.kept) + QStringLiteral(" (Edited)"));
    }
}

} // namespace
