#include "editing/ui/grips_mouse.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "editing/model/grips.h"
#include "editing/ui/mouse_drag.h"
#include "platform/gui/drag_state.h"
#include "shell/core/log.h"
#include "shell/window/command_services.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"

#include <memory>

namespace {
const QString WorkingSet = QStringLiteral("0");

// One grip drag from its press to its release. The canvas ignores mouse moves meanwhile. As a
// move does, it opens its undo step at its first movement, so a press let go where it was
// changes nothing and asks nothing.
struct GripDragRun
{
    vd::EntityPtr Entity;
    long GripIndex = 0;
    vd::Pt Press;
    bool Begun = false;
    GripDrag Drag;
    QString Description;
    bool WasModified = false;
    bool WasSuppressed = false;
    bool Shown = false;
    ToolFrameKey Frame;

    // The step's "before" snapshot, then the object greyed and its previews made; false when
    // refused, and nothing changed.
    bool Begin();
    void Pass();
    // The release writes the new shape (keep), Escape leaves the object as it was.
    void End(bool keep);
};

bool GripDragRun::Begin()
{
    vd::Document &drawing = MainDrawing();
    ToolCanvas &canvas = MainToolCanvas();
    WasModified = drawing.modified();
    if (!OpenUndoStepForSelectionSet(Description, UndoActionChange, WorkingSet))
        return false;
    canvas.SetRasterMode(13);
    canvas.Refresh();
    if (!Drag.Begin(drawing, Entity, GripIndex, Press)) {
        DropPendingUndoStep();
        Drag.Restore();
        canvas.ReleaseSnapshot();
        return false;
    }
    Begun = true;
    canvas.Invalidate(*Entity);
    if (Drag.DrawsOverSnapshot()) {
        // The snapshot holds the drawing with the dimension greyed.
        canvas.Redraw();
        canvas.TakeSnapshot();
    } else {
        RedrawMainDrawing();
    }
    return true;
}

void GripDragRun::Pass()
{
    ToolCanvas &canvas = MainToolCanvas();
    const vd::Pt p = MouseDragServices.CursorPoint();
    if (p == (Begun ? Drag.LastPoint() : Press))
        return;
    // Refused, the drag ends at its first movement.
    if (!Begun && !Begin()) {
        EndDrag();
        return;
    }
    CanvasServices.SetPageStatusLabel(0, p.x, p.y);
    // A zoom or a redraw took the preview (and what the snapshot showed) away.
    if (Shown && !(canvas.FrameKey() == Frame)) {
        Shown = false;
        if (Drag.DrawsOverSnapshot())
            canvas.TakeSnapshot();
    }
    Shown = DrawGripDragStep(canvas, Drag, p, Shown);
    Frame = canvas.FrameKey();
    RefreshMouseCursor();
}

void GripDragRun::End(bool keep)
{
    if (!Begun) {
        MouseMoveSuppressed = WasSuppressed;
        LogLine(QStringLiteral("Exit Resize Object With Grips"));
        return;
    }
    if (!keep)
        LogLine(QStringLiteral("    - Taken back with Escape"));
    // A drop that would leave a wall of no length, or a wire segment shorter than its tools
    // draw, is taken back as Escape is.
    const bool changed = keep && Drag.Changes(), takenBack = !keep || (!changed && Drag.Moved());
    if (keep && takenBack)
        LogLine(QStringLiteral("    - Taken back: it would leave no length"));
    ToolCanvas &canvas = MainToolCanvas();
    if (changed)
        Drag.Finish(WorkingSet);
    Drag.Restore();
    CanvasServices.AnalyzeSelectionSet();
    if (changed) {
        RecordDropUndoStep(Description, WorkingSet, WasModified);
    } else {
        // Nothing changed: the greyed look the drag gave the object leaves no mark.
        DropPendingUndoStep();
        MainDrawing().setModified(WasModified);
    }
    canvas.ReleaseSnapshot();
    RedrawMainDrawing();
    // The read-outs showed the shape taken back.
    if (takenBack)
        CommandServices.RefreshPropertiesWindow();
    RefreshMouseCursor();
    MouseMoveSuppressed = WasSuppressed;
    LogLine(QStringLiteral("Exit Resize Object With Grips"));
}
} // namespace

void ResizeObjectWithGrips(const vd::EntityPtr &entity, long gripIndex)
{
    if (!entity || GripKindOf(*entity) == GripKind::None)
        return;
    LogLine(QStringLiteral("Resize Object With Grips"));
    auto run = std::make_shared<GripDragRun>();
    run->Entity = entity;
    run->GripIndex = gripIndex;
    run->Press = MouseDragServices.CursorPoint();
    run->Description = GetObjectKindName(entity) + QStringLiteral(" Resize");
    run->WasSuppressed = MouseMoveSuppressed;
    MouseMoveSuppressed = true;

    DragState drag;
    drag.Widget = MouseDragServices.Widget();
    drag.Moved = [run] { run->Pass(); };
    drag.Release = [run] { run->End(true); };
    drag.Cancel = [run] { run->End(false); };
    StartDrag(std::move(drag));
}
