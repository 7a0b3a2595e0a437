#include "platform/gui/x_pointer.h"
#include "platform/gui/x_keyboard.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

// After the Qt headers: Xlib's macros (KeyPress, None, ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
#include <xcb/xcb.h>

namespace {

Qt::MouseButtons Held;
bool Watched = false;
std::function<void()> Changed;

Qt::MouseButton ButtonOf(quint32 detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    default: return Qt::NoButton; // the wheel's steps (4 to 7) and the side buttons
    }
}

// The buttons of a core event's or a reply's key-and-button mask.
Qt::MouseButtons FromCoreMask(quint16 mask)
{
    Qt::MouseButtons b;
    b.setFlag(Qt::LeftButton, mask & XCB_BUTTON_MASK_1);
    b.setFlag(Qt::MiddleButton, mask & XCB_BUTTON_MASK_2);
    b.setFlag(Qt::RightButton, mask & XCB_BUTTON_MASK_3);
    return b;
}

void Set(Qt::MouseButtons buttons)
{
    if (buttons == Held)
        return;
    Held = buttons;
    if (Changed)
        Changed();
}

// The fields of an X Input 2 event, as xcb hands it on: its first 32 bytes as they came, then
// xcb's own 4 bytes (the full sequence number), then the rest of the event.
struct XInputEvent
{
    const char *Bytes;
    size_t Size;

    template<typename T> bool Read(size_t offset, T &value) const
    {
        const size_t at = offset < 32 ? offset : offset + 4;
        if (at + sizeof value > Size)
            return false;
        std::memcpy(&value, Bytes + at, sizeof value);
        return true;
    }
    // The button mask whose length (in 4-byte units) is at `lengthAt` and which starts at `maskAt`.
    bool Buttons(size_t lengthAt, size_t maskAt, Qt::MouseButtons &buttons) const
    {
        quint16 units = 0;
        quint8 first = 0;
        if (!Read(lengthAt, units))
            return false;
        if (units == 0) {
            buttons = {};
            return true;
        }
        if (!Read(maskAt, first))
            return false;
        buttons = {};
        buttons.setFlag(Qt::LeftButton, first & (1 << 1));
        buttons.setFlag(Qt::MiddleButton, first & (1 << 2));
        buttons.setFlag(Qt::RightButton, first & (1 << 3));
        return true;
    }
};

class ButtonWatch : public QAbstractNativeEventFilter
{
public:
    explicit ButtonWatch(int inputOpcode) : m_inputOpcode(inputOpcode) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            // The state is the buttons before the event.
            const auto *b = static_cast<const xcb_button_press_event_t *>(message);
            Qt::MouseButtons now = FromCoreMask(b->state);
            now.setFlag(ButtonOf(b->detail), (event->response_type & 0x7f) == XCB_BUTTON_PRESS);
            Set(now);
            break;
        }
        case XCB_MOTION_NOTIFY:
            Set(FromCoreMask(static_cast<const xcb_motion_notify_event_t *>(message)->state));
            break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            Set(FromCoreMask(static_cast<const xcb_enter_notify_event_t *>(message)->state));
            break;
        case XCB_GE_GENERIC:
            Generic(static_cast<const xcb_ge_generic_event_t *>(message));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Generic(const xcb_ge_generic_event_t *generic)
    {
        if (m_inputOpcode <= 0 || generic->extension != m_inputOpcode)
            return;
        const XInputEvent e{reinterpret_cast<const char *>(generic), 36 + size_t(generic->length) * 4};
        Qt::MouseButtons buttons;
        switch (generic->event_type) {
        case XI_ButtonPress:
        case XI_ButtonRelease: {
            // A device event: the button at byte 16; its mask (the buttons before the event)
            // after the fixed part.
            quint32 detail = 0;
            if (!e.Read(16, detail) || !e.Buttons(48, 80, buttons))
                return;
            buttons.setFlag(ButtonOf(detail), generic->event_type == XI_ButtonPress);
            Set(buttons);
            break;
        }
        case XI_Motion:
            if (e.Buttons(48, 80, buttons))
                Set(buttons);
            break;
        case XI_Enter:
        case XI_Leave:
            if (e.Buttons(50, 72, buttons))
                Set(buttons);
            break;
        default:
            break;
        }
    }

    int m_inputOpcode;
};

} // namespace

bool WatchXPointerButtons(std::function<void()> changed)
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
    Changed = std::move(changed);
    Watched = true;
    return true;
}

Qt::MouseButtons XPointerButtons() { return Watched ? Held : Qt::NoButton; }

void ReadXPointerButtons()
{
    xcb_connection_t *connection = Watched ? XConnection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return;
    const quint16 mask = reply->mask;
    std::free(reply);
    Set(FromCoreMask(mask));
}
