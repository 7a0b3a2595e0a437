#include "editing/ui/mouse_drag.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/ui/canvas_input.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/grips.h"
#include "editing/model/undo_history.h"
#include "editing/ui/grips_mouse.h"
#include "editing/ui/nudge_rotate.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_state.h"
#include "platform/qvl/qvl_text.h"
#include "plan/model/object_wall_snap.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"
#include "shell/window/menu_table.h"

#include <cmath>
#include <memory>
#include <optional>

MouseDragHooks MouseDragServices;

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSet = QStringLiteral("0");
// Degrees: the rounding the sum of a drag's turns can carry, far below any turn the pointer
// makes between two of its points.
constexpr double WholeTurnRounding = 1e-9;

bool SelectedRulerLocked()
{
    const long ruler = GetSelectedRulerIndex();
    return ruler >= 0 && GetRulerProperty(ruler, RulerId::Locked).toLongLong() != 0;
}

double DirectionDegrees(vd::Pt from, vd::Pt to)
{
    if (from == to)
        return 0;
    return RadiansToDegrees(vd::normAngle(vd::direction(from, to)));
}

// Label fields 1 to 4 all given.
bool HasSnapCategories(const QString &label)
{
    for (int n = 1; n <= 4; ++n)
        if (GetDelimitedField(label, n, Comma).trimmed().isEmpty())
            return false;
    return true;
}

// What a drag moved or turned before Escape: a single symbol is put back exactly, anything
// else goes back the way it came.
struct TakeBackState
{
    std::optional<InsertPlace> SinglePlace;
    bool WasModified = false;
};

struct MoveDrag
{
    bool RecordUndo = true;
    bool Shift = false;
    vd::Pt Start;
    vd::Pt Last;
    enum class Axis { Free, Horizontal, Vertical } Lock = Axis::Free;
    bool Moved = false;
    vd::EntityPtr Single;
    bool IsWall = false;
    const ObjectWallSnapRecord *Record = nullptr;
    TakeBackState Before;

    void Pass();
    void Drop();
    void TakeBack();
    void ReturnObjects();
};

// The end of a move or a turn with the mouse, dropped or taken back.
void EndOfDrag(const QString &exitLine)
{
    RedrawMainDrawing();
    MouseDragServices.EnableEditMenu(true);
    RefreshMouseCursor();
    LogLine(exitLine);
}
void EndOfMove() { EndOfDrag(QStringLiteral("Exit Move Selection Set With Mouse")); }

void MoveDrag::Pass()
{
    vd::Document &drawing = MainDrawing();
    vd::Pt p = MouseDragServices.CursorPoint();
    if (p == Last)
        return;
    if (Shift && Lock == Axis::Free)
        Lock = std::fabs(p.y - Start.y) > std::fabs(p.x - Start.x) ? Axis::Vertical : Axis::Horizontal;
    if (Lock == Axis::Vertical)
        p.x = Last.x;
    else if (Lock == Axis::Horizontal)
        p.y = Last.y;
    if (p == Last)
        return;
    if (!Moved) {
        // Refused, the drag ends at its first movement.
        const QString description = SelectionStepDescription(drawing, WorkingSet, QStringLiteral("Move"));
        if (RecordUndo ? !OpenUndoStepForSelectionSet(description, UndoActionChange, WorkingSet)
                       : RefusedByAccessLevel()) {
            EndDrag();
            return;
        }
        Before.WasModified = drawing.modified();
        if (Single)
            Before.SinglePlace = PlaceOf(Single);
    }
    Moved = true;
    if (vd::SelectionSet *now = drawing.sets().find(WorkingSet)) {
        InvalidateCanvasArea(now->bbox());
        TranslateSelectionSet(drawing, p.x - Last.x, p.y - Last.y, WorkingSet);
        if (Single && !IsWall && Record->RotateEnabled != 0)
            SnapObjectToWall(Single, *Record, QString(), p);
        drawing.setModified(true);
        InvalidateCanvasArea(now->bbox());
    }
    Last = p;
    RefreshMouseCursor();
}

void MoveDrag::Drop()
{
    LogLine(QStringLiteral("  - Main loop exit"));
    // Dropped where it was pressed, the drag moved nothing, whatever rounding its passes left
    // in the objects: it is taken back, no step, and nothing snaps.
    if (Last == Start) {
        LogLine(QStringLiteral("    - Dropped where it began"));
        ReturnObjects();
        EndOfMove();
        return;
    }
    vd::Document &drawing = MainDrawing();
    // Dropped: a wall snaps to its neighbours, a symbol goes against the one wall near it.
    // The step's "after" entry is taken once that is done, so that a redo gives back the
    // shape the user saw.
    // A press let go where it was moves nothing.
    if (Moved && !MouseDragServices.ShiftDown() && CountSelectionObjects(drawing, WorkingSet) == 1 && Single) {
        if (IsWall) {
            SnapMovedWallToWall(Single);
        } else if (Record->SnapEnabled != 0) {
            QStringList handles;
            if (FindWallNearObject(Single, Record->DetectionDistance, Record->PlacementKind, handles) == 1
                && handles.size() > 1) {
                if (const vd::EntityPtr wall = drawing.findByHandle(handles.at(1)))
                    AlignObjectToWallSide(Single, wall, *Record, Last);
            }
        }
    }
    if (Moved && RecordUndo)
        RecordDropUndoStep(SelectionStepDescription(drawing, WorkingSet, QStringLiteral("Move")), WorkingSet,
                           Before.WasModified);
    EndOfMove();
}

void MoveDrag::TakeBack()
{
    LogLine(QStringLiteral("  - Main loop exit"));
    LogLine(QStringLiteral("    - Taken back with Escape"));
    ReturnObjects();
    EndOfMove();
}

// The objects back where they were, the step's "before" entry dropped, the modified mark as
// it was.
void MoveDrag::ReturnObjects()
{
    if (Moved) {
        vd::Document &drawing = MainDrawing();
        // Put back as the step's "before" entry holds them: a move back by the whole distance
        // would leave its rounding in every object.
        if (Before.SinglePlace)
            PutBack(Single, *Before.SinglePlace);
        else if (!RecordUndo || !PutBackLastUndoEntry())
            TranslateSelectionSet(drawing, Start.x - Last.x, Start.y - Last.y, WorkingSet);
        if (RecordUndo)
            DropPendingUndoStep();
        drawing.setModified(Before.WasModified);
    }
}

struct RotateDrag
{
    QString SetName;
    bool Group = false;
    vd::EntityPtr Single;
    vd::Pt Centre;
    vd::Pt LastCursor;
    double StartAngle = 0;
    double LastAngle = 0;
    double Turn = 0; // the whole turn so far
    bool Turned = false;
    TakeBackState Before;

    void Pass();
    void Drop();
    void TakeBack();
    void ReturnObjects();
};

void EndOfRotate() { EndOfDrag(QStringLiteral("Exit Rotate Selection Set With Mouse")); }

void RotateDrag::Pass()
{
    vd::Document &drawing = MainDrawing();
    const vd::Pt p = MouseDragServices.CursorPoint();
    const double angle = DirectionDegrees(Centre, p);
    if (angle != LastAngle) {
        if (!Turned) {
            // Refused, the drag ends at its first movement.
            if (!OpenUndoStepForSelectionSet(SelectionStepDescription(drawing, SetName, QStringLiteral("Rotate")),
                                             UndoActionChange, SetName)) {
                EndDrag();
                return;
            }
            Before.WasModified = drawing.modified();
            if (Single)
                Before.SinglePlace = PlaceOf(Single);
        }
        Turned = true;
        if (vd::SelectionSet *now = drawing.sets().find(SetName)) {
            InvalidateCanvasArea(now->bbox());
            const double turn = GETOFFSETFROMANGLES(LastAngle, angle, 45);
            RotateItems(drawing, turn, true, Centre.x, Centre.y, SetName, true, false);
            Turn += turn;
            if (Group)
                AddRotationOffset(true, turn, true);
            else if (Single)
                ShowAngleReadout(RadiansToDegrees(GETVALUEFROMSTRINGBYPOSITION(Single->label(), 9, Comma)));
            drawing.setModified(true);
            InvalidateCanvasArea(now->bbox());
        }
        LastAngle = angle;
    }
    if (p != LastCursor) {
        LastCursor = p;
        RefreshMouseCursor();
    }
}

void RotateDrag::Drop()
{
    // Turned back to where it pointed at the press, directly or round whole turns, the drag
    // changed nothing, whatever rounding its passes left in the objects: it is taken back, no
    // step. The objects turned by the sum of the passes' turns, which lags the pointer where a
    // pass was cut to 45 degrees; that sum is a whole number of turns but for its rounding.
    if (Turned && LastAngle == StartAngle && std::fabs(std::remainder(Turn, 360.0)) < WholeTurnRounding) {
        LogLine(QStringLiteral("    - Dropped where it began"));
        ReturnObjects();
    } else if (Turned) {
        RecordDropUndoStep(SelectionStepDescription(MainDrawing(), SetName, QStringLiteral("Rotate")), SetName,
                           Before.WasModified);
    }
    EndOfRotate();
}

void RotateDrag::TakeBack()
{
    LogLine(QStringLiteral("    - Taken back with Escape"));
    ReturnObjects();
    EndOfRotate();
}

void RotateDrag::ReturnObjects()
{
    if (Turned) {
        vd::Document &drawing = MainDrawing();
        // Put back as the step's "before" entry holds them: a turn back by the whole turn
        // would leave its rounding in every object.
        if (Before.SinglePlace)
            PutBack(Single, *Before.SinglePlace);
        else if (!PutBackLastUndoEntry())
            RotateItems(drawing, -Turn, true, Centre.x, Centre.y, SetName, true, false);
        if (Group)
            AddRotationOffset(true, -Turn, true);
        else if (Single)
            ShowAngleReadout(RadiansToDegrees(GETVALUEFROMSTRINGBYPOSITION(Single->label(), 9, Comma)));
        DropPendingUndoStep();
        drawing.setModified(Before.WasModified);
    }
}
} // namespace

MouseDragHooks::MouseDragHooks()
{
    CursorPoint = [] { return MainToolCanvas().CursorPoint(); };
    ShiftDown = [] { return GETKEYSTATE(VK::Shift) != 0; };
    EnableEditMenu = [](bool enabled) {
        // Given back at a drag's end only where the access level offers it.
        if (CommandBars *menu = MainForm ? MainForm->commandbarMainMenu() : nullptr)
            menu->SetEnabled(MenuId::Edit, enabled && ProjectEditingAllowed());
    };
    Widget = []() -> QWidget * {
        CanvasInput *input = MainCanvasInput();
        return input ? input->View() : nullptr;
    };
}

void ResetMouseDragServices() { MouseDragServices = MouseDragHooks(); }

void DropPendingUndoStep()
{
    DropLastUndoStep();
    DropLastUndoStepItems();
}

void RecordDropUndoStep(const QString &description, const QString &setName, bool wasModified)
{
    const long id = AddUndoStepForSelectionSet(description, UndoActionChange, setName);
    if (!UndoHistoryHolds(id))
        MainDrawing().setModified(wasModified);
}

double GETOFFSETFROMANGLES(double fromDegrees, double toDegrees, double limit)
{
    if (!std::isfinite(fromDegrees) || !std::isfinite(toDegrees))
        return 0;
    double turn = std::fmod(toDegrees - fromDegrees, 360.0);
    if (turn > 180)
        turn -= 360;
    else if (turn <= -180)
        turn += 360;
    if (limit > 0)
        turn = std::clamp(turn, -limit, limit);
    return turn;
}

void MoveSelectionSetWithMouse(double x, double y, bool recordUndo)
{
    LogLine(QString());
    LogLine(QStringLiteral("Move Selection Set With Mouse"));
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(WorkingSet);
    if (!set || set->count() == 0) {
        LogLine(QStringLiteral("Exit Move Selection Set With Mouse"));
        return;
    }
    MouseDragServices.EnableEditMenu(false);
    auto move = std::make_shared<MoveDrag>();
    move->Record = &WallSnapTableEntry(0);
    bool ok = !SelectedRulerLocked();
    if (ok && CountSelectionObjects(drawing, WorkingSet) == 1) {
        move->Single = set->at(0);
        const QString label = move->Single->label();
        if (!label.trimmed().isEmpty()
            && move->Single->layerName().compare(QStringLiteral("GENERAL"), Qt::CaseInsensitive) != 0) {
            if (!HasSnapCategories(label))
                ok = false;
            else
                move->Record = &WallSnapRecordForLabel(label);
        }
    }
    if (!ok) {
        EndOfMove();
        return;
    }
    move->RecordUndo = recordUndo;
    move->Shift = MouseDragServices.ShiftDown();
    move->Start = move->Last = {x, y};
    move->IsWall = move->Single && IsStoredWall(*move->Single);
    RefreshMouseCursor();

    LogLine(QStringLiteral("  - Main loop enter"));
    DragState drag;
    drag.Widget = MouseDragServices.Widget();
    drag.Moved = [move] { move->Pass(); };
    drag.Release = [move] { move->Drop(); };
    drag.Cancel = [move] { move->TakeBack(); };
    StartDrag(std::move(drag));
    move->Pass();
}

void RotateSelectionSetWithMouse(const QString &setName)
{
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set || set->count() == 0 || !SelectedRulerMayMove())
        return;
    const vd::Box box = set->bbox();
    if (box.isEmpty() || !box.isFinite())
        return;
    MouseDragServices.EnableEditMenu(false);
    LogLine(QStringLiteral("Rotate Selection Set With Mouse"));
    auto rotate = std::make_shared<RotateDrag>();
    rotate->SetName = setName;
    const bool ruler = IsRulerSelection(drawing, setName);
    rotate->Group = !ruler && CountSelectionObjects(drawing, setName) > 1;
    if (!rotate->Group)
        rotate->Single = set->at(0);
    rotate->Centre = {box.xmin + (box.xmax - box.xmin) / 2, box.ymin + (box.ymax - box.ymin) / 2};
    rotate->LastCursor = MouseDragServices.CursorPoint();
    rotate->StartAngle = rotate->LastAngle = DirectionDegrees(rotate->Centre, rotate->LastCursor);

    DragState drag;
    drag.Widget = MouseDragServices.Widget();
    drag.Moved = [rotate] { rotate->Pass(); };
    drag.Release = [rotate] { rotate->Drop(); };
    drag.Cancel = [rotate] { rotate->TakeBack(); };
    StartDrag(std::move(drag));
    rotate->Pass();
}

void InstallMouseDrag()
{
    CanvasServices.MoveSelectionSetWithMouse = [](double x, double y) { MoveSelectionSetWithMouse(x, y, true); };
    CanvasServices.RotateSelectionSetWithMouse = [](const QString &set) { RotateSelectionSetWithMouse(set); };
    CanvasServices.ResizeObjectWithGrips = [](const vd::EntityPtr &object, long grip) {
        // The canvas hit-tests the grip points of any single selection, also of a symbol,
        // which shows none: a press on its insertion point is the ordinary drag.
        if (object && GripKindOf(*object) == GripKind::None) {
            if (GETKEYSTATE(VK::Control) != 0 && GETKEYSTATE('R') != 0) {
                RotateSelectionSetWithMouse(WorkingSet);
            } else {
                const vd::Pt at = MouseDragServices.CursorPoint();
                MoveSelectionSetWithMouse(at.x, at.y, true);
            }
            return;
        }
        ResizeObjectWithGrips(object, grip);
    };
}
