/*
 * Opens a project or template file into the main drawing, and erases the project when it is closed
 * or an open fails. LoadFileProcedure asks for a file when none is named, then runs
 * OpenIntoProject. That reads the file into a document of its own and refuses or judges it there.
 * Only then does it clear the open project and hand the read document to LoadVDFile, which swaps
 * its contents into the main drawing, before the remaining steps rebuild layers, properties,
 * pages, tree, rulers and menus from it. Every failure becomes the ErrorInfo LoadFileProcedure
 * returns, and project info is erased only when the project had already been cleared. Three flags
 * keep the last open's outcome for LoadFileWasCancelled, LoadFileKeptProject and LoadFileToldUser.
 */
#include "document/model/project_files.h"

#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_damage.h"
#include "document/model/project_identity.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "shell/core/options.h"
#include "inventory/retail_cost_percent.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_file.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <exception>

// Five unlock flags, each set back to false by EraseProjectInfo whenever a project is erased.
std::array<bool, 5> PasswordUnlocked{};

namespace {
// Outcome of the most recent LoadFileProcedure, reset at its start: true when its dialog was
// cancelled or gave a blank choice.
bool LastLoadCancelled = false;
// True when the open left the current project in place: after a cancel, or after a failure that
// came before ClearProject ran.
bool LastLoadKeptProject = false;
// True when a failure was shown to the user, either by the failing step's own message or by
// LoadFileProcedure's error message.
bool LastLoadToldUser = false;

// The trace log the open hands to the procedures it calls; no file is assigned to it.
constexpr long OpenTraceLog = 3;

QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// A rule of 42 hyphens that opens and closes the procedure's block in the log.
QString Dashes() { return QString(42, QLatin1Char('-')); }

// Writes to the standard log with 0 as the last argument; Stamped below passes 1 for the lines
// that carry the time.
void Log(const QString &text) { WriteLog(StandardLog(), text, QString(), false, 0); }
// The headline and the closing line carry the time.
void Stamped(const QString &text) { WriteLog(StandardLog(), text, QString(), false, 1); }

// A failure of a step: ends the open through its error exit.
struct OpenFailure
{
    // The error LoadFileProcedure returns when this failure ends the open.
    ErrorInfo error;
    // Set when the failing step has already shown its own message (a newer file format), so that
    // LoadFileProcedure shows no second one.
    bool messageShown = false;
};

// Why a project file cannot be read into the document: "" when it can.
ErrorInfo ReadProjectFileInto(vd::Document &doc, const QString &fullPath, vd::ReadDamage damage = vd::ReadDamage::Repair)
{
    // A blank path (-1) or a missing file (-2) is refused before the document is touched; -3 is a
    // read that failed.
    if (fullPath.trimmed().isEmpty())
        return ErrorInfo::failure(-1, QStringLiteral("No file selected."));
    if (!DoesFileExist(fullPath))
        return ErrorInfo::failure(-2, QStringLiteral("File not found."));
    // The document is emptied before the read so nothing of an earlier drawing is mixed in, and
    // again after a failed read so that no part-read file stays in it.
    doc.clear();
    const vd::FileResult read = vd::openDrawing(doc, fullPath, damage);
    // The reader's code and detail are kept on the document; the failure branch reads them back
    // from there for the log line and GetVDFileErrorText.
    doc.setLastFileError(read.code, read.detail);
    if (read.ok())
        return ErrorInfo::success();
    const int code = doc.lastFileError();
    LogLine(QStringLiteral("    - File error %1: %2").arg(code).arg(doc.lastFileErrorDetail()));
    doc.clear();
    const QString why = GetVDFileErrorText(code).trimmed();
    // The reader's own text, when there is any, follows the fixed sentence after one space.
    return ErrorInfo::failure(-3, QStringLiteral("Error loading the project file.")
                                      + (why.isEmpty() ? QString() : QStringLiteral(" ") + why));
}

// Adds a layer with the given frozen and locked states only when no layer of that name exists; an
// existing layer keeps its own states, and the log line is written only when a layer is added.
void AddLayerIfMissing(const QString &name, bool frozen, bool locked, const QString &logLine = QString())
{
    vd::Document &doc = MainDrawing();
    if (doc.layers().find(name))
        return;
    if (!logLine.isEmpty())
        Log(logLine);
    vd::Layer *layer = doc.layers().add(name);
    layer->setFrozen(frozen);
    layer->setLocked(locked);
}

// Files before 1.01 did not keep the show-wires bit: every circuit shows its wires.
void SetShowWiresOfAllCircuits()
{
    // Both records, those of GetCircuitPropertiesID(4) and (5), are walked; a record the drawing
    // lacks is skipped.
    for (long s : {4L, 5L}) {
        const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(s));
        if (!rec)
            continue;
        // The names are gathered before any is written back, so the writes below do not change the
        // list the loop walks.
        QStringList names;
        for (const vd::XProp &p : rec->xprops().items())
            names << p.name();
        for (const QString &circuit : names) {
            // Each circuit's flags are kept as text in property 3. Text that is no number reads as
            // 0, so such a circuit ends with only the show-wires bit set; other bits are kept as
            // they were.
            long flags = long(GetXpropFromPropertyObjectProcedure(rec, circuit, 3).toString().trimmed().toDouble());
            SETBIT(flags, int(DisplayShowWiresBit));
            SetObjectXProperty(rec, circuit, QString::number(flags), false, 3);
        }
    }
}

// Holds the drawing's paint from the start of the open to its last redraw, also when the
// open fails.
struct PaintHold
{
    PaintHold() { MainView().HoldPaint(true); }
    ~PaintHold() { Release(); }
    // Releases once only: after an explicit Release the destructor does nothing, so the open can
    // let paint go before its redraw and still have it let go when an exception leaves first.
    void Release()
    {
        if (held)
            MainView().HoldPaint(false);
        held = false;
    }
    // Starts true because the constructor has already held the paint.
    bool held = true;
};

// Refuses a file read whole that the open cannot make a project of, in the words of its
// refusal: a version record lacking a key, a newer format (its own message, shown here
// whatever the caller shows), no project inventory.
void RefuseUnopenableFile(const vd::Document &read)
{
    bool newer = false;
    // ProjectFileRefusal sets `newer` only for a newer-format refusal; that message is shown here
    // with its own title, and the other refusals are left to the caller's error message.
    const ErrorInfo refusal = ProjectFileRefusal(read, newer);
    if (refusal.ok())
        return;
    Log(QStringLiteral("Project file refused: ") + refusal.Description);
    if (newer)
        ProjectServices.ShowMessage(refusal.Description, 64, NewerFileFormatTitle());
    // messageShown carries `newer`, so a newer file gets no second message from LoadFileProcedure,
    // while the other refusals still get one when showErrors is set.
    throw OpenFailure{refusal, newer};
}

// Steps 3 to 29 of the open: fills the project from the file or throws OpenFailure.
// `cleared` is set once the open project is closed: whatever fails before leaves it as it was.
void OpenIntoProject(bool isTemplate, const QString &loadFolder, const QString &loadName, QString &folder,
                     QString &fileName, bool &cleared)
{
    vd::Document &doc = MainDrawing();
    const QString path = AppendToPath(loadFolder, loadName);
    // The file is read once, into a document of its own, and judged there whole: one the open
    // refuses is refused before the open project is closed, and a sound one is taken over as
    // read. Its damage is judged there, records first, before anything is made of it (pages,
    // views, prices).
    ClearProjectDamage();
    vd::Document read;
    // The file is read with its damage kept rather than repaired, so that JudgeProjectFile can
    // note what it repairs. A failure here throws before `cleared` is set, which leaves the open
    // project untouched.
    const ErrorInfo readable = ReadProjectFileInto(read, path, vd::ReadDamage::Keep);
    if (!readable.ok()) {
        Log(QStringLiteral("Project file refused: ") + readable.Description);
        throw OpenFailure{readable};
    }
    RefuseUnopenableFile(read);
    Log(QStringLiteral("Judge project file"));
    // The boxes it measures are kept: the view's extents and index take them.
    JudgeProjectFile(read, std::nullopt, vd::ExtentJudge::Measure);
    // The paint is held only after the refusals and the judge; from here on its destructor lets
    // the paint go on any throw.
    PaintHold paintHold;
    ProjectServices.SetWaitCursor(true);
    // The main window is disabled until the tree and floor plan are set up; a failure skips that
    // step, so LoadFileProcedure enables the window again.
    ProjectServices.EnableMainWindow(false);
    Log(QStringLiteral("Clear project"));
    // `cleared` is set before ClearProject runs, so a throw inside ClearProject still counts as
    // cleared, and LoadFileProcedure then erases the project rather than report it kept.
    cleared = true;
    ClearProject();
    ProjectServices.LetMessagesRun();

    Log(QStringLiteral("Create selection set info"));
    WorkingSelection().clear();

    Log(QStringLiteral("Loading VDF File Path: ") + loadFolder);
    Log(QStringLiteral("Loading VDF File: ") + loadName);
    Log(QStringLiteral("VDF File Exists: ") + TrueFalse(DoesFileExist(path)));
    // The document is handed over already read: LoadVDFile does not read the path again. It swaps
    // `read` into the emptied main drawing, so `read` is left with the emptied contents.
    const ErrorInfo loaded = LoadVDFileProcedure(read, path, OpenTraceLog);
    if (!loaded.ok()) {
        Log(QStringLiteral("LoadVDFFile error value: ") + QString::number(loaded.Number));
        Log(QStringLiteral("LoadVDFFile error description: ") + loaded.Description);
        throw OpenFailure{loaded};
    }

    Log(QStringLiteral("Adding background layers process"));
    // Added only when it is absent, and locked but not frozen; a layer the file already has keeps
    // its states.
    if (!doc.layers().find(QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"))) {
        Log(QStringLiteral("Adding layer"));
        vd::Layer *layer = doc.layers().add(QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"));
        Log(QStringLiteral("Locking layer"));
        layer->setLocked(true);
    }

    Log(QStringLiteral("Create all drawing tool styles"));
    ProjectServices.CreateAllDrawingToolStyles();

    // A template yields no file name, so the project made from it is unnamed and its caption is
    // blank; `folder` is left as it was.
    if (isTemplate) {
        fileName.clear();
    } else {
        folder = loadFolder;
        fileName = loadName;
    }

    Log(QStringLiteral("Add ruler layers"));
    AddLayerIfMissing(QStringLiteral("RULERGRID_0"), true, true, QStringLiteral("   - Adding page ruler layer"));
    AddLayerIfMissing(QStringLiteral("RULERGRID_1"), true, true, QStringLiteral("   - Adding floor plan ruler layer"));
    Log(QStringLiteral("Adding ruler layers complete"));

    Log(QStringLiteral("Read version info properties"));
    // Version info is read early because later steps use it: FileVersion for the show-wires step
    // and FlagBits for the splash.
    ReadVersionInfoProperties(VersionInfo, ProjectZoom);
    TakeProjectIdentity(isTemplate);
    {
        // The walls show what the project's wall fill type says, on screen and on paper.
        vd::ModifiedGuard keepModified(doc);
        // The count of walls changed is logged only when it is not 0.
        if (const int walls = ApplyWallFillType(doc, WallFillType != 0))
            Log(QStringLiteral("Walls given the wall fill type: ") + QString::number(walls));
    }

    Log(QStringLiteral("Build tree from vd document"));
    ProjectServices.BuildTreeFromVDDocumentProcedure();
    Log(QString());

    Log(QStringLiteral("Read project measurement info properties"));
    ReadProjectInfoProperties(ProjectInfo);
    // True when the project had no scale ratio, which is then taken as 1:1 before
    // SyncProjectMeasurement uses it.
    if (RepairProjectScaleRatio(ProjectInfo))
        Log(QStringLiteral("    - No scale ratio: taken as 1:1"));
    SyncProjectMeasurement();

    // Page categories run from 1 to PageCategoryCount, and PageInfos is indexed by the category
    // number itself; EraseProjectInfo uses the same range.
    for (long n = 1; n <= PageCategoryCount; ++n) {
        Log(QStringLiteral("Read page info properties page ") + QString::number(n));
        ReadPageInfoProperties(GetPageCategoryPropertiesName(n), PageInfos[size_t(n)]);
    }
    Log(QStringLiteral("Validate page selection bits"));
    ValidatePageSelectionBits();
    Log(QStringLiteral("Load page boundaries"));
    LoadPageBoundaries(1, PageBoundaries);

    Log(QStringLiteral("Load symbol db info array"));
    LoadSymbolDBInfoArray();
    Log(QStringLiteral("Remove invalid symbol db info indexes"));
    RemoveInvalidSymboldbInfoArrayIndexs(OpenTraceLog);

    Log(QStringLiteral("Get main property object"));
    // The inventory record's xprops are emptied only after LoadSymbolDBInfoArray and the index
    // check have run, so those read them first.
    const vd::EntityPtr inventory = GetMainPropertyObjectProcedure(doc, QStringLiteral("SYMBOLDBINFOPROPERTIES"));
    Log(QStringLiteral("Erase main property object xproperties"));
    if (inventory)
        inventory->xprops().clear();

    Log(QStringLiteral("Get registry page ruler url string"));
    Log(QStringLiteral("Create page ruler"));
    Log(QStringLiteral("Get registry floorplan ruler url string"));
    Log(QStringLiteral("Create floorplan ruler"));
    ProjectServices.BuildRulers();

    Log(QStringLiteral("Check global versioninfo file version"));
    // Files older than ShowWiresFileVersion kept no show-wires bit, so every circuit in them gets
    // that bit set.
    if (VersionInfo.FileVersion < ShowWiresFileVersion) {
        Log(QStringLiteral("Global versioninfo file version < 1.01"));
        SetShowWiresOfAllCircuits();
    }

    // Floor Plans is shown before its view is restored: the extents of a category without a
    // stored view are those of the layers shown, and a template keeps every layer frozen.
    Log(QStringLiteral("Display category layers on cat_floor"));
    DisplayCategoryLayersProcedure(1, OpenTraceLog);

    Log(QStringLiteral("Set current zoom info cat_floor"));
    SetCurrentZoomInfo(1, true);
    Log(QStringLiteral("Set file name caption"));
    ProjectServices.SetMainCaption(fileName);
    Log(QStringLiteral("Set scale ratio label"));
    ProjectServices.ShowScaleRatioStatus();

    Log(QStringLiteral("Draw pages select pages on cat_floor (0)"));
    ProjectServices.DrawPageSelectPages(0, 1);
    Log(QStringLiteral("Draw pages select pages on cat_floor (1)"));
    ProjectServices.DrawPageSelectPages(1, 1);
    Log(QStringLiteral("Set page outlines"));
    Log(QStringLiteral("Set properties page select vd width"));

    Log(QStringLiteral("Set properties window for object"));
    ProjectServices.SetupPropertiesWindow(1001, 1, 0);

    // A template goes on the recent list unless it is the default new project file (compared
    // without case and without spaces around the name); a project always goes on it.
    if (isTemplate) {
        Log(QStringLiteral("Add template MRU"));
        if (loadName.trimmed().compare(QLatin1String(DefaultNewProjectFileName), Qt::CaseInsensitive) != 0)
            ProjectServices.AddToMRU(true, loadFolder, loadName);
    } else {
        Log(QStringLiteral("Add template standard"));
        ProjectServices.AddToMRU(false, loadFolder, loadName);
    }

    Log(QStringLiteral("Set tree floor plan checkboxes"));
    SetTreeFloorPlanCheckboxes();
    Log(QStringLiteral("Open floor plan node"));
    Log(QStringLiteral("Highlight floor plan node"));
    ProjectServices.OpenFloorPlanNode();
    // The current category becomes Floor Plans, category 1, the same one whose layers were
    // displayed and whose zoom was set above.
    CurrentCategory = CategoryRecord{1, 0, 0, QString()};
    ProjectServices.EnableMainWindow(true);

    Log(QStringLiteral("Check EditLockLevel"));
    // The view is shown and given focus only when editing is allowed.
    const bool display = ProjectEditingAllowed();
    if (display)
        MainView().SetShown(true);
    Log(QStringLiteral("Set main form for usage"));
    ProjectServices.SetMainFormForUsage(true);
    Log(QStringLiteral("Update toolbar buttons for selectionset"));
    UpdateToolbarButtonsForSelectionSet();
    Log(QStringLiteral("Set vd focus"));
    if (display)
        MainView().SetFocus();
    Log(QStringLiteral("Set password menu"));
    Log(QStringLiteral("Set access menu level"));
    Log(QStringLiteral("Set access level effected controls"));
    ProjectServices.ApplyAccessLevels();
    Log(QStringLiteral("Erase vdrect and xprop"));

    // When bit 0 of FlagBits is set, the wait cursor is turned off first and then the splash is
    // shown.
    if ((VersionInfo.FlagBits & 1) != 0) {
        Log(QStringLiteral("Show project splash"));
        ProjectServices.SetWaitCursor(false);
        ProjectServices.ShowProjectSplash();
    }

    Log(QStringLiteral("Remove all objects from selectionset"));
    RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), false);
    Log(QStringLiteral("Selectionset clear"));
    Log(QStringLiteral("Add page ruler to selectionset"));
    Log(QStringLiteral("Change selection set order"));
    Log(QStringLiteral("Remove all objects from selectionset"));
    Log(QStringLiteral("Add floorplan ruler to selectionset"));
    Log(QStringLiteral("Change selectionset order"));
    Log(QStringLiteral("Remove all objects from selectionset"));
    Log(QStringLiteral("Set ruler visible"));
    ProjectServices.ShowRulers();
    Log(QStringLiteral("Create edit menu select specific type"));
    CreateEditMenuSelectSpecificType();
    Log(QStringLiteral("Set snap"));
    Log(QStringLiteral("Clean project"));
    // The program's own leftovers whose owner is gone: no damage, they are only logged.
    ProjectServices.RemoveOrphanDrawingObjects();
    // A project the open repaired is marked modified, so that the user decides whether to
    // keep it; the file stays as it was until then. No undo step: the user did nothing.
    const bool damaged = !ProjectDamageFound().empty();
    const FileDoor door = isTemplate ? FileDoor::Template : FileDoor::Project;
    if (damaged)
        LogFileDamage(door, loadName);
    Log(QStringLiteral("VD redraw"));
    // Paint is let go just before the one redraw, and the damage message comes after it, so the
    // repaired project is drawn behind the message.
    paintHold.Release();
    MainView().Redraw();
    // Modified depends on the damage alone: a sound file opens unmodified whatever the steps above
    // changed, and a damaged one opens modified.
    doc.setModified(damaged);
    if (damaged)
        ProjectServices.ShowMessage(FileDamageMessage(door, loadName), 48, FileDamageTitle(door));
}
} // namespace

ErrorInfo LoadFileProcedure(bool isTemplate, QString &folder, QString &fileName, bool showErrors, bool forceDialog)
{
    Log(QString());
    Log(Dashes());
    Stamped(QStringLiteral("Load File Procedure"));
    Log(QStringLiteral("File Name: ") + fileName);
    Log(QStringLiteral("File Path: ") + folder);
    Log(QStringLiteral("Load Type: ") + QString::number(isTemplate ? 1 : 0));

    ErrorInfo result;
    QString loadFolder = folder;
    QString loadName = fileName;
    // The dialog opens when no file name is given, or whenever forceDialog asks for it.
    const bool showDialog = fileName.trimmed().isEmpty() || forceDialog;
    Log(QStringLiteral("Display Dialog: ") + TrueFalse(showDialog));
    bool cancelled = false;
    LastLoadCancelled = false;
    LastLoadKeptProject = false;
    LastLoadToldUser = false;
    if (showDialog) {
        Log(QStringLiteral("Displaying dialog"));
        // A name without the extension is offered to the dialog with ".vdf" added: "House" becomes
        // "House.vdf", while "House.VDF" stays as it is.
        if (!loadName.trimmed().isEmpty() && !loadName.trimmed().toUpper().endsWith(QLatin1String(".VDF")))
            loadName = loadName.trimmed() + QStringLiteral(".vdf");
        QString chosenFolder = loadFolder, chosenName = loadName;
        const bool ok = ProjectServices.ChooseProjectFile(isTemplate, chosenFolder, chosenName);
        // Cancelling, or choosing a blank folder or name, counts as cancelled: nothing is opened
        // and the current project is kept.
        if (!ok || chosenFolder.trimmed().isEmpty() || chosenName.trimmed().isEmpty()) {
            cancelled = true;
            LastLoadCancelled = true;
            LastLoadKeptProject = true;
        } else {
            loadFolder = chosenFolder.trimmed();
            loadName = chosenName.trimmed();
        }
    }

    if (!cancelled) {
        // A step's own failure has already been logged where it was thrown; only a vd::DrawError
        // or a std::exception counts as a runtime error and is logged here.
        OpenFailure failure;
        bool failed = false, runtime = false, cleared = false;
        try {
            OpenIntoProject(isTemplate, loadFolder, loadName, folder, fileName, cleared);
        } catch (const OpenFailure &f) {
            failure = f;
            failed = true;
        } catch (const vd::DrawError &e) {
            // A DrawError with number 0 is reported as -1.
            failure.error = ErrorInfo::failure(e.number() ? e.number() : -1, e.description());
            failed = runtime = true;
        } catch (const std::exception &e) {
            failure.error = ErrorInfo::failure(-1, QString::fromLocal8Bit(e.what()));
            failed = runtime = true;
        }
        if (runtime) {
            Log(QStringLiteral("Error"));
            Log(QStringLiteral("  - Value: ") + QString::number(failure.error.Number));
            Log(QStringLiteral("  - Description: ") + failure.error.Description);
        }
        if (failed) {
            result = failure.error;
            Log(QStringLiteral("Exit With Error"));
            // The project counts as kept only when the failure came before ClearProject; once it
            // has been cleared, the half-filled project is erased.
            LastLoadKeptProject = !cleared;
            if (cleared)
                EraseProjectInfo();
            ProjectServices.SetWaitCursor(false);
            LastLoadToldUser = failure.messageShown || showErrors;
            if (showErrors && !failure.messageShown) {
                ProjectServices.ShowMessage(QStringLiteral("The following error occurred while trying to load the file ")
                                                + loadName + QStringLiteral(":") + NewLine2 + result.Description + NewLine,
                                            48, QStringLiteral("Error Loading File"));
            }
            // Enabled here because a failure after the window was disabled skips the step that
            // enables it again.
            ProjectServices.EnableMainWindow(true);
        }
    }

    Log(QStringLiteral("Exit procedure"));
    Log(QStringLiteral("Unloading form load"));
    ProjectServices.SetWaitCursor(false);
    Stamped(QStringLiteral("Exit load procedure complete"));
    Log(Dashes());
    return result;
}

bool LoadFileWasCancelled() { return LastLoadCancelled; }

bool LoadFileKeptProject() { return LastLoadKeptProject; }

bool LoadFileToldUser() { return LastLoadToldUser; }

namespace {
ErrorInfo LoadVDFile(vd::Document &read, bool alreadyRead, const QString &fullPath, long logNumber);
}

// Reads the file at fullPath into a document of its own and loads it into the main drawing.
ErrorInfo LoadVDFileProcedure(const QString &fullPath, long logNumber)
{
    vd::Document read;
    return LoadVDFile(read, false, fullPath, logNumber);
}

// Takes a document that has already been read; fullPath is not checked again.
ErrorInfo LoadVDFileProcedure(vd::Document &read, const QString &fullPath, long logNumber)
{
    return LoadVDFile(read, true, fullPath, logNumber);
}

namespace {
// The main drawing takes the contents of `read`, read here from the file unless `alreadyRead`.
ErrorInfo LoadVDFile(vd::Document &read, bool alreadyRead, const QString &fullPath, long logNumber)
{
    // Trace lines go only to a log number of 1 or more; the open passes OpenTraceLog.
    const auto trace = [logNumber](const QString &line) {
        if (logNumber >= 1)
            WriteLog(logNumber, line);
    };
    trace(QStringLiteral("LoadVDFile Procedure Entered"));
    // A file read already is not asked for again: the open has closed the project before it
    // comes here, and the file may have gone since it was read.
    if (!alreadyRead && fullPath.trimmed().isEmpty()) {
        trace(QStringLiteral("   - No file path specified"));
        return ErrorInfo::failure(-1, QStringLiteral("No file selected."));
    }
    if (!alreadyRead && !DoesFileExist(fullPath)) {
        trace(QStringLiteral("   - File not found"));
        return ErrorInfo::failure(-2, QStringLiteral("File not found."));
    }
    vd::Document &doc = MainDrawing();
    trace(QStringLiteral("   - New active document"));
    trace(QStringLiteral("   - Active document open process"));
    // A file read here uses ReadProjectFileInto's default, which repairs damage, unlike the open's
    // own read that keeps it.
    const ErrorInfo opened = alreadyRead ? ErrorInfo::success() : ReadProjectFileInto(read, fullPath);
    // The main drawing is emptied even when the read failed, so a failure leaves it empty rather
    // than holding the old project.
    doc.clear();
    if (opened.ok())
        doc.swapContents(read);
    trace(QStringLiteral("   - Open process = ") + (opened.ok() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    if (!opened.ok()) {
        trace(QStringLiteral("   - Exit with error"));
        return opened;
    }
    trace(QStringLiteral("   - Layers In VD: ") + QString::number(doc.layers().count()));
    for (const auto &layer : doc.layers())
        trace(QStringLiteral("      - ") + layer->name());
    trace(QStringLiteral("   - End Of Layers In VD: "));
    trace(QStringLiteral("   - Entities In VD: ") + QString::number(doc.count()));
    trace(QStringLiteral("   - Blocks In VD: ") + QString::number(doc.blocks().namedCount()));
    // Only the drawing's own blocks are listed: built-in ones are skipped, matching namedCount in
    // the line above.
    for (const auto &block : doc.blocks()) {
        if (!block->isBuiltIn())
            trace(QStringLiteral("      - ") + block->name());
    }
    trace(QStringLiteral("   - End Of Blocks In VD: "));
    trace(QStringLiteral("   - Set VD color palette"));
    ProjectServices.SetVDdrawColorPalette(doc);
    trace(QStringLiteral("   - Set palette item(0)"));
    // After the palette is set, entry 0 takes whatever colour entry 254 was given.
    doc.palette().setRgb(0, doc.palette().rgb(254));
    trace(QStringLiteral("Exit LoadVDFile procedure"));
    return ErrorInfo::success();
}

} // namespace

ErrorInfo LoadDefaultNewProject()
{
    const QString folder = TemplatesPath;
    const QString name = QString::fromLatin1(DefaultNewProjectFileName);
    QString inFolder = folder, inName = name;
    // Opened as a template, with no dialog since the name is given and with LoadFileProcedure's
    // message turned off: the message below replaces it.
    const ErrorInfo result = LoadFileProcedure(true, inFolder, inName, false, false);
    // FileVersion is set to the current version whether or not the open succeeded, so the new
    // project counts as the current format and not as the template's version.
    VersionInfo.FileVersion = CurrentFileVersion;
    if (!result.ok()) {
        const QString path = AppendToPath(folder, name);
        // The message says whether the folder and the file exist, which tells a missing template
        // from one that could not be loaded.
        const QString text = QStringLiteral("The following error was encountered while loading the default new project:") + NewLine
                             + NewLine + QStringLiteral("Error code: ") + QString::number(result.Number) + NewLine
                             + QStringLiteral("Error Description: ") + result.Description + NewLine + NewLine
                             + QStringLiteral("The path being searched is:") + NewLine + folder + NewLine
                             + QStringLiteral("The path exists = ") + TrueFalse(DoesFolderExist(folder)) + NewLine + NewLine
                             + QStringLiteral("The file name is: ") + name + NewLine + QStringLiteral("The file exists = ")
                             + TrueFalse(DoesFileExist(path));
        ProjectServices.ShowMessage(text, 48, QStringLiteral("Default New Project Error"));
        // After a failure the project is cleared in full, even when the failure came before the
        // open had cleared it.
        ClearProject();
    }
    ProjectServices.EnableMainWindow(true);
    ProjectServices.SetWaitCursor(false);
    return result;
}

// The main form is set out of use, the project's information is erased, and the undo history is
// dropped last.
void ClearProject()
{
    ProjectServices.SetMainFormForUsage(false);
    EraseProjectInfo();
    ClearUndo();
}

void EraseProjectInfo()
{
    LogLine(QString());
    LogLine(QStringLiteral("Erase Project Info"));
    ProjectServices.ClearSymbolInfoList();
    ClearSymbolDBInfo();
    // PageBoundaries keeps a single default entry, not none.
    PageBoundaries.assign(1, PageRect());
    ProjectServices.ClearStatusLabels();
    ProjectServices.SetMainCaption(QString());
    ProjectServices.ResetSelectionInfo(false);
    ResetVersionInfo(VersionInfo);
    ResetCurrentCategory();
    ProjectServices.ClearTreeView();
    ProjectServices.ClearLibraryItemSelection();
    ProjectServices.SetupPropertiesWindow(-1, 0, 0);
    // The rulers' places are kept, then the drawing is emptied before the page grids are
    // reset: on a large plan each reset would otherwise work through the whole old plan.
    ProjectServices.StoreRulers();
    MainView().SetShown(false);
    vd::Document &doc = MainDrawing();
    doc.clear();
    // Every category from 1 to 6 has its page grid set to 0, 0, in this order, once the drawing is
    // empty.
    for (long c : {1L, 3L, 4L, 2L, 6L, 5L})
        SetPageGrid(0, 0, c);
    ResetProjectZoom(ProjectZoom);
    PasswordUnlocked.fill(false);
    VersionInfo.EditLockLevel = 2;
    VersionInfo.PrintLockLevel = 1;
    VersionInfo.ExportLockLevel = -1;
    ProjectServices.FillLibraryOrganizerLists();
    // Each page category loses its page and export selections, over the same range the open reads.
    for (int c = 1; c <= PageCategoryCount; ++c) {
        PageInfos[size_t(c)].PageSelectionBits = 0;
        PageInfos[size_t(c)].ExportSelectionBits = 0;
    }
    RetailCostPercent = 0;
    SetTreeFloorPlanCheckboxes();
    ProjectServices.CreateAllDrawingToolStyles();
    // The emptied drawing is marked unmodified last, after the styles are made again.
    doc.setModified(false);
    LogLine(QStringLiteral("Exit erase project info"));
}
