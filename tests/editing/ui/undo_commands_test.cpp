// Undo and redo through the Edit menu of the main window: the captions, the enabling and
// the commands 124 and 125 running through the dispatcher.
#include "editing/ui/undo_commands.h"

#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "shell/window/command_services.h"
#include "shell/window/shell_commands.h"
#include "shell/window/window_test_util.h"

namespace {
class UndoCommandsTest : public MainWindowTest
{
protected:
    // The undo tables are emptied before the undo commands are installed, so each test starts with
    // no history.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCommandServices();
        InstallShellCommands();
        SetMainFormForUsage(true);
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        ResetCurrentCategory();
        CurrentCategory.MainCategory = 1;
        ClearUndoTables();
        InstallUndoCommands();
    }
    // The undo tables and recorder are cleared here too, so that no steps carry over into the next
    // test.
    void TearDown() override
    {
        ClearUndoTables();
        ResetUndoStepRecorder();
        ResetUndoHistoryServices();
        ResetCommandServices();
        MainDrawing().clear();
        MainWindowTest::TearDown();
    }
    CommandBars *Menu() { return MainForm->commandbarMainMenu(); }
    // The Edit menu as it opens.
    void OpenEditMenu() { Q_EMIT Menu()->PopupInit(Menu()->FindControl(MenuId::Edit)); }
};
} // namespace

TEST_F(UndoCommandsTest, TheEditMenuUndoesAndRedoesTheLastStepWithItsCaptions)
{
    auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
    line->setEndPoint({4, 0});
    MainDrawing().add(line);
    // The line's state is recorded before the move and again after it. One Undo then goes back to
    // the first state and leaves Undo disabled, so the pair counts as a single undoable move.
    AddUndoStepForObject("Line Move", UndoActionChange, line);
    line->move({0, 0}, {1, 2});
    AddUndoStepForObject("Line Move", UndoActionChange, line);

    EXPECT_EQ(Menu()->Caption(MenuId::Undo), "Undo Line Move (Floor Plans)");
    // The enabling is checked only after the Edit menu has been opened, which is when the test has
    // it refreshed.
    OpenEditMenu();
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::Undo));
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Redo));

    // Undo puts the line back at (0,0)-(4,0), the state recorded before the move, and the main
    // window is enabled again afterwards.
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_EQ(line->startPoint().x, 0);
    EXPECT_EQ(line->endPoint().x, 4);
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(Menu()->Caption(MenuId::Undo), "Undo");
    EXPECT_EQ(Menu()->Caption(MenuId::Redo), "Redo Line Move (Floor Plans)");
    OpenEditMenu();
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Undo));
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::Redo));

    // Redo applies the move again, giving the start point (1,2).
    MainForm->MainMenuExecute(MenuId::Redo);
    EXPECT_EQ(line->startPoint().x, 1);
    EXPECT_EQ(line->startPoint().y, 2);
    EXPECT_EQ(Menu()->Caption(MenuId::Undo), "Undo Line Move (Floor Plans)");
    EXPECT_EQ(Menu()->Caption(MenuId::Redo), "Redo");

    // Clearing or saving the project ends the history.
    ClearUndo();
    EXPECT_EQ(Menu()->Caption(MenuId::Undo), "Undo");
    OpenEditMenu();
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Undo));
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::Redo));
}

TEST_F(UndoCommandsTest, AnInsertedSmartBlockIsRecordedAsACreationOfTheLastEntity)
{
    // A circle is added first, so the step must pick the insert as the last entity rather than the
    // only one.
    MainDrawing().add(vd::createEntity(vd::EntityKind::Circle, &MainDrawing()));
    const vd::EntityPtr insert = vd::createEntity(vd::EntityKind::Insert, &MainDrawing());
    MainDrawing().add(insert);
    CommandServices.AddUndoStepForLastEntity("Insert Smart Block");
    // The step at index 1 is a creation whose item holds the insert's handle.
    ASSERT_EQ(UndoStepsUpperBound(), 2);
    EXPECT_EQ(UndoSteps[1].Action, UndoActionCreation);
    EXPECT_EQ(UndoItems[1].Handle, insert->handle());
    OpenEditMenu();
    // Undoing a creation erases the entity, which leaves the circle as the drawing's only entity.
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_TRUE(insert->isErased());
    EXPECT_EQ(MainDrawing().count(), 1);
}
