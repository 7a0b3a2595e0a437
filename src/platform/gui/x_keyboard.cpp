#include "platform/gui/x_keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros (KeyPress, None, ...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {
Display *XDisplay()
{
    auto *app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The Qt key of a key's first symbol; 0 for a key the program does not tell apart.
int QtKeyOf(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z)
        return Qt::Key_A + int(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z)
        return Qt::Key_A + int(sym - XK_A);
    if (sym >= XK_0 && sym <= XK_9)
        return Qt::Key_0 + int(sym - XK_0);
    if (sym >= XK_F1 && sym <= XK_F24)
        return Qt::Key_F1 + int(sym - XK_F1);
    switch (sym) {
    case XK_space: return Qt::Key_Space;
    case XK_BackSpace: return Qt::Key_Backspace;
    case XK_Tab: return Qt::Key_Tab;
    case XK_Return: return Qt::Key_Return;
    case XK_KP_Enter: return Qt::Key_Enter;
    case XK_Escape: return Qt::Key_Escape;
    case XK_Shift_L:
    case XK_Shift_R: return Qt::Key_Shift;
    case XK_Control_L:
    case XK_Control_R: return Qt::Key_Control;
    case XK_Alt_L:
    case XK_Alt_R: return Qt::Key_Alt;
    case XK_Prior: return Qt::Key_PageUp;
    case XK_Next: return Qt::Key_PageDown;
    case XK_End: return Qt::Key_End;
    case XK_Home: return Qt::Key_Home;
    case XK_Left: return Qt::Key_Left;
    case XK_Up: return Qt::Key_Up;
    case XK_Right: return Qt::Key_Right;
    case XK_Down: return Qt::Key_Down;
    case XK_Insert: return Qt::Key_Insert;
    case XK_Delete: return Qt::Key_Delete;
    default: return 0;
    }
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

bool XKeysDown(std::vector<int> &qtKeys)
{
    qtKeys.clear();
    Display *display = XDisplay();
    if (!display)
        return false;
    char map[32] = {};
    XQueryKeymap(display, map);
    for (int code = 8; code < 256; ++code) {
        if (!(map[code / 8] & (1 << (code % 8))))
            continue;
        if (const int key = QtKeyOf(XkbKeycodeToKeysym(display, KeyCode(code), 0, 0)))
            qtKeys.push_back(key);
    }
    return true;
}
