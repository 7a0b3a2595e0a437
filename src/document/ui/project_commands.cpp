/*
 * Connects the project model to the desktop: fills ProjectServices and MainServices with callbacks
 * built on the main window, attaches a view adapter over the main canvas, and registers the new,
 * template, open and recent-file commands. InstallProjectDocumentUi sets all of this up and has to
 * run before any command is dispatched. Each command first asks SaveChangesBeforeLoading, then
 * calls LoadFileProcedure, and uses LoadFileKeptProject and the result to decide whether
 * CurrentProjectFolder and CurrentProjectFileName are kept, replaced or cleared.
 */
#include "document/ui/project_commands.h"

#include "document/ui/main_drawing_canvas.h"
#include "platform/gui/held_disabled.h"
#include "platform/messages.h"
#include "platform/view/palette_routines.h"
#include "shell/window/colors.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/core/recent_files.h"
#include "shell/dialogs/message_box.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

// Asked before each load, with true when the load comes from a recent-files entry; false cancels
// the load. InstallProjectDocumentUi fills it only when it is empty, so a hook set earlier is
// kept.
std::function<bool(bool)> SaveChangesBeforeLoading;

namespace {
// The main window's drawing as the project model sees it. The canvas is looked up at
// every call, so a view plugged in later (SetMainCanvas) is used at once.
class CanvasDrawingView : public MainDrawingView
{
public:
    bool IsShown() const override { return m_shown; }
    void SetShown(bool shown) override
    {
        // The flag is stored even when no canvas exists yet, so IsShown returns the last request.
        // Only a canvas present now is shown or hidden.
        m_shown = shown;
        if (MainCanvas *c = Canvas())
            c->Widget()->setVisible(shown);
    }
    // With no canvas, the view reports a default point and size 0.
    QPointF ViewCenter() const override { return Canvas() ? Canvas()->ViewCenter() : QPointF(); }
    double ViewSize() const override { return Canvas() ? Canvas()->ViewSize() : 0; }
    void SetView(const QPointF &center, double viewSize) override
    {
        if (MainCanvas *c = Canvas())
            c->SetView(center, viewSize);
    }
    void ZoomExtents() override
    {
        if (MainCanvas *c = Canvas())
            c->ZoomExtents();
    }
    bool ExtentsPending() const override { return Canvas() && Canvas()->ExtentsPending(); }
    void ZoomScale(double factor) override
    {
        if (MainCanvas *c = Canvas())
            c->ZoomScale(factor);
    }
    void ZoomWindow(const QPointF &a, const QPointF &b) override
    {
        if (MainCanvas *c = Canvas())
            c->ZoomWindow(a, b);
    }
    void Redraw() override
    {
        if (MainCanvas *c = Canvas())
            c->Redraw();
    }
    void SetFocus() override
    {
        if (MainCanvas *c = Canvas())
            c->Widget()->setFocus(Qt::OtherFocusReason);
    }
    void HoldPaint(bool hold) override
    {
        // Holding paint turns off the widget's updates, and HoldPaint(false) turns them back on.
        if (MainCanvas *c = Canvas())
            c->Widget()->setUpdatesEnabled(!hold);
    }

private:
    // This is null when there is no main window or it has no canvas. Every method then does
    // nothing or returns a default.
    static MainCanvas *Canvas() { return MainForm ? MainForm->VDPro1() : nullptr; }
    bool m_shown = false;
};

// Records whether this module pushed an override cursor. Repeated calls with the same value then
// push or pop only once, which keeps Qt's override-cursor stack balanced.
bool WaitCursorSet = false;

void SetWaitCursor(bool wait)
{
    if (wait && !WaitCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        WaitCursorSet = true;
    } else if (!wait && WaitCursorSet) {
        QApplication::restoreOverrideCursor();
        WaitCursorSet = false;
    }
}

// The window is not disabled around a step: that would move the keyboard focus off it.
void EnableMainWindow(bool enabled) { SetWindowInputHeld(MainForm, !enabled); }

bool ChooseProjectFile(bool isTemplate, QString &folder, QString &fileName)
{
    const QString caption = isTemplate ? QStringLiteral("Open Project Template") : QStringLiteral("Open Project");
    // When a name is given, the dialog starts on the folder joined with the trimmed name. For
    // example, folder "X" with " a.vdf " starts on AppendToPath("X", "a.vdf").
    const QString start = fileName.trimmed().isEmpty() ? folder : AppendToPath(folder, fileName.trimmed());
    const QString chosen = QFileDialog::getOpenFileName(MainForm, caption, start, QStringLiteral("Project Files [*.vdf] (*.vdf)"));
    // A cancelled dialog returns false and leaves folder and fileName untouched. An accepted one
    // splits the choice into its absolute folder and its bare file name.
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    folder = info.absolutePath();
    fileName = info.fileName();
    return true;
}

void ClearStatusLabels()
{
    if (!MainForm)
        return;
    // Clears status boxes 0 to 3 and skips any label that does not exist.
    for (int i = 0; i < 4; ++i) {
        if (QLabel *label = MainForm->lblStatus(i))
            label->clear();
    }
}

void ResetUndoCaptions()
{
    if (CommandBars *m = MainForm ? MainForm->commandbarMainMenu() : nullptr) {
        m->SetCaption(MenuId::Undo, QStringLiteral("Undo"));
        m->SetCaption(MenuId::Redo, QStringLiteral("Redo"));
    }
}

// Cut, Copy, Delete and Save As Snippet follow a non-empty selection, Object Alignment a
// selection of more than one object, Insert A Snippet the pages of the project; nothing
// can be pasted before the clipboard exists. All off unless the project may be edited.
void UpdateToolbarButtons()
{
    if (!MainForm)
        return;
    CommandBars *m = MainForm->commandbarMainMenu();
    MainToolbar *tb = MainForm->ctToolBar1();
    const bool editable = ProjectEditingAllowed();
    // Selection set "0" is read as the current selection. When it is missing, the count is 0, so
    // every selection-driven button goes off.
    vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    const int selected = set ? set->count() : 0;
    const bool some = editable && selected > 0;
    for (int b : {7, 8, 10, 21})
        tb->SetEnabled(b, some);
    tb->SetEnabled(9, false);
    if (m) {
        for (long id : {MenuId::Cut, MenuId::Copy, MenuId::Delete, 140L})
            m->SetEnabled(id, some);
        m->SetEnabled(MenuId::Paste, false);
        m->SetEnabled(MenuId::ObjectAlignment, editable && selected > 1);
        bool pages = false;
        // True once any category 1..PageCategoryCount has at least one page. For example, 3
        // columns by 0 rows gives 0 pages and does not count.
        for (int c = 1; c <= PageCategoryCount; ++c)
            pages = pages || PageInfos[size_t(c)].Columns * PageInfos[size_t(c)].Rows > 0;
        m->SetEnabled(138, editable && pages);
    }
}

// Counts the entities on the given layers whose type name is one of kinds, ignoring case. An empty
// kinds list counts every entity, and a layer listed twice is counted twice.
long CountEntitiesOn(const QStringList &layers, const QStringList &kinds)
{
    long n = 0;
    for (const QString &layer : layers) {
        for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(layer)) {
            if (kinds.isEmpty() || kinds.contains(e->typeName(), Qt::CaseInsensitive))
                ++n;
        }
    }
    return n;
}

void InstallDesktopServices()
{
    ProjectServices.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        // The wait cursor is dropped first so the message box does not appear under the hourglass.
        SetWaitCursor(false);
        return ShowMessageBox(prompt, flags, title);
    };
    ProjectServices.ChooseProjectFile = ChooseProjectFile;
    ProjectServices.SetWaitCursor = SetWaitCursor;
    ProjectServices.EnableMainWindow = EnableMainWindow;
    ProjectServices.LetMessagesRun = LetMessagesRunWithoutInput;
    ProjectServices.SetMainCaption = [](const QString &name) { SetMainCaption(name); };
    ProjectServices.SetMainFormForUsage = [](bool open) { SetMainFormForUsage(open); };
    ProjectServices.ClearStatusLabels = ClearStatusLabels;
    ProjectServices.ResetUndoCaptions = ResetUndoCaptions;
    ProjectServices.UpdateToolbarButtonsForSelectionSet = UpdateToolbarButtons;

    // Static so that the pointer handed to AttachMainDrawingView stays valid for the life of the
    // program.
    static CanvasDrawingView view;
    AttachMainDrawingView(&view);
    InstallMainDrawingCanvas();
    // The program's palette; the background follows the button face (entry 254).
    ProjectServices.SetVDdrawColorPalette = [](vd::Document &) {
        // The palette is applied only when the main window's canvas is a MainDrawingCanvas;
        // otherwise nothing happens. The Document argument is not used.
        if (auto *canvas = dynamic_cast<MainDrawingCanvas *>(MainForm ? MainForm->VDPro1() : nullptr))
            SetVDdrawColorPalette(*canvas->View(), ColorTable[5]);
    };
}

void InstallMainServices()
{
    frmMain::DocumentModified = [] { return MainDrawing().modified(); };
    MainServices.SetDocumentModified = [](bool modified) { MainDrawing().setModified(modified); };
    // Category 1's page count is its columns times its rows, widened to long before the
    // multiplication.
    MainServices.FloorPlanPageCount = [] { return long(PageInfos[1].Columns) * long(PageInfos[1].Rows); };
    MainServices.PageRectangle = [](long page) {
        // Page numbers index PageBoundaries directly, so entry 0 is never used. For example, with
        // 5 entries only pages 1 to 4 give a rectangle.
        if (page < 1 || size_t(page) >= PageBoundaries.size())
            return std::optional<QRectF>();
        const PageRect &r = PageBoundaries[size_t(page)];
        return std::optional<QRectF>(QRectF(QPointF(r.MinX, r.MinY), QPointF(r.MaxX, r.MaxY)));
    };
    MainServices.Measurement = [] {
        MeasurementOptions m;
        m.Scale = ProjectInfo.MeasurementScale;
        // Format index 0 is the US display format and index 1 the metric one.
        m.USFormat = ProjectInfo.DisplayFormat[0];
        m.MetricFormat = ProjectInfo.DisplayFormat[1];
        m.PartialInch = ProjectInfo.DisplayFormatFraction;
        return m;
    };
    MainServices.CategoryLayerName = [](long category, long subCategory) { return GetCategoryLayerName(category, subCategory); };
    MainServices.CountEntitiesByFilter = CountEntitiesOn;
}

// Opens a template as a new, unnamed project. A template refused before the open project was
// closed (or a cancelled dialog) leaves that project as it was, its name and version too.
ErrorInfo LoadTemplate(QString folder, QString name, bool showErrors, bool forceDialog)
{
    const QString oldName = CurrentProjectFileName;
    // The name is cleared before loading so a loaded template stays unnamed. It is restored only
    // when the loader kept the old project.
    CurrentProjectFileName.clear();
    const ErrorInfo result = LoadFileProcedure(true, folder, name, showErrors, forceDialog);
    if (LoadFileKeptProject()) {
        CurrentProjectFileName = oldName;
    } else {
        // Once the old project has been closed, the version resets to the program's current file
        // version whether or not the load worked.
        VersionInfo.FileVersion = CurrentFileVersion;
        if (!result.ok()) {
            // A failed load after the close leaves a cleared project and releases the main
            // window's input.
            ClearProject();
            EnableMainWindow(true);
        }
    }
    SetWaitCursor(false);
    return result;
}

// A template of the program's own folders (101, 102): the command's own message, with the
// cause, unless the loader told it already (a newer file format): one message either way.
void OpenInstalledTemplate(const QString &folder, const QString &name, const QString &message, const QString &title)
{
    // If the save question is answered Cancel, or the save fails, nothing is loaded. With no hook
    // set, the load goes ahead.
    if (SaveChangesBeforeLoading && !SaveChangesBeforeLoading(false))
        return;
    const ErrorInfo result = LoadTemplate(folder, name, false, false);
    if (!result.ok() && !LoadFileToldUser())
        ProjectServices.ShowMessage(message + NewLine2 + result.Description, MsgExclamation, title);
}

// A template chosen by the user or from the recent list; the loader reports its errors.
void OpenTemplate(const QString &folder, const QString &name, bool forceDialog, bool recentVariant)
{
    if (SaveChangesBeforeLoading && !SaveChangesBeforeLoading(recentVariant))
        return;
    LoadTemplate(folder, name, true, forceDialog);
}

bool DefaultSaveChangesQuestion(bool recentVariant)
{
    (void)recentVariant;
    // An unmodified drawing asks nothing and lets the load proceed.
    if (!MainDrawing().modified())
        return true;
    const long answer = ProjectServices.ShowMessage(QStringLiteral("The current drawing has been modified. Would you like to save the "
                                                      "changes before loading a new project?"),
                                       MsgQuestion | MsgYesNoCancel, QStringLiteral("Save Changes"));
    if (answer == MsgResultNo)
        return true;
    if (answer != MsgResultYes)
        return false;
    // Yes proceeds only when SaveCurrentProject exists and returns 0. A Cancel answer, a failed
    // save or a missing save routine stops the load.
    return frmMain::SaveCurrentProject && frmMain::SaveCurrentProject() == 0;
}

void InstallCommands()
{
    SetCommandHandler(101, [](long) { DefaultNewProjectCommand(); });
    SetCommandHandler(102, [](long) { BlankProjectCommand(); });
    // Ids 103 to 107 map to template entries 1 to 5; for example, id 105 opens entry 3.
    SetCommandHandlers(103, 107, [](long id) { RecentTemplateCommand(id - 102); });
    SetCommandHandler(108, [](long) { BrowseForTemplateCommand(); });
    SetCommandHandler(MenuId::OpenProject, [](long) { OpenProjectCommand(); });
    // Ids 119 to 122 map to project entries 1 to 4; for example, id 120 opens entry 2.
    SetCommandHandlers(119, 122, [](long id) { RecentProjectCommand(id - 118); });
}
} // namespace

void DefaultNewProjectCommand()
{
    OpenInstalledTemplate(TemplatesPath, QString::fromLatin1(DefaultNewProjectFileName),
                          QStringLiteral("There was an error while loading the default new project. The default new project "
                                         "template may be missing or corrupted."),
                          QStringLiteral("Default New Project Error"));
}

void BlankProjectCommand()
{
    OpenInstalledTemplate(AppDataProgramFolder, QString::fromLatin1(BlankProjectFileName),
                          QStringLiteral("There was an error while loading the blank project. The blank project template "
                                         "may be missing or corrupted."),
                          QStringLiteral("Blank Project Error"));
}

void RecentTemplateCommand(long entry)
{
    // Out-of-range entries and entries with a blank folder or name are ignored before any save
    // question is asked.
    if (entry < 1 || entry > TemplateMRUCount)
        return;
    const MRUEntry &listed = TemplateMRUList[size_t(entry - 1)];
    if (listed.FilePath.trimmed().isEmpty() || listed.FileName.trimmed().isEmpty())
        return;
    const MRUEntry e = RecentFileAsSpelled(listed);
    OpenTemplate(e.FilePath, e.FileName, false, true);
}

// Always shows the dialog, starting in the templates folder with no name.
void BrowseForTemplateCommand() { OpenTemplate(TemplatesPath, QString(), true, false); }

void OpenProjectCommand()
{
    if (SaveChangesBeforeLoading && !SaveChangesBeforeLoading(false))
        return;
    QString folder = CurrentProjectFolder, name = CurrentProjectFileName;
    // The dialog is forced and starts from the current project's folder and name, which the loader
    // updates to the user's choice.
    const ErrorInfo result = LoadFileProcedure(false, folder, name, true, true);
    // A cancel, or a refusal that kept the open project, changes nothing.
    if (LoadFileKeptProject())
        return;
    if (result.ok()) {
        CurrentProjectFolder = folder;
        CurrentProjectFileName = name;
        return;
    }
    // A failure after the old project was closed clears the name and the project, then falls back
    // to the default new project.
    CurrentProjectFileName.clear();
    ClearProject();
    LoadDefaultNewProject();
}

void RecentProjectCommand(long entry)
{
    if (entry < 1 || entry > ProjectMRUCount)
        return;
    // The entry is copied, so the checks and the open below use the values as they were when the
    // command ran.
    const MRUEntry listed = ProjectMRUList[size_t(entry - 1)];
    if (listed.FilePath.trimmed().isEmpty() || listed.FileName.trimmed().isEmpty())
        return;
    if (SaveChangesBeforeLoading && !SaveChangesBeforeLoading(true))
        return;
    const MRUEntry e = RecentFileAsSpelled(listed);
    QString folder = e.FilePath, name = e.FileName;
    // No dialog is forced, and the stored folder and name on success come from the checked entry
    // rather than from the loader's in/out arguments.
    const ErrorInfo result = LoadFileProcedure(false, folder, name, true, false);
    if (result.ok()) {
        CurrentProjectFolder = e.FilePath;
        CurrentProjectFileName = e.FileName;
    } else if (!LoadFileKeptProject()) {
        // The project open before was cleared: its name must not carry over.
        CurrentProjectFileName.clear();
    }
}

void InstallProjectDocumentUi()
{
    // A hook installed before this call is kept; only an empty one gets the default save question.
    if (!SaveChangesBeforeLoading)
        SaveChangesBeforeLoading = DefaultSaveChangesQuestion;
    InstallDesktopServices();
    InstallMainServices();
    InstallCommands();
}
