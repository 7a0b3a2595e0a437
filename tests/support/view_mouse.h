#pragma once
// The mouse on the started program's drawing view, at points in drawing units, through the
// window system's entry (support/window_mouse.h). Only the tests of the whole program include
// this: it needs the canvas of the main window.
#include "canvas/ui/canvas_input.h"
#include "platform/view/drawing_view.h"
#include "shell/window/canvas_view.h"
#include "shell/window/frm_main.h"
#include "support/window_mouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

inline vd::DrawingView *MainDrawingView() { return MainCanvasInput() ? MainCanvasInput()->View() : nullptr; }

// The main drawing's view centred on a point at the same scale, as the user scrolls to what
// they are about to click.
inline void CentreViewOn(vd::Pt at)
{
    MainCanvas *canvas = MainForm->VDPro1();
    canvas->SetView({at.x, at.y}, canvas->ViewSize());
    canvas->Redraw();
}

// The pixel of the drawing the pointer is on at a drawing point; a pointer is on whole pixels.
inline QPoint ViewPixel(vd::Pt at) { return MainDrawingView()->control().toPixel(at).toPoint(); }
// The drawing point the view's mouse events give for a pointer sent to `at`: its pixel's,
// snapped to the grid.
inline vd::Pt OnPixel(vd::Pt at)
{
    vd::DrawingView *view = MainDrawingView();
    return vd::snapToGrid(view->doc(), view->control().toWorld(QPointF(ViewPixel(at))));
}

inline void SendViewMouse(QEvent::Type type, vd::Pt at, Qt::MouseButton button = Qt::NoButton,
                          Qt::MouseButtons held = Qt::NoButton)
{
    if (type == QEvent::MouseButtonPress)
        held |= button;
    vd::DrawingView *view = MainDrawingView();
    const QPoint pixel = ViewPixel(at);
    // A user's pointer reaches only what the window shows.
    if (!view->rect().contains(pixel))
        ADD_FAILURE() << "the point " << at.x << ", " << at.y << " is off the drawing's window";
    SendWindowMouse(view, pixel, type, button, held);
}

// Moves there, presses and lets go: for the tools, which take one click at a time.
inline void ClickView(vd::Pt at, Qt::MouseButton button = Qt::LeftButton)
{
    SendViewMouse(QEvent::MouseMove, at);
    SendViewMouse(QEvent::MouseButtonPress, at, button);
    SendViewMouse(QEvent::MouseButtonRelease, at, button);
}

// The left button pressed at `from`, the mouse moved through `path` with it held and let go
// at the path's end. The press may run the program's own loop (a window, a drag), which takes
// the moves and the release as they come: one move each time the events are let run, the
// release once `arrived` holds (the program has taken the last move: the objects have moved).
// A script that does not arrive lets go all the same after a bounded number of rounds.
inline void DragOnView(vd::Pt from, const std::vector<vd::Pt> &path, const std::function<bool()> &arrived = {})
{
    SendViewMouse(QEvent::MouseMove, from);
    size_t next = 0;
    int rounds = 0;
    bool released = false;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (next < path.size()) {
            SendViewMouse(QEvent::MouseMove, path[next++], Qt::NoButton, Qt::LeftButton);
        } else if (!released && ((!arrived || arrived()) || ++rounds > 2000)) {
            released = true;
            script.stop();
            SendViewMouse(QEvent::MouseButtonRelease, path.empty() ? from : path.back(), Qt::LeftButton);
        }
    });
    script.start(0);
    SendViewMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    while (!released)
        QCoreApplication::processEvents();
}
