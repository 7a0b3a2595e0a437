#include "shell/window/command_services.h"

#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/main_services.h"

#include <QDesktopServices>

ShellCommandServices CommandServices;

namespace {
// A do-nothing entry that logs what its subsystem would do.
template <typename... Args>
std::function<void(Args...)> Stand(const QString &what)
{
    return [what](Args...) { UnwiredHook(what); };
}

QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ShellCommandServices::ShellCommandServices()
{
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    UndoRedo = [](long step, long direction) { UnwiredHook(QStringLiteral("UndoRedo (%1, %2)").arg(step).arg(direction)); };
    CopySelection = Stand<>(QStringLiteral("CopySelection (VDPro1, VDCopy, \"0\")"));
    DeleteSelection = Stand<>(QStringLiteral("DeleteProcedure (\"0\")"));
    PasteClipboard = [](long c, long s) { UnwiredHook(QStringLiteral("PasteProcedure (VDCopy, VDPro1, %1, %2)").arg(c).arg(s)); };
    UpdateToolbarButtonsForSelectionSet = Stand<>(QStringLiteral("UpdateToolbarButtonsForSelectionSet"));
    AlignSelection = [](int side) {
        static const char *const names[] = {"Left", "Right", "Top", "Bottom"};
        UnwiredHook(QStringLiteral("AlignSelection") + QLatin1String(names[side & 3]));
    };
    LoadSnippetFile = [](QString &folder, QString &, bool) {
        UnwiredHook(QStringLiteral("LoadSnippedFileProcedure (") + folder + QStringLiteral(")"));
    };
    SaveSnippetFile = [](const QString &folder, bool, bool) {
        UnwiredHook(QStringLiteral("SaveSnippetFile (") + folder + QStringLiteral(")"));
    };
    ClearSelection = Stand<>(QStringLiteral("ClearSelection (1)"));
    AddUndoStepForLastEntity = [](const QString &d) { UnwiredHook(QStringLiteral("AddUndoStepForObject (\"%1\", 1)").arg(d)); };
    ClipboardEntityCount = [] { return 0L; };
    SelectionObjectCount = [] { return 0L; };
    SelectionHasOnlyPlainObjects = [] { return false; };

    InsertGraphicObjectCommand = Stand<>(QStringLiteral("InsertGraphicObjectCommand"));
    ExplodeGraphicObject = Stand<>(QStringLiteral("ExplodeGraphicObject"));
    SaveGraphicObjectCommand = [](const QString &folder, bool, bool) {
        UnwiredHook(QStringLiteral("SaveGraphicObjectCommand (") + folder + QStringLiteral(")"));
    };
    CountSelectedGraphicObjects = [] { return 0L; };
    LoadSmartBlockFile = [](long c, long s, const QString &layer, const QString &) {
        UnwiredHook(QStringLiteral("LoadSmartBlockFile (%1, %2, \"%3\")").arg(c).arg(s).arg(layer));
        return ErrorInfo::failure(-1, QString());
    };
    ShowLibraryManager = [](long c, long s, bool exclude) {
        UnwiredHook(QStringLiteral("frmLibraryManager.Setup (%1, %2, %3)").arg(c).arg(s).arg(Bool(exclude)));
    };
    FillLibraryOrganizerList = [](long s) { UnwiredHook(QStringLiteral("FillLibraryOrganizerList (1, %1)").arg(s)); };
    BuildSymbolLibraries = [] {
        UnwiredHook(QStringLiteral("BuildSymbolLibraries"));
        return ErrorInfo::failure(-1, QStringLiteral("The symbol library builder is not part of this program yet."));
    };
    ClearLibraryItemSelection = Stand<>(QStringLiteral("ClearLibraryItemSelection"));

    SelectFirstTreeNode = Stand<>(QStringLiteral("Select the first node of the project tree"));

    ExitDrawingTool = [](long mode) { UnwiredHook(QStringLiteral("ExitDrawingTool (%1)").arg(mode)); };
    OfferDrawingTools = [](bool offered) { UnwiredHook(QStringLiteral("OfferDrawingTools (%1)").arg(Bool(offered))); };
    RefreshDrawingToolProperties = Stand<>(QStringLiteral("SetupDrawingToolProperties"));
    SelectedRulerIndex = [] { return -1L; };
    IsRulerShown = [](long) { return false; };
    AlignRulerToPage = [](long r, long row, long column, long mode) {
        UnwiredHook(QStringLiteral("AlignRulerToPage (%1, %2, %3, %4)").arg(r).arg(row).arg(column).arg(mode));
    };
    RebuildRulers = Stand<>(QStringLiteral("BuildPageRuler, BuildFloorPlanRuler, SetVisibleRuler"));
    CursorPoint = [] { return std::make_pair(0.0, 0.0); };

    RefreshPropertiesWindow = Stand<>(QStringLiteral("RefreshPropertiesWindow"));
    ShowSelectionProperties = [](long c, long s, long t) {
        UnwiredHook(QStringLiteral("AnalyzeSelectionSet (\"0\"), SetupPropertiesWindow (%1, %2, %3)").arg(c).arg(s).arg(t));
    };
    ResetSelectionStamp = Stand<>(QStringLiteral("Clear the selection stamp"));
    ShowPropertiesSections = [](bool shown) { UnwiredHook(QStringLiteral("picPropertiesGeneral(22).Visible = ") + Bool(shown)); };

    SetAllWallsFilled = [](bool filled) { UnwiredHook(QStringLiteral("SetAllWallsFilled (") + Bool(filled) + QLatin1Char(')')); };
    ShowObjectSnapInfoSetup = Stand<>(QStringLiteral("frmObjectSnapInfoSetup"));
    EditCircuitIdTextStyle = [](CircuitIdTextStyleInfo &) {
        UnwiredHook(QStringLiteral("frmCircuitIDProperties"));
        return false;
    };

    ShowInventoryManager = Stand<>(QStringLiteral("ClearProjectItem (CurrentInventoryItem), frmDatabaseManager.Setup (0)"));
    ShowProjectInventory = Stand<>(QStringLiteral("frmProjectInventory"));
    ShowPrintDialog = [](long t) { UnwiredHook(QStringLiteral("frmPrinterPageSelection.Setup (%1)").arg(t)); };
    ShowExportDialog = [](long t, const QString &name, long bits) {
        UnwiredHook(QStringLiteral("frmExportPageSelection.Setup (%1, \"%2\", %3)").arg(t).arg(name).arg(bits));
    };
    ShowReportsWindow = Stand<>(QStringLiteral("frmReports"));
    SetBackgroundImageProcedure = [](long page) { UnwiredHook(QStringLiteral("SetBackgroundImageProcedure (%1)").arg(page)); };
    ToggleBackgroundImageShown = [](long) {};

    CurrentCategory = [] { return MainServices.SelectedTreeCategory(); };
    ExportingBits = [] { return -1L; };
    EditingLevel = [] { return 2L; };
    CurrentCategoryPageCount = [] { return 0L; };
    PageRowColumn = [](long page) { return std::make_pair(page > 0 ? 1L : 0L, page); };
    ReloadPageBoundaries = Stand<>(QStringLiteral("LoadPageBoundaries"));
}

void ResetCommandServices() { CommandServices = ShellCommandServices(); }
