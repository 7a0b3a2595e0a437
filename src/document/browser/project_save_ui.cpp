/*
 * Connects choosing, opening and saving projects to the program's file browser and menus.
 * RunBrowser is the single frmLoad setup for .vdf files, and ChooseOpenProjectFile and
 * ChooseSaveProjectFile wrap it with their captions and flags. The save commands and the load and
 * exit hooks all go through SaveFileProcedure with the current project folder and name.
 * InstallProjectSaving writes these functions into the service tables, the frmMain exit hook and
 * the command handlers, so none of them is reached until it has run.
 */
#include "document/browser/project_save_ui.h"

#include "document/browser/frm_load.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "document/ui/project_commands.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "shell/window/recent_menu.h"

#include <QApplication>

#include <memory>

namespace {
const QString ProjectFilter = QStringLiteral("Project Files [*.vdf]|*.vdf");

// Example: "Plan" becomes "Plan.vdf", "plan.VDF" stays as it is, and a blank name is returned
// unchanged.
QString WithVdfExtension(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !trimmed.toUpper().endsWith(QStringLiteral(".VDF")))
        return name + QStringLiteral(".vdf");
    return name;
}

// Folder and name change only when something was chosen.
bool RunBrowser(const QString &caption, long dialogType, long flags, QString &folder, QString &fileName)
{
    auto browser = std::make_unique<frmLoad>(MainForm);
    browser->CustomSettings(caption, dialogType, frmLoad::ModeTreeAndFiles, flags, ProjectFilter,
                            QStringLiteral("*.vdf"), 0, QStringLiteral("Ok"), QStringLiteral("Cancel"), false, false);
    // Setup works on these copies, so the caller's folder and name stay untouched unless a file is
    // actually chosen.
    QString startFolder = folder;
    QString startName = fileName;
    browser->Setup(MainForm, 31, startFolder, startName, 0, false);
    if (browser->PRV_Cancel || browser->PRV_RetName.trimmed().isEmpty() || browser->PRV_RetPath.trimmed().isEmpty())
        return false;
    folder = browser->PRV_RetPath;
    fileName = browser->PRV_RetName;
    return true;
}

long SaveCurrentProjectForExit()
{
    // The Number of the save result is passed back to frmMain's exit hook.
    return SaveFileProcedure(false, CurrentProjectFolder, CurrentProjectFileName, true, false).Number;
}
} // namespace

bool ChooseOpenProjectFile(bool isTemplate, QString &folder, QString &fileName)
{
    // The open browser is offered the name with .vdf added. The caller's fileName receives the
    // chosen name only on success.
    QString name = WithVdfExtension(fileName);
    if (!RunBrowser(isTemplate ? QStringLiteral("Open Project Template") : QStringLiteral("Open Project"),
                    frmLoad::DialogOpen, frmLoad::FlagMustExist, folder, name))
        return false;
    fileName = name;
    return true;
}

bool ChooseSaveProjectFile(bool isTemplate, QString &folder, QString &fileName)
{
    // Flags 6 include FlagOverwritePrompt (2). Per frmLoad's flag rules, no other bit in 6 has any
    // effect.
    return RunBrowser(isTemplate ? QStringLiteral("Save Project Template") : QStringLiteral("Save Project"),
                      frmLoad::DialogSave, 6, folder, fileName);
}

bool SaveChangesBeforeLoadingProject(bool recentFileVariant)
{
    if (!MainDrawing().modified())
        return true;
    const long answer = ProjectServices.ShowMessage(QStringLiteral("The current drawing has been modified. Would you like "
                                                                   "to save the changes before loading a new project?"),
                                                    MsgYesNoCancel | MsgQuestion, QStringLiteral("Save Changes"));
    // No continues without saving and Yes saves. Any other answer, such as Cancel, stops the load.
    if (answer == MsgResultNo)
        return true;
    if (answer != MsgResultYes)
        return false;
    // The recent-file variant passes false as the fourth argument to SaveFileProcedure.
    return SaveFileProcedure(false, CurrentProjectFolder, CurrentProjectFileName, !recentFileVariant, false).ok();
}

void SaveProjectCommand() { SaveFileProcedure(false, CurrentProjectFolder, CurrentProjectFileName, true, false); }

void SaveProjectAsCommand() { SaveFileProcedure(false, CurrentProjectFolder, CurrentProjectFileName, true, true); }

void SaveAsTemplateCommand()
{
    // A template is saved from TemplatesPath with an empty name, held in locals, so the current
    // project's folder and name are left untouched.
    QString folder = TemplatesPath;
    QString name;
    SaveFileProcedure(true, folder, name, true, true);
}

void InstallProjectSaving()
{
    SaveServices.ChooseSaveFile = ChooseSaveProjectFile;
    ProjectServices.ChooseProjectFile = ChooseOpenProjectFile;
    // isTemplate decides which recent-file list receives the entry.
    ProjectServices.AddToMRU = [](bool isTemplate, const QString &folder, const QString &fileName) {
        if (isTemplate)
            AddTemplateToMRU(folder, fileName);
        else
            AddProjectToMRU(folder, fileName);
    };
    SaveChangesBeforeLoading = SaveChangesBeforeLoadingProject;
    frmMain::SaveCurrentProject = SaveCurrentProjectForExit;
    SetCommandHandler(MenuId::SaveProject, [](long) { SaveProjectCommand(); });
    SetCommandHandler(MenuId::SaveProjectAs, [](long) { SaveProjectAsCommand(); });
    SetCommandHandler(MenuId::SaveAsTemplate, [](long) { SaveAsTemplateCommand(); });
}
