/*
 * Holds the global ToolServices and a per-tool table of DrawingToolExtension entries. The
 * constructor fills every service entry. Window entries do nothing, entries wrapped in
 * UnwiredDefault log through UnwiredHook, and SelectedTreeNode reads CurrentCategory.
 * ResetToolServices replaces the whole object, so every installed entry returns to its default.
 * The extension table is separate and is emptied only by ClearDrawingToolExtensions.
 */
#include "canvas/model/tool_services.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/unwired_hooks.h"

DrawingToolServices ToolServices;

namespace {
// A function-local static, built on first use, so an extension registered during another file's
// static initialisation finds the table ready.
std::map<long, DrawingToolExtension> &Extensions()
{
    static std::map<long, DrawingToolExtension> table;
    return table;
}
} // namespace

DrawingToolServices::DrawingToolServices()
{
    SelectedTreeNode = [] {
        ToolTreeNode node;
        // A main category of 0 or below is read as category 1.
        node.MainCategory = CurrentCategory.MainCategory > 0 ? CurrentCategory.MainCategory : 1;
        node.SubCategory = CurrentCategory.SubCategory;
        node.ItemType = CurrentCategory.ItemType;
        node.Text = CurrentCategory.CircuitName.trimmed();
        // Without a project tree to pick one, a circuit category means its first circuit.
        if (node.Text.isEmpty() && IsCircuitCategory(node.MainCategory, node.SubCategory)) {
            // The name comes from the first extended property of the circuit's property record.
            // With no record or no properties the text stays empty for the caption fallback.
            const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(node.SubCategory));
            if (record && record->xprops().count() > 0)
                node.Text = record->xprops().at(0).name().trimmed();
        }
        if (node.Text.isEmpty())
            node.Text = GETDESCRIPTIONFORCATEGORYTYPE(node.MainCategory, node.SubCategory);
        return node;
    };
    PlacementInventoryKey = [] { return QString(); };
    ApplyWireDefaultInventory = [](const vd::EntityPtr &) {};
    ClearSymbolCursor = [] {};
    ResetPlacementSymbolIndex = [] {};
    // Adds the rectangle itself and returns it, so the undo step still gets an object.
    CreateTextBoxParts = UnwiredDefault([](vd::Document &drawing, const std::shared_ptr<vd::RectEnt> &rect, const QString &text) {
        UnwiredHook(QStringLiteral("CreateTextBoxParts (\"%1\"): the rectangle is kept as the text box's boundary").arg(text));
        drawing.add(rect);
        return vd::EntityPtr(rect);
    });
    AskCustomSize = UnwiredDefault([](const CustomSizeRequest &request) {
        UnwiredHook(QStringLiteral("frmCustomSymbolSize (setup type %1)").arg(request.SetupType));
        return CustomSizeResult();
    });
    RescaleDrawingObjects = UnwiredDefault([](double oldRatio, double newRatio) {
        UnwiredHook(QStringLiteral("ScaleCopiedObjects (%1 to %2)").arg(oldRatio).arg(newRatio));
    });
    RecordScaleRatioChange = UnwiredDefault([](long ratioNumber) {
        UnwiredHook(QStringLiteral("undo step of the scale ratio (1:%1)").arg(ratioNumber));
    });
    DimensionTextInput = [] { return QString(); };
    ResetSelectionInfo = [](bool clear) { ProjectServices.ResetSelectionInfo(clear); };
    RefreshPropertiesForSelectedNode = UnwiredDefault([] { UnwiredHook(QStringLiteral("RefreshPropertiesForSelectedNode")); });
    SetPropertiesPathLabel = [](const QString &) {};
    ReadoutsChanged = [] {};
    SetCalculatorButtonCaption = [](bool) {};
    SetStatusText = [](int, const QString &) {};
    EnableCopyButton = [](bool) {};
    SetPromptText = [](const QString &) {};
    HideMouseInfo = [] {};
    LetMessagesRun = [] {};
}

void ResetToolServices() { ToolServices = DrawingToolServices(); }

// A second call for the same tool overwrites the earlier extension.
void SetDrawingToolExtension(long tool, DrawingToolExtension extension) { Extensions()[tool] = std::move(extension); }

const DrawingToolExtension *DrawingToolExtensionOf(long tool)
{
    const auto it = Extensions().find(tool);
    // The pointer stays valid while the tool's entry exists. A later SetDrawingToolExtension for
    // that tool changes what it points to, and ClearDrawingToolExtensions leaves it dangling.
    return it == Extensions().end() ? nullptr : &it->second;
}

void ClearDrawingToolExtensions() { Extensions().clear(); }
