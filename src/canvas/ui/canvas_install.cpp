/*
 * Connects the drawing canvas to the rest of the program at start-up. InstallDrawingCanvas finds
 * the main window's canvas, attaches the canvas input to its view, and registers the wall, wire
 * and measuring tools. It then fills the function slots of the command, wall, main, tool, project,
 * canvas and page-select service tables with calls into the drawing tools. Some slots are wrapped
 * rather than replaced: the earlier function is captured and still runs, either first (Chain,
 * ClearStatusLabels) or in the middle (RedrawMainDrawing). Without a main window holding a
 * MainDrawingCanvas with a view, nothing at all is installed.
 */
#include "canvas/ui/canvas_install.h"

#include "canvas/model/ruler_display.h"

#include "canvas/model/tool_prompts.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/measure_tools.h"
#include "canvas/model/ruler_project.h"
#include "canvas/model/text_dim_styles.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_zoom.h"
#include "canvas/model/wall_wire_tools.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/canvas_zoom.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "plan/model/walls.h"
#include "platform/gui/key_state.h"
#include "platform/messages.h"
#include "shell/window/command_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/ui/main_drawing_canvas.h"
#include "document/ui/page_select.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/frm_popup_menu.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace {
// The tool's styles go back to the settings before the main window writes them at exit.
class StoreToolSettingsOnClose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            StoreDrawingToolSettings(DrawingToolDefaults);
        // The base filter returns false, so the close event still reaches the main window; this
        // filter only adds the store before it.
        return QObject::eventFilter(watched, event);
    }
};

// Puts `after` behind whatever the slot held, copying the old function by value, so repeated calls
// stack up: two Chains on an empty slot run the first `after`, then the second.
template <class F> void Chain(std::function<void()> &slot, F after)
{
    const std::function<void()> before = slot;
    slot = [before, after] {
        if (before)
            before();
        after();
    };
}
} // namespace

void InstallDrawingCanvas()
{
    auto *canvas = dynamic_cast<MainDrawingCanvas *>(MainForm ? MainForm->VDPro1() : nullptr);
    // Returning here also skips the close filter at the end, so the tool settings are then not
    // stored at exit by this code.
    if (!canvas || !canvas->View())
        return;
    AttachCanvasInput(canvas->View());
    RegisterWallAndWireTools();
    RegisterMeasuringTools();
    CommandServices.SetAllWallsFilled = [](bool filled) { SetAllWallsFilled(filled); };
    CommandServices.ExitDrawingTool = [](long mode) { ExitDrawingTool(mode != 0); };
    // The Shift key is read at each call, not once at install.
    WallServices.ShiftKeyDown = [] { return GETKEYSTATE(VK::Shift) != 0; };
    // The pixel size is asked of the view at each call, so it follows every zoom.
    WallServices.PixelSize = [view = canvas->View()] { return view->control().pixelSize(); };
    // Filling the walls redraws under the tool's preview: it goes first and comes back after.
    WallServices.RedrawMainDrawing = [redraw = WallServices.RedrawMainDrawing] {
        HideCursorFollowers();
        redraw();
        if (DrawingToolActive())
            ShowCursorFollowers();
    };
    // Only a tool whose state is above zero has an object to finish; at zero this does nothing.
    MainServices.FinishDrawingObject = [] {
        if (ActiveDrawingTool.ToolState > 0)
            DrawingToolFinishObject(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode);
    };
    MainServices.StoreRulerSettings = [] { StoreRulerSettings(); };
    // Before start-up clears the project, which stores and forgets the rulers.
    InstallRulerProjectServices();

    ToolServices.SetPromptText = SetMouseInfoText;
    ToolServices.HideMouseInfo = [] { HideMouseInfo(); };
    ToolServices.LetMessagesRun = LetMessagesRunWithoutInput;
    // Only indices 0 to 3 with an existing label are set; any other index is ignored.
    ToolServices.SetStatusText = [](int index, const QString &text) {
        if (MainForm && index >= 0 && index < 4 && MainForm->lblStatus(index))
            MainForm->lblStatus(index)->setText(text);
    };
    ToolServices.EnableCopyButton = [](bool enabled) {
        if (MainForm && MainForm->ctToolBar1())
            MainForm->ctToolBar1()->SetEnabled(8, enabled);
    };
    // A project opened or started anew shows no read-out of an angle or a size measured in
    // the one before it.
    const std::function<void()> clearStatus = ProjectServices.ClearStatusLabels;
    ProjectServices.ClearStatusLabels = [clearStatus] {
        // The earlier clearing runs first, and the read-outs of the tools are reset after it.
        if (clearStatus)
            clearStatus();
        ShowAngleReadout(-999);
        for (int i = 0; i < 3; ++i)
            SetPropertyReadout(i, 0, true, 0);
        SetToolPathLabel(QString());
    };
    CanvasServices.SetPageStatusLabel = [](long page, double x, double y) { SetPageStatusLabel(page, x, y); };
    CanvasServices.ShowDrawingContextMenu = [](long code, long page, QPoint globalPos) {
        ShowDrawingContextMenu(code, page, globalPos);
    };
    CanvasServices.GetSelectedWindowTab = [] { return GetSelectedWindowTab(); };
    CanvasServices.SelectWindowTab = [](const QString &caption) { SelectWindowTab(caption); };

    // Each project gets the tool's styles (equal styles are shared).
    ProjectServices.CreateAllDrawingToolStyles = [] {
        // The active tool's styles are read at each call, so styles changed since start-up reach
        // the next project.
        DrawingToolInfo &t = ActiveDrawingTool;
        CreateAllDrawingToolStyles(MainDrawing(), t.TextStyle, t.DimensionTextStyle, t.DimensionStyle);
    };

    MainServices.DrawingToolActive = [] { return DrawingToolActive(); };
    MainServices.HideCursorFollowers = HideCursorFollowers;
    MainServices.ShowCursorFollowers = ShowCursorFollowers;
    MainServices.SavePageView = [] { SavePageView(CurrentCategory.MainCategory); };
    MainServices.ZoomExtentsKeepingTool = ZoomExtentsKeepingTool;
    // The page rectangle is turned into a box corner by corner, and the window that comes back is
    // turned into a rectangle the same way.
    MainServices.PageViewWindow = [](const QRectF &page) {
        const vd::Box w = PageViewWindow(vd::Box::of({page.left(), page.top()}, {page.right(), page.bottom()}));
        return QRectF(QPointF(w.xmin, w.ymin), QPointF(w.xmax, w.ymax));
    };
    MainServices.EraseCrossHairMarker = [] { RemoveCrossHairMarker(); };
    // Moving the columns resizes the canvas: the preview goes before and comes back after.
    Chain(MainServices.ColumnLayoutStarting, [] { HideCursorFollowers(); });
    // Chain keeps any hooks already in these two slots running before the hide and the show.
    Chain(MainServices.ColumnLayoutDone, [] {
        if (DrawingToolActive())
            ShowCursorFollowers();
    });
    PageSelectServices.ZoomToSavedWindow = ZoomToSavedWindow;

    // The filter is a child of the main window, so it is deleted with it, and it watches the main
    // window's own Close event.
    MainForm->installEventFilter(new StoreToolSettingsOnClose(MainForm));
}
