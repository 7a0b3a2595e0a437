#include "platform/gui/x_pointer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

// After the Qt headers: Xlib's macros (KeyPress, None, ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <xcb/xcb.h>

namespace {

Qt::MouseButtons Held;
bool Watched = false;

Qt::MouseButton ButtonOf(quint32 detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    default: return Qt::NoButton; // the wheel's steps (4 to 7) and the side buttons
    }
}

class ButtonWatch : public QAbstractNativeEventFilter
{
public:
    explicit ButtonWatch(int inputOpcode) : m_inputOpcode(inputOpcode) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE) {
            Note(static_cast<const xcb_button_press_event_t *>(message)->detail, kind == XCB_BUTTON_PRESS);
        } else if (kind == XCB_GE_GENERIC && m_inputOpcode > 0) {
            // An X Input 2 device event: its type at byte 8 and the button at byte 16, within the
            // first 32 bytes, which xcb hands on as they came.
            const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
            if (generic->extension != m_inputOpcode
                || (generic->event_type != XI_ButtonPress && generic->event_type != XI_ButtonRelease))
                return false;
            quint32 detail = 0;
            std::memcpy(&detail, static_cast<const char *>(message) + 16, sizeof detail);
            Note(detail, generic->event_type == XI_ButtonPress);
        }
        return false;
    }

private:
    static void Note(quint32 detail, bool down) { Held.setFlag(ButtonOf(detail), down); }

    int m_inputOpcode;
};

} // namespace

bool WatchXPointerButtons()
{
    if (Watched)
        return true;
    auto *app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        opcode = 0;
    // Lives as long as the program.
    QCoreApplication::instance()->installNativeEventFilter(new ButtonWatch(opcode));
    Held = QGuiApplication::mouseButtons();
    Watched = true;
    return true;
}

Qt::MouseButtons XPointerButtons() { return Watched ? Held : Qt::NoButton; }
