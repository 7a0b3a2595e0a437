/*
 * Defines the canvas input globals and the default routes of CanvasServices. Each route the
 * constructor sets either gives a neutral answer or, wrapped in UnwiredDefault, writes an
 * UnwiredHook line naming the call and its arguments. The neutral answers are false, an empty box,
 * an empty string, 0 or -1. Owners overwrite members after start-up. ResetCanvasServices rebuilds
 * the object, so any route assigned before it is lost and must be assigned again.
 */
#include "canvas/model/canvas_input_state.h"

#include "document/model/editing_services.h"
#include "shell/core/delimited.h"
#include "shell/core/unwired_hooks.h"

#include <limits>

bool MouseMoveSuppressed = false;
bool SymbolCursorStarting = false;
// NaN in both coordinates means no point is known yet. ResetCanvasInputState restores this value.
vd::Pt LastCanvasMousePoint{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
bool SpaceBarHeld = false;
bool SuspendMainKeyHook = false;
QString PreviousWindowTab;

CanvasInputServices CanvasServices;

void ResetCanvasInputState()
{
    LastCanvasMousePoint = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}

namespace {
QString Number(double v) { return QString::number(v, 'g', 10); }
} // namespace

CanvasInputServices::CanvasInputServices()
{
    SymbolOnCursor = [] { return false; };
    PlacementInProgress = [] { return false; };
    CursorSymbolBox = [] { return vd::Box(); };
    // The hook text quotes the node text and ends with a literal 0.
    AddNewSymbolProcedure = UnwiredDefault([](double x, double y, const QString &nodeText) {
        UnwiredHook(QStringLiteral("AddNewSymbolProcedure (%1, %2, \"%3\", 0)").arg(Number(x), Number(y), nodeText));
    });
    MoveNewSymbol = [](bool) {};
    // GetSmartBlockInsertInfo is one of the two defaults with real logic. It returns 1 for an
    // Insert whose label field 3, as GetDelimitedField counts commas, is "10101" after trimming. A
    // null pointer or any other kind returns 0 without the label being read.
    GetSmartBlockInsertInfo = [](const vd::EntityPtr &object) -> long {
        if (!object || object->kind() != vd::EntityKind::Insert)
            return 0;
        return GetDelimitedField(object->label(), 3, QStringLiteral(",")).trimmed() == QLatin1String("10101") ? 1 : 0;
    };

    ResizeObjectWithGrips = UnwiredDefault([](const vd::EntityPtr &object, long hit) {
        // The log line carries the object's handle, or an empty handle for a null pointer.
        UnwiredHook(QStringLiteral("ResizeObjectWithGrips (%1, %2)").arg(object ? object->handle() : QString()).arg(hit));
    });
    MoveSelectionSetWithMouse = UnwiredDefault([](double x, double y) {
        UnwiredHook(QStringLiteral("MoveSelectionSetWithMouse (%1, %2, -1)").arg(Number(x), Number(y)));
    });
    RotateSelectionSetWithMouse = UnwiredDefault([](const QString &set) {
        UnwiredHook(QStringLiteral("RotateSelectionSetWithMouse (\"%1\")").arg(set));
    });
    // ClearSelection is wired straight to the editing services rather than to a hook. It empties
    // selection "0" and passes true only for mode 2; mode 1 and any other value pass false.
    ClearSelection = [](long mode) { RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), mode == 2); };
    SelectObjectsInWindow = UnwiredDefault([](double x1, double y1, double x2, double y2) {
        UnwiredHook(QStringLiteral("SelectObjectsInWindow (\"C\", %1, %2, %3, %4)").arg(Number(x1), Number(y1), Number(x2), Number(y2)));
    });
    DeleteProcedure = UnwiredDefault([](const QString &set) { UnwiredHook(QStringLiteral("DeleteProcedure (\"%1\")").arg(set)); });
    RotateProcedure = UnwiredDefault([](double step, int key) {
        UnwiredHook(QStringLiteral("RotateProcedure (%1, %2, -1, -1)").arg(Number(step)).arg(key));
    });
    StartKeyboardMoveObjects = UnwiredDefault([](int key) { UnwiredHook(QStringLiteral("timerKeyboardMoveObjects (%1)").arg(key)); });

    AnalyzeSelectionSet = UnwiredDefault([] { UnwiredHook(QStringLiteral("AnalyzeSelectionSet (\"0\")")); });
    SetupPropertiesForCategory = UnwiredDefault([](long category, long subCategory, long itemType) {
        UnwiredHook(QStringLiteral("SetupPropertiesWindow (GetPropertiesSetupType (%1, %2, %3))").arg(category).arg(subCategory).arg(itemType));
    });
    SetupPropertiesForSelection = UnwiredDefault([] { UnwiredHook(QStringLiteral("SetupPropertiesWindow for the selection")); });
    SetupDrawingToolProperties = UnwiredDefault([](long tool) { UnwiredHook(QStringLiteral("SetupDrawingToolProperties (%1)").arg(tool)); });
    // Until the properties window is wired, the rotation section counts as hidden and no
    // properties field holds the focus. The tab getter returns an empty caption and selecting a
    // tab does nothing.
    RotationSectionVisible = [] { return false; };
    FocusInPropertiesField = [] { return false; };
    GetSelectedWindowTab = [] { return QString(); };
    SelectWindowTab = [](const QString &) {};

    SelectTreeNodeForSelection = UnwiredDefault([] { UnwiredHook(QStringLiteral("SelectTreeNodeForSelection (\"0\")")); });

    UpdateGridSnap = [](double, double) {};
    // With these defaults no object is a ruler (-1) and no point lies in a ruler's zone (0). As a
    // result, no ruler behaviour applies until the rulers replace them.
    RulerNumberOf = [](const vd::EntityPtr &) { return -1; };
    GetRulerHitZone = [](int, double, double) { return 0L; };

    ShowDrawingContextMenu = UnwiredDefault([](long code, long page, QPoint) {
        UnwiredHook(QStringLiteral("ShowDrawingContextMenu (%1, page %2)").arg(code).arg(page));
    });
    SetPageStatusLabel = [](long, double, double) {};
    OpenSmartBlockEditorLater = UnwiredDefault([] { UnwiredHook(QStringLiteral("Open the smart block editor (utility timer action 5)")); });
}

// Copy-assigns a freshly constructed object, so every route returns to its default, including any
// that an owner replaced.
void ResetCanvasServices() { CanvasServices = CanvasInputServices(); }
