// The Edit commands and toolbar buttons that follow the selection, and Select All, Select
// All By Object Type and Delete run through the main window's dispatcher.
#include "editing/ui/select_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/delete_objects.h"
#include "editing/ui/picking.h"
#include "shell/window/command_services.h"
#include "shell/window/shell_commands.h"
#include "shell/window/window_test_util.h"

namespace {
// Default label for Line; field 13 holds the kind, the word seen in the "Line Delete" steps and
// the "Drawing Tools(Line)" entry.
const QString LineLabel = QStringLiteral("1,0,-1,0,0,0,0,0,0,100,0,0,Line,Lines");

class SelectCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCommandServices();
        InstallShellCommands();
        // Usage mode and an empty drawing come before the commands are installed, so each case
        // starts with no objects and no sets.
        SetMainFormForUsage(true);
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ResetCurrentCategory();
        // Select All and Select By Type work on this category's layers.
        CurrentCategory.MainCategory = 1;
        // Level 2 lets the editing commands be enabled; the case that sets 1 shows them staying
        // off.
        VersionInfo.EditLockLevel = 2;
        RulerInserts = {};
        RulerGridInserts = {};
        InstallSelectionCommands();
        // Select All counts the objects on the category's layers, as the program does.
        MainServices.CountEntitiesByFilter = [](const QStringList &layers, const QStringList &) {
            long n = 0;
            for (const QString &layer : layers)
                n += long(MainDrawing().entitiesOnLayer(layer).size());
            return n;
        };
    }
    void TearDown() override
    {
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        RulerInserts = {};
        RulerGridInserts = {};
        // The last Select By Type choice lives in a global and would carry into the next case.
        LastSelectByTypeText.clear();
        ResetSelectionServices();
        ResetCanvasServices();
        ResetToolServices();
        ResetProjectServices();
        ResetDeleteServices();
        ResetUndoStepRecorder();
        ResetCommandServices();
        MainWindowTest::TearDown();
    }

    // Only adds to the drawing; selecting is done separately with Select.
    vd::EntityPtr Add(const vd::EntityPtr &e, const QString &layer, const QString &label)
    {
        e->setLayerName(layer);
        e->setLabel(label);
        MainDrawing().add(e);
        return e;
    }
    // A horizontal line from x 0 to 10 at height y.
    vd::EntityPtr Line(double y, const QString &layer = QStringLiteral("FLOORPLAN"), const QString &label = LineLabel)
    {
        auto l = std::make_shared<vd::LineEnt>();
        l->setStartPoint({0, y});
        l->setEndPoint({10, y});
        return Add(l, layer, label);
    }
    // Adds through the program's own selection function, which brings a ruler's grid along with
    // the ruler.
    void Select(vd::EntityPtr e) { AddObjectToSelectionSet(MainDrawing(), e, QStringLiteral("0")); }
    MainToolbar *Toolbar() const { return MainForm->ctToolBar1(); }
    // Cut, Copy, Delete and zoom to selection, buttons and commands alike.
    bool EditingEnabled() const
    {
        // Toolbar buttons 7, 8, 10 and 21 and menu ids 128, 129, 131 and 140 are checked together;
        // all enabled returns true, all disabled returns false, and any mix fails the expectation.
        bool all = true, none = true;
        for (int b : {7, 8, 10, 21}) {
            all = all && Toolbar()->IsEnabled(b);
            none = none && !Toolbar()->IsEnabled(b);
        }
        for (long id : {128L, 129L, 131L, 140L}) {
            all = all && Menu()->IsEnabled(id);
            none = none && !Menu()->IsEnabled(id);
        }
        EXPECT_TRUE(all || none) << "the editing buttons and commands go together";
        return all;
    }
};
} // namespace

TEST_F(SelectCommandsTest, TheEditCommandsFollowTheSelection)
{
    const vd::EntityPtr a = Line(0), b = Line(2);
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_FALSE(EditingEnabled());
    // Menu 132 needs two selected objects, so it turns on only after b is selected.
    EXPECT_FALSE(Menu()->IsEnabled(132));

    Select(a);
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_TRUE(EditingEnabled());
    EXPECT_FALSE(Menu()->IsEnabled(132)) << "alignment needs two objects";
    EXPECT_TRUE(Menu()->IsVisible(143)) << "a drawing object may be saved as a graphic object";

    Select(b);
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_TRUE(Menu()->IsEnabled(132));

    // A symbol among them: no graphic object.
    auto symbol = std::make_shared<vd::InsertEnt>();
    // The symbol is on the POWER layer; with it in the selection, neither 143 nor 142 is shown.
    Select(Add(symbol, QStringLiteral("POWER"), QStringLiteral("1,4,3,1")));
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_FALSE(Menu()->IsVisible(143));
    EXPECT_FALSE(Menu()->IsVisible(142));

    // One graphic object may be exploded.
    ClearSelection(0);
    auto graphic = std::make_shared<vd::InsertEnt>();
    // A single selected insert with this label shows 142 and keeps editing enabled.
    Select(Add(graphic, QStringLiteral("FLOORPLAN"), QStringLiteral("1,0,10201,0")));
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_TRUE(Menu()->IsVisible(142));
    EXPECT_TRUE(EditingEnabled());
}

TEST_F(SelectCommandsTest, ARulerIsNeitherCutNorDeleted)
{
    auto ruler = std::make_shared<vd::InsertEnt>();
    ruler->setBlockName(QStringLiteral("RULER_0"));
    auto grid = std::make_shared<vd::InsertEnt>();
    grid->setBlockName(QStringLiteral("RULERGRID_0"));
    RulerInserts[0] = Add(ruler, QStringLiteral("GENERAL"), QStringLiteral("7,0,1"));
    RulerGridInserts[0] = Add(grid, QStringLiteral("RULERGRID_0"), QStringLiteral("7,0,1"));
    Select(RulerInserts[0]);
    // Selecting the ruler also selected its grid, so the set holds two objects.
    ASSERT_EQ(WorkingSelection().count(), 2);
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_FALSE(EditingEnabled()) << "the floor-plan ruler is missing: the selection still tells the ruler";
    EXPECT_FALSE(Menu()->IsEnabled(132));
}

TEST_F(SelectCommandsTest, PasteAndSnippetsFollowTheirOwnState)
{
    // Both counts are raised together, so the case shows only that 9, 130 and 138 turn on once
    // both are nonzero.
    long clipboard = 0, pages = 0;
    CommandServices.ClipboardEntityCount = [&] { return clipboard; };
    CommandServices.CurrentCategoryPageCount = [&] { return pages; };
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_FALSE(Toolbar()->IsEnabled(9));
    EXPECT_FALSE(Menu()->IsEnabled(130));
    EXPECT_FALSE(Menu()->IsEnabled(138));
    clipboard = 3;
    pages = 1;
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_TRUE(Toolbar()->IsEnabled(9));
    EXPECT_TRUE(Menu()->IsEnabled(130));
    EXPECT_TRUE(Menu()->IsEnabled(138));
}

TEST_F(SelectCommandsTest, BelowFullEditingTheEditingCommandsStayOff)
{
    CommandServices.ClipboardEntityCount = [] { return 3L; };
    Select(Line(0));
    Select(Line(2));
    // Level 1 keeps every editing command off even with a clipboard and two selected lines; 132 is
    // disabled by hand first and must not be turned back on.
    VersionInfo.EditLockLevel = 1;
    Menu()->SetEnabled(132, false);
    UpdateToolbarButtonsForSelectionSet();
    EXPECT_FALSE(EditingEnabled());
    EXPECT_FALSE(Toolbar()->IsEnabled(9));
    EXPECT_FALSE(Menu()->IsEnabled(130));
    EXPECT_FALSE(Menu()->IsEnabled(132)) << "nothing else changes";
}

TEST_F(SelectCommandsTest, DeleteRunsFromTheMenuAsOneStep)
{
    QStringList steps;
    // The recorder returns the running count of steps as the step number.
    SetUndoSetRecorder([&](const QString &description, long action, const QString &) {
        steps << QStringLiteral("%1 %2").arg(description).arg(action);
        return long(steps.size());
    });
    const vd::EntityPtr a = Line(0), keep = Line(2);
    Select(a);
    UpdateToolbarButtonsForSelectionSet();
    // Menu 131 deletes only the selected line, records one Delete step as two entries, and empties
    // the selection.
    MainForm->MainMenuExecute(131);
    EXPECT_FALSE(a->isInDocument());
    EXPECT_TRUE(keep->isInDocument());
    EXPECT_EQ(steps, (QStringList{"Line Delete -1", "Line Delete -1"}));
    EXPECT_EQ(WorkingSelection().count(), 0);
    EXPECT_FALSE(EditingEnabled()) << "nothing left to delete";

    // The toolbar button and the canvas's Delete key come the same way.
    Select(keep);
    UpdateToolbarButtonsForSelectionSet();
    // The canvas hook deletes set "0" the same way, leaving the drawing empty.
    CanvasServices.DeleteProcedure(QStringLiteral("0"));
    EXPECT_EQ(MainDrawing().count(), 0);
}

TEST_F(SelectCommandsTest, SelectAllAndSelectByTypeFromTheEditMenu)
{
    const vd::EntityPtr a = Line(0), b = Line(2);
    auto rect = std::make_shared<vd::RectEnt>();
    rect->setWidth(3);
    rect->setHeight(3);
    const vd::EntityPtr r = Add(rect, QStringLiteral("FLOORPLAN"), QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,0,Rectangle"));
    const vd::EntityPtr document = Line(4, QStringLiteral("DOCUMENT"), QStringLiteral("2,0,-1"));

    // Menu 127 selects the three objects on FLOORPLAN; the line on DOCUMENT is left out.
    MainForm->MainMenuExecute(127);
    EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 3);
    EXPECT_FALSE(WorkingSelection().contains(document.get()));
    EXPECT_TRUE(EditingEnabled());

    FillSelectByTypeMenuList();
    const QStringList texts = Menu()->ListTexts(137);
    EXPECT_EQ(texts, (QStringList{"Drawing Tools(All)", "Drawing Tools(Line)", "Drawing Tools(Rectangle)"}));
    // Index 3 picks the third text, Rectangle, and the command selects only r.
    Menu()->SetListIndex(137, 3);
    MainForm->MainMenuExecute(137);
    EXPECT_EQ(WorkingSelection().count(), 1);
    EXPECT_TRUE(WorkingSelection().contains(r.get()));
    EXPECT_EQ(LastSelectByTypeText, QStringLiteral("Drawing Tools(Rectangle)"));

    // The list made again keeps the last choice chosen.
    FillSelectByTypeMenuList();
    EXPECT_EQ(Menu()->ListIndex(137), 3);
    // With no rectangle left, rebuilding the list drops the choice: index 0 and an empty
    // LastSelectByTypeText.
    MainDrawing().erase(r);
    FillSelectByTypeMenuList();
    EXPECT_EQ(Menu()->ListIndex(137), 0);
    EXPECT_TRUE(LastSelectByTypeText.isEmpty());
    (void)a;
    (void)b;
}
