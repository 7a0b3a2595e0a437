#pragma once
// Mouse events given where the window system's own go in: Qt's button state follows them, as
// the pointer's does, and each goes to the widget under its point (or to the open menu, or to
// the widget that holds the mouse), at a whole pixel, as a user's would.
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Qt's own entry for the window system's mouse events (the one QTest uses): delivered at once.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

// A press or release of `button`, or a move, at a point of a shown widget; `held` the buttons
// down after it. Two presses come further apart than a double click unless `doubleClick`.
inline void SendWindowMouse(QWidget *widget, QPointF at, QEvent::Type type, Qt::MouseButton button,
                            Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                            bool doubleClick = false)
{
    // A clock far ahead of QTest's own (which starts at 0): a press QTest sent would otherwise
    // come close enough in time to make a double click of the next one sent here.
    static int time = 1000000000;
    time += doubleClick ? 1 : QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    QWindow *window = widget->window()->windowHandle();
    const QPointF global = widget->mapToGlobal(at);
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global, held, button, type, modifiers, time);
}
