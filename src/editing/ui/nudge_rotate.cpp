/*
 * Nudges and turns the working selection from the arrow keys and the position and rotate toolbars,
 * and turns the rotatable dimension tool's angle or the symbol carried on the cursor. Each entry
 * point checks that there is something to act on and that no key run is going, opens the "before"
 * half of an undo step where objects change, then gives StartKeyRun a KeyRun whose Pass does one
 * step's work and whose Finish records the "after" half and tidies up. SummaryRotation and
 * KeyboardMoveKey are state shared between calls, and InstallNudgeRotate wires the entry points
 * into the canvas and ruler services and keeps the drawing order as undoable project data.
 */
#include "editing/ui/nudge_rotate.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/page_grid.h"
#include "document/model/undo_steps.h"
#include "editing/model/bulk_scope.h"
#include "editing/model/corner_geometry.h"
#include "platform/gui/key_run.h"
#include "platform/gui/key_state.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"
#include "shell/window/progress_bar.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <utility>

// The hooks the rotation code calls; the constructor's defaults hold until a caller replaces them,
// and ResetNudgeRotateServices puts them back.
NudgeRotateHooks NudgeRotateServices;

namespace {
// Delimits the fields of an object's label string; field 9 holds its angle as radians text, which
// LabelAngle reads and the rotate code writes.
const QString Comma = QStringLiteral(",");
const QString WorkingSet = QStringLiteral("0");

// The selection summary's rotation until the properties window keeps its own.
double SummaryRotation = -999;

// A null pointer reads as angle 0, so callers need not test the object first.
double LabelAngle(const vd::EntityPtr &e) { return e ? GETVALUEFROMSTRINGBYPOSITION(e->label(), 9, Comma) : 0.0; }

// The angle from the object's own rotation property, for the kinds listed; any other kind reads as
// 0.
double EntityRotation(const vd::Entity &e)
{
    switch (e.kind()) {
    case vd::EntityKind::Rect:
    case vd::EntityKind::Image: return static_cast<const vd::RectEnt &>(e).rotation();
    case vd::EntityKind::Text: return static_cast<const vd::TextEnt &>(e).rotation();
    case vd::EntityKind::Insert: return static_cast<const vd::InsertEnt &>(e).rotation();
    case vd::EntityKind::Dimension: return static_cast<const vd::DimensionEnt &>(e).rotation();
    default: return 0.0;
    }
}

// The arrow key whose nudge waits for the mouse's buttons to be let go (0 none).
int KeyboardMoveKey = 0;

} // namespace

// True only for the main drawing's working set while a ruler is selected; such a set is then
// handled as one object for descriptions and rotation.
bool IsRulerSelection(const vd::Document &drawing, const QString &setName)
{
    return &drawing == &MainDrawing() && setName == WorkingSet && GetSelectedRulerIndex() >= 0;
}

// Gives "<kind> <action>" when the set has one object or is a ruler selection, naming the kind of
// its last item, and "Group <action>" otherwise, including when the set is missing or empty.
QString SelectionStepDescription(vd::Document &drawing, const QString &setName, const QString &action)
{
    const vd::SelectionSet *set = drawing.sets().find(setName);
    if (set && set->count() > 0
        && (IsRulerSelection(drawing, setName) || CountSelectionObjects(drawing, setName) == 1))
        return GetObjectKindName(set->at(set->count() - 1)) + QLatin1Char(' ') + action;
    return QStringLiteral("Group ") + action;
}

// A throwaway rectangle covering the box is handed to Invalidate; empty or non-finite boxes are
// skipped so nothing is invalidated for a set with no extent.
void InvalidateCanvasArea(const vd::Box &box)
{
    if (box.isEmpty() || !box.isFinite())
        return;
    const auto area = std::make_shared<vd::RectEnt>();
    area->setInsertionPoint({box.xmin, box.ymin});
    area->setWidth(box.width());
    area->setHeight(box.height());
    MainToolCanvas().Invalidate(*area);
}

// True when no ruler is selected or it is unlocked; a locked ruler shows one message, naming ruler
// 0 as the page ruler and any other as the floor plan ruler, and returns false.
bool SelectedRulerMayMove()
{
    const long ruler = GetSelectedRulerIndex();
    if (ruler < 0 || GetRulerProperty(ruler, RulerId::Locked).toLongLong() == 0)
        return true;
    if (ruler == 0)
        CommandServices.ShowMessage(QStringLiteral("The page ruler is locked and cannot be moved. Uncheck the ruler's "
                                                   "'Lock In Place' property to allow it to be moved."),
                                    MsgInformation | MsgOkOnly, QStringLiteral("Locked Page Ruler"));
    else
        CommandServices.ShowMessage(QStringLiteral("The floor plan ruler is locked and cannot be moved. Uncheck the "
                                                   "ruler's 'Lock In Place' property to allow it to be moved."),
                                    MsgInformation | MsgOkOnly, QStringLiteral("Locked Floor Plan Ruler"));
    return false;
}


// Defaults: no symbol on the cursor, drawing on the main tool canvas, and the selection rotation
// kept in SummaryRotation.
NudgeRotateHooks::NudgeRotateHooks()
{
    CursorSymbolInsert = [] { return vd::EntityPtr(); };
    DrawCursorSymbol = [](const vd::EntityPtr &insert) {
        if (!insert)
            return;
        ToolCanvas &c = MainToolCanvas();
        c.SetRasterMode(10);
        c.DrawEntity(*insert);
        c.Refresh();
    };
    RotateCursorSymbol = [](double degrees) {
        // Placement keeps the cursor on the cross-hair; here the box's lower-left corner
        // stays where it was.
        const auto insert = vd::entityCast<vd::InsertEnt>(NudgeRotateServices.CursorSymbolInsert());
        if (!insert)
            return;
        const vd::Box before = insert->bbox();
        const double r = DegreesToRadians(degrees);
        insert->setRotation(r);
        QString label = insert->label();
        SetDataStringField(label, 9, RadiansText(r), Comma);
        insert->setLabel(label);
        insert->update();
        // Example: if the box's lower-left was (10, 4) before the turn and (12, 3) after it, the
        // insertion point moves by (-2, +1) to put the corner back.
        const vd::Box after = insert->bbox();
        if (!before.isEmpty() && !after.isEmpty())
            insert->setInsertionPoint(insert->insertionPoint()
                                      + vd::Pt{before.xmin - after.xmin, before.ymin - after.ymin});
        insert->update();
    };
    // -999 stands for "no rotation known"; AddRotationOffset reads it as 0.
    SelectionRotation = [] { return SummaryRotation; };
    SetSelectionRotation = [](double degrees) { SummaryRotation = degrees; };
    SelectionSizesChanged = [] {};
}

// The summary rotation is cleared as well, since the default hooks read and write it.
void ResetNudgeRotateServices()
{
    NudgeRotateServices = NudgeRotateHooks();
    SummaryRotation = -999;
}

// ---------------------------------------------------------------------------------------
// Nudge

void TranslateSelectionSet(vd::Document &drawing, double dx, double dy, const QString &setName)
{
    // A missing or empty set is left alone; otherwise every item in it is moved by (dx, dy) in one
    // transform.
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set || set->count() == 0)
        return;
    const BulkScope bulk(drawing);
    set->transform(vd::Affine2D::translation(dx, dy));
    set->update();
}

void MoveSelectionSetProcedure(long direction, double step, long keyCode, double firstDelay, double repeatDelay,
                               const QString &setName)
{
    // Returns without logging while a message box is up, so a held key does not queue nudges
    // behind it.
    if (MessageBoxShowing)
        return;
    LogLine(QStringLiteral("Move Selection Set Procedure"));
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(setName);
    const auto exit = [] { LogLine(QStringLiteral("Exit Move Selection Set Procedure")); };
    // One run at a time: a step begun inside another would split its undo step.
    if (!set || set->count() == 0 || direction < NudgeLeft || direction > NudgeDown || KeyRunGoing()) {
        exit();
        return;
    }
    // Checked before the undo step is opened, so a locked ruler leaves no half-open step.
    if (!SelectedRulerMayMove()) {
        exit();
        return;
    }

    // Refused, no run begins: a held key shows the one message.
    if (!OpenUndoStepForSelectionSet(SelectionStepDescription(drawing, setName, QStringLiteral("Move")), UndoActionChange,
                                     setName)) {
        exit();
        return;
    }
    LogLine(QStringLiteral("  - Main loop enter"));
    // Y grows upward here: with step 2, NudgeUp gives (0, +2), NudgeDown (0, -2) and NudgeLeft
    // (-2, 0).
    const double dx = direction == NudgeLeft ? -step : (direction == NudgeRight ? step : 0.0);
    const double dy = direction == NudgeUp ? step : (direction == NudgeDown ? -step : 0.0);
    KeyRun run;
    run.Key = int(keyCode);
    run.FirstDelay = firstDelay;
    run.RepeatDelay = repeatDelay;
    // Each pass looks the set up again by name and invalidates its box both before and after the
    // move, so the old and the new footprint are both repainted.
    run.Pass = [dx, dy, setName] {
        vd::Document &d = MainDrawing();
        vd::SelectionSet *now = d.sets().find(setName);
        if (!now)
            return;
        InvalidateCanvasArea(now->bbox());
        TranslateSelectionSet(d, dx, dy, setName);
        InvalidateCanvasArea(now->bbox());
    };
    // The description is worked out again at the end, from the set as it is then, for the "after"
    // half of the step opened above.
    run.Finish = [setName, exit] {
        LogLine(QStringLiteral("  - Main loop exit"));
        vd::Document &d = MainDrawing();
        AddUndoStepForSelectionSet(SelectionStepDescription(d, setName, QStringLiteral("Move")), UndoActionChange, setName);
        RedrawMainDrawing();
        RefreshMouseCursor();
        exit();
    };
    StartKeyRun(std::move(run));
}

// ---------------------------------------------------------------------------------------
// Rotation

long AddRotationOffset(bool add, double angle, bool show)
{
    // With `add` the angle is added to the summary rotation and stored; with `show` the readout
    // shows the result, or the given angle when not adding. The return value is always 0.
    if (add) {
        double rotation = NudgeRotateServices.SelectionRotation();
        if (rotation == -999)
            rotation = 0;
        angle = ADDANGLEOFFSET(rotation, angle);
        NudgeRotateServices.SetSelectionRotation(angle);
    }
    if (show)
        ShowAngleReadout(angle);
    return 0;
}

// Multiple items, unless a ruler selection, are always turned relatively. Relative: each item
// turns by `angle` degrees. Absolute: `angle` is the target, so an item at 30° asked for 90° turns
// by 60°, and its label angle becomes ROTATEDEGREESVALUE(30, 60).
void RotateItems(vd::Document &drawing, double angle, bool relative, double cx, double cy, const QString &setName,
                 bool progress, bool useRotationProperty)
{
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set || set->count() == 0)
        return;
    if (set->count() > 1 && !IsRulerSelection(drawing, setName))
        relative = true;
    if (relative && angle == 0)
        return;
    vd::Pt centre{cx, cy};
    // RotateAboutSetCentre asks for the centre of the set's box; an empty or non-finite box stops
    // the rotation before anything moves.
    if (cx == RotateAboutSetCentre) {
        const vd::Box box = set->bbox();
        if (box.isEmpty() || !box.isFinite())
            return;
        centre = {box.xmin + (box.xmax - box.xmin) / 2, box.ymin + (box.ymax - box.ymin) / 2};
    }

    const std::vector<vd::EntityPtr> items = set->items();
    // The bar is only shown for more than 20 items; its step is 100 divided by the count, e.g. 2
    // per item for 50 items.
    const bool showProgress = progress && items.size() > 20;
    if (showProgress)
        ShowProgressBar(QStringLiteral("Rotating Items..."), 0, 0, 0, 0, 100.0 / double(items.size()));
    {
        const BulkScope bulk(drawing);
        for (const vd::EntityPtr &e : items) {
            if (!e || e->isErased())
                continue;
            const double r = useRotationProperty ? EntityRotation(*e) : LabelAngle(e);
            const bool closed = IsClosedShapeType(e->typeName());
            // The hatch angle is saved before the turn and put back for closed shapes, so their
            // fill keeps its direction.
            const double hatch = e->hatchAngle();
            const double present = RadiansToDegrees(r);
            double labelAngle = 0, turn = 0;
            if (relative) {
                labelAngle = DegreesToRadians(ROTATEDEGREESVALUE(present, angle));
                turn = DegreesToRadians(angle);
            } else {
                labelAngle = DegreesToRadians(ROTATEDEGREESVALUE(present, angle - present));
                turn = DegreesToRadians(angle) - r;
            }
            e->rotate(centre, turn);
            if (closed)
                e->setHatchAngle(hatch);
            // With `useRotationProperty` the angle came from the object itself, so its label is
            // left as it is.
            if (!useRotationProperty) {
                QString label = e->label();
                SetDataStringField(label, 9, RadiansText(labelAngle), Comma);
                e->setLabel(label);
            }
            e->update();
            if (showProgress) {
                // The bar is painted again only when its shown value changes.
                const long shown = std::lround(ProgressTotal);
                AdvanceProgressBar(std::lround(std::min(ProgressTotal + ProgressStep, 100.0)) != shown);
            }
        }
    }
    if (showProgress)
        HideProgressBar();
}

void RotateSelectionSetProcedure(double step, long mode, long keyCode, bool redraw, bool repeat, double firstDelay,
                                 double repeatDelay, const QString &setName)
{
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set)
        return;
    LogLine(QStringLiteral("Rotate Selection Set Procedure"));
    const auto done = [] { LogLine(QStringLiteral("Exit Rotate Selection Set Procedure")); };
    // An empty set, or a key run already going, only logs the exit.
    if (set->count() == 0 || KeyRunGoing()) {
        done();
        return;
    }
    const bool ruler = IsRulerSelection(drawing, setName);
    vd::EntityPtr single;
    // A ruler selection or a single object is tracked as `single` for its readout; several objects
    // with RotateSingleObject requested stop here, and any other mode becomes RotateGroup.
    if (ruler || set->count() == 1) {
        single = set->at(0);
    } else if (mode == RotateSingleObject) {
        done();
        return;
    } else {
        mode = RotateGroup;
    }

    // The centre is taken once, before any pass, so every pass turns about the same point even
    // though the box changes as the items turn.
    const vd::Box box = set->bbox();
    const double cx = box.xmin + (box.xmax - box.xmin) / 2;
    const double cy = box.ymin + (box.ymax - box.ymin) / 2;
    // Refused, no run begins: a held key shows the one message.
    if (!OpenUndoStepForSelectionSet(SelectionStepDescription(drawing, setName, QStringLiteral("Rotate")),
                                     UndoActionChange, setName)) {
        done();
        return;
    }

    KeyRun run;
    run.Key = int(keyCode);
    run.FirstDelay = firstDelay;
    run.RepeatDelay = repeatDelay;
    run.Repeat = repeat;
    run.Pass = [=] {
        vd::Document &d = MainDrawing();
        // Group: each pass turns relatively by `step` and adds it to the summary rotation.
        // Otherwise RotateSingleObject sets the angle ROTATETONEXTDEGREEVALUE gives from the
        // current one and `step`, and other modes set `step` itself as the absolute angle.
        if (mode == RotateGroup) {
            RotateItems(d, step, true, cx, cy, setName, true, false);
            AddRotationOffset(true, step, true);
        } else {
            const double target =
                mode == RotateSingleObject ? ROTATETONEXTDEGREEVALUE(RadiansToDegrees(LabelAngle(single)), step) : step;
            RotateItems(d, target, false, cx, cy, setName, true, false);
            ShowAngleReadout(RadiansToDegrees(LabelAngle(single)));
        }
        if (redraw)
            RedrawMainDrawing();
    };
    // Records the "after" half of the step opened above, then tells the hook that sizes may have
    // changed.
    run.Finish = [setName, done] {
        AddUndoStepForSelectionSet(SelectionStepDescription(MainDrawing(), setName, QStringLiteral("Rotate")),
                                   UndoActionChange, setName);
        NudgeRotateServices.SelectionSizesChanged();
        done();
    };
    StartKeyRun(std::move(run));
}

void RotateSelectionByAngle(double angle, long mode, const QString &setName)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set || set->count() == 0)
        return;
    // Uses key code 0, redraw and repeat on, a 0.35 first delay and 0.04 repeat delay.
    RotateSelectionSetProcedure(angle, mode, 0, true, true, 0.35, 0.04, setName);
}

void RotateDrawingToolObject(double step, long keyCode, double firstDelay, double repeatDelay)
{
    if (KeyRunGoing())
        return;
    DrawingToolInfo &t = ActiveDrawingTool;
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity);
    // Before the first click there is no dimension yet: the turn goes to the rotation the
    // next one starts with.
    const auto rotation = std::make_shared<double>(dim ? dim->rotation() : t.RotationValue);
    KeyRun run;
    run.Key = int(keyCode);
    run.FirstDelay = firstDelay;
    run.RepeatDelay = repeatDelay;
    run.Pass = [dim, rotation, step] {
        DrawingToolInfo &tool = ActiveDrawingTool;
        *rotation = DegreesToRadians(ROTATETONEXTDEGREEVALUE(RadiansToDegrees(*rotation), step));
        if (dim) {
            dim->setRotation(*rotation);
            dim->update();
            // The rubber band is redrawn only while this dimension is the tool's object in
            // progress.
            if (tool.ObjectInProgress && tool.ToolEntity == dim)
                UpdateDrawingToolRubberBand(tool.ToolType, tool.ToolMode, tool.CursorX, tool.CursorY, false);
        }
        ShowAngleReadout(RadiansToDegrees(*rotation));
    };
    // Stored on the tool so the next dimension starts at the angle reached.
    run.Finish = [rotation] { ActiveDrawingTool.RotationValue = *rotation; };
    StartKeyRun(std::move(run));
}

void RotateSymbolCursor(double step, long keyCode, double firstDelay, double repeatDelay)
{
    // The mouse info is hidden even when there is no symbol to turn.
    ToolServices.HideMouseInfo();
    const auto insert = vd::entityCast<vd::InsertEnt>(NudgeRotateServices.CursorSymbolInsert());
    if (!insert || KeyRunGoing())
        return;
    KeyRun run;
    run.Key = int(keyCode);
    run.FirstDelay = firstDelay;
    run.RepeatDelay = repeatDelay;
    // Each pass draws the symbol with its old angle, sets the new one, and draws it again, then
    // sets raster mode 13 and shows the new angle.
    run.Pass = [insert, step] {
        const double next = ROTATETONEXTDEGREEVALUE(RadiansToDegrees(LabelAngle(insert)), step);
        NudgeRotateServices.DrawCursorSymbol(insert);
        insert->setRotation(0);
        NudgeRotateServices.RotateCursorSymbol(next);
        NudgeRotateServices.DrawCursorSymbol(insert);
        MainToolCanvas().SetRasterMode(13);
        ShowAngleReadout(next);
    };
    // Label field 2 indexes ObjectDefaultSettings; an index from 1 to size-1 gets the symbol's
    // final rotation as its Angle, and any other value is ignored.
    run.Finish = [insert] {
        const long sub = long(GETVALUEFROMSTRINGBYPOSITION(insert->label(), 2, Comma));
        if (sub >= 1 && sub < long(ObjectDefaultSettings.size()))
            ObjectDefaultSettings[size_t(sub)].Angle = insert->rotation();
    };
    StartKeyRun(std::move(run));
}

void RotateProcedure(double step, long keyCode, bool redraw, bool repeat)
{
    LogLine(QStringLiteral("Rotate Procedure"));
    const double size = std::fabs(step);
    // The tool repeat delay grows with the step and is capped: 15° gives 15*1.75/180 ≈ 0.146 s,
    // and 45° or more gives 0.4375 s.
    const double toolRepeatDelay = std::min(size * 1.75 / 180.0, 0.4375);
    const DrawingToolInfo &t = ActiveDrawingTool;
    // Checked in order: the rotatable dimension tool, then a symbol on the cursor, then a
    // non-empty working set; with none of these nothing turns.
    if (t.ToolType == ToolDimension && t.ToolMode == ModeRotatableDimension) {
        LogLine(QStringLiteral("  - Drawing Tool"));
        RotateDrawingToolObject(step, keyCode, 0.35, toolRepeatDelay);
    } else if (CanvasServices.SymbolOnCursor()) {
        LogLine(QStringLiteral("  - Symbol Cursor"));
        RotateSymbolCursor(step, keyCode, 0.35, toolRepeatDelay);
    } else if (const vd::SelectionSet *set = MainDrawing().sets().find(WorkingSet); set && set->count() > 0) {
        // The set has at least one item here, so `single` means exactly one. Its repeat delay is
        // step*0.6/180, e.g. 0.3 s for 90°.
        const bool single = set->count() < 2;
        LogLine(single ? QStringLiteral("  - Single object") : QStringLiteral("  - Selection Set"));
        RotateSelectionSetProcedure(step, single ? RotateSingleObject : RotateGroup, keyCode, redraw, repeat, 0.35,
                                    size * 0.6 / 180.0, WorkingSet);
    }
    // The exit line is queued through AfterKeyRun rather than logged here.
    AfterKeyRun([] { LogLine(QStringLiteral("Exit Rotate Procedure")); });
}

// ---------------------------------------------------------------------------------------
// The controls

double PositionToolbarStep()
{
    // Mode 1 uses the custom distance, multiplied by GetScaleRatioValue when a reference is set;
    // otherwise the step is the canvas's PixelSize.
    if (PositionStepMode == 1) {
        double distance = CustomPositionDistance;
        if (CustomPositionDistanceReference != 0)
            distance *= GetScaleRatioValue();
        return distance;
    }
    return MainToolCanvas().PixelSize();
}

namespace {
// The order the plan is drawn in is kept with the project: an undo step, its state the
// objects' handles in drawing order.
ProjectDatum DrawOrderData() { return {QStringLiteral("Draw Order"), QString()}; }
} // namespace

// Buttons NudgeLeft to NudgeDown move by the toolbar step, with a repeat delay of at most 0.35 s;
// buttons 6 and 7 move the selection forward or backward in drawing order as one undo step,
// redrawing only when ProjectDataUndoStep returns true.
void PositionToolbarButtonDown(long button)
{
    if (button >= NudgeLeft && button <= NudgeDown) {
        const double step = PositionToolbarStep();
        MoveSelectionSetProcedure(button, step, 0, 0.5, std::min(step, 0.35), WorkingSet);
    } else if (button == 6 || button == 7) {
        const QString description = button == 7 ? QStringLiteral("Move Backward") : QStringLiteral("Move Forward");
        if (ProjectDataUndoStep(description, {DrawOrderData()},
                                [button] { ChangeSelectionSetOrder(MainDrawing(), button == 7, QString()); }))
            RedrawMainDrawing();
    }
}

void RotateToolbarButtonDown(long button, long direction)
{
    // Buttons 1 to 6 pick 1°, 15°, 22.5°, 45°, 90° or 180°; a negative direction reverses it, so
    // button 3 with direction -1 turns by -22.5°.
    static constexpr double Steps[6] = {1, 15, 22.5, 45, 90, 180};
    if (button < 1 || button > 6)
        return;
    RotateProcedure((direction < 0 ? -1.0 : 1.0) * Steps[button - 1], 0, true, true);
}

void StartKeyboardMoveObjects(int virtualKey)
{
    // The run starts from the press itself when it can: the press, its release and the next
    // tap may all be read before another event, and each tap is a run of its own. A press that
    // is still down (a click on a button) is let finish first: the nudge waits for its release.
    const bool waiting = KeyboardMoveKey != 0;
    // Only the first pending press schedules the callback; later presses before it runs just
    // replace the key, so the last arrow pressed is the one that moves.
    KeyboardMoveKey = virtualKey;
    if (!waiting)
        WhenMouseButtonsUp([] { timerKeyboardMoveObjects_Timer(); });
}

// True while a key waits for the mouse buttons or a run is going.
bool KeyboardMoveObjectsPending() { return KeyboardMoveKey != 0 || KeyRunGoing(); }

void timerKeyboardMoveObjects_Timer()
{
    // The key is cleared before the run starts, so the next press schedules a new callback; a key
    // other than the four arrows starts nothing.
    const int key = std::exchange(KeyboardMoveKey, 0);
    long direction = 0;
    switch (key) {
    case VK::Left: direction = NudgeLeft; break;
    case VK::Right: direction = NudgeRight; break;
    case VK::Up: direction = NudgeUp; break;
    case VK::Down: direction = NudgeDown; break;
    default: break;
    }
    if (direction != 0)
        MoveSelectionSetProcedure(direction, MainToolCanvas().PixelSize(), key, 0.35, 0.01, WorkingSet);
}

void InstallNudgeRotate()
{
    CanvasServices.StartKeyboardMoveObjects = [](int key) { StartKeyboardMoveObjects(key); };
    CanvasServices.RotateProcedure = [](double step, int key) { RotateProcedure(step, key, true, true); };
    RulerServices.ResetRotationReadout = [] { AddRotationOffset(false, 0, true); };
    // The keeper's first function captures the drawing order as comma-joined handles; the second
    // restores a captured state, skipping handles no longer in the drawing, then puts all category
    // pages at the back and redraws.
    SetProjectDataKeeper(DrawOrderData().Kind, {[](const QString &) {
                                                    QStringList handles;
                                                    for (const vd::EntityPtr &e : MainDrawing().entities())
                                                        handles << e->handle();
                                                    return handles.join(QLatin1Char(','));
                                                },
                                                [](const QString &, const QString &state) {
                                                    // Sent to the back in the order kept: objects
                                                    // made since stay in front of them.
                                                    vd::Document &drawing = MainDrawing();
                                                    std::vector<vd::EntityPtr> order;
                                                    for (const QString &h : state.split(QLatin1Char(','), Qt::SkipEmptyParts))
                                                        if (const vd::EntityPtr e = drawing.findByHandle(h))
                                                            order.push_back(e);
                                                    drawing.sendToBack(order);
                                                    MoveAllCategoryPagesToBack(drawing);
                                                    RedrawMainDrawing();
                                                }});
}
