/*
 * Fills ProjectServices, the global hooks through which the document model reaches the window
 * layer and its neighbours, with defaults that need no user interface. Window calls do nothing,
 * the message box only logs and answers 1, and the file dialog reports cancel. Most other hooks
 * log through UnwiredHook what would have been done, returning a neutral value where one is
 * needed. The project inventory hooks fall back to the Keep functions, which preserve the stored
 * keys. ResetProjectServices brings every hook back to these defaults.
 */
#include "document/model/project_services.h"

#include "document/model/category_layers.h"
#include "document/model/project_inventory.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

ProjectDocumentServices ProjectServices;

namespace {
// Builds a hook that takes and returns nothing and only logs its label; the default argument is
// evaluated where Stand is called, not here.
std::function<void()> Stand(const char *what, SourcePlace where = SourcePlace::Here())
{
    return UnwiredDefault([what] { UnwiredHook(QString::fromLatin1(what)); }, where);
}
} // namespace

ProjectDocumentServices::ProjectDocumentServices()
{
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message (") + title + QStringLiteral("): ") + prompt);
        // Every message is answered 1, which SaveVDFile takes as not Yes, so a headless save of an
        // older file is called off.
        return 1L;
    };
    // A headless open has no file to choose, so it reports cancelled.
    ChooseProjectFile = [](bool, QString &, QString &) { return false; };
    SetWaitCursor = [](bool) {};
    EnableMainWindow = [](bool) {};
    LetMessagesRun = [] {};
    SetMainCaption = [](const QString &) {};
    SetMainFormForUsage = [](bool) {};
    SetVDdrawColorPalette = UnwiredDefault([](vd::Document &) { UnwiredHook(QStringLiteral("SetVDdrawColorPalette")); });
    ClearStatusLabels = [] {};

    BuildTreeFromVDDocumentProcedure = Stand("BuildTreeFromVDDocumentProcedure");
    ClearTreeView = Stand("ClearTreeView");
    OpenFloorPlanNode = Stand("Open and highlight the Floor Plans node");
    SetTreeCheckboxes = Stand("Project tree check boxes from the display flags");
    ApplyCircuitVisibility = UnwiredDefault([](const QString &layer, const QString &circuit, long visible, long showWires) {
        UnwiredHook(QStringLiteral("ApplyCircuitVisibility (%1, %2, %3, %4)").arg(layer, circuit).arg(visible).arg(showWires));
    });

    ClearSymbolInfoList = Stand("Empty the library entry list");
    ClearLibraryItemSelection = Stand("ClearLibraryItemSelection");
    FillLibraryOrganizerLists = Stand("FillLibraryOrganizerList (1, 1 to 5)");
    // Logs, then reports that no object was removed.
    RemoveOrphanDrawingObjects = UnwiredDefault([] {
        UnwiredHook(QStringLiteral("RemoveOrphanDrawingObjects"));
        return 0L;
    });
    LayOutTextBox = UnwiredDefault([](vd::Document &, const vd::EntityPtr &primary) {
        UnwiredHook(QStringLiteral("UpdateTextBox (%1)").arg(primary ? primary->handle() : QString()));
    });

    ResetSelectionInfo = UnwiredDefault([](bool clear) {
        UnwiredHook(QStringLiteral("ResetSelectionInfo (%1)").arg(clear ? QStringLiteral("True") : QStringLiteral("False")));
    });
    SetupPropertiesWindow = UnwiredDefault([](long setupType, long category, long subCategory) {
        UnwiredHook(QStringLiteral("SetupPropertiesWindow (%1, category %2, sub-category %3)").arg(setupType).arg(category).arg(subCategory));
    });
    // Logs, then answers from CurrentCategory, since no pane is there to ask.
    CurrentPropertiesCategory = UnwiredDefault([] {
        UnwiredHook(QStringLiteral("GetCurrentPropertiesSetupType: the category shown"));
        return CurrentCategory.MainCategory;
    });
    ShowPageCount = UnwiredDefault([](long rows, long columns) {
        UnwiredHook(QStringLiteral("Page count labels (%1 rows, %2 columns)").arg(rows).arg(columns));
    });
    RelayoutPropertiesWindow = Stand("PositionPropertiesSections, UpdatePropertiesScrollBar");

    UpdateToolbarButtonsForSelectionSet = Stand("UpdateToolbarButtonsForSelectionSet");
    CreateEditMenuSelectSpecificType = Stand("CreateEditMenuSelectSpecificType");
    // A no-op that, unlike most hooks here, writes nothing to the log.
    ResetUndoCaptions = [] {};

    CreateAllDrawingToolStyles = Stand("CreateAllDrawingToolStyles");
    BuildRulers = Stand("BuildPageRuler, BuildFloorPlanRuler");
    StoreRulers = Stand("Store the rulers' positions and settings strings");
    ShowRulers = Stand("Rulers to the back, SetVisibleRuler, UpdateRulerMenuChecks, SetSnapMode (0)");
    ShowScaleRatioStatus = Stand("ShowScaleRatioStatus");

    DrawPageSelectPages = UnwiredDefault([](long selector, long category) {
        UnwiredHook(QStringLiteral("DrawPageSelectPages (%1, category %2)").arg(selector).arg(category));
    });

    ShowProjectSplash = Stand("Project splash");
    ApplyAccessLevels = Stand("SetPasswordMenu, SetAccessMenuLevel, SetAccessLevelEffectedControls");
    ChangeRefused = Stand("The properties pane filled again with what the project holds");

    AddToMRU = UnwiredDefault([](bool isTemplate, const QString &folder, const QString &fileName) {
        UnwiredHook(QStringLiteral("AddToMRU (%1, %2)").arg(isTemplate ? QStringLiteral("templates") : QStringLiteral("projects"),
                                                               AppendToPath(folder, fileName)));
    });

    DeletePageBackgroundImages = Stand("DeletePageBackgroundImages");
    // The inventory hooks keep the stored keys until the inventory's list installs its own. The
    // purge default returns an empty put-back, so a failed save has nothing to undo for it.
    LoadSymbolDBInfoArray = UnwiredDefault([] { KeepStoredSymbolDBInfo(); });
    RemoveInvalidSymboldbInfoArrayIndexs = UnwiredDefault([](long logNumber) { KeepStoredSymbolDBInfoIndexes(logNumber); });
    PurgeUnusedProjectInventory = UnwiredDefault([] {
        KeepUnusedProjectInventory();
        return std::function<void()>();
    });
    AlignBackgroundImagesWithPages = UnwiredDefault([](const std::vector<PageRect> &) { UnwiredHook(QStringLiteral("AlignBackgroundImagesWithPages")); });
}

// Replaces every hook, replaced or not, with a fresh set of defaults.
void ResetProjectServices() { ProjectServices = ProjectDocumentServices(); }
