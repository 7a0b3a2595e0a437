#pragma once
// A drawing view with the canvas input on it, driven by synthesised mouse and key events
// (offscreen): 400 x 300 pixels showing drawing units 0..100 by 0..75, 4 pixels per unit,
// over a drawing with coloured lines and a filled rectangle so that exclusive-or previews
// cross many colours.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_state.h"
#include "platform/view/view.h"
#include "shell/core/options.h"
#include "shell/window/colors.h"
#include "shell/window/main_setup.h"
#include "support/window_mouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetToolServices();
        ResetCanvasServices();
        ClearDrawingToolExtensions();
        ResetCanvasInputState();
        ResetKeyState();
        InitPenStyleTable();
        InitHatchPatternTable();
        ActiveDrawingTool = DrawingToolInfo();
        InitilizeDrawingToolValues();
        ApplyDrawingToolSettings(DrawingToolSettings());
        ActiveDrawingTool.PenWidth = 0;
        VersionInfo.EditLockLevel = 2;
        ResetCurrentCategory();
        CurrentCategory.MainCategory = 1;
        DrawingToolTipsMode = 1;
        ToolTipPhase = 0;
        MouseMoveSuppressed = false;
        SuspendMainKeyHook = false;
        CrossHairMarker = CrossHairMarkerInfo();
        CrossHairMarker.Color = RGBValue(255, 0, 0);

        view = new vd::DrawingView;
        view->resize(400, 300);
        view->view().setCenter({50, 37.5});
        view->view().setViewSize(75);
        vd::Document &doc = view->doc();
        for (int i = 0; i < 10; ++i) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
            line->setStartPoint({i * 10.0, 0});
            line->setEndPoint({100 - i * 10.0, 75});
            line->setPenColor(vd::Color::index(1 + i % 6));
            doc.add(line);
        }
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
        rect->setInsertionPoint({30, 20});
        rect->setWidth(40);
        rect->setHeight(30);
        rect->setFillMode(1);
        rect->setFillColor(vd::Color::index(4));
        doc.add(rect);
        doc.setModified(false);

        SetMainDrawingDocument(&doc); // the view's document is the project's, as in the program
        AttachCanvasInput(view);
        ToolServices.SetPromptText = SetMouseInfoText;
        ToolServices.HideMouseInfo = [] { HideMouseInfo(); };
        SetUndoStepRecorder([this](const QString &d, long, const vd::EntityPtr &, long &) { steps.push_back(d); });
    }
    void TearDown() override
    {
        EndDrag(); // none left to the next case
        // No button stays down for the next case.
        for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (QGuiApplication::mouseButtons() & b)
                PointerButton(QEvent::MouseButtonRelease, b, QGuiApplication::mouseButtons() & ~b);
        DetachCanvasInput();
        SetMainDrawingDocument(nullptr);
        delete view;
        ResetUndoStepRecorder();
        ResetToolServices();
        ResetCanvasServices();
        ClearDrawingToolExtensions();
        ActiveDrawingTool = DrawingToolInfo();
        ResetKeyState();
    }

    QPointF Px(double x, double y) const { return view->control().toPixel({x, y}); }
    // The drawing is not shown: its mouse events are handed to it. The pointer's presses and
    // releases also go into a small window of their own through the window system, so that the
    // button state follows them as it follows a user's.
    void Mouse(QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = {})
    {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
            PointerButton(type, button, held);
        const QPointF p = Px(x, y);
        QMouseEvent e(type, p, view->mapToGlobal(p), button, held, mods);
        QApplication::sendEvent(view, &e);
    }
    void PointerButton(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
    {
        if (!pointer.isVisible()) {
            pointer.setGeometry(500, 2, 20, 20);
            pointer.show();
        }
        SendWindowMouse(&pointer, QPointF(1, 1), type, button, held);
    }
    void Press(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        Mouse(QEvent::MouseButtonPress, x, y, b, b, mods);
    }
    void Release(double x, double y, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonRelease, x, y, b, Qt::NoButton); }
    void Click(double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        Press(x, y, b, mods);
        Release(x, y, b);
    }
    void Move(double x, double y, Qt::MouseButtons held = Qt::NoButton) { Mouse(QEvent::MouseMove, x, y, Qt::NoButton, held); }
    void Wheel(double x, double y, int delta)
    {
        const QPointF p = Px(x, y);
        QWheelEvent e(p, view->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }
    // Starts a tool as its entry of the library strip does.
    void Start(long tool, long mode) { StartDrawingTool(tool, mode); }

    vd::RenderSurface &surface() { return view->surface(); }
    // Pixels drawn over the drawing (previews, marker) as a count.
    int Remains()
    {
        const QImage &screen = surface().screenImage();
        const QImage &base = surface().baseImage();
        int n = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if ((screen.pixel(x, y) & 0xFFFFFF) != (base.pixel(x, y) & 0xFFFFFF))
                    ++n;
        return n;
    }
    // The preview and the marker taken away: the screen must be the drawing alone.
    int RemainsAfterErase()
    {
        if (ActiveDrawingTool.ObjectInProgress)
            UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, ActiveDrawingTool.CursorX,
                                        ActiveDrawingTool.CursorY, true);
        RemoveCrossHairMarker();
        return Remains();
    }

    vd::DrawingView *view = nullptr;
    QWidget pointer;
    QStringList steps;
};
