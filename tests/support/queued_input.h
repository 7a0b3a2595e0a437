#pragma once
// Keys, clicks and closes put in the window system's queue, as the desktop queues the user's
// input while the program is busy: the program reads them when it next takes the window
// system's events, and a step that lets only its own messages run leaves them waiting.
// The test program links Qt6::GuiPrivate for the window system's entry.
#include <qpa/qwindowsysteminterface.h>

#include <QPoint>
#include <QWidget>
#include <QWindow>

using QueuedDelivery = QWindowSystemInterface::AsynchronousDelivery;

// A key pressed and let go in the window: it goes to the widget with the window's focus.
inline void QueueKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString &text = QString())
{
    QWindow *handle = window->window()->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(handle, QEvent::KeyPress, key, modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QueuedDelivery>(handle, QEvent::KeyRelease, key, modifiers, text);
}

// A left click on the widget (its middle when no point is given).
inline void QueueClick(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (at.x() < 0)
        at = w->rect().center();
    QWindow *handle = w->window()->windowHandle();
    const QPointF local = w->mapTo(w->window(), at);
    // Where the window system has the window, which a widget's own idea of its place may lag.
    const QPointF global = handle->mapToGlobal(local.toPoint());
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QueuedDelivery>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                             QEvent::MouseButtonRelease);
}

// The window's close box.
inline void QueueClose(QWidget *window)
{
    QWindowSystemInterface::handleCloseEvent<QueuedDelivery>(window->window()->windowHandle());
}
