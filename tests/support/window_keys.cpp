#include "support/user_input.h"

#include <QPointer>

#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

void TapWindowKey(QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Qt's own clock for the window system's events, which stamps every other key of the tests.
    const auto time = ulong(QWindowSystemInterfacePrivate::eventTime.elapsed());
    const QPointer<QWindow> to = window;
    using Now = QWindowSystemInterface::SynchronousDelivery;
    QWindowSystemInterface::handleKeyEvent<Now>(to, time, QEvent::KeyPress, key, modifiers, text);
    // The press's handler may have closed the window: the release then goes nowhere.
    if (to)
        QWindowSystemInterface::handleKeyEvent<Now>(to, time, QEvent::KeyRelease, key, modifiers, text);
}
