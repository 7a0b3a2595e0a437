#include "editing/ui/grips_mouse.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "editing/model/grips.h"
#include "editing/model/undo_history.h"
#include "editing/ui/mouse_drag.h"
#include "shell/core/log.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_setup.h"

namespace {
const QString WorkingSet = QStringLiteral("0");

// Whatever ends the drag, the canvas takes mouse moves again and the object gets its
// resting look back.
struct DragScope
{
    explicit DragScope(GripDrag &d) : drag(d), wasSuppressed(MouseMoveSuppressed) { MouseMoveSuppressed = true; }
    ~DragScope()
    {
        if (!finished) {
            drag.Restore();
            MainToolCanvas().ReleaseSnapshot();
        }
        MouseMoveSuppressed = wasSuppressed;
    }
    GripDrag &drag;
    bool wasSuppressed;
    bool finished = false;
};
} // namespace

void ResizeObjectWithGrips(const vd::EntityPtr &entity, long gripIndex)
{
    if (!entity || GripKindOf(*entity) == GripKind::None)
        return;
    LogLine(QStringLiteral("Resize Object With Grips"));
    vd::Document &drawing = MainDrawing();
    ToolCanvas &canvas = MainToolCanvas();
    GripDrag drag;
    DragScope scope(drag);

    canvas.SetRasterMode(13);
    canvas.Refresh();
    MouseDragServices.LetMessagesRun();

    const QString savedCaption = UndoCommandCaption();
    const QString description = GetObjectKindName(entity) + QStringLiteral(" Resize");
    AddUndoStepForSelectionSet(description, UndoActionChange, WorkingSet);

    if (!drag.Begin(drawing, entity, gripIndex, MouseDragServices.CursorPoint())) {
        DropLastUndoStep();
        DropLastUndoStepItems();
        SetUndoCommandCaption(savedCaption);
        return;
    }
    canvas.Invalidate(*entity);
    if (drag.DrawsOverSnapshot()) {
        // The snapshot holds the drawing with the dimension greyed.
        canvas.Redraw();
        canvas.TakeSnapshot();
    } else {
        RedrawMainDrawing();
    }
    MouseDragServices.LetMessagesRun();
    RefreshMouseCursor();
    MouseDragServices.LetMessagesRun();

    bool shown = false;
    ToolFrameKey frame;
    MouseDragServices.Track([&] {
        const vd::Pt p = MouseDragServices.CursorPoint();
        if (p == drag.LastPoint())
            return;
        CanvasServices.SetPageStatusLabel(0, p.x, p.y);
        // A zoom or a redraw took the preview (and what the snapshot showed) away.
        if (shown && !(canvas.FrameKey() == frame)) {
            shown = false;
            if (drag.DrawsOverSnapshot())
                canvas.TakeSnapshot();
        }
        shown = DrawGripDragStep(canvas, drag, p, shown);
        frame = canvas.FrameKey();
        MouseDragServices.LetMessagesRun();
        RefreshMouseCursor();
    });

    drag.Finish(WorkingSet);
    drag.Restore();
    scope.finished = true;
    CanvasServices.AnalyzeSelectionSet();
    if (drag.Moved()) {
        AddUndoStepForSelectionSet(description, UndoActionChange, WorkingSet);
    } else {
        DropLastUndoStep();
        DropLastUndoStepItems();
        SetUndoCommandCaption(savedCaption);
    }
    canvas.ReleaseSnapshot();
    RedrawMainDrawing();
    MouseDragServices.LetMessagesRun();
    RefreshMouseCursor();
    LogLine(QStringLiteral("Exit Resize Object With Grips"));
}
