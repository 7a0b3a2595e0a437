/*
 * Fills every entry of the global ShellCommandServices with a default when it is constructed, and
 * ResetCommandServices builds those defaults again. Most defaults are wrapped by UnwiredDefault
 * and call UnwiredHook with text naming the work, then do nothing more. Queries answer zero,
 * false, -1 or an empty pair, so callers see an empty program. Only ShowMessage, OpenUrl and
 * CurrentCategory do real work here. The subsystems that own the work overwrite the entries later,
 * and the shell's commands call them through CommandServices.
 */
#include "shell/window/command_services.h"

#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/main_services.h"

#include <QDesktopServices>

// The single instance the shell's commands call through; owners replace its entries after static
// construction.
ShellCommandServices CommandServices;

namespace {
// A do-nothing entry that logs what its subsystem would do.
template <typename... Args>
std::function<void(Args...)> Stand(const QString &what, SourcePlace where = SourcePlace::Here())
{
    // The where argument defaults to SourcePlace::Here(), and default arguments are evaluated at
    // each call, so the place recorded is the line that calls Stand. The same logging lambda is
    // built for whatever parameter types Args names.
    return UnwiredDefault([what](Args...) { UnwiredHook(what); }, where);
}

// Turns a flag into the words True or False for the hook texts, for example Bool(false) gives
// "False".
QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ShellCommandServices::ShellCommandServices()
{
    // This default forwards to the program's message box and returns its result code unchanged, so
    // tests can swap in a canned answer.
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    // Returns whatever QDesktopServices::openUrl reports, so false means the desktop opened
    // nothing.
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    // Both numbers are written into the logged text in order, for example step 2 with direction 1
    // logs "UndoRedo (2, 1)".
    UndoRedo = UnwiredDefault([](long step, long direction) { UnwiredHook(QStringLiteral("UndoRedo (%1, %2)").arg(step).arg(direction)); });
    CopySelection = Stand<>(QStringLiteral("CopySelection (VDPro1, VDCopy, \"0\")"));
    DeleteSelection = Stand<>(QStringLiteral("DeleteProcedure (\"0\")"));
    PasteClipboard = UnwiredDefault([](long c, long s) { UnwiredHook(QStringLiteral("PasteProcedure (VDCopy, VDPro1, %1, %2)").arg(c).arg(s)); });
    UpdateToolbarButtonsForSelectionSet = Stand<>(QStringLiteral("UpdateToolbarButtonsForSelectionSet"));
    // Both strings arrive by non-const reference, but this default only reads the folder and
    // leaves the file name untouched.
    LoadSnippetFile = UnwiredDefault([](QString &folder, QString &, bool) {
        UnwiredHook(QStringLiteral("LoadSnippedFileProcedure (") + folder + QStringLiteral(")"));
    });
    SaveSnippetFile = UnwiredDefault([](const QString &folder, bool, bool) {
        UnwiredHook(QStringLiteral("SaveSnippetFile (") + folder + QStringLiteral(")"));
    });
    ClearSelection = Stand<>(QStringLiteral("ClearSelection (1)"));
    AddUndoStepForLastEntity = UnwiredDefault([](const QString &d) { UnwiredHook(QStringLiteral("AddUndoStepForObject (\"%1\", 1)").arg(d)); });
    // These three answer as if the clipboard and the selection were empty, so checks that depend
    // on them find nothing to act on.
    ClipboardEntityCount = [] { return 0L; };
    SelectionObjectCount = [] { return 0L; };
    SelectionHasOnlyPlainObjects = [] { return false; };

    InsertGraphicObjectCommand = Stand<>(QStringLiteral("InsertGraphicObjectCommand"));
    ExplodeGraphicObject = Stand<>(QStringLiteral("ExplodeGraphicObject"));
    SaveGraphicObjectCommand = UnwiredDefault([](const QString &folder, bool, bool) {
        UnwiredHook(QStringLiteral("SaveGraphicObjectCommand (") + folder + QStringLiteral(")"));
    });
    CountSelectedGraphicObjects = [] { return 0L; };
    // The default never loads anything and always returns failure(-1), which the header defines as
    // cancelled or not loaded.
    LoadSmartBlockFile = UnwiredDefault([](long c, long s, const QString &layer, const QString &) {
        UnwiredHook(QStringLiteral("LoadSmartBlockFile (%1, %2, \"%3\")").arg(c).arg(s).arg(layer));
        return ErrorInfo::failure(-1, QString());
    });
    ShowLibraryManager = UnwiredDefault([](long c, long s, bool exclude) {
        UnwiredHook(QStringLiteral("frmLibraryManager.Setup (%1, %2, %3)").arg(c).arg(s).arg(Bool(exclude)));
    });
    FillLibraryOrganizerList = UnwiredDefault([](long s) { UnwiredHook(QStringLiteral("FillLibraryOrganizerList (1, %1)").arg(s)); });
    BuildSymbolLibraries = UnwiredDefault([] {
        UnwiredHook(QStringLiteral("BuildSymbolLibraries"));
        // Unlike most defaults, this failure carries a message, so a caller that shows the error
        // gives the user a reason.
        return ErrorInfo::failure(-1, QStringLiteral("The symbol library builder is not part of this program yet."));
    });
    ClearLibraryItemSelection = Stand<>(QStringLiteral("ClearLibraryItemSelection"));

    SelectFirstTreeNode = Stand<>(QStringLiteral("Select the first node of the project tree"));
    ShowSelectedNodeLibraries = Stand<>(QStringLiteral("Show the libraries of the selected tree node"));

    ExitDrawingTool = UnwiredDefault([](long mode) { UnwiredHook(QStringLiteral("ExitDrawingTool (%1)").arg(mode)); });
    RefreshDrawingToolProperties = Stand<>(QStringLiteral("SetupDrawingToolProperties"));
    // -1 means no ruler is the selected object, and IsRulerShown answers false for every ruler.
    SelectedRulerIndex = [] { return -1L; };
    IsRulerShown = [](long) { return false; };
    AlignRulerToPage = UnwiredDefault([](long r, long row, long column, long mode) {
        UnwiredHook(QStringLiteral("AlignRulerToPage (%1, %2, %3, %4)").arg(r).arg(row).arg(column).arg(mode));
    });
    RebuildRulers = Stand<>(QStringLiteral("BuildPageRuler, BuildFloorPlanRuler, SetVisibleRuler"));
    // With no drawing to ask, the cursor reads as the origin (0, 0).
    CursorPoint = [] { return std::make_pair(0.0, 0.0); };

    RefreshPropertiesWindow = Stand<>(QStringLiteral("RefreshPropertiesWindow"));
    ShowSelectionProperties = UnwiredDefault([](long c, long s, long t) {
        UnwiredHook(QStringLiteral("AnalyzeSelectionSet (\"0\"), SetupPropertiesWindow (%1, %2, %3)").arg(c).arg(s).arg(t));
    });
    ResetSelectionStamp = Stand<>(QStringLiteral("Clear the selection stamp"));
    ShowPropertiesSections = UnwiredDefault([](bool shown) { UnwiredHook(QStringLiteral("picPropertiesGeneral(22).Visible = ") + Bool(shown)); });

    SetAllWallsFilled = UnwiredDefault([](bool filled) { UnwiredHook(QStringLiteral("SetAllWallsFilled (") + Bool(filled) + QLatin1Char(')')); });
    ShowObjectSnapInfoSetup = Stand<>(QStringLiteral("frmObjectSnapInfoSetup"));
    // Returns false, which callers read as a cancelled dialog, so the style passed in is left
    // unchanged.
    EditCircuitIdTextStyle = UnwiredDefault([](CircuitIdTextStyleInfo &) {
        UnwiredHook(QStringLiteral("frmCircuitIDProperties"));
        return false;
    });

    ShowInventoryManager = Stand<>(QStringLiteral("ClearProjectItem (CurrentInventoryItem), frmDatabaseManager.Setup (0)"));
    ShowProjectInventory = Stand<>(QStringLiteral("frmProjectInventory"));
    ShowPrintDialog = UnwiredDefault([](long t) { UnwiredHook(QStringLiteral("frmPrinterPageSelection.Setup (%1)").arg(t)); });
    ShowExportDialog = UnwiredDefault([](long t, const QString &name, long bits) {
        UnwiredHook(QStringLiteral("frmExportPageSelection.Setup (%1, \"%2\", %3)").arg(t).arg(name).arg(bits));
    });
    ShowReportsWindow = Stand<>(QStringLiteral("frmReports"));
    SetBackgroundImageProcedure = UnwiredDefault([](long page) { UnwiredHook(QStringLiteral("SetBackgroundImageProcedure (%1)").arg(page)); });
    // This default does nothing and logs nothing.
    ToggleBackgroundImageShown = [](long) {};

    // The lambda reads MainServices only when it is called, not while this global is constructed.
    CurrentCategory = [] { return MainServices.SelectedTreeCategory(); };
    ExportingBits = [] { return -1L; };
    // 2 is also the level the header says unknown values act as.
    EditingLevel = [] { return 2L; };
    RefusedByAccessLevel = [] { return false; };
    CurrentCategoryPageCount = [] { return 0L; };
    // Row 1 and the page as its column for any positive page, for example page 3 gives (1, 3);
    // page 0 gives (0, 0).
    PageRowColumn = [](long page) { return std::make_pair(page > 0 ? 1L : 0L, page); };
    ReloadPageBoundaries = Stand<>(QStringLiteral("LoadPageBoundaries"));
}

// Assigns a freshly built object, so every entry an owner installed goes back to its default at
// once.
void ResetCommandServices() { CommandServices = ShellCommandServices(); }
