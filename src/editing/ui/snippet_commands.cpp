/*
 * Saves the working selection to a snippet file and inserts a snippet file into the drawing,
 * choosing the file through SnippetWindows.BrowseForFile, whose default only logs and declines.
 * Both procedures start the browser in SnippetStartFolder, treat a cancelled or blank choice as
 * success, keep the main window disabled while the file is written or read, and turn any
 * std::exception into an ErrorInfo. Failures are shown only with showErrors.
 * InstallSnippetCommands puts both behind CommandServices and limits insertion by CircuitLimits.
 */
#include "editing/ui/snippet_commands.h"

#include "document/model/project_services.h"
#include "editing/model/snippet_files.h"
#include "libraries/model/object_files.h"
#include "platform/path_case.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/main_setup.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {
// The description is framed by blank lines in an OK-only exclamation box.
void ShowSaveError(const QString &description)
{
    ProjectServices.ShowMessage(QStringLiteral("The following error occurred while trying to save the snippet file:\r\n\r\n")
                                    + description + QStringLiteral("\r\n"),
                                MsgOkOnly | MsgExclamation, QStringLiteral("Error Saving Snippet File"));
}

void ShowLoadError(const QString &fileName, const QString &description)
{
    ProjectServices.ShowMessage(QStringLiteral("The following error occurred while trying to load the snippet file ") + fileName
                                    + QStringLiteral(":\r\n\r\n") + description + QStringLiteral("\r\n"),
                                MsgOkOnly | MsgExclamation, QStringLiteral("Error Loading Snippet File"));
}

// Every thrown exception becomes number -1 with its what() text decoded as local 8-bit.
ErrorInfo FromException(const std::exception &ex)
{
    return ErrorInfo::failure(-1, QString::fromLocal8Bit(ex.what()));
}

// Snippets keep to a folder of their own: a remembered folder that is gone gives way to
// the documents folder's "Snippets" (made when missing), never to wherever the browser
// was last, so the picker lists snippets and not projects.
QString SnippetStartFolder(const QString &folder)
{
    // A remembered folder is kept only when it is not blank and still exists.
    if (!folder.trimmed().isEmpty() && DoesFolderExist(folder))
        return folder;
    const QString own = AppendToPath(DocumentsProgramFolder, QStringLiteral("Snippets"));
    // The Snippets folder is made only when the documents folder is known and Snippets is not
    // there yet.
    if (!DocumentsProgramFolder.isEmpty() && !DoesFolderExist(own))
        QDir().mkpath(own);
    return own;
}
} // namespace

// The one table both procedures call; owners replace its entry, tests restore it with
// ResetSnippetWindowServices.
SnippetWindowServices SnippetWindows;

SnippetWindowServices::SnippetWindowServices()
{
    // The default logs the browser's caption and answers false, so every caller takes its
    // cancelled path.
    BrowseForFile = UnwiredDefault([](const SnippetBrowseRequest &request, QString &, QString &) {
        UnwiredHook(QStringLiteral("File browser: ") + request.Caption);
        return false;
    });
}

// A freshly built table puts the logging default back.
void ResetSnippetWindowServices() { SnippetWindows = SnippetWindowServices(); }

ErrorInfo SaveSnippetFile(const QString &folder, bool showErrors, bool askForFile)
{
    LogLine(QStringLiteral("Save Snippet File"));
    // Without askForFile no browser opens and SnippetNoFile is returned, shown to nobody whatever
    // showErrors is.
    if (!askForFile) {
        LogLine(QStringLiteral("    - no file name to write to"));
        return ErrorInfo::failure(SnippetNoFile, QStringLiteral("No file selected."));
    }
    SnippetBrowseRequest request;
    request.Caption = QStringLiteral("Save Snippet File");
    request.Save = true;
    request.Flags = 6;
    request.Filter = QStringLiteral("Snippet Files (*.vdf)|*.vdf");
    request.DefaultFilter = QStringLiteral("*.vdf");
    QString path = SnippetStartFolder(folder);
    QString name;
    // A false answer or a blank name or folder counts as cancelled: success, nothing written,
    // SnippetPath unchanged.
    if (!SnippetWindows.BrowseForFile(request, path, name) || name.trimmed().isEmpty() || path.trimmed().isEmpty()) {
        LogLine(QStringLiteral("    - cancelled"));
        return ErrorInfo::success();
    }
    // The browser asked about the name it returned; the extension added here can name
    // another file (a project), in any case of its letters, which is not replaced without the
    // same question.
    if (WithVdfExtension(name) != name) {
        // The full name is resolved without regard to letter case, so an existing "PLAN.VDF" is
        // found for the name "plan".
        const QString target = ResolveChosenPathNoCase(AppendToPath(path, WithVdfExtension(name)));
        if (DoesFileExist(target)) {
            const long answer = ProjectServices.ShowMessage(QStringLiteral("The file '") + target
                                                                + QStringLiteral("' already exists.\r\n\r\n")
                                                                + QStringLiteral("Do you wish to overwrite this file?"),
                                                            MsgYesNo | MsgQuestion, QStringLiteral("Save Snippet File"));
            if (answer != MsgResultYes) {
                LogLine(QStringLiteral("    - not overwritten"));
                return ErrorInfo::success();
            }
        }
        // The write then uses the existing file's spelling of the name, the one just agreed to
        // overwrite.
        name = QFileInfo(target).fileName();
    }

    ErrorInfo r;
    {
        // The window stays disabled only for this block, so it ends before any error message is
        // shown.
        const MainWindowDisabled disabled;
        try {
            // "0" is the working selection's set name.
            r = WriteSnippetFile(path, WithVdfExtension(name), QStringLiteral("0"));
        } catch (const std::exception &ex) {
            r = FromException(ex);
        }
    }
    if (!r.ok()) {
        if (showErrors)
            ShowSaveError(r.Description);
    } else {
        // The folder is remembered only after a successful write.
        SnippetPath = path;
    }
    return r;
}

ErrorInfo LoadSnippedFileProcedure(QString &folder, QString &fileName, bool showErrors)
{
    LogLine(QString());
    LogLine(QStringLiteral("Load Snipped File Procedure"));
    // Every return passes through here so the exit line is logged once on each path, with the
    // result unchanged.
    const auto done = [](ErrorInfo r) {
        LogLine(QStringLiteral("Exit load snipped file procedure"));
        return r;
    };
    QString name = fileName;
    // A given name is offered with the snippet extension; an empty one is offered as it is.
    if (!name.isEmpty())
        name = WithVdfExtension(name);

    SnippetBrowseRequest request;
    request.Caption = QStringLiteral("Insert A Snippet File");
    request.Flags = 4096;
    request.Filter = QStringLiteral("Snippet Files [*.vdf]|*.vdf");
    request.DefaultFilter = QStringLiteral("*.vdf");
    QString path = SnippetStartFolder(folder);
    // A cancelled or blank choice is success and leaves the caller's folder and name untouched.
    if (!SnippetWindows.BrowseForFile(request, path, name) || name.trimmed().isEmpty() || path.trimmed().isEmpty()) {
        LogLine(QStringLiteral("    - cancelled"));
        return done(ErrorInfo::success());
    }

    ErrorInfo r;
    {
        const MainWindowDisabled disabled;
        try {
            r = InsertSnippetFile(AppendToPath(path, name));
        } catch (const std::exception &ex) {
            // The exception's number and description go to the log as well as into the result.
            LogLine(QStringLiteral("  - Error:"));
            r = FromException(ex);
            LogLine(QStringLiteral("    - Number: ") + QString::number(r.Number));
            LogLine(QStringLiteral("    - Desc: ") + r.Description);
        }
    }
    // On failure the caller's folder and name stay as they were and the drawing is not redrawn.
    if (!r.ok()) {
        if (showErrors)
            ShowLoadError(name, r.Description);
        return done(r);
    }
    // Only a successful insertion hands the chosen folder and name back and redraws the main
    // drawing.
    folder = path;
    fileName = name;
    RedrawMainDrawing();
    return done(r);
}

void InstallSnippetCommands()
{
    // The shell's hooks return nothing, so the ErrorInfo of either procedure is dropped here.
    CommandServices.SaveSnippetFile = [](const QString &folder, bool showErrors, bool askForFile) {
        SaveSnippetFile(folder, showErrors, askForFile);
    };
    CommandServices.LoadSnippetFile = [](QString &folder, QString &fileName, bool showErrors) {
        LoadSnippedFileProcedure(folder, fileName, showErrors);
    };
    // Insertion is limited by the circuits the main window allows per sub-category.
    SnippetServices.CircuitLimit = [](long subCategory) {
        // A sub-category below zero or past the end of CircuitLimits gets a limit of 0.
        return subCategory >= 0 && subCategory < long(CircuitLimits.size()) ? CircuitLimits[size_t(subCategory)] : 0L;
    };
}
