#include "canvas/model/canvas_input_state.h"

#include "document/model/editing_services.h"
#include "shell/core/delimited.h"
#include "shell/core/standins.h"

#include <limits>

bool MouseMoveSuppressed = false;
bool SymbolCursorStarting = false;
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
    AddNewSymbolProcedure = [](double x, double y, const QString &nodeText) {
        StandIn(QStringLiteral("AddNewSymbolProcedure (%1, %2, \"%3\", 0)").arg(Number(x), Number(y), nodeText));
    };
    MoveNewSymbol = [](bool) {};
    GetSmartBlockInsertInfo = [](const vd::EntityPtr &object) -> long {
        if (!object || object->kind() != vd::EntityKind::Insert)
            return 0;
        return GetDelimitedField(object->label(), 3, QStringLiteral(",")).trimmed() == QLatin1String("10101") ? 1 : 0;
    };

    ResizeObjectWithGrips = [](const vd::EntityPtr &object, long hit) {
        StandIn(QStringLiteral("ResizeObjectWithGrips (%1, %2)").arg(object ? object->handle() : QString()).arg(hit));
    };
    MoveSelectionSetWithMouse = [](double x, double y) {
        StandIn(QStringLiteral("MoveSelectionSetWithMouse (%1, %2, -1)").arg(Number(x), Number(y)));
    };
    RotateSelectionSetWithMouse = [](const QString &set) {
        StandIn(QStringLiteral("RotateSelectionSetWithMouse (\"%1\")").arg(set));
    };
    ClearSelection = [](long mode) { RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), mode == 2); };
    SelectObjectsInWindow = [](double x1, double y1, double x2, double y2) {
        StandIn(QStringLiteral("SelectObjectsInWindow (\"C\", %1, %2, %3, %4)").arg(Number(x1), Number(y1), Number(x2), Number(y2)));
    };
    DeleteProcedure = [](const QString &set) { StandIn(QStringLiteral("DeleteProcedure (\"%1\")").arg(set)); };
    RotateProcedure = [](double step, int key) {
        StandIn(QStringLiteral("RotateProcedure (%1, %2, -1, -1)").arg(Number(step)).arg(key));
    };
    StartKeyboardMoveObjects = [](int key) { StandIn(QStringLiteral("timerKeyboardMoveObjects (%1)").arg(key)); };

    AnalyzeSelectionSet = [] { StandIn(QStringLiteral("AnalyzeSelectionSet (\"0\")")); };
    SetupPropertiesForCategory = [](long category, long subCategory, long itemType) {
        StandIn(QStringLiteral("SetupPropertiesWindow (GetPropertiesSetupType (%1, %2, %3))").arg(category).arg(subCategory).arg(itemType));
    };
    SetupPropertiesForSelection = [] { StandIn(QStringLiteral("SetupPropertiesWindow for the selection")); };
    SetupDrawingToolProperties = [](long tool) { StandIn(QStringLiteral("SetupDrawingToolProperties (%1)").arg(tool)); };
    RotationSectionVisible = [] { return false; };
    FocusInPropertiesField = [] { return false; };
    GetSelectedWindowTab = [] { return QString(); };
    SelectWindowTab = [](const QString &) {};

    SelectTreeNodeForSelection = [] { StandIn(QStringLiteral("SelectTreeNodeForSelection (\"0\")")); };

    UpdateGridSnap = [](double, double) {};
    RulerNumberOf = [](const vd::EntityPtr &) { return -1; };
    GetRulerHitZone = [](int, double, double) { return 0L; };

    ShowDrawingContextMenu = [](long code, long page, QPoint) {
        StandIn(QStringLiteral("ShowDrawingContextMenu (%1, page %2)").arg(code).arg(page));
    };
    SetPageStatusLabel = [](long, double, double) {};
    OpenSmartBlockEditorLater = [] { StandIn(QStringLiteral("Open the smart block editor (utility timer action 5)")); };
}

void ResetCanvasServices() { CanvasServices = CanvasInputServices(); }
