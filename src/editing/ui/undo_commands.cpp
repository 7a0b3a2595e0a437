/*
 * Connects the undo history to the main window: the history limit, the Undo and Redo captions, the
 * progress bar of a long replay, redraw and cursor refresh, and the shell's Undo/Redo command,
 * last-object step and position queries. The limit is set and InstallUndoHistory runs before
 * UndoHistoryServices is filled. The last calls set both captions and fire HistoryChanged once, so
 * the menu starts in step with the history.
 */
#include "editing/ui/undo_commands.h"

#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/progress_bar.h"

void InstallUndoCommands()
{
    UndoHistoryLimit = UndoLimit;
    InstallUndoHistory();

    UndoHistoryServiceTable &s = UndoHistoryServices;
    // Without a main window or main menu the caption is dropped.
    s.SetCommandCaption = [](long id, const QString &caption) {
        if (CommandBars *m = MainForm ? MainForm->commandbarMainMenu() : nullptr)
            m->SetCaption(id, caption);
    };
    s.HistoryChanged = RefreshUndoCommands;
    s.ShowProgress = [](const QString &caption, double step) { ShowProgressBar(caption, 0, 0, 0, 0, step); };
    s.AdvanceProgress = [] { AdvanceProgressBar(true); };
    s.HideProgress = [] { HideProgressBar(); };
    s.RedrawMainDrawing = [] { RedrawMainDrawing(); };
    s.RefreshMouseCursor = [] { RefreshMouseCursor(); };

    // The shell's commands 124 and 125 pass the undo position (and the position + 1).
    CommandServices.UndoRedo = [](long step, long direction) { UndoRedo(step, direction); };
    CommandServices.AddUndoStepForLastEntity = [](const QString &description) {
        vd::Document &doc = MainDrawing();
        // An empty drawing records nothing.
        if (doc.count() == 0)
            return;
        // The most recently added entity is the one at the last index.
        const vd::EntityPtr last = doc.entityAt(doc.count() - 1);
        AddUndoStepForObject(description, UndoActionCreation, last);
        AddUndoStepForObject(description, UndoActionCreation, last);
    };
    MainServices.UndoPosition = [] { return UndoPosition; };
    MainServices.UndoStepCount = [] { return UndoStepCount(); };

    // Captions for Undo (124) and Redo (125) are set at once rather than waiting for the first
    // history change.
    s.SetCommandCaption(124, UndoCommandCaption());
    s.SetCommandCaption(125, RedoCommandCaption());
    s.HistoryChanged();
}
