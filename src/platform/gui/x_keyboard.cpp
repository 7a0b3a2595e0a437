#include "platform/gui/x_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros (KeyPress, None, ...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {
Display *XDisplay()
{
    auto *app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
} // namespace

bool XSetDetectableKeyRepeat()
{
    Display *display = XDisplay();
    if (!display)
        return false;
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

int XKeyRepeatDelayMs()
{
    Display *display = XDisplay();
    unsigned int delay = 0, interval = 0;
    if (!display || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval))
        return 0;
    return int(delay);
}
