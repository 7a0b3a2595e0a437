#pragma once
// The mouse on the started program's drawing view, at points in drawing units. Only the
// tests of the whole program include this: it needs the canvas of the main window.
#include "canvas/ui/canvas_input.h"
#include "platform/view/drawing_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

inline vd::DrawingView *MainDrawingView() { return MainCanvasInput() ? MainCanvasInput()->View() : nullptr; }

// A mouse event at a drawing point; a move carries the buttons held.
inline QMouseEvent *ViewMouseEvent(QEvent::Type type, vd::Pt at, Qt::MouseButton button, Qt::MouseButtons held)
{
    vd::DrawingView *view = MainDrawingView();
    const QPointF p = view->control().toPixel(at);
    return new QMouseEvent(type, p, view->mapToGlobal(p), button, held, Qt::NoModifier);
}

inline void SendViewMouse(QEvent::Type type, vd::Pt at, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    std::unique_ptr<QMouseEvent> e(ViewMouseEvent(type, at, button, held));
    QApplication::sendEvent(MainDrawingView(), e.get());
}

// Moves there, presses and lets go: for the tools, which take one click at a time.
inline void ClickView(vd::Pt at, Qt::MouseButton button = Qt::LeftButton)
{
    SendViewMouse(QEvent::MouseMove, at);
    SendViewMouse(QEvent::MouseButtonPress, at, button);
    SendViewMouse(QEvent::MouseButtonRelease, at, button);
}

// The left button pressed at `from`, the mouse moved through `path` with it held and let go
// at the path's end. The press runs the program's own loop (a window, a drag), which takes
// the moves and the release as they come: one move each time the events are let run, the
// release once `arrived` holds (the loop has taken the last move: the objects have moved).
// A script that does not arrive lets go all the same after a bounded number of rounds.
inline void DragOnView(vd::Pt from, const std::vector<vd::Pt> &path, const std::function<bool()> &arrived = {})
{
    vd::DrawingView *view = MainDrawingView();
    SendViewMouse(QEvent::MouseMove, from);
    size_t next = 0;
    int rounds = 0;
    bool released = false;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (next < path.size()) {
            std::unique_ptr<QMouseEvent> move(ViewMouseEvent(QEvent::MouseMove, path[next++], Qt::NoButton, Qt::LeftButton));
            QApplication::sendEvent(view, move.get());
        } else if (!released && ((!arrived || arrived()) || ++rounds > 2000)) {
            released = true;
            script.stop();
            const vd::Pt end = path.empty() ? from : path.back();
            std::unique_ptr<QMouseEvent> up(ViewMouseEvent(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton));
            QApplication::sendEvent(view, up.get());
        }
    });
    script.start(0);
    SendViewMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    while (!released)
        QCoreApplication::processEvents();
}
