/*
 * Puts the selection commands behind the shell's service tables: delete, clear, object counting,
 * Select All, the select-by-type list, selectable layers and the selection's bounds, with delete
 * progress routed to the progress bar. It also rebuilds the Select All By Object Type list for the
 * tree's current main category. InstallSelectionCommands installs the model's own services first,
 * then replaces the shell hooks with these.
 */
#include "editing/ui/select_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "editing/model/delete_objects.h"
#include "editing/model/selectable_layers.h"
#include "editing/model/selection.h"
#include "editing/model/selection_by_type.h"
#include "editing/ui/picking.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/menu_table.h"
#include "shell/window/progress_bar.h"

#include <QRectF>

namespace {
const QString WorkingSetName = QStringLiteral("0");

// The main category of the node selected in the tool tree decides which object types and layers
// are offered.
long CurrentMainCategory() { return ToolServices.SelectedTreeNode().MainCategory; }

// Bounding box of the working selection's objects that are in the drawing.
std::optional<QRectF> WorkingSelectionBounds()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(WorkingSetName);
    // A missing working set has no bounds.
    if (!set)
        return std::nullopt;
    vd::Box box;
    for (const vd::EntityPtr &e : set->items()) {
        // Objects that have left the document are skipped, and boxes that are empty or not finite
        // are left out so that one of them cannot spread the union.
        if (!e->isInDocument())
            continue;
        const vd::Box b = e->bbox();
        if (!b.isEmpty() && b.isFinite())
            box.add(b);
    }
    // When nothing qualified the union stays empty and there are no bounds, rather than a zero
    // rectangle.
    if (box.isEmpty())
        return std::nullopt;
    // The union's min and max corners become the rectangle's two corners.
    return QRectF(QPointF(box.xmin, box.ymin), QPointF(box.xmax, box.ymax));
}
} // namespace

void FillSelectByTypeMenuList()
{
    // Nothing while the main window is missing, disabled or without its main menu.
    if (!MainForm || !MainForm->isEnabled() || !MainForm->commandbarMainMenu())
        return;
    CommandBars *menu = MainForm->commandbarMainMenu();
    QStringList texts;
    QString keys;
    GetSelectSpecificTypeEntries(CurrentMainCategory(), texts, keys);
    menu->SetListItems(MenuId::SelectByType, texts, keys);
    // The last chosen text is looked up in the new list; an empty text or one no longer listed
    // gives -1.
    const int chosen = LastSelectByTypeText.isEmpty() ? -1 : int(texts.indexOf(LastSelectByTypeText));
    // The list index is that position plus one, e.g. a text at position 2 gives 3 and a missing
    // one gives 0.
    menu->SetListIndex(MenuId::SelectByType, chosen + 1);
}

void InstallSelectionCommands()
{
    InstallSelectionModelServices();

    // The canvas's delete passes its own set name; the shell's Delete always works on the working
    // set.
    CanvasServices.DeleteProcedure = [](const QString &setName) { DeleteProcedure(setName); };
    CommandServices.DeleteSelection = [] { DeleteProcedure(WorkingSetName); };
    CommandServices.ClearSelection = [] {
        // An emptied selection leaves no object's sections behind: the pane shows the node's.
        if (ClearSelection(1) > 0) {
            // The selection analysis and the properties set-up run only when ClearSelection
            // reports more than zero.
            CanvasServices.AnalyzeSelectionSet();
            CanvasServices.SetupPropertiesForSelection();
        }
    };
    CommandServices.SelectionObjectCount = [] { return CountSelectionObjects(MainDrawing(), WorkingSetName); };
    CommandServices.SelectionHasOnlyPlainObjects = [] { return SelectionHasOnlyPlainObjects(WorkingSetName); };
    // The progress bar is shown with zero bounds and the caller's step; each advance and the hide
    // go to the bar's own routines.
    DeleteServices.ShowProgressBar = [](const QString &caption, double step) {
        ShowProgressBar(caption, 0, 0, 0, 0, step);
    };
    DeleteServices.AdvanceProgressBar = [] { AdvanceProgressBar(true); };
    DeleteServices.HideProgressBar = [] { HideProgressBar(); };

    // Both the project and the command tables share the same update routine, so either can refresh
    // the Edit commands.
    ProjectServices.UpdateToolbarButtonsForSelectionSet = UpdateEditCommandsForSelection;
    CommandServices.UpdateToolbarButtonsForSelectionSet = UpdateEditCommandsForSelection;
    ProjectServices.CreateEditMenuSelectSpecificType = FillSelectByTypeMenuList;

    MainServices.SelectAllProcedure = SelectAllProcedure;
    MainServices.SelectSpecificTypeList = [](QStringList &texts, QString &keys) {
        GetSelectSpecificTypeEntries(CurrentMainCategory(), texts, keys);
    };
    // The category passes through with -1 as the second argument of GetSelectableLayerNames.
    MainServices.SelectableLayers = [](long category) { return GetSelectableLayerNames(category, -1); };
    MainServices.SelectionBounds = WorkingSelectionBounds;
}
