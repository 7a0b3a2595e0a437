#include "editing/ui/mouse_drag.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_prompts.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "editing/model/grips.h"
#include "editing/ui/grips_mouse.h"
#include "editing/ui/nudge_rotate.h"
#include "platform/gui/key_state.h"
#include "platform/gui/wait_while.h"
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

#include <QCoreApplication>

#include <cmath>

MouseDragHooks MouseDragServices;

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSet = QStringLiteral("0");

// The Edit menu comes back however the drag ends.
struct EditMenuDisabled
{
    EditMenuDisabled() { MouseDragServices.EnableEditMenu(false); }
    ~EditMenuDisabled() { MouseDragServices.EnableEditMenu(true); }
};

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
} // namespace

MouseDragHooks::MouseDragHooks()
{
    CursorPoint = [] { return MainToolCanvas().CursorPoint(); };
    MouseButtons = [] { return GETMOUSEBUTTON(); };
    ShiftDown = [] { return GETKEYSTATE(VK::Shift) != 0; };
    Track = [](const std::function<void()> &pass) {
        pass();
        waitWhile([] { return MouseDragServices.MouseButtons() != 0; }, pass, 5);
    };
    LetMessagesRun = [] { QCoreApplication::processEvents(); };
    EnableEditMenu = [](bool enabled) {
        if (CommandBars *menu = MainForm ? MainForm->commandbarMainMenu() : nullptr)
            menu->SetEnabled(MenuId::Edit, enabled);
    };
}

void ResetMouseDragServices() { MouseDragServices = MouseDragHooks(); }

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
    {
        EditMenuDisabled editMenu;
        const bool run = (MouseDragServices.MouseButtons() & 1) != 0 && !SelectedRulerLocked();
        vd::EntityPtr single;
        const ObjectWallSnapRecord *record = &WallSnapTableEntry(0);
        bool ok = run;
        if (ok && CountSelectionObjects(drawing, WorkingSet) == 1) {
            single = set->at(0);
            const QString label = single->label();
            if (!label.trimmed().isEmpty() && single->layerName().compare(QStringLiteral("GENERAL"), Qt::CaseInsensitive) != 0) {
                if (!HasSnapCategories(label))
                    ok = false;
                else
                    record = &WallSnapRecordForLabel(label);
            }
        }
        if (ok) {
            const bool shift = MouseDragServices.ShiftDown();
            const vd::Pt start{x, y};
            vd::Pt last = start;
            RefreshMouseCursor();
            enum class Axis { Free, Horizontal, Vertical } axis = Axis::Free;
            bool moved = false;
            const bool isWall = single && IsStoredWall(*single);

            LogLine(QStringLiteral("  - Main loop enter"));
            MouseDragServices.Track([&] {
                vd::Pt p = MouseDragServices.CursorPoint();
                if (p != last) {
                    if (shift && axis == Axis::Free)
                        axis = std::fabs(p.y - start.y) > std::fabs(p.x - start.x) ? Axis::Vertical : Axis::Horizontal;
                    if (axis == Axis::Vertical)
                        p.x = last.x;
                    else if (axis == Axis::Horizontal)
                        p.y = last.y;
                    if (p != last) {
                        if (!moved && recordUndo)
                            AddUndoStepForSelectionSet(SelectionStepDescription(drawing, WorkingSet, QStringLiteral("Move")),
                                                       UndoActionChange, WorkingSet);
                        moved = true;
                        vd::SelectionSet *now = drawing.sets().find(WorkingSet);
                        if (now) {
                            InvalidateCanvasArea(now->bbox());
                            TranslateSelectionSet(drawing, p.x - last.x, p.y - last.y, WorkingSet);
                            if (single && !isWall && record->RotateEnabled != 0)
                                SnapObjectToWall(single, *record, QString(), p);
                            drawing.setModified(true);
                            InvalidateCanvasArea(now->bbox());
                        }
                        last = p;
                        MouseDragServices.LetMessagesRun();
                        RefreshMouseCursor();
                    }
                }
                MouseDragServices.LetMessagesRun();
            });
            LogLine(QStringLiteral("  - Main loop exit"));

            // Dropped: a wall snaps to its neighbours, a symbol goes against the one wall
            // near it. The step's "after" entry is taken once that is done, so that a redo
            // gives back the shape the user saw.
            if (!MouseDragServices.ShiftDown() && CountSelectionObjects(drawing, WorkingSet) == 1 && single) {
                if (isWall) {
                    SnapMovedWallToWall(single);
                } else if (record->SnapEnabled != 0) {
                    QStringList handles;
                    if (FindWallNearObject(single, record->DetectionDistance, record->PlacementKind, handles) == 1
                        && handles.size() > 1) {
                        if (const vd::EntityPtr wall = drawing.findByHandle(handles.at(1)))
                            AlignObjectToWallSide(single, wall, *record, last);
                    }
                }
            }
            if (moved && recordUndo)
                AddUndoStepForSelectionSet(SelectionStepDescription(drawing, WorkingSet, QStringLiteral("Move")),
                                           UndoActionChange, WorkingSet);
        }
        RedrawMainDrawing();
    }
    RefreshMouseCursor();
    LogLine(QStringLiteral("Exit Move Selection Set With Mouse"));
}

void RotateSelectionSetWithMouse(const QString &setName)
{
    EditMenuDisabled editMenu;
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set || set->count() == 0 || !SelectedRulerMayMove())
        return;
    LogLine(QStringLiteral("Rotate Selection Set With Mouse"));
    const bool ruler = IsRulerSelection(drawing, setName);
    const bool group = !ruler && CountSelectionObjects(drawing, setName) > 1;
    const vd::EntityPtr single = group ? vd::EntityPtr() : set->at(0);
    const vd::Box box = set->bbox();
    if (box.isEmpty() || !box.isFinite())
        return;
    const vd::Pt centre{box.xmin + (box.xmax - box.xmin) / 2, box.ymin + (box.ymax - box.ymin) / 2};
    vd::Pt lastCursor = MouseDragServices.CursorPoint();
    double lastAngle = DirectionDegrees(centre, lastCursor);
    bool turned = false;

    MouseDragServices.Track([&] {
        const vd::Pt p = MouseDragServices.CursorPoint();
        const double angle = DirectionDegrees(centre, p);
        if (angle != lastAngle) {
            if (!turned)
                AddUndoStepForSelectionSet(SelectionStepDescription(drawing, setName, QStringLiteral("Rotate")),
                                           UndoActionChange, setName);
            turned = true;
            vd::SelectionSet *now = drawing.sets().find(setName);
            if (now) {
                InvalidateCanvasArea(now->bbox());
                const double turn = GETOFFSETFROMANGLES(lastAngle, angle, 45);
                RotateItems(drawing, turn, true, centre.x, centre.y, setName, true, false);
                if (group)
                    AddRotationOffset(true, turn, true);
                else if (single)
                    ShowAngleReadout(
                        RadiansToDegrees(GETVALUEFROMSTRINGBYPOSITION(single->label(), 9, Comma)));
                drawing.setModified(true);
                InvalidateCanvasArea(now->bbox());
            }
            lastAngle = angle;
        }
        if (p != lastCursor) {
            lastCursor = p;
            MouseDragServices.LetMessagesRun();
            RefreshMouseCursor();
        }
        MouseDragServices.LetMessagesRun();
    });

    if (turned)
        AddUndoStepForSelectionSet(SelectionStepDescription(drawing, setName, QStringLiteral("Rotate")), UndoActionChange,
                                   setName);
    RedrawMainDrawing();
    MouseDragServices.LetMessagesRun();
    RefreshMouseCursor();
    LogLine(QStringLiteral("Exit Rotate Selection Set With Mouse"));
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
