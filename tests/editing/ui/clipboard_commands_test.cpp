// Cut, Copy and Paste of the Edit menu run through the main window's dispatcher.
#include "editing/ui/clipboard_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/clipboard.h"
#include "editing/model/delete_objects.h"
#include "editing/model/paste.h"
#include "editing/ui/select_commands.h"
#include "shell/window/command_services.h"
#include "shell/window/shell_commands.h"
#include "shell/window/window_test_util.h"

namespace {
// Only the last field depends on the argument, so the Cut test's two wires differ in that one
// field, and the clipboard's copy can be told apart by its whole label.
QString WireLabel(const QString &circuit)
{
    return QStringLiteral("1,4,254,2,1,0,0,0,0,0,0,1,Wire,Wires,0,,%1").arg(circuit);
}
const QString LineLabel = QStringLiteral("1,0,-1,0,0,0,0,0,0,100,0,0,Line,Lines,0,,Floor Plans");

class ClipboardCommandsTest : public MainWindowTest
{
protected:
    // Each test starts with an empty drawing, no selection sets and an empty clipboard. The
    // clipboard count of 0 and the entity indexes the tests check therefore hold from the first
    // command on.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCommandServices();
        InstallShellCommands();
        SetMainFormForUsage(true);
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ClipboardDrawing().clear();
        ResetCurrentCategory();
        CurrentCategory.MainCategory = 1;
        VersionInfo.EditLockLevel = 2;
        RulerInserts = {};
        RulerGridInserts = {};
        InstallSelectionCommands();
        InstallClipboardCommands();
        // The paste takes its place from this cursor point, so the pasted line's bounding box
        // begins at (30, 40).
        CommandServices.CurrentCategory = [] { return std::make_pair(1L, 0L); };
        PasteServices.SelectedNodeText = [] { return QStringLiteral("Floor Plans"); };
        PasteServices.CursorPoint = [] { return vd::Pt{30, 40}; };
        // Messages are recorded as the title, a colon and the prompt, and answered with 1 instead
        // of being shown. A test can then see whether a command asked anything without a dialog
        // waiting.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
    }
    // Every service table the tests change is put back to its defaults, after the drawing, its
    // selection sets and the clipboard are emptied again.
    void TearDown() override
    {
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ClipboardDrawing().clear();
        RulerInserts = {};
        RulerGridInserts = {};
        ResetPasteServices();
        ResetSelectionServices();
        ResetCanvasServices();
        ResetToolServices();
        ResetProjectServices();
        ResetDeleteServices();
        ResetUndoStepRecorder();
        ResetCommandServices();
        MainWindowTest::TearDown();
    }

    // The line runs from (0, y) to (5, y), so its bounding box starts at x 0, and y keeps the
    // lines of one test apart.
    vd::EntityPtr Add(const QString &layer, const QString &label, double y)
    {
        auto l = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
        l->setStartPoint({0, y});
        l->setEndPoint({5, y});
        l->setLayerName(layer);
        l->setLabel(label);
        MainDrawing().add(l);
        return l;
    }
    // After each addition the toolbar buttons are refreshed from set 0, as a click in the canvas
    // would, before any menu command runs.
    void Select(vd::EntityPtr e)
    {
        AddObjectToSelectionSet(MainDrawing(), e, QStringLiteral("0"));
        UpdateToolbarButtonsForSelectionSet();
    }
    CommandBars *Menu() { return MainForm->commandbarMainMenu(); }
    QStringList messages;
};
} // namespace

// Copying the one selected line puts one entity on the clipboard and enables Paste. The paste adds
// a second entity, moved so that its box starts at the cursor point. It leaves one entity in set 0
// and asks nothing.
TEST_F(ClipboardCommandsTest, CopyEnablesPasteAndPasteLandsAtTheCursor)
{
    const vd::EntityPtr line = Add(QStringLiteral("FLOORPLAN"), LineLabel, 0);
    EXPECT_EQ(CommandServices.ClipboardEntityCount(), 0);
    Select(line);
    MainForm->MainMenuExecute(MenuId::Copy);
    EXPECT_EQ(CommandServices.ClipboardEntityCount(), 1);
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::Paste));

    MainForm->MainMenuExecute(MenuId::Paste);
    ASSERT_EQ(MainDrawing().count(), 2);
    const vd::EntityPtr pasted = MainDrawing().entityAt(1);
    EXPECT_EQ(pasted->bbox().xmin, 30);
    EXPECT_EQ(pasted->bbox().ymin, 40);
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("0"))->count(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

// With wires of two circuits selected, Cut only shows one message titled Copying, and both wires
// stay with the clipboard left empty. With one wire selected, Cut copies that wire, deletes it,
// keeps the other and asks nothing more.
TEST_F(ClipboardCommandsTest, CutDeletesOnlyWhatItCopied)
{
    const vd::EntityPtr kitchen = Add(QStringLiteral("POWER"), WireLabel(QStringLiteral("Kitchen")), 0);
    const vd::EntityPtr garage = Add(QStringLiteral("POWER"), WireLabel(QStringLiteral("Garage")), 1);
    Select(kitchen);
    Select(garage);
    MainForm->MainMenuExecute(MenuId::Cut);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Copying: ")));
    EXPECT_TRUE(kitchen->isInDocument());
    EXPECT_TRUE(garage->isInDocument());
    EXPECT_EQ(CommandServices.ClipboardEntityCount(), 0);

    ClearSelection(0);
    Select(garage);
    MainForm->MainMenuExecute(MenuId::Cut);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(garage->isInDocument());
    EXPECT_TRUE(kitchen->isInDocument());
    EXPECT_EQ(CommandServices.ClipboardEntityCount(), 1);
    EXPECT_EQ(ClipboardDrawing().entityAt(1)->label(), WireLabel(QStringLiteral("Garage")));
}
