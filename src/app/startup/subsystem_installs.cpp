/*
 * Puts each subsystem's hooks and command handlers in place, and joins neighbouring subsystems by
 * filling service hooks with small lambdas that call the other side's functions. Each Install call
 * fills global hook structs, and each assignment replaces one hook entry, so a line that assigns a
 * hook after the Install that fills the same struct overrides what that Install set. The hooks
 * that work on the selection all use the selection set named "0". The call order is the only
 * sequencing: there is no shared state here beyond the global hook objects themselves.
 */
#include "app/startup/subsystem_installs.h"

#include "background/ui/background_commands.h"
#include "canvas/model/ruler_project.h"
#include "canvas/model/tool_services.h"
#include "document/ui/page_select.h"
#include "editing/model/delete_objects.h"
#include "editing/ui/align_commands.h"
#include "editing/ui/clipboard_commands.h"
#include "editing/model/custom_size.h"
#include "editing/ui/custom_size_command.h"
#include "app/startup/custom_size_install.h"
#include "editing/ui/explode_command.h"
#include "editing/ui/mouse_drag.h"
#include "editing/ui/nudge_rotate.h"
#include "editing/ui/select_commands.h"
#include "editing/ui/snippet_browser.h"
#include "editing/ui/undo_commands.h"
#include "libraries/model/library_install.h"
#include "libraries/ui/library_build_commands.h"
#include "libraries/ui/frm_library_manager.h"
#include "libraries/ui/plan_hooks.h"
#include "libraries/ui/graphic_object_install.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/smart_block_editor_install.h"
#include "libraries/ui/smart_block_install.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "inventory/project/apply_symbol_defaults.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory_ui/inventory_editors_install.h"
#include "inventory_ui/inventory_folder_browser.h"
#include "inventory_ui/inventory_lists_install.h"
#include "inventory_ui/inventory_manager_services.h"
#include "libraries/model/library_names.h"
#include "libraries/model/symbol_placement.h"
#include "properties/model/selection_info.h"
#include "reports/ui/report_install.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/layouts_floorplan.h"
#include "properties/ui/section_circuit.h"
#include "properties/ui/section_library_install.h"
#include "properties/ui/paper_change_install.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/tool_properties.h"
#include "output/ui/export_commands.h"
#include "output/ui/print_commands.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/model/display_flags.h"
#include "shell/window/command_services.h"
#include "shell/window/main_services.h"
#include "document/model/main_drawing.h"
#include "plan/ui/frm_circuit_id_properties.h"
#include "plan/ui/project_tree.h"
#include "libraries/ui/frm_wall_snap_settings.h"

// Each subsystem puts its hooks and command handlers in place here (one include and one
// call each), after the main window, the canvas and the project services stand.

void InstallSubsystems()
{
    // Start-up clears the project before the rulers' commands and the selectors are made.
    InstallRulerProjectServices();
    InstallPageSelectorHooks();
    InstallTextBoxServices();
    InstallLibraryFiles();
    InstallLibraryBuild();
    InstallLibraryManager();
    InstallLibraryHooksForPlan();
    InstallSelectionCommands();
    InstallNudgeRotate();
    InstallMouseDrag();
    InstallAlignCommands();
    InstallCircuitIdTextDialog();
    InstallUndoCommands();
    InstallClipboardCommands();
    InstallSnippetCommands();
    InstallSnippetFileBrowser();
    InstallGraphicObjects();
    InstallProjectTree();
    InstallExplodeCommand();
    InstallWallSnapSettings();
    InstallLibraryStrip();
    InstallSymbolPlacement();
    InstallSmartBlockFiles();
    InstallSmartBlockEditor();
    InstallPrintCommands();
    InstallExportCommands();
    InstallReports();
    InstallBackgroundImages();
    InstallPropertiesWindow();
    InstallFloorPlanLayouts();
    InstallObjectSections();
    InstallToolProperties();
    InstallCustomSizeCommand();
    InstallCustomSizeNeighbours();
    // The custom-size command reports a percentage, and the properties side takes a fraction, so
    // 150 becomes 1.5; both flags are passed as true.
    CustomSizeServices.ShowScaleInProperties = [](double percent) { ShowScaleInProperties(percent / 100.0, true, true); };
    InstallProjectInventory();
    InstallPlanSections();
    InstallBackgroundImageSection();
    InstallPaperChangeNeighbours();
    // Lets the ruler section light the dimension tool up or down without depending on the tool's
    // code.
    RulerSectionServices.SetDimensionToolHighlight = [](bool show) { SetDimensionToolHighlight(show); };
    InstallInventoryManager();
    InstallInventoryEditors();
    InstallInventoryLists();
    InstallInventoryFolderBrowser();
    // Placed symbols take the default inventory of their kind.
    SymbolPlacementModelServices.ApplySymbolDefaultInventory = [](const vd::EntityPtr &insert) {
        // A null insert is skipped, so a failed placement never reaches the inventory step.
        if (insert)
            ApplySymbolDefaultInventory(*insert);
    };
    // Wires are given their default inventory by the same routine as symbols, on the wire entity
    // itself; a null wire is skipped.
    ToolServices.ApplyWireDefaultInventory = [](const vd::EntityPtr &wire) {
        if (wire)
            ApplySymbolDefaultInventory(*wire);
    };
    // The selection set "0" is analysed first, so CurrentSelectionInfo holds this selection's
    // values and not those of an earlier analysis when ScaleReference is read.
    GraphicObjectWindows.SelectionScaleReference = [] {
        AnalyzeSelectionSet(QStringLiteral("0"));
        return CurrentSelectionInfo.ScaleReference;
    };
    // The count is taken over the working selection set "0".
    CommandServices.CountSelectedGraphicObjects = [] { return CountSelectedGraphicObjects(QStringLiteral("0")); };
    // The counts are filled in place through the reference; the hook always reports true, so
    // callers cannot tell an empty result from a failure here.
    DeleteServices.CountCircuitItemsByType = [](long sub, const QString &circuit, std::vector<long> &counts) {
        CountCircuitItemsByType(sub, circuit, counts);
        return true;
    };
    // Exit lets go of the cursor symbol and the working selection before the window goes.
    MainServices.ReleaseDrawingState = [] {
        // The symbol cursor goes first, then the working set is emptied.
        ClearSymbolCursor();
        // Emptied, not removed: panes may still hold the set while the window closes.
        if (vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0")))
            set->clear();
    };
    // The strip reads library names through the plan's hooks; the names are the libraries'.
    LibraryStripServices.LibraryName = [](long main, long sub, long itemType) {
        // Forwards the three category numbers unchanged and returns the library's name for them.
        return GETLIBRARYNAMEFROMCATEGORIES(main, sub, itemType);
    };
}
