#include "document/model/project_services.h"

#include "document/model/category_layers.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

ProjectDocumentServices ProjectServices;

namespace {
std::function<void()> Stand(const char *what)
{
    return [what] { ProjectUnwiredHook(QString::fromLatin1(what)); };
}
} // namespace

ProjectDocumentServices::ProjectDocumentServices()
{
    UnwiredHook = [](const QString &what) { LogLine(QStringLiteral("    - (hook not installed) ") + what); };
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message (") + title + QStringLiteral("): ") + prompt);
        return 1L;
    };
    ChooseProjectFile = [](bool, QString &, QString &) { return false; };
    SetWaitCursor = [](bool) {};
    EnableMainWindow = [](bool) {};
    LetMessagesRun = [] {};
    SetMainCaption = [](const QString &) {};
    SetMainFormForUsage = [](bool) {};
    SetVDdrawColorPalette = [](vd::Document &) { ProjectUnwiredHook(QStringLiteral("SetVDdrawColorPalette")); };
    ClearStatusLabels = [] {};

    BuildTreeFromVDDocumentProcedure = Stand("BuildTreeFromVDDocumentProcedure");
    ClearTreeView = Stand("ClearTreeView");
    OpenFloorPlanNode = Stand("Open and highlight the Floor Plans node");
    SetTreeCheckboxes = Stand("Project tree check boxes from the display flags");
    ApplyCircuitVisibility = [](const QString &layer, const QString &circuit, long visible, long showWires) {
        ProjectUnwiredHook(QStringLiteral("ApplyCircuitVisibility (%1, %2, %3, %4)").arg(layer, circuit).arg(visible).arg(showWires));
    };

    ClearSymbolInfoList = Stand("Empty the library entry list");
    ClearLibraryItemSelection = Stand("ClearLibraryItemSelection");
    FillLibraryOrganizerLists = Stand("FillLibraryOrganizerList (1, 1 to 5)");
    RemoveOrphanDrawingObjects = [] {
        ProjectUnwiredHook(QStringLiteral("RemoveOrphanDrawingObjects"));
        return 0L;
    };

    ResetSelectionInfo = [](bool clear) {
        ProjectUnwiredHook(QStringLiteral("ResetSelectionInfo (%1)").arg(clear ? QStringLiteral("True") : QStringLiteral("False")));
    };
    SetupPropertiesWindow = [](long setupType, long category, long subCategory) {
        ProjectUnwiredHook(QStringLiteral("SetupPropertiesWindow (%1, category %2, sub-category %3)").arg(setupType).arg(category).arg(subCategory));
    };
    CurrentPropertiesCategory = [] {
        ProjectUnwiredHook(QStringLiteral("GetCurrentPropertiesSetupType: the category shown"));
        return CurrentCategory.MainCategory;
    };
    ShowPageCount = [](long rows, long columns) {
        ProjectUnwiredHook(QStringLiteral("Page count labels (%1 rows, %2 columns)").arg(rows).arg(columns));
    };
    RelayoutPropertiesWindow = Stand("PositionPropertiesSections, UpdatePropertiesScrollBar");

    UpdateToolbarButtonsForSelectionSet = Stand("UpdateToolbarButtonsForSelectionSet");
    CreateEditMenuSelectSpecificType = Stand("CreateEditMenuSelectSpecificType");
    ResetUndoCaptions = [] {};

    CreateAllDrawingToolStyles = Stand("CreateAllDrawingToolStyles");
    BuildRulers = Stand("BuildPageRuler, BuildFloorPlanRuler");
    StoreRulers = Stand("Store the rulers' positions and settings strings");
    ShowRulers = Stand("Rulers to the back, SetVisibleRuler, UpdateRulerMenuChecks, SetSnapMode (0)");
    ShowScaleRatioStatus = Stand("ShowScaleRatioStatus");

    DrawPageSelectPages = [](long selector, long category) {
        ProjectUnwiredHook(QStringLiteral("DrawPageSelectPages (%1, category %2)").arg(selector).arg(category));
    };

    ShowProjectSplash = Stand("Project splash");
    ApplyAccessLevels = Stand("SetPasswordMenu, SetAccessMenuLevel, SetAccessLevelEffectedControls");

    AddToMRU = [](bool isTemplate, const QString &folder, const QString &fileName) {
        ProjectUnwiredHook(QStringLiteral("AddToMRU (%1, %2)").arg(isTemplate ? QStringLiteral("templates") : QStringLiteral("projects"),
                                                               AppendToPath(folder, fileName)));
    };

    DeletePageBackgroundImages = Stand("DeletePageBackgroundImages");
    AlignBackgroundImagesWithPages = [](const std::vector<PageRect> &) { ProjectUnwiredHook(QStringLiteral("AlignBackgroundImagesWithPages")); };
}

void ProjectUnwiredHook(const QString &what)
{
    if (ProjectServices.UnwiredHook)
        ProjectServices.UnwiredHook(what);
}

void ResetProjectServices() { ProjectServices = ProjectDocumentServices(); }
