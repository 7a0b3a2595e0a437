/*
 * Exercises the ruler commands in the main window through the menu, the toolbar and the services.
 * Ruler 0 is the page ruler and ruler 1 the floor-plan ruler. Toolbar buttons 31 and 32 toggle
 * them, and 33 selects the shown ruler for its properties. Showing one ruler hides the other, and
 * hiding the shown one also turns grid snap off and clears a ruler selection. Each case starts
 * from an emptied, unmodified main drawing with a GENERAL layer and both rulers built from their
 * default strings but hidden.
 */
#include "canvas/ui/ruler_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "shell/window/command_services.h"
#include "shell/window/menu_table.h"
#include "shell/window/window_test_util.h"

#include <QLabel>

namespace {
class RulerCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        vd::Document &doc = MainDrawing();
        // The drawing is cleared, and ForgetRulers runs before the rulers are built, so
        // RulerInserts only ever holds entities of this drawing.
        doc.clear();
        doc.layers().add(QStringLiteral("GENERAL"));
        ForgetRulers();
        ResetRulerDisplayServices();
        PageInfos[1] = CreatedPageInfo();
        ProjectInfo = ProjectInfoRecord();
        CurrentCategory = CategoryRecord{1, 0, 0, QString()};
        SetMainFormForUsage(true);
        InstallRulerCommands();
        BuildPageRuler(DefaultRulerString(0));
        BuildFloorPlanRuler(DefaultRulerString(1));
        // -1 stands for no ruler shown, the same value GetVisibleRulerSetting reports once both
        // rulers are hidden.
        SetVisibleRuler(-1, false);
        // Building the rulers can mark the drawing modified. Clearing the flag here lets the cases
        // expect no change from the commands.
        doc.setModified(false);
    }
    void TearDown() override
    {
        MainDrawing().clear();
        ForgetRulers();
        ResetRulerDisplayServices();
        ResetCurrentCategory();
        // SpaceBarHeld is global, so a case that stops between setting and clearing it would
        // otherwise carry it into the next case.
        SpaceBarHeld = false;
        MainWindowTest::TearDown();
    }

    MainToolbar *Toolbar() const { return MainForm->ctToolBar1(); }
    QLabel *SnapBox() const { return MainForm->lblStatus(2); }
};
} // namespace

TEST_F(RulerCommandsTest, ShowRulerCommandsToggle)
{
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    EXPECT_TRUE(IsRulerShown(0));
    EXPECT_FALSE(IsRulerShown(1));
    EXPECT_TRUE(Toolbar()->IsChecked(31));
    EXPECT_FALSE(Toolbar()->IsChecked(32));
    EXPECT_TRUE(Toolbar()->IsEnabled(33));
    EXPECT_TRUE(Menu()->IsChecked(MenuId::ShowPageRuler));
    EXPECT_FALSE(Menu()->IsChecked(MenuId::ShowFloorPlanRuler));
    EXPECT_EQ(GetVisibleRulerSetting(), 0);

    // The floor-plan ruler's command hides the page ruler first.
    MainForm->MainMenuExecute(MenuId::ShowFloorPlanRuler);
    EXPECT_FALSE(IsRulerShown(0));
    EXPECT_TRUE(IsRulerShown(1));
    EXPECT_TRUE(Toolbar()->IsChecked(32));
    EXPECT_TRUE(Menu()->IsChecked(MenuId::ShowFloorPlanRuler));
    EXPECT_FALSE(Menu()->IsChecked(MenuId::ShowPageRuler));

    // Again: no ruler, grid snap off, ruler properties disabled.
    MainDrawing().settings().gridSnap = true;
    // Button 32 while the floor-plan ruler is shown hides it, and that also switches grid snap
    // off.
    MainForm->ctToolBar1_ButtonClick(32);
    EXPECT_FALSE(IsRulerShown(1));
    EXPECT_FALSE(MainDrawing().settings().gridSnap);
    EXPECT_FALSE(Toolbar()->IsChecked(31));
    EXPECT_FALSE(Toolbar()->IsChecked(32));
    EXPECT_FALSE(Toolbar()->IsEnabled(33));
    EXPECT_EQ(GetVisibleRulerSetting(), -1);
    EXPECT_EQ(SnapBox()->text(), QStringLiteral("Snap: Disabled"));
    EXPECT_FALSE(MainDrawing().modified());
}

TEST_F(RulerCommandsTest, HidingTheSelectedRulerClearsTheSelection)
{
    // The properties window follows: the ruler's own page, then the tree node's.
    QStringList shown;
    CanvasServices.AnalyzeSelectionSet = [&shown] { shown << QStringLiteral("analyze"); };
    CanvasServices.SetupPropertiesForSelection = [&shown] {
        shown << QString::number(MainDrawing().sets().find(QStringLiteral("0"))->count());
    };
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    MainForm->ctToolBar1_ButtonClick(33);
    EXPECT_EQ(GetSelectedRulerIndex(), 0);
    EXPECT_EQ(RulerInserts[0]->highLight(), 1);
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    EXPECT_EQ(GetSelectedRulerIndex(), -1);
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("0"))->count(), 0);
    EXPECT_FALSE(IsRulerShown(0));
    // The properties window is first filled with the ruler's selection of 2 entries. Hiding the
    // ruler empties it again, and "0" is recorded.
    EXPECT_EQ(shown, (QStringList{"analyze", "2", "0"}));
    ResetCanvasServices();
}

TEST_F(RulerCommandsTest, RulerPropertiesSelectsTheShownRuler)
{
    // No ruler shown: nothing.
    RulerPropertiesCommand();
    EXPECT_EQ(GetSelectedRulerIndex(), -1);
    MainForm->MainMenuExecute(MenuId::ShowFloorPlanRuler);
    MainForm->ctToolBar1_ButtonClick(33);
    EXPECT_EQ(GetSelectedRulerIndex(), 1);
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    ASSERT_EQ(set->count(), 2);
    // The selection holds the ruler's insert and, as its second entry, the ruler's grid insert.
    EXPECT_EQ(set->at(1), RulerGridInserts[1]);
    EXPECT_EQ(RulerInserts[1]->highLight(), 1);
}

TEST_F(RulerCommandsTest, SnapStatusBox)
{
    SetSnapMode(SnapOff);
    EXPECT_EQ(SnapBox()->text(), QStringLiteral("Snap: Disabled"));
    EXPECT_EQ(SnapBox()->palette().color(QPalette::WindowText), QColor(225, 0, 0));
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    // The canvas input asks for the snap of the ruler under the cursor.
    CanvasServices.UpdateGridSnap(4, 5);
    EXPECT_TRUE(MainDrawing().settings().gridSnap);
    EXPECT_EQ(SnapBox()->text(), QStringLiteral("Snap: Enabled   (space bar temporarily disables)"));
    EXPECT_EQ(SnapBox()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    SpaceBarHeld = true;
    CanvasServices.UpdateGridSnap(4, 5);
    EXPECT_FALSE(MainDrawing().settings().gridSnap);
    EXPECT_EQ(SnapBox()->text(), QStringLiteral("Snap: Disabled"));
    SpaceBarHeld = false;
    // The point (-0.2,5) is outside ruler 0's hit zones.
    EXPECT_EQ(CanvasServices.GetRulerHitZone(0, -0.2, 5), 0);
    EXPECT_EQ(CanvasServices.RulerNumberOf(RulerInserts[1]), 1);
}

TEST_F(RulerCommandsTest, ShellCommandsReachTheRulers)
{
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    EXPECT_TRUE(CommandServices.IsRulerShown(0));
    CommandServices.AlignRulerToPage(0, 0, 0, 1);
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerInserts[0])->insertionPoint(), (vd::Pt{0.5, 0.5}));
    const vd::EntityPtr old = RulerInserts[1];
    CommandServices.RebuildRulers();
    // RebuildRulers replaces the ruler entities. The page ruler stays shown, and its alignment to
    // the page survives the rebuild.
    EXPECT_NE(RulerInserts[1], old);
    EXPECT_TRUE(IsRulerShown(0));
    EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerInserts[0])->insertionPoint(), (vd::Pt{0.5, 0.5}));
}
