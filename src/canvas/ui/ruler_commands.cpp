/*
 * Connects the page and floor-plan rulers to the main window. InstallRulerCommands fills the hooks
 * of the project, ruler, canvas, command and main services and registers ShowRulerCommand for both
 * ruler menu ids, so it must run before any of those hooks is called. Showing one ruler first runs
 * the other ruler's command as a nested call, and NestedToggle tells that inner run to leave the
 * drawing tool alone. Selection set "0" is the working selection: a ruler in it is removed from it
 * when hidden, and RulerPropertiesCommand fills it with the ruler and its grid insert. After each
 * change the menu and toolbar checks are rebuilt from the visible-ruler setting.
 */
#include "canvas/ui/ruler_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_project.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/messages.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
// Set while one ruler command runs the other's (step 2 of the toggle): the inner run leaves
// the drawing tool alone.
bool NestedToggle = false;

// Paints the snap status into the main window's status label 2 in the given RGB colour; with no
// main window or no such label, nothing happens.
void ShowSnapStatusBox(const QString &text, int red, int green, int blue)
{
    QLabel *label = MainForm ? MainForm->lblStatus(2) : nullptr;
    if (!label)
        return;
    // Every mouse move over the drawing asks again: only a change is painted.
    const QColor color(red, green, blue);
    if (label->text() == text && label->palette().color(QPalette::WindowText) == color)
        return;
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->repaint();
}

// True when ruler n's insert is in the working selection set "0"; false when the set or the insert
// is missing. n indexes RulerInserts with no range check.
bool InWorkingSelection(long n)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return set && RulerInserts[size_t(n)] && set->contains(RulerInserts[size_t(n)].get());
}

void RefreshRulerInserts(long n)
{
    // A ruler that does not exist is skipped; otherwise both its ruler insert and its grid insert
    // are updated under a ModifiedGuard on the main drawing.
    if (!RulerExists(n))
        return;
    vd::ModifiedGuard keep(MainDrawing());
    RulerInserts[size_t(n)]->update();
    RulerGridInserts[size_t(n)]->update();
}
} // namespace

void UpdateRulerMenuChecks()
{
    if (!MainForm)
        return;
    // 0 checks the page ruler and 1 the floor-plan ruler. Any other value, such as the -1 written
    // when a ruler is hidden, unchecks both, which also disables button 33.
    const long v = GetVisibleRulerSetting();
    MainToolbar *tb = MainForm->ctToolBar1();
    tb->SetChecked(31, v == 0);
    tb->SetChecked(32, v == 1);
    tb->SetEnabled(33, (tb->IsChecked(31) && tb->IsEnabled(31)) || (tb->IsChecked(32) && tb->IsEnabled(32)));
    CommandBars *menu = MainForm->commandbarMainMenu();
    menu->SetChecked(MenuId::ShowPageRuler, v == 0);
    menu->SetChecked(MenuId::ShowFloorPlanRuler, v == 1);
}

void ShowRulerCommand(long id)
{
    // Any id other than ShowPageRuler selects ruler 1, the floor-plan ruler.
    const long r = id == MenuId::ShowPageRuler ? 0 : 1;
    const long other = 1 - r;
    // Only the outermost run takes away, and later puts back, what follows the cursor, so a nested
    // run does not do it a second time.
    const bool tool = !NestedToggle && MainServices.DrawingToolActive();
    if (tool)
        MainServices.HideCursorFollowers();

    if (IsRulerShown(other) && MainForm) {
        NestedToggle = true;
        // 481 - id is the other ruler's command: 481 - 240 = 241 and 481 - 241 = 240. That run
        // finds its ruler shown and hides it before ruler r is handled.
        MainForm->MainMenuExecute(481 - id);
        NestedToggle = false;
    }

    if (IsRulerShown(r)) {
        // A ruler hidden while selected first leaves the working selection, and the tree and
        // properties window are refreshed so they no longer show it.
        if (InWorkingSelection(r)) {
            ProjectServices.ResetSelectionInfo(true);
            RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), false);
            CanvasServices.SelectTreeNodeForSelection();
            CanvasServices.SetupPropertiesForSelection();
        }
        SetSnapMode(SnapOff);
        // -1 records that no ruler is visible.
        SetVisibleRuler(-1, true);
    } else {
        SetSnapMode(r == 0 ? SnapToPageRuler : SnapToFloorPlanRuler);
        SetSnapMode(SnapOff);
        SetVisibleRuler(r, true);
    }

    RefreshRulerInserts(r);
    UpdateRulerMenuChecks();

    if (tool) {
        // Queued messages run first, then the cursor followers come back at the cursor's current
        // place.
        LetMessagesRunWithoutInput();
        MainServices.ShowCursorFollowers();
    }
}

void RulerPropertiesCommand()
{
    // The floor-plan ruler wins when both are shown; with neither shown there is nothing to
    // select.
    const long n = IsRulerShown(1) ? 1 : (IsRulerShown(0) ? 0 : -1);
    if (n < 0)
        return;
    // An already selected ruler leaves the selection and properties window as they are.
    if (InWorkingSelection(n))
        return;
    vd::Document &doc = MainDrawing();
    // The working selection is replaced by the ruler and its grid insert, then analysed so the
    // toolbar buttons and properties window reflect exactly those two.
    RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), false);
    vd::EntityPtr ruler = RulerInserts[size_t(n)];
    vd::EntityPtr grid = RulerGridInserts[size_t(n)];
    AddObjectToSelectionSet(doc, ruler, QStringLiteral("0"));
    AddObjectToSelectionSet(doc, grid, QStringLiteral("0"));
    CanvasServices.AnalyzeSelectionSet();
    UpdateToolbarButtonsForSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
    SelectWindowTab(QStringLiteral("Properties"));
    // The selected ruler is drawn highlighted.
    SetVisibleRuler(n, true);
}

void InstallRulerCommands()
{
    InstallRulerProjectServices();
    ProjectServices.ShowRulers = [] {
        ShowRulersAfterOpen();
        UpdateRulerMenuChecks();
    };

    RulerServices.PixelSize = [] {
        // The pixel size of the main canvas, or 0 when there is no main window or canvas.
        MainCanvas *canvas = MainForm ? MainForm->VDPro1() : nullptr;
        return canvas ? canvas->PixelSize() : 0.0;
    };
    RulerServices.SpaceBarHeld = [] { return SpaceBarHeld; };
    RulerServices.ShowSnapStatus = ShowSnapStatusBox;

    // The canvas input: grid snap for the cursor, rulers recognised under a click.
    CanvasServices.UpdateGridSnap = [](double x, double y) { UpdateRulerSnapAtPoint(x, y); };
    CanvasServices.RulerNumberOf = [](const vd::EntityPtr &object) { return int(GetRulerIndexFromInsert(object)); };
    CanvasServices.GetRulerHitZone = [](int ruler, double x, double y) { return GetRulerHitZone(ruler, x, y); };

    // The shell's commands: the context menu's alignment, the scale commands' rebuild.
    CommandServices.SelectedRulerIndex = GetSelectedRulerIndex;
    CommandServices.IsRulerShown = IsRulerShown;
    CommandServices.AlignRulerToPage = AlignRulerToPage;
    CommandServices.RebuildRulers = [] { RebuildRulersForScaleChange(false); };

    MainServices.RulerPropertiesClick = RulerPropertiesCommand;
    MainServices.UpdateRulerGridLayers = [](double factor) { UpdateRulerGridLayers(factor); };
    SetCommandHandler(MenuId::ShowPageRuler, ShowRulerCommand);
    SetCommandHandler(MenuId::ShowFloorPlanRuler, ShowRulerCommand);

    // Exit: each ruler's place and settings go to the settings file after the window has
    // written its own settings.
    static bool exitHooked = false;
    // The static flag stops a second install from connecting a second save at exit. With no
    // application object yet, nothing is connected and a later install can still connect it.
    if (!exitHooked && QCoreApplication::instance()) {
        exitHooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { StoreRulerSettings(); });
    }
}
