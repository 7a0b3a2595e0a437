#pragma once
// Keys and clicks on the started program's widgets as a user's hands give them.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

// QtGui's own entry for a key from the window system (the one QtTest uses), declared as QtTest
// declares it but for its defaults, so that a test may include both.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *w, QEvent::Type t, int k, Qt::KeyboardModifiers mods, const QString &text,
                                    bool autorep, ushort count);

// A key's press or release as the window system gives it to a window.
inline void WindowKey(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString &text = QString())
{
    qt_handleKeyEvent(window, type, key, modifiers, text, false, 1);
}

// A key pressed and let go in the widget.
inline void Key(QWidget *to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// A key tapped, as the keyboard gives its press and its release to a window: the release
// carries the time of the press, as a tap's does however long the program takes over the press
// (stamped after a long command, it would be the release of a key held past the repeat delay,
// and a press in that same millisecond its repeat).
void TapWindowKey(QWindow *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &text = QString());

// A key as the keyboard gives it: to the window that has the focus, where the menus'
// shortcuts take it before the widget with the focus does. False when no widget has the focus.
inline bool KeyToFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    QWidget *focus = QApplication::focusWidget();
    QWindow *window = focus ? focus->window()->windowHandle() : nullptr;
    if (!window)
        return false;
    TapWindowKey(window, key, modifiers, text);
    QApplication::processEvents();
    return true;
}

// A left click at a point of the widget (its middle when none is given); the widget takes the
// focus as the window gives it for the user.
inline void ClickWidget(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (w->focusPolicy() & Qt::ClickFocus)
        w->setFocus(Qt::MouseFocusReason);
    const QPointF p = at.x() < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : QPointF(at);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A left click on a tree's item, on its caption, as the user gives it once it is scrolled into
// view.
inline void ClickTreeItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    ClickWidget(tree->viewport(), tree->visualItemRect(item).center() + QPoint(20, 0));
}

// A click on a row's first column (a row of many columns is wider than the list).
inline void ClickTreeRow(QTreeWidget *list, QTreeWidgetItem *row)
{
    list->scrollToItem(row);
    const QRect r = list->visualItemRect(row);
    ClickWidget(list->viewport(), QPoint(r.left() + 10, r.center().y()));
}

// Keys typed into a box one by one over what it held (letters, digits, points, blanks, minus
// signs and slashes); an
// empty text clears it.
inline void TypeIntoBox(QWidget *box, const QString &keys)
{
    ClickWidget(box);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    if (keys.isEmpty())
        Key(box, Qt::Key_Delete);
    for (const QChar ch : keys) {
        const int key = ch.isDigit()             ? Qt::Key_0 + ch.digitValue()
                        : ch == QLatin1Char('.') ? Qt::Key_Period
                        : ch == QLatin1Char(' ') ? Qt::Key_Space
                        : ch == QLatin1Char('-') ? Qt::Key_Minus
                        : ch == QLatin1Char('/') ? Qt::Key_Slash
                                                 : Qt::Key_A + (ch.toUpper().unicode() - 'A');
        Key(box, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
    }
}
