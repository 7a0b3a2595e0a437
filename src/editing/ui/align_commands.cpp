/*
 * Binds the Align Left, Right, Top and Bottom commands to one routine that aligns the working
 * selection "0" to the given side. A selection of fewer than two objects is ignored, and the main
 * window stays disabled while the align runs.
 */
#include "editing/ui/align_commands.h"

#include "editing/model/align.h"
#include "document/model/main_drawing.h"
#include "platform/gui/held_disabled.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"
#include "shell/window/progress_bar.h"

namespace {
void RunAlign(AlignSide side)
{
    vd::Document &drawing = MainDrawing();
    vd::SelectionSet *set = drawing.sets().find(QStringLiteral("0"));
    if (!set || set->count() < 2)
        return;
    const HeldDisabled busy(MainForm);
    const long n = CountDrawingObjects();
    // n counts the whole drawing's objects, not the selection's. Above 20 a progress bar is shown,
    // and each callback advances it by 100 / n (40 objects give 2.5).
    const bool bar = n > 20;
    if (bar)
        ShowProgressBar(QStringLiteral("Aligning Items..."), 0, 0, 0, 0, 100.0 / double(n));
    AlignSelection(drawing, *set, side, [bar] {
        if (bar)
            AdvanceProgressBar(false);
    });
    HideProgressBar();
    RedrawMainDrawing();
}
} // namespace

void InstallAlignCommands()
{
    SetCommandHandler(133, [](long) { RunAlign(AlignSide::Left); });
    SetCommandHandler(134, [](long) { RunAlign(AlignSide::Right); });
    SetCommandHandler(135, [](long) { RunAlign(AlignSide::Top); });
    SetCommandHandler(136, [](long) { RunAlign(AlignSide::Bottom); });
}
