/*
 * Runs the save and insert commands for graphic object files. Both commands get a file through the
 * replaceable GraphicObjectWindows hooks and disable the main window while the file is written or
 * inserted. Any thrown exception becomes a -1 ErrorInfo, which is shown in a message box when
 * asked. Saving first requires the working set "0" to share one scale reference, which
 * CommonScaleReference reads from the objects' comma-separated labels.
 * InstallGraphicObjectCommands puts these functions behind the shell's command hooks.
 */
#include "libraries/ui/graphic_object_commands.h"

#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "editing/model/snippet_files.h"
#include "libraries/model/object_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/main_setup.h"

#include <exception>

namespace {
const QString Comma = QStringLiteral(",");
// The working selection set that saving writes and inserting fills.
const QString WorkingSetName = QStringLiteral("0");
constexpr long SmartBlockInsertType = 10101;

void ShowSaveError(const QString &description)
{
    ProjectServices.ShowMessage(
        QStringLiteral("The following error occurred while trying to save the graphic object file:\r\n\r\n") + description
            + QStringLiteral("\r\n"),
        MsgOkOnly | MsgExclamation, QStringLiteral("Error Saving Snippet File"));
}

void ShowLoadError(const QString &fileName, const QString &description)
{
    ProjectServices.ShowMessage(QStringLiteral("The following error occurred while trying to load the graphic object file '")
                                    + fileName + QStringLiteral("':\r\n\r\n") + description + QStringLiteral(".\r\n"),
                                MsgOkOnly | MsgExclamation, QStringLiteral("Error Loading File"));
}
} // namespace

GraphicObjectWindowServices GraphicObjectWindows;

GraphicObjectWindowServices::GraphicObjectWindowServices()
{
    // Until InstallGraphicObjects assigns a browser, every request is logged as unwired and
    // refused, so both commands act as if cancelled.
    BrowseForFile = UnwiredDefault([](const SnippetBrowseRequest &request, QString &, QString &) {
        UnwiredHook(QStringLiteral("File browser: ") + request.Caption);
        return false;
    });
    SelectionScaleReference = [] { return CommonScaleReference(WorkingSetName); };
    // The text is trimmed, so spaces around the tree label do not reach the insert target.
    SelectedNode = [] {
        const ToolTreeNode node = ToolServices.SelectedTreeNode();
        return GraphicObjectTarget{node.MainCategory, node.SubCategory, node.Text.trimmed()};
    };
}

// Assigning a freshly built object restores all three default hooks and drops whatever an
// installer set.
void ResetGraphicObjectWindowServices() { GraphicObjectWindows = GraphicObjectWindowServices(); }

long CommonScaleReference(const QString &setName)
{
    // A missing set gives -2, the same as an empty set, where the loop never runs.
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return -2;
    // -2 means nothing has been counted yet. The first counted object sets the value, and any
    // later one that differs ends the scan with -1. Example: values 0, 0, 1 give -1; values 1, 1
    // give 1.
    long common = -2;
    for (const vd::EntityPtr &e : set->items()) {
        const int role = TextBoxRoleOf(*e);
        if (role >= TextBoxSecondary && role <= TextBoxBackground)
            continue;
        const QString &label = e->label();
        // Field 3 of the label is the item type, and it decides which field holds the scale
        // reference.
        const long type = long(GETVALUEFROMSTRINGBYPOSITION(label, 3, Comma));
        // Example: a label whose field 3 is 10101 is read at field 15; a type that is neither this
        // nor GraphicObjectInsertItemType is read at field 12.
        const int field = type == SmartBlockInsertType || type == GraphicObjectInsertItemType ? 15 : 12;
        const long value = long(GETVALUEFROMSTRINGBYPOSITION(label, field, Comma));
        if (common == -2)
            common = value;
        else if (common != value)
            return -1;
    }
    return common;
}

ErrorInfo SaveGraphicObjectCommand(const QString &folder, bool showErrors, bool askForFile)
{
    LogLine(QStringLiteral("Save Graphic Object Command"));
    // Both -1 (mixed) and -2 (empty or missing set) stop the save before the browser opens.
    if (GraphicObjectWindows.SelectionScaleReference() < 0) {
        ProjectServices.ShowMessage(QStringLiteral("Please select either 'Page Scale' or 'Floor Plan Scale' in the "
                                                   "properties window for this new graphic object."),
                                    MsgOkOnly | MsgInformation, QStringLiteral("Scale Reference Type"));
        return ErrorInfo::failure(-1, QString());
    }
    if (!askForFile) {
        LogLine(QStringLiteral("    - no file name to write to"));
        return ErrorInfo::failure(-1, QStringLiteral("No file selected."));
    }
    SnippetBrowseRequest request;
    request.Caption = QStringLiteral("Save Graphic Object");
    request.Save = true;
    request.Flags = 6;
    request.Filter = QStringLiteral("Graphic Object Files (*.vdf)|*.vdf");
    request.DefaultFilter = QStringLiteral("*.vdf");
    QString path = folder;
    QString name;
    // A cancel, or a blank folder or name, returns success with nothing written, whereas the load
    // procedure reports -1 in the same case.
    if (!GraphicObjectWindows.BrowseForFile(request, path, name) || name.trimmed().isEmpty() || path.trimmed().isEmpty()) {
        LogLine(QStringLiteral("    - cancelled"));
        return ErrorInfo::success();
    }

    ErrorInfo r;
    {
        // The block closes before any error box, so the guard is gone by the time the message is
        // shown.
        const MainWindowDisabled disabled;
        try {
            r = WriteGraphicObjectFile(path, WithVdfExtension(name), WorkingSetName);
        } catch (const std::exception &ex) {
            r = ErrorInfo::failure(-1, QString::fromLocal8Bit(ex.what()));
        }
    }
    if (!r.ok()) {
        if (showErrors)
            ShowSaveError(r.Description);
    } else {
        // Only a successful save moves the remembered folder, so the next browser opens where the
        // last file went.
        GraphicObjectPath = path;
    }
    return r;
}

ErrorInfo LoadGraphicObjectProcedure(QString &folder, QString &fileName, bool showErrors, bool askForFile, double x,
                                     double y, vd::EntityPtr *inserted)
{
    LogLine(QString());
    LogLine(QStringLiteral("Load Graphic Object Procedure"));
    // Every return below passes through done, so the exit line is logged once on each path.
    const auto done = [](ErrorInfo r) {
        LogLine(QStringLiteral("Exit load graphic object procedure"));
        return r;
    };
    // Cleared first, so a caller never keeps a stale insert after a failure.
    if (inserted)
        inserted->reset();
    QString path = folder;
    QString name = fileName;
    // Only a non-empty name gets the extension; an empty name stays empty for the browser.
    if (!name.isEmpty())
        name = WithVdfExtension(name);

    if (askForFile) {
        SnippetBrowseRequest request;
        request.Caption = QStringLiteral("Insert A Graphic Object");
        request.Flags = 4096;
        request.Filter = QStringLiteral("Graphic Object Files [*.vdf]|*.vdf");
        request.DefaultFilter = QStringLiteral("*.vdf");
        if (!GraphicObjectWindows.BrowseForFile(request, path, name) || name.trimmed().isEmpty()
            || path.trimmed().isEmpty()) {
            LogLine(QStringLiteral("    - cancelled"));
            return done(ErrorInfo::failure(-1, QString()));
        }
        name = WithVdfExtension(name);
    }

    GraphicObjectInsertResult r;
    {
        const MainWindowDisabled disabled;
        try {
            r = InsertGraphicObjectFile(AppendToPath(path, name), GraphicObjectWindows.SelectedNode(), x, y);
        } catch (const std::exception &ex) {
            r.Error = ErrorInfo::failure(-1, QString::fromLocal8Bit(ex.what()));
            LogLine(QStringLiteral("  - Error:"));
            LogLine(QStringLiteral("    - Number: ") + QString::number(r.Error.Number));
            LogLine(QStringLiteral("    - Desc: ") + r.Error.Description);
        }
    }
    if (!r.Error.ok()) {
        // An error with an empty description is returned without a message box.
        if (showErrors && !r.Error.Description.trimmed().isEmpty())
            ShowLoadError(name, r.Error.Description);
        return done(r.Error);
    }
    // The caller's folder and name change only on success; through its reference argument,
    // InsertGraphicObjectCommand's GraphicObjectPath follows the file that was read.
    folder = path;
    fileName = name;
    if (inserted)
        *inserted = r.Insert;
    return done(r.Error);
}

void InsertGraphicObjectCommand()
{
    ProjectServices.LetMessagesRun();
    ClearSelection(1);
    CommandServices.ExitDrawingTool(0);
    QString fileName;
    vd::EntityPtr insert;
    // GraphicObjectPath is passed by reference, so a successful insert updates the remembered
    // folder.
    const ErrorInfo r = LoadGraphicObjectProcedure(GraphicObjectPath, fileName, true, true, GraphicObjectCentreOfPaper,
                                                   GraphicObjectCentreOfPaper, &insert);
    // A successful load can still yield no insert, so the pointer is tested as well as the result.
    if (!r.ok() || !insert)
        return;
    AddObjectToSelectionSet(MainDrawing(), insert, WorkingSetName);
    const GraphicObjectTarget node = GraphicObjectWindows.SelectedNode();
    CommandServices.ShowSelectionProperties(node.MainCategory, node.SubCategory, GraphicObjectInsertItemType);
    CommandServices.UpdateToolbarButtonsForSelectionSet();
    RedrawMainDrawing();
}

void InstallGraphicObjectCommands()
{
    CommandServices.InsertGraphicObjectCommand = InsertGraphicObjectCommand;
    // The hook returns nothing, so the ErrorInfo is dropped; a failure reaches the user only
    // through the message box when showErrors is set.
    CommandServices.SaveGraphicObjectCommand = [](const QString &folder, bool showErrors, bool askForFile) {
        SaveGraphicObjectCommand(folder, showErrors, askForFile);
    };
    // A picture whose name the project uses for another picture comes in under a new name.
    GraphicObjectServices.EmbedImagePicture = [](vd::Document &target, vd::ImageEnt &image, const vd::Document &source) {
        EmbedImagePicture(target, image, source);
    };
}
