// The main toolbar's button actions (members of frmMain).
#include "shell/core/options.h"
#include "platform/messages.h"
#include "shell/core/settings.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
// Zoom In scales by 1.15 and Zoom Out by its reciprocal (about 0.8696), so one step in and one
// step out give back the same scale.
constexpr double ZoomFactor = 1.15;
constexpr double ZoomInLimit = 0.0002;   // units per pixel: no zoom in below this
constexpr double ZoomOutLimit = 0.5;     // no zoom out at or above this
// Zoom To Selection won't settle on a view finer than this many units per pixel. Each pass divides
// the size by 0.8695, which widens it by about 15%.
constexpr double SelectionZoomLimit = 0.00195;
constexpr double SelectionZoomStep = 0.8695;

// False when no DocumentModified callback is set, instead of calling an empty one.
bool Modified() { return frmMain::DocumentModified && frmMain::DocumentModified(); }
} // namespace

// Remembers the pressed button. Button 35 (the update button) is passed on so that it can stop
// blinking as soon as it is pressed.
void frmMain::ctToolBar1_ButtonDown(int button)
{
    LastToolbarButton = button;
    if (button == 35)
        MainServices.UpdateButtonDown();
}

void frmMain::ctToolBar1_ButtonClick(int button)
{
    // Read before any command runs, because the view buttons below put this flag back afterwards.
    // Zooming or panning therefore never marks the document as changed.
    const bool modified = Modified();
    // Any drawing in progress is cancelled, and pending messages are let through, before the
    // button's command takes over.
    if (MainServices.DrawingToolActive()) {
        if (m_canvas)
            m_canvas->CancelInteractiveAction();
        LetMessagesRunWithoutInput();
    }
    switch (button) {
    case 1: MainMenuExecute(108); break;
    case 2: MainMenuExecute(MenuId::OpenProject); break;
    case 3: MainMenuExecute(MenuId::SaveProject); break;
    case 7: MainMenuExecute(MenuId::Cut); break;
    case 8: MainMenuExecute(MenuId::Copy); break;
    case 9: MainMenuExecute(MenuId::Paste); break;
    case 10: MainMenuExecute(MenuId::Delete); break;
    case 14: MainMenuExecute(MenuId::Print); break;
    case 31: MainMenuExecute(MenuId::ShowPageRuler); break;
    case 32: MainMenuExecute(MenuId::ShowFloorPlanRuler); break;
    case 18:
    case 19:
        // Button 18 zooms in and button 19 zooms out.
        ZoomInOut(button == 18);
        MainServices.SetDocumentModified(modified);
        break;
    case 20:
        // Uses the hook that keeps the current tool when one is set, and the canvas's own zoom
        // otherwise.
        if (MainServices.ZoomExtentsKeepingTool)
            MainServices.ZoomExtentsKeepingTool();
        else if (m_canvas)
            m_canvas->ZoomExtents();
        MainServices.SetDocumentModified(modified);
        break;
    case 21:
        ZoomToSelection();
        MainServices.SetDocumentModified(modified);
        break;
    case 22:
        ZoomPreviousView();
        MainServices.SetDocumentModified(modified);
        break;
    case 26:
    // Button 26 picks the large cursor and button 27 the small one.
    case 27: SetCursorSizeButton(button); break;
    case 33: MainServices.RulerPropertiesClick(); break;
    case 35:
        // The hook is empty until the update button's handlers are installed.
        if (MainServices.UpdateButtonClick)
            MainServices.UpdateButtonClick();
        break;
    default: break;
    }
}

// Example: at 0.0002 units per pixel or less, Zoom In does nothing, and at 0.5 or more, Zoom Out
// does nothing. The view before the zoom becomes PreviousView, so button 22 can return to it.
// Cursor followers are hidden while the rulers' grid layers and the canvas are rescaled by the
// same factor.
void frmMain::ZoomInOut(bool zoomIn)
{
    if (!m_canvas)
        return;
    const double factor = zoomIn ? ZoomFactor : 1.0 / ZoomFactor;
    const double pixelSize = m_canvas->PixelSize();
    if (zoomIn ? pixelSize <= ZoomInLimit : pixelSize >= ZoomOutLimit)
        return;
    PreviousView = {m_canvas->ViewCenter(), m_canvas->ViewSize()};
    MainServices.HideCursorFollowers();
    MainServices.UpdateRulerGridLayers(factor);
    m_canvas->ZoomScale(factor);
    MainServices.SavePageView();
    MainServices.ShowCursorFollowers();
    m_toolbar->SetEnabled(22, true);
}

void frmMain::ZoomToSelection()
{
    // Does nothing without a selection or a canvas.
    const std::optional<QRectF> box = MainServices.SelectionBounds();
    if (!box || !m_canvas)
        return;
    // The target view is worked out without touching the drawing, so it is redrawn once.
    const QPointF c1 = box->topLeft(), c2 = box->bottomRight();
    double size = m_canvas->ViewSizeForWindow(c1, c2);
    // Clamped to at least 1 pixel so that the ratio below never divides by zero.
    const int pixels = std::max(1, m_canvas->Widget()->height());
    // Example: a 500-pixel-high window and a size of 0.5 give 0.001 units per pixel, which is
    // below the limit. Five passes bring the size to about 1.005, or 0.00201 per pixel.
    while (size > 0 && size / pixels < SelectionZoomLimit)
        size /= SelectionZoomStep;
    // The page view is saved even when the view ends up unchanged.
    MainServices.SavePageView();
    if (size > 0 && size != m_canvas->ViewSize()) {
        PreviousView = {m_canvas->ViewCenter(), m_canvas->ViewSize()};
        m_canvas->SetView(box->center(), size);
        m_canvas->Redraw();
        m_toolbar->SetEnabled(22, true);
    }
}

// A size of 0 or less means no earlier view has been stored. The current and previous views swap
// places, so pressing button 22 again goes back.
void frmMain::ZoomPreviousView()
{
    if (PreviousView.Size <= 0 || !m_canvas)
        return;
    const View current{m_canvas->ViewCenter(), m_canvas->ViewSize()};
    m_canvas->SetView(PreviousView.Center, PreviousView.Size);
    PreviousView = current;
    MainServices.SavePageView();
    m_toolbar->SetEnabled(22, true);
    m_canvas->Redraw();
}

// The two buttons act as a pair, with only one checked. The choice is stored as CursorSize and in
// the "Cursor Size" setting, as 1 for large and 0 for small.
void frmMain::SetCursorSizeButton(int button)
{
    const bool large = button == 26;
    MainServices.EraseCrossHairMarker();
    if (m_canvas)
        m_canvas->SetCursorSize(large ? 20000 : 20);
    m_toolbar->SetChecked(26, large);
    m_toolbar->SetChecked(27, !large);
    CursorSize = large ? 1 : 0;
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Cursor Size"), large ? QStringLiteral("1")
                                                                                      : QStringLiteral("0"));
}
