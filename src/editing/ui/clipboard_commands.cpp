/*
 * Connects the shell's copy, paste and clipboard-count services and the Cut command to the
 * clipboard model. Each of these works between the main drawing and the clipboard drawing, and
 * copy and Cut act on the working selection named "0".
 */
#include "editing/ui/clipboard_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/clipboard.h"
#include "editing/model/delete_objects.h"
#include "editing/model/paste.h"
#include "platform/vd/vd_entity.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/menu_table.h"

namespace {
const QString WorkingSetName = QStringLiteral("0");

// The count returned is what Cut tests: above zero means a copy was made.
long CopyWorkingSelection() { return CopySelection(MainDrawing(), ClipboardDrawing(), WorkingSetName); }
} // namespace

void InstallClipboardCommands()
{
    CommandServices.CopySelection = [] { CopyWorkingSelection(); };
    CommandServices.PasteClipboard = [](long category, long subCategory) {
        PasteProcedure(ClipboardDrawing(), MainDrawing(), category, subCategory);
    };
    CommandServices.ClipboardEntityCount = [] { return ClipboardObjectCount(); };
    CanvasServices.GetSmartBlockInsertInfo = [](const vd::EntityPtr &object) {
        QString first, second;
        // Both names filled in are discarded; only the call's result reaches the canvas.
        return GetSmartBlockInsertInfo(object, first, second);
    };

    // A refused or failed copy deletes nothing.
    SetCommandHandler(MenuId::Cut, [](long) {
        if (CopyWorkingSelection() > 0)
            CommandServices.DeleteSelection();
        // The toolbar is refreshed even when nothing was cut.
        CommandServices.UpdateToolbarButtonsForSelectionSet();
    });
}
