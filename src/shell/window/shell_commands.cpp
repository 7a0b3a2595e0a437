/*
 * Registers the main window's menu command handlers, grouped by menu, through SetCommandHandler
 * and SetCommandHandlers; InstallShellCommands installs all three groups. Most handlers forward to
 * CommandServices, while option toggles flip a global and echo it to the menu's check mark. The
 * two project values, wall fill and retail percentage, change only inside ProjectDataUndoStep.
 * Each has a keeper registered here: one function gives the value as text and the other restores
 * it from text. The library rebuild, the retail percentage dialog and opening help files are
 * separate commands that other code can call.
 */
#include "shell/window/shell_commands.h"

#include "document/model/undo_steps.h"
#include "inventory/retail_cost_percent.h"
#include "platform/gui/held_disabled.h"
#include "platform/messages.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"
#include "shell/dialogs/about.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/help_pages.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QUrl>

#include <cmath>

// The snippet file name handed to LoadSnippetFile by Insert A Snippet.
QString LastSnippetFileName;

namespace {
// Each datum is named by its Kind text; the keepers below are registered under the same text, so
// an undo step and its keeper match.
ProjectDatum WallFillData() { return {QStringLiteral("Wall Fill"), QString()}; }
ProjectDatum RetailCostPercentData() { return {QStringLiteral("Retail Cost Percentage"), QString()}; }

// nullptr until the main window exists; every menu update in this file checks for it.
CommandBars *Menu() { return MainForm ? MainForm->commandbarMainMenu() : nullptr; }

void SetChecked(long id, bool checked)
{
    if (CommandBars *m = Menu())
        m->SetChecked(id, checked);
}

// The window is not disabled around a step: that would move the keyboard focus off it.
void EnableMainWindow(bool enabled) { SetWindowInputHeld(MainForm, !enabled); }

// Enables the main window again however the command ends.
struct MainWindowDisabled
{
    // Input is held from construction to destruction, and RebuildSymbolLibrariesCommand keeps one
    // of these for its whole body.
    MainWindowDisabled() { EnableMainWindow(false); }
    ~MainWindowDisabled() { EnableMainWindow(true); }
};

void Open(const QUrl &url)
{
    // An invalid URL is never passed to OpenUrl. Both failures log the address and show one
    // message, naming the local path for a file URL and the full address otherwise.
    if (!url.isValid() || !CommandServices.OpenUrl(url)) {
        LogLine(QStringLiteral("    - Could not open ") + url.toString());
        // Without a browser nothing would happen at all: say so.
        CommandServices.ShowMessage(QStringLiteral("No program was found to show \"")
                                        + (url.isLocalFile() ? url.toLocalFile() : url.toString())
                                        + QStringLiteral("\".\r\n\r\nInstall a web browser, or choose one as the "
                                                         "desktop's default, to read it."),
                                    MsgExclamation, QStringLiteral("Cannot Open"));
    }
}

// ---- File, Edit, Reports, Libraries, Background Image

void InstallFileAndEditCommands()
{
    // Export passes a format number (1 for PDF, 4 for an image) with the current project name and
    // the exporting bits.
    SetCommandHandler(114, [](long) {
        CommandServices.ShowExportDialog(1, CurrentProjectFileName, CommandServices.ExportingBits());
    });
    SetCommandHandler(117, [](long) {
        CommandServices.ShowExportDialog(4, CurrentProjectFileName, CommandServices.ExportingBits());
    });
    SetCommandHandler(MenuId::Print, [](long) { CommandServices.ShowPrintDialog(0); });

    // At undo position 3, Undo calls UndoRedo(3, 0) and Redo calls UndoRedo(4, 1).
    SetCommandHandler(MenuId::Undo, [](long) { CommandServices.UndoRedo(MainServices.UndoPosition(), 0); });
    SetCommandHandler(MenuId::Redo, [](long) { CommandServices.UndoRedo(MainServices.UndoPosition() + 1, 1); });
    SetCommandHandler(MenuId::Copy, [](long) { CommandServices.CopySelection(); });
    // Pastes into the current category, then refreshes the toolbar buttons for the selection and
    // redraws the drawing.
    SetCommandHandler(MenuId::Paste, [](long) {
        const auto [category, subCategory] = CommandServices.CurrentCategory();
        CommandServices.PasteClipboard(category, subCategory);
        CommandServices.UpdateToolbarButtonsForSelectionSet();
        RedrawMainDrawing();
    });
    SetCommandHandler(MenuId::Delete, [](long) {
        CommandServices.DeleteSelection();
        CommandServices.UpdateToolbarButtonsForSelectionSet();
    });
    SetCommandHandler(138, [](long) { CommandServices.LoadSnippetFile(SnippetPath, LastSnippetFileName, true); });
    SetCommandHandler(140, [](long) { CommandServices.SaveSnippetFile(SnippetPath, true, true); });
    SetCommandHandler(141, [](long) { CommandServices.InsertGraphicObjectCommand(); });
    SetCommandHandler(142, [](long) { CommandServices.ExplodeGraphicObject(); });
    SetCommandHandler(143, [](long) { CommandServices.SaveGraphicObjectCommand(GraphicObjectPath, true, true); });

    SetCommandHandler(MenuId::ProjectReport, [](long) {
        CommandServices.ShowReportsWindow();
        // Reports may have added pages.
        CommandServices.ReloadPageBoundaries();
    });
    // One handler serves the five Library Organizer items: id - 172 gives 1 for 173 up to 5 for
    // 177, used for both the manager and its list.
    SetCommandHandlers(173, 177, [](long id) {
        CommandServices.ShowLibraryManager(1, id - 172, false);
        CommandServices.FillLibraryOrganizerList(id - 172);
    });
    SetCommandHandler(178, [](long) { RebuildSymbolLibrariesCommand(); });
    // id - 290 gives pages 1 to 9 for Set Page; the Show Page Image toggles use id - 280, so 281
    // is page 1.
    SetCommandHandlers(291, 299, [](long id) { CommandServices.SetBackgroundImageProcedure(id - 290); });
    SetCommandHandlers(281, 289, [](long id) { CommandServices.ToggleBackgroundImageShown(id - 280); });
}

// ---- Project, Options, Tools

void InstallOptionCommands()
{
    SetCommandHandler(181, [](long) { CommandServices.ShowProjectInventory(); });
    SetCommandHandler(183, [](long) { RetailCostPercentageCommand(); });

    // Auto space depends on auto rotate. Turning rotate off also clears and greys auto space;
    // turning it back on enables auto space but leaves it unchecked.
    SetCommandHandler(MenuId::AutoRotate, [](long) {
        AutoRotateObjectsToWall = !AutoRotateObjectsToWall;
        SetChecked(MenuId::AutoRotate, AutoRotateObjectsToWall);
        if (CommandBars *m = Menu()) {
            if (AutoRotateObjectsToWall) {
                m->SetEnabled(MenuId::AutoSpace, true);
            } else {
                AutoSpaceObjectsFromWall = false;
                m->SetChecked(MenuId::AutoSpace, false);
                m->SetEnabled(MenuId::AutoSpace, false);
            }
        }
    });
    SetCommandHandler(MenuId::AutoSpace, [](long) {
        AutoSpaceObjectsFromWall = !AutoSpaceObjectsFromWall;
        SetChecked(MenuId::AutoSpace, AutoSpaceObjectsFromWall);
    });
    SetCommandHandler(MenuId::AutoSnapWalls, [](long) {
        AutoSnapWallToWall = !AutoSnapWallToWall;
        SetChecked(MenuId::AutoSnapWalls, AutoSnapWallToWall);
    });
    SetCommandHandler(MenuId::LoadLastProject, [](long) {
        LoadLastProjectOnStart = !LoadLastProjectOnStart;
        SetChecked(MenuId::LoadLastProject, LoadLastProjectOnStart);
    });
    SetCommandHandler(MenuId::AllWallsFilled, [](long) {
        // The fill type is a project value, written with the project; the walls' fill follows it.
        ProjectDataUndoStep(QStringLiteral("All Walls Are Filled"), {WallFillData()}, [] {
            // Flipped between 0 and 1 inside the step's action, so the step brackets the change
            // with the wall-fill datum.
            WallFillType = WallFillType == 0 ? 1 : 0;
            CommandServices.SetAllWallsFilled(WallFillType != 0);
        });
    });
    // Saved as a number. Restoring reads any nonzero text as 1, so "1" or "2" give filled, while
    // "0", "" or non-numeric text (toLong gives 0) give 0.
    SetProjectDataKeeper(WallFillData().Kind, {[](const QString &) { return QString::number(WallFillType); },
                                               [](const QString &, const QString &state) {
                                                   WallFillType = state.toLong() == 0 ? 0 : 1;
                                                   CommandServices.SetAllWallsFilled(WallFillType != 0);
                                               }});
    SetProjectDataKeeper(RetailCostPercentData().Kind,
                         {[](const QString &) { return RetailCostPercent.toPlainText(); },
                          [](const QString &, const QString &state) {
                              // Text that does not parse leaves the percentage as it was, but the
                              // properties window is refreshed either way.
                              if (const std::optional<Decimal> percent = Decimal::FromText(state))
                                  RetailCostPercent = *percent;
                              CommandServices.RefreshPropertiesWindow();
                          }});
    SetCommandHandler(223, [](long) {
        CommandServices.ShowObjectSnapInfoSetup();
        RedrawMainDrawing();
    });
    SetCommandHandler(224, [](long) {
        // The dialog edits a copy, so the style changes only when the dialog is accepted.
        CircuitIdTextStyleInfo style = CircuitIdTextStyle;
        const bool accepted = CommandServices.EditCircuitIdTextStyle(style);
        LetMessagesRunWithoutInput();
        if (accepted)
            CircuitIdTextStyle = style;
    });
    // Flips between 0 and 1.
    SetCommandHandler(MenuId::AddCircuitIdText, [](long) { AddCircuitIdTextBoxOption = AddCircuitIdTextBoxOption == 0 ? 1 : 0; });
    // id - 232 gives the mode: Never 0, Only Once For Each New Object 1, All The Time 2.
    SetCommandHandlers(232, 234, [](long id) { DrawingToolTipsMode = id - 232; });
    SetCommandHandler(MenuId::CheckUpdatesOnStart, [](long) {
        CheckForUpdatesOnStart = !CheckForUpdatesOnStart;
        SetChecked(MenuId::CheckUpdatesOnStart, CheckForUpdatesOnStart);
    });

    // Guarded by the Tools menu in the dispatcher.
    SetCommandHandler(MenuId::InventoryManager, [](long) {
        LetMessagesRunWithoutInput();
        CommandServices.ShowInventoryManager();
    });
}

// ---- Help

void InstallHelpCommands()
{
    SetCommandHandler(260, [](long) { OpenHelpFile(HelpContentsBaseName()); });
    SetCommandHandler(279, [](long) { OpenHelpFile(ShortcutKeysBaseName()); });
    // Each web item builds its address and goes through Open, which tells the user when nothing
    // could show it.
    SetCommandHandler(266, [](long) { Open(MakerWebPage(QStringLiteral("/qvl-videos.html"))); });
    SetCommandHandler(267, [](long) { Open(QUrl(MakerWebSite())); });
    SetCommandHandler(268, [](long) { Open(MakerWebPage(QStringLiteral("/qvl.html"))); });
    SetCommandHandler(270, [](long) {
        Open(MailAddressUrl(SupportEmailAddress(), QStringLiteral("General/Installation Support")));
    });
    SetCommandHandler(271, [](long) { Open(MakerWebPage(QStringLiteral("/support.html"))); });
    SetCommandHandler(272, [](long) { Open(MakerWebPage(QStringLiteral("/problem.html"))); });
    SetCommandHandler(274, [](long) {
        // The build log is looked for in the program files folder; when it is absent, a message
        // says so instead of opening anything.
        const QString log = AppendToPath(ProgramFilesPath, QStringLiteral("Library Build Log.txt"));
        if (DoesFileExist(log))
            Open(QUrl::fromLocalFile(log));
        else
            CommandServices.ShowMessage(QStringLiteral("There currently isn't any log to view."), MsgInformation,
                                        QStringLiteral("Library Build Log"));
    });
    SetCommandHandler(276, [](long) { Open(QUrl::fromLocalFile(ProgramFilesPath)); });
    SetCommandHandler(MenuId::CreateAllLogFiles, [](long) {
        // Stored as 0 or 1, with the check mark set from it.
        CreateAllLogs = CreateAllLogs == 0 ? 1 : 0;
        SetChecked(MenuId::CreateAllLogFiles, CreateAllLogs != 0);
    });
    SetCommandHandler(278, [](long) {
        // A modal about box parented to the main window; it lives on the stack, so it is destroyed
        // when the handler returns.
        frmAbout about(MainForm);
        about.Setup(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision, ProgramEditionName());
        about.exec();
    });
}
} // namespace

void InstallShellCommands()
{
    // Registers every handler in this file with one call.
    InstallFileAndEditCommands();
    InstallOptionCommands();
    InstallHelpCommands();
}

// Rebuilds the libraries with the main window's input held, after resetting the tree and library
// selection. A result Number of 0 is full success, -2 means rebuilt with errors in the log, and
// anything else is a failure whose description is shown.
void RebuildSymbolLibrariesCommand()
{
    MainWindowDisabled disabled;
    CommandServices.SelectFirstTreeNode();
    CommandServices.ClearLibraryItemSelection();
    const ErrorInfo result = CommandServices.BuildSymbolLibraries();
    if (result.Number == 0) {
        // Only full success clears the rebuild flag and writes it to the settings, so after -2 or
        // a failure the flag keeps its value.
        RebuildLibrariesFlag = 0;
        WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Rebuild Libraries Flag"), SettingText(0L));
        CommandServices.ShowMessage(QStringLiteral("The symbol libraries have been successfully rebuilt."), MsgInformation,
                                    QStringLiteral("Success"));
    } else if (result.Number == -2) {
        CommandServices.ShowMessage(
            QStringLiteral("The symbol libraries were rebuilt but there were errors in the process. You can view the "
                           "errors listed in the library build log by going to the main menu and selecting "
                           "Help/Trouble Shooting/View Library Build Log."),
            MsgExclamation, QStringLiteral("Library Build Error"));
    } else {
        const QString blank = QStringLiteral("\r\n\r\n");
        CommandServices.ShowMessage(
            QStringLiteral("The following error has occurred while rebuilding the symbol libraries: ") + blank
                + result.Description + blank
                + QStringLiteral("Because an error has occurred during the rebuilding of the libraries, some symbols may "
                                 "be missing or they may display incorrectly. If you are running on a network it's "
                                 "possible that one or more of the libraries are locked because they are being used by "
                                 "another user.")
                + blank
                + QStringLiteral("Do not try to create or edit any diagrams until the libraries have been sucessfully "
                                 "rebuilt. You must correct the problems and then rebuild the symbol libraries again "
                                 "before continuing."),
            MsgExclamation, QStringLiteral("Library Build Error"));
    }
}

void RetailCostPercentageCommand()
{
    // Loops until a value in range is accepted or the dialog is cancelled; a fresh dialog is built
    // on each pass.
    for (;;) {
        frmNumberInput dialog(MainForm);
        dialog.Setup(QStringLiteral("Set 'Retail Cost' Calculation Percentage"), 4800, 2700,
                     QStringLiteral(" Enter The New Percentage:"), RetailCostPercent.toFixedText(2),
                     frmNumberInput::NumberFormatDecimal, true, 3, 2, 780, true, 2);
        constexpr double Least = 0, Most = RetailCostPercentMost;
        // The edit's range limits what can be typed; the check below still rejects a value outside
        // it and reopens the dialog.
        dialog.ctNEdit1()->setRange(Least, Most);
        dialog.exec();
        if (dialog.PRV_Canceled)
            return;
        const double value = dialog.PRV_ReturnValue;
        if (value < Least || value > Most) {
            CommandServices.ShowMessage(QStringLiteral("Percentage values must be in the range of 0 - 300."),
                                        MsgInformation, QStringLiteral("Invalid Entry"));
            continue;
        }
        // The box's number in its shortest form is the number typed. A project value, written
        // with the project.
        ProjectDataUndoStep(QStringLiteral("Retail Cost Percentage"), {RetailCostPercentData()},
                            [value] { RetailCostPercent = Decimal::FromDouble(value).rounded(2); });
        // Refreshed after the step, so the properties window shows the new percentage.
        CommandServices.RefreshPropertiesWindow();
        return;
    }
}

void OpenHelpFile(const QString &baseName)
{
    // A missing help file gives a message instead of a call to Open.
    const QString path = HelpFilePath(baseName);
    if (!DoesFileExist(path)) {
        CommandServices.ShowMessage(QStringLiteral("The help file could not be found."), MsgExclamation,
                                    QStringLiteral("Help File"));
        return;
    }
    Open(QUrl::fromLocalFile(path));
}
