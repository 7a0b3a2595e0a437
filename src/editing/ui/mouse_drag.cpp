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
#include "editing/model/bulk_scope.h"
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
#include <utility>
#include <vector>

MouseDragHooks MouseDragServices;

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSet = QStringLiteral("0");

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

// What a drag moves or turns, as it stood at the drag's first movement: a drag taken back puts
// every object back from its copy, bit for bit, whatever its passes did to it (a turn derives a
// symbol's scales afresh, a move or a turn back by the whole leaves its rounding).
struct TakeBackState
{
    std::vector<std::pair<vd::EntityPtr, vd::EntityPtr>> Kept; // each object and its copy
    bool WasModified = false;

    void Keep(const vd::SelectionSet &set)
    {
        Kept.clear();
        for (const vd::EntityPtr &e : set.items())
            if (e && !e->isErased())
                Kept.emplace_back(e, e->clone());
    }
    void PutBack() const
    {
        const BulkScope bulk(MainDrawing());
        for (const auto &[object, copy] : Kept)
            object->restoreFrom(*copy);
    }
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
        if (const vd::SelectionSet *set = drawing.sets().find(WorkingSet))
            Before.Keep(*set);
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
        Before.PutBack();
        if (RecordUndo)
            DropPendingUndoStep();
        MainDrawing().setModified(Before.WasModified);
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
    double LastAngle = 0; // the pointer's direction from the centre
    // The direction the objects are turned to follow: the pointer's, or as far as they have
    // caught up with it after a jump cut short.
    double Aim = 0;
    bool Turned = false;
    TakeBackState Before;
    double GroupRotation = 0; // the group's angle the pane showed at the first movement

    void Pass();
    void TurnTowardThePointer(double limit);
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
            if (const vd::SelectionSet *set = drawing.sets().find(SetName))
                Before.Keep(*set);
            if (Group)
                GroupRotation = NudgeRotateServices.SelectionRotation();
        }
        Turned = true;
        LastAngle = angle;
        // A pass turns the objects 45 degrees at most. The window system may give several moves
        // of the pointer as one (a busy machine): the objects cut short of such a jump catch up
        // with the pointer over the next moves, and at the drop.
        TurnTowardThePointer(45);
    }
    if (p != LastCursor) {
        LastCursor = p;
        RefreshMouseCursor();
    }
}

void RotateDrag::TurnTowardThePointer(double limit)
{
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *now = drawing.sets().find(SetName);
    const double owed = GETOFFSETFROMANGLES(Aim, LastAngle, 0);
    if (!now || owed == 0)
        return;
    InvalidateCanvasArea(now->bbox());
    const double turn = GETOFFSETFROMANGLES(Aim, LastAngle, limit);
    RotateItems(drawing, turn, true, Centre.x, Centre.y, SetName, true, false);
    // Caught up, the objects follow the pointer's own direction, not a sum of turns.
    Aim = turn == owed ? LastAngle : Aim + turn;
    if (Group)
        AddRotationOffset(true, turn, true);
    else if (Single)
        ShowAngleReadout(RadiansToDegrees(GETVALUEFROMSTRINGBYPOSITION(Single->label(), 9, Comma)));
    drawing.setModified(true);
    InvalidateCanvasArea(now->bbox());
}

void RotateDrag::Drop()
{
    // Let go pointing where it pointed at the press, directly or round whole turns, the drag
    // turned nothing, whatever its passes left in the objects (their rounding, a jump not yet
    // caught up with): it is taken back, no step.
    if (Turned && LastAngle == StartAngle) {
        LogLine(QStringLiteral("    - Dropped where it began"));
        ReturnObjects();
    } else if (Turned) {
        // The objects point where the pointer was let go.
        TurnTowardThePointer(0);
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
        Before.PutBack();
        if (Group) {
            NudgeRotateServices.SetSelectionRotation(GroupRotation);
            ShowAngleReadout(GroupRotation);
        } else if (Single) {
            ShowAngleReadout(RadiansToDegrees(GETVALUEFROMSTRINGBYPOSITION(Single->label(), 9, Comma)));
        }
        DropPendingUndoStep();
        MainDrawing().setModified(Before.WasModified);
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
    rotate->StartAngle = rotate->LastAngle = rotate->Aim = DirectionDegrees(rotate->Centre, rotate->LastCursor);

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
