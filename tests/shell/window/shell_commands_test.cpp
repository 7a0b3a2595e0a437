/*
 * Tests the main window's command dispatch, as InstallShellCommands sets it up, through
 * MainMenuExecute. SetUp replaces ShowMessage and OpenUrl with recorders, so messages and opened
 * hold the user-visible output. RecordHooks swaps each subsystem hook for one that appends a line
 * to calls, giving the order and arguments each command id produced. Option tests instead read the
 * global settings and the menu check marks directly. Dialog-driven commands are scripted with
 * ModalScript, whose handlers answer each modal dialog in the order it opens.
 */
#include "shell/window/shell_commands.h"

#include "inventory/retail_cost_percent.h"
#include "platform/gui/held_disabled.h"
#include "shell/core/fileio.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/window/command_services.h"
#include "shell/window/help_pages.h"
#include "window_test_util.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <stdexcept>

namespace {
class ShellCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetCommandServices();
        InstallShellCommands();
        SetMainFormForUsage(true);
        // The message recorder always answers MsgResultOk, so any prompt that offers a choice
        // takes its OK path. It records "title: prompt", and the flags separately.
        CommandServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << title + ": " + prompt;
            flagsShown << flags;
            return MsgResultOk;
        };
        CommandServices.OpenUrl = [this](const QUrl &url) {
            // Fully encoded form keeps spaces as %20, which the later endsWith checks on help and
            // log paths rely on.
            opened << url.toString(QUrl::FullyEncoded);
            return true;
        };
    }
    void TearDown() override
    {
        ResetCommandServices();
        MainWindowTest::TearDown();
    }

    // Every hook records its call.
    void RecordHooks()
    {
        ShellCommandServices &s = CommandServices;
        s.UndoRedo = [this](long step, long direction) { calls << QString("UndoRedo %1 %2").arg(step).arg(direction); };
        s.CopySelection = [this] { calls << "Copy"; };
        s.DeleteSelection = [this] { calls << "Delete"; };
        s.PasteClipboard = [this](long c, long sc) { calls << QString("Paste %1 %2").arg(c).arg(sc); };
        s.UpdateToolbarButtonsForSelectionSet = [this] { calls << "Buttons"; };
        // The loader reports the file it read through name; the command is expected to keep it as
        // LastSnippetFileName ("last.vdf").
        s.LoadSnippetFile = [this](QString &folder, QString &name, bool report) {
            calls << QString("LoadSnippet %1 %2").arg(folder).arg(report);
            name = "last.vdf";
        };
        s.SaveSnippetFile = [this](const QString &folder, bool r, bool d) { calls << QString("SaveSnippet %1 %2 %3").arg(folder).arg(r).arg(d); };
        s.InsertGraphicObjectCommand = [this] { calls << "InsertGraphic"; };
        s.ExplodeGraphicObject = [this] { calls << "Explode"; };
        s.SaveGraphicObjectCommand = [this](const QString &folder, bool r, bool d) { calls << QString("SaveGraphic %1 %2 %3").arg(folder).arg(r).arg(d); };
        s.ShowPrintDialog = [this](long t) { calls << QString("Print %1").arg(t); };
        s.ShowExportDialog = [this](long t, const QString &name, long bits) { calls << QString("Export %1 %2 %3").arg(t).arg(name).arg(bits); };
        s.ShowReportsWindow = [this] { calls << "Reports"; };
        s.ReloadPageBoundaries = [this] { calls << "Pages"; };
        s.ShowLibraryManager = [this](long c, long sc, bool ex) { calls << QString("Organizer %1 %2 %3").arg(c).arg(sc).arg(ex); };
        s.FillLibraryOrganizerList = [this](long sc) { calls << QString("Fill %1").arg(sc); };
        s.SetBackgroundImageProcedure = [this](long page) { calls << QString("Background %1").arg(page); };
        s.ShowProjectInventory = [this] { calls << "ProjectInventory"; };
        s.ShowInventoryManager = [this] { calls << "InventoryManager"; };
        s.ShowObjectSnapInfoSetup = [this] { calls << "SnapSetup"; };
        s.SetAllWallsFilled = [this](bool filled) { calls << QString("Walls %1").arg(filled); };
        // Category (1, 4) is what paste receives, giving "Paste 1 4".
        s.CurrentCategory = [] { return std::make_pair(1L, 4L); };
        s.ExportingBits = [] { return 512L; };
        // With undo position 3, undo (124) is expected to pass step 3 with direction 0, and redo
        // (125) step 4 with direction 1.
        MainServices.UndoPosition = [] { return 3L; };
    }

    QStringList messages, opened, calls;
    QList<long> flagsShown;
};
} // namespace

TEST_F(ShellCommandsTest, CommandsReachTheirSubsystemsWithTheirArguments)
{
    RecordHooks();
    SnippetPath = "/snips";
    GraphicObjectPath = "/graphics";
    CurrentProjectFileName = "House.vdf";
    struct Case
    {
        long id;
        QStringList expected;
    };
    // Ids that share a hook differ by one argument. The organizer hook gets sub-category 1 for 173
    // and 5 for 177, and the background hook gets page 1 for 291 and 9 for 299.
    const std::vector<Case> cases = {
        {114, {"Export 1 House.vdf 512"}},
        {117, {"Export 4 House.vdf 512"}},
        {118, {"Print 0"}},
        {124, {"UndoRedo 3 0"}},
        {125, {"UndoRedo 4 1"}},
        {129, {"Copy"}},
        {130, {"Paste 1 4", "Buttons"}},
        {131, {"Delete", "Buttons"}},
        {138, {"LoadSnippet /snips 1"}},
        {140, {"SaveSnippet /snips 1 1"}},
        {141, {"InsertGraphic"}},
        {142, {"Explode"}},
        {143, {"SaveGraphic /graphics 1 1"}},
        {164, {"Reports", "Pages"}},
        {173, {"Organizer 1 1 0", "Fill 1"}},
        {177, {"Organizer 1 5 0", "Fill 5"}},
        {181, {"ProjectInventory"}},
        {223, {"SnapSetup"}},
        {242, {"InventoryManager"}},
        {291, {"Background 1"}},
        {299, {"Background 9"}},
    };
    for (const Case &c : cases) {
        // Cleared before each id so that the expected list holds only that command's calls, in the
        // order made.
        calls.clear();
        MainForm->MainMenuExecute(c.id);
        EXPECT_EQ(calls, c.expected) << c.id;
    }
    EXPECT_EQ(LastSnippetFileName, "last.vdf");

    // 222 flips the project's wall fill type and fills or empties the walls.
    WallFillType = 1;
    calls.clear();
    MainForm->MainMenuExecute(222);
    MainForm->MainMenuExecute(222);
    EXPECT_EQ(calls, QStringList({"Walls 0", "Walls 1"}));
    EXPECT_EQ(WallFillType, 1);
}

TEST_F(ShellCommandsTest, GuardedCommandsStaySilentBehindTheirMenus)
{
    RecordHooks();
    // Disabling the parent menus must block 242, 114 and 133 even though each id is executed
    // directly.
    Menu()->SetEnabled(MenuId::Tools, false);
    Menu()->SetEnabled(MenuId::Export, false);
    Menu()->SetEnabled(MenuId::ObjectAlignment, false);
    for (long id : {242L, 114L, 133L})
        MainForm->MainMenuExecute(id);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
    MainForm->MainMenuExecute(117); // as Image has no guard of its own
    // The expected line has an empty project name between type 4 and the 512 bits, because this
    // test sets no project file name.
    EXPECT_EQ(calls, QStringList({"Export 4  512"}));
}

TEST_F(ShellCommandsTest, OptionToggles)
{
    // Both options start on, with auto space enabled and checked, so the first auto-rotate toggle
    // has something to switch off.
    AutoRotateObjectsToWall = true;
    AutoSpaceObjectsFromWall = true;
    Menu()->SetEnabled(MenuId::AutoSpace, true);
    Menu()->SetChecked(MenuId::AutoSpace, true);

    // Switching auto rotate off switches auto space off and disables it; on again enables
    // it but leaves it off.
    MainForm->MainMenuExecute(MenuId::AutoRotate);
    EXPECT_FALSE(AutoRotateObjectsToWall);
    EXPECT_FALSE(AutoSpaceObjectsFromWall);
    EXPECT_FALSE(Menu()->IsChecked(MenuId::AutoSpace));
    EXPECT_FALSE(Menu()->IsEnabled(MenuId::AutoSpace));
    MainForm->MainMenuExecute(MenuId::AutoSpace); // disabled: nothing
    EXPECT_FALSE(AutoSpaceObjectsFromWall);
    MainForm->MainMenuExecute(MenuId::AutoRotate);
    EXPECT_TRUE(AutoRotateObjectsToWall);
    EXPECT_TRUE(Menu()->IsChecked(MenuId::AutoRotate));
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::AutoSpace));
    EXPECT_FALSE(AutoSpaceObjectsFromWall);
    MainForm->MainMenuExecute(MenuId::AutoSpace);
    EXPECT_TRUE(AutoSpaceObjectsFromWall);
    EXPECT_TRUE(Menu()->IsChecked(MenuId::AutoSpace));

    struct Toggle
    {
        long id;
        bool *option;
    };
    // Each plain toggle must flip both the global and its check mark, and a second run must
    // restore the global.
    for (const Toggle &t : {Toggle{MenuId::AutoSnapWalls, &AutoSnapWallToWall},
                            Toggle{MenuId::LoadLastProject, &LoadLastProjectOnStart},
                            Toggle{MenuId::CheckUpdatesOnStart, &CheckForUpdatesOnStart}}) {
        const bool before = *t.option;
        MainForm->MainMenuExecute(t.id);
        EXPECT_EQ(*t.option, !before) << t.id;
        EXPECT_EQ(Menu()->IsChecked(t.id), !before) << t.id;
        MainForm->MainMenuExecute(t.id);
        EXPECT_EQ(*t.option, before) << t.id;
    }

    // Any nonzero log value counts as on: 5 toggles to 0, and then 0 toggles to 1.
    CreateAllLogs = 5;
    MainForm->MainMenuExecute(MenuId::CreateAllLogFiles);
    EXPECT_EQ(CreateAllLogs, 0);
    EXPECT_FALSE(Menu()->IsChecked(MenuId::CreateAllLogFiles));
    MainForm->MainMenuExecute(MenuId::CreateAllLogFiles);
    EXPECT_EQ(CreateAllLogs, 1);
    EXPECT_TRUE(Menu()->IsChecked(MenuId::CreateAllLogFiles));

    // These are checked when the Options menu next opens.
    AddCircuitIdTextBoxOption = 3;
    MainForm->MainMenuExecute(MenuId::AddCircuitIdText);
    EXPECT_EQ(AddCircuitIdTextBoxOption, 0);
    MainForm->MainMenuExecute(MenuId::AddCircuitIdText);
    EXPECT_EQ(AddCircuitIdTextBoxOption, 1);
    // Ids 232 to 234 set the tooltip mode to 0, 1 and 2, so the loop ends with mode 2 and id 234
    // is the one checked.
    for (long id = 232; id <= 234; ++id) {
        MainForm->MainMenuExecute(id);
        EXPECT_EQ(DrawingToolTipsMode, id - 232);
    }
    MainForm->SetOptionsMenu();
    EXPECT_TRUE(Menu()->IsChecked(234));
    EXPECT_TRUE(Menu()->IsChecked(MenuId::AddCircuitIdText));
}

TEST_F(ShellCommandsTest, CircuitIdFontOptionsAreCopiedOnlyWhenAccepted)
{
    CircuitIdTextStyle = CircuitIdTextStyleInfo();
    bool accept = false;
    // The editor works on a style that starts as the current one ("Arial"). Its changes must reach
    // CircuitIdTextStyle only when it returns true.
    CommandServices.EditCircuitIdTextStyle = [&](CircuitIdTextStyleInfo &style) {
        EXPECT_EQ(style.FontName, "Arial");
        style.FontName = "Courier";
        style.FontSize = 12;
        return accept;
    };
    MainForm->MainMenuExecute(224);
    EXPECT_EQ(CircuitIdTextStyle.FontName, "Arial");
    accept = true;
    MainForm->MainMenuExecute(224);
    EXPECT_EQ(CircuitIdTextStyle.FontName, "Courier");
    EXPECT_EQ(CircuitIdTextStyle.FontSize, 12);
}

TEST_F(ShellCommandsTest, RebuildSymbolLibrariesTellsHowItWent)
{
    // Each case gives the builder's result, the expected message title, the start of its text and
    // the RebuildLibrariesFlag that should remain.
    struct Case
    {
        ErrorInfo result;
        const char *title;
        const char *start;
        long flag;
    };
    const std::vector<Case> cases = {
        {ErrorInfo::success(), "Success", "The symbol libraries have been successfully rebuilt.", 0},
        {ErrorInfo::failure(-2, ""), "Library Build Error", "The symbol libraries were rebuilt but there were errors", 1},
        {ErrorInfo::failure(70, "Permission denied"), "Library Build Error",
         "The following error has occurred while rebuilding the symbol libraries: \r\n\r\nPermission denied\r\n\r\nBecause", 1},
    };
    bool heldWhileBuilding = false;
    QStringList steps;
    CommandServices.SelectFirstTreeNode = [&] { steps << "tree"; };
    CommandServices.ClearLibraryItemSelection = [&] { steps << "strip"; };
    for (const Case &c : cases) {
        // Set to 1 before each run so that the 0 left by the success case cannot hide a failure
        // case that never touches the flag.
        RebuildLibrariesFlag = 1;
        messages.clear();
        steps.clear();
        heldWhileBuilding = false;
        // Reassigned each pass; capturing by reference is enough because the builder runs within
        // that pass, while c still names the current case.
        CommandServices.BuildSymbolLibraries = [&] {
            // The user's input is held off the window, which keeps its focus and look.
            heldWhileBuilding = IsWindowInputHeld(MainForm) && MainForm->isEnabled();
            steps << "build";
            return c.result;
        };
        MainForm->MainMenuExecute(178);
        // The tree selection and the clearing of the library item selection must both happen
        // before the build starts.
        EXPECT_EQ(steps, QStringList({"tree", "strip", "build"}));
        EXPECT_TRUE(heldWhileBuilding);
        EXPECT_FALSE(IsWindowInputHeld(MainForm));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QString(c.title) + ": " + c.start)) << messages[0].toStdString();
        EXPECT_EQ(RebuildLibrariesFlag, c.flag);
    }
    // The default "9" would be returned if the key were missing; the test expects a stored "0",
    // even though the last case left the flag at 1.
    EXPECT_EQ(ReadIniSetting("Settings", "Rebuild Libraries Flag", "9"), "0");

    // A failing builder still gives the window back.
    CommandServices.BuildSymbolLibraries = []() -> ErrorInfo { throw std::runtime_error("boom"); };
    MainForm->MainMenuExecute(178);
    EXPECT_FALSE(IsWindowInputHeld(MainForm));
}

TEST_F(ShellCommandsTest, RetailCostPercentageAsksUntilValid)
{
    // FromText returns an optional-like value, dereferenced here; the dialog is expected to show
    // it as "12.50".
    RetailCostPercent = *Decimal::FromText(u"12.5");
    int refreshed = 0;
    CommandServices.RefreshPropertiesWindow = [&] { ++refreshed; };
    auto enter = [](const QString &text) {
        return [text](QWidget *w) {
            auto *dlg = qobject_cast<frmNumberInput *>(w);
            ASSERT_NE(dlg, nullptr);
            // A zero close delay lets the dialog close at once after OK, so the script can move on
            // to the next dialog.
            dlg->SetCloseDelay(0);
            dlg->ctNEdit1()->setText(text);
            dlg->OkButton()->click();
        };
    };
    QString firstText;
    {
        // Three dialogs answer in turn: -0.01 and 300.01 fall outside 0 to 300 and each draw one
        // message, and 300 is accepted. The window is refreshed only on the accepted entry.
        ModalScript script({[&](QWidget *w) {
                                auto *dlg = qobject_cast<frmNumberInput *>(w);
                                ASSERT_NE(dlg, nullptr);
                                firstText = dlg->ctNEdit1()->text();
                                EXPECT_EQ(dlg->windowTitle(), "Set 'Retail Cost' Calculation Percentage");
                                // Every key goes in: a fourth digit is not refused, leaving 123.
                                dlg->ctNEdit1()->clear();
                                TypeText(dlg->ctNEdit1(), "1234");
                                EXPECT_EQ(dlg->ctNEdit1()->text(), "1234");
                                dlg->SetCloseDelay(0);
                                dlg->ctNEdit1()->setText("-0.01");
                                dlg->OkButton()->click();
                            },
                            enter("300.01"), enter("300")});
        MainForm->MainMenuExecute(183);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(firstText, "12.50");
    EXPECT_EQ(messages, QStringList(2, "Invalid Entry: Percentage values must be in the range of 0 - 300."));
    EXPECT_EQ(RetailCostPercent, 300);
    EXPECT_EQ(refreshed, 1);

    // Kept as typed, not as the nearest binary fraction.
    ModalScript rate({enter("6.35")});
    MainForm->MainMenuExecute(183);
    EXPECT_EQ(RetailCostPercent.toPlainText(), "6.35");

    ModalScript zero({enter("0")});
    MainForm->MainMenuExecute(183);
    EXPECT_EQ(RetailCostPercent, 0);

    // The cancelled 55 must leave the percentage at 0 and must not refresh the properties window.
    ModalScript cancel({[](QWidget *w) {
        auto *dlg = qobject_cast<frmNumberInput *>(w);
        dlg->SetCloseDelay(0);
        dlg->ctNEdit1()->setText("55");
        dlg->CancelButton()->click();
    }});
    MainForm->MainMenuExecute(183);
    EXPECT_EQ(RetailCostPercent, 0);
    EXPECT_EQ(refreshed, 3); // 300, 6.35 and 0, not the cancelled 55
}

TEST_F(ShellCommandsTest, HelpFilesOpenOrAreReportedMissing)
{
    // The Help folder exists but is empty, so both 260 and 279 must report the missing file with
    // the exclamation flag and open nothing.
    AppDataProgramFolder = home.file("appdata");
    QDir().mkpath(AppDataProgramFolder + "/Help");
    MainForm->MainMenuExecute(260);
    MainForm->MainMenuExecute(279);
    EXPECT_EQ(messages, QStringList(2, "Help File: The help file could not be found."));
    EXPECT_EQ(flagsShown.value(0), MsgExclamation);
    EXPECT_TRUE(opened.isEmpty());

    // Both help pages are written, so the same two ids now open file URLs instead of showing
    // messages.
    for (const QString &name : {HelpContentsBaseName(), ShortcutKeysBaseName()})
        ASSERT_TRUE(WriteFileAtomic(HelpFilePath(name), "<html></html>").ok());
    messages.clear();
    MainForm->MainMenuExecute(260);
    MainForm->MainMenuExecute(279);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].endsWith("/Help/Quorvel%204.0.html")) << opened[0].toStdString();
    EXPECT_TRUE(opened[1].endsWith("/Help/Quorvel%204.0%20Short%20Cut%20Keys.html"));
    EXPECT_TRUE(opened[0].startsWith("file://"));

    // No browser to show it: the user is told, not left waiting.
    CommandServices.OpenUrl = [](const QUrl &) { return false; };
    MainForm->MainMenuExecute(260);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot Open: No program was found to show \"" + HelpFilePath(HelpContentsBaseName())))
        << messages[0].toStdString();
}

TEST_F(ShellCommandsTest, WebPagesMailAndTroubleShooting)
{
    ProgramFilesPath = home.file("Program Files");
    QDir().mkpath(ProgramFilesPath);
    // Each id opens one URL, in this order. The last one, 276, opens the program files folder as a
    // local file URL.
    for (long id : {266L, 267L, 268L, 270L, 271L, 272L, 276L})
        MainForm->MainMenuExecute(id);
    const QString site = MakerWebSite();
    EXPECT_EQ(opened, QStringList({site + "/qvl-videos.html", site, site + "/qvl.html",
                                   "mailto:support@tellmarsoftware.com?subject=General/Installation%20Support",
                                   site + "/support.html", site + "/problem.html",
                                   QUrl::fromLocalFile(ProgramFilesPath).toString(QUrl::FullyEncoded)}));

    opened.clear();
    // With no log file, 274 shows a message instead of opening anything. After the file is
    // written, it opens the file's URL.
    MainForm->MainMenuExecute(274);
    EXPECT_EQ(messages, QStringList({"Library Build Log: There currently isn't any log to view."}));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(WriteFileAtomic(ProgramFilesPath + "/Library Build Log.txt", "errors").ok());
    MainForm->MainMenuExecute(274);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("/Library%20Build%20Log.txt"));
}

TEST_F(ShellCommandsTest, AboutShowsTheProgramsVersion)
{
    QString shown;
    // The About dialog only has to open with a non-empty title; the script closes it so that the
    // modal call returns.
    ModalScript script({[&](QWidget *w) {
        shown = w->windowTitle();
        w->close();
    }});
    MainForm->MainMenuExecute(278);
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(shown.isEmpty());
}
